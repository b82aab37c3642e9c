// tarvo-datagen: draws, synthesises and writes the game's whole data tree.
// Usage: tarvo-datagen MANIFEST DATA_DIR WORK_DIR
#include "datagen.h"

#include <allegro.h>

#include <cstdio>
#include <sys/stat.h>

static void make_dirs(const std::string& path)
{
    // A directory is made at each '/' from index 1 on, so an absolute path's leading slash is
    // never tried as an empty name; mkdir's errors, such as an existing directory, are ignored.
    for (size_t i = 1; i < path.size(); i++)
        if (path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

Output::Output(const Manifest& m, const std::string& data_dir, const std::string& work_dir)
    : manifest(m), data(data_dir), work(work_dir)
{
}

std::string format(const char* pattern, int n)
{
    char buf[128];
    // snprintf cuts any result longer than 127 characters; pattern is expected to take one int.
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

static const ManifestEntry& entry_of(const Manifest& m, const std::string& path)
{
    // An unknown path ends the whole run with status 1, so width, height, canvas and grey only
    // ever return sizes the manifest lists.
    const ManifestEntry* e = m.find(path);
    if (!e) {
        std::fprintf(stderr, "%s is not in the manifest\n", path.c_str());
        std::exit(1);
    }
    return *e;
}

int Output::width(const std::string& path) const { return entry_of(manifest, path).width; }
int Output::height(const std::string& path) const { return entry_of(manifest, path).height; }
Canvas Output::canvas(const std::string& path) const { return Canvas(width(path), height(path)); }
Grey Output::grey(const std::string& path, uint8_t fill) const { return Grey(width(path), height(path), fill); }

std::string Output::claim(const std::string& path, const char* kind, int w, int h)
{
    const ManifestEntry& e = entry_of(manifest, path);
    // A manifest width of 0 skips the width check, but the height is always compared; wav passes 0
    // × 0, so a wav entry needs height 0.
    if ((e.width && e.width != w) || e.height != h) {
        std::fprintf(stderr, "%s is %dx%d, the manifest says %dx%d\n", path.c_str(), w, h, e.width, e.height);
        failures++;
    }
    if (e.kind != kind) {
        std::fprintf(stderr, "%s is a %s in the manifest, written as %s\n", path.c_str(), e.kind.c_str(), kind);
        failures++;
    }
    // The path is recorded even after a mismatch, so complete does not report it again as missing;
    // the mismatch still fails the run through failures.
    written.insert(path);
    std::string full = data + "/" + path;
    // full always contains the '/' added after data, so rfind finds a slash and the file's parent
    // directory is made before the save.
    make_dirs(full.substr(0, full.rfind('/')));
    return full;
}

// Each writer claims the path first, which checks it and makes its directory, then passes the
// save's success to check.
void Output::sprite(const std::string& p, const Canvas& c) { check(save_sprite_bmp(claim(p, "sprite", c.width(), c.height()), c, true)); }
void Output::picture(const std::string& p, const Canvas& c) { check(save_sprite_bmp(claim(p, "picture", c.width(), c.height()), c, false)); }
void Output::light(const std::string& p, const Grey& g) { check(save_grey_bmp(claim(p, "light", g.w, g.h), g)); }
void Output::grey_map(const std::string& p, const Grey& g) { check(save_grey_bmp(claim(p, "grey", g.w, g.h), g)); }
void Output::blue_mask(const std::string& p, const Grey& g) { check(save_grey_rgb_bmp(claim(p, "bluemask", g.w, g.h), g)); }

void Output::jpeg(const std::string& p, int w, int h, const std::vector<uint8_t>& rgbdata)
{
    check(save_jpeg(claim(p, "jpeg", w, h), w, h, rgbdata, 90));
}

void Output::terrain(const std::string& p, int w, int h, const std::vector<uint8_t>& index,
                     const std::vector<Colour>& palette)
{
    check(save_indexed_pcx(claim(p, "terrain", w, h), w, h, index, palette));
}

void Output::wav(const std::string& p, const std::vector<float>& s) { check(save_wav(claim(p, "wav", 0, 0), s, SAMPLE_RATE)); }

std::string Output::work_file(const std::string& name)
{
    bool listed = false;
    // Sources of every entry are searched, whatever its kind; an unlisted name counts as a failure
    // but still gets its path.
    for (const ManifestEntry& e : manifest.entries())
        for (const std::string& s : e.sources)
            listed = listed || s == name;
    if (!listed) {
        std::fprintf(stderr, "%s is no datafile source of the manifest\n", name.c_str());
        failures++;
    }
    // The "work:" prefix keeps work files apart from data-tree paths in the same set.
    written.insert("work:" + name);
    make_dirs(work);
    return work + "/" + name;
}

void Output::work_wav(const std::string& name, const std::vector<float>& s)
{
    check(save_wav(work_file(name), s, SAMPLE_RATE));
}

bool Output::complete() const
{
    bool ok = true;
    for (const ManifestEntry& e : manifest.entries()) {
        // A dat entry's own path is never required, only its sources, each under the "work:"
        // prefix; every other kind must have been written under its path.
        if (e.kind == "dat") {
            for (const std::string& s : e.sources)
                if (!written.count("work:" + s)) {
                    std::fprintf(stderr, "datafile source %s was not made\n", s.c_str());
                    ok = false;
                }
        } else if (!written.count(e.path)) {
            std::fprintf(stderr, "%s was not made\n", e.path.c_str());
            ok = false;
        }
    }
    return ok;
}

int main(int argc, char** argv)
{
    // Exit status 2 means wrong usage; 1 covers a manifest that fails to load, Allegro failing to
    // start, or any output failure.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MANIFEST DATA_DIR WORK_DIR\n", argv[0]);
        return 2;
    }
    Manifest manifest;
    if (!manifest.load(argv[1]))
        return 1;
    // SYSTEM_NONE starts Allegro without a platform driver.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    Output out(manifest, argv[2], argv[3]);
    // All the generators share one Output, so written paths and failures add up across them;
    // completeness is only checked after the last one.
    make_soldiers(out);
    make_weapons(out);
    make_effects(out);
    make_icons(out);
    make_pictures(out);
    make_maps(out);
    make_sounds(out);
    // With || , complete does not run once a failure is counted, so missing files are only listed
    // when every write succeeded.
    if (out.failed() || !out.complete())
        return 1;
    return 0;
}
