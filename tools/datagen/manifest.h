// The manifest: every file of the data tree with its kind and size, and
// every datafile with the type and order of its entries.
#pragma once

#include <string>
#include <vector>

struct ManifestEntry {
    std::string kind;                  // sprite, picture, light, grey, bluemask, jpeg, terrain, wav, dat
    std::string path;                  // relative to the data tree
    int width = 0, height = 0;         // pictures only
    std::string type;                  // dat only: SAMP or FONT
    std::vector<std::string> sources;  // dat only: files of the work directory, in entry order
};

class Manifest {
public:
    bool load(const std::string& file);
    const ManifestEntry* find(const std::string& path) const;
    const std::vector<ManifestEntry>& entries() const { return list; }
private:
    std::vector<ManifestEntry> list;
};
