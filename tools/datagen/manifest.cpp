/*
 * Reads a whitespace-separated text manifest into a list of entries and finds entries by exact
 * path, returning the first match. Blank lines and lines starting with '#' are skipped. Every
 * other line gives a kind and a path, then a width and height for picture kinds, or a type and at
 * least one source for dat. Load stops at the first malformed line, keeps the entries already
 * read, and appends to any earlier list.
 */
#include "manifest.h"

#include <cstdio>
#include <fstream>
#include <sstream>

static bool is_picture(const std::string& kind)
{
    return kind == "sprite" || kind == "picture" || kind == "light" || kind == "grey" ||
           kind == "bluemask" || kind == "jpeg" || kind == "terrain";
}

bool Manifest::load(const std::string& file)
{
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        ManifestEntry e;
        // A line with fewer than two words is dropped without an error.
        if (!(words >> e.kind >> e.path))
            continue;
        bool ok = true;
        if (is_picture(e.kind))
            ok = (bool)(words >> e.width >> e.height);
        else if (e.kind == "dat") {
            ok = (bool)(words >> e.type);
            std::string s;
            while (words >> s)
                e.sources.push_back(s);
            ok = ok && !e.sources.empty();
        } else
            ok = e.kind == "wav";
        if (!ok) {
            std::fprintf(stderr, "%s:%d: bad line\n", file.c_str(), number);
            return false;
        }
        list.push_back(e);
    }
    return true;
}

const ManifestEntry* Manifest::find(const std::string& path) const
{
    for (const ManifestEntry& e : list)
        if (e.path == path)
            return &e;
    return nullptr;
}
