// Shared state of the data generator's parts.
#pragma once

#include "manifest.h"
#include "paint.h"

#include <set>
#include <string>

// Where the generator writes, and which manifest files it has written so far.
class Output {
public:
    Output(const Manifest& m, const std::string& data_dir, const std::string& work_dir);

    // A canvas of the size the manifest gives the picture (its file name keeps the case the game asks for).
    Canvas canvas(const std::string& path) const;
    Grey grey(const std::string& path, uint8_t fill) const;
    int width(const std::string& path) const;
    int height(const std::string& path) const;

    void sprite(const std::string& path, const Canvas& c);   // masked
    void picture(const std::string& path, const Canvas& c);  // opaque
    void light(const std::string& path, const Grey& g);
    void grey_map(const std::string& path, const Grey& g);
    void blue_mask(const std::string& path, const Grey& g);
    void jpeg(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb);
    void terrain(const std::string& path, int w, int h, const std::vector<uint8_t>& index,
                 const std::vector<Colour>& palette);
    void wav(const std::string& path, const std::vector<float>& samples);  // data tree
    void work_wav(const std::string& name, const std::vector<float>& samples);
    std::string work_file(const std::string& name);  // for a datafile's source

    bool complete() const;  // every manifest file written, nothing else
    bool failed() const { return failures > 0; }
    void check(bool ok) { failures += !ok; }

private:
    std::string claim(const std::string& path, const char* kind, int w, int h);
    const Manifest& manifest;
    std::string data, work;
    std::set<std::string> written;
    int failures = 0;
};

std::string format(const char* pattern, int n);

enum { SAMPLE_RATE = 22050 };

Grey make_radial_light(int w, int h, float peak, float power);

void make_soldiers(Output& out);
void make_weapons(Output& out);
void make_effects(Output& out);
void make_icons(Output& out);
void make_pictures(Output& out);
void make_maps(Output& out);
void make_sounds(Output& out);
