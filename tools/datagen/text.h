// Glyphs rasterised with FreeType from a DejaVu font of the Debian package.
#pragma once

#include "paint.h"

#include <cstdint>
#include <string>
#include <vector>

struct GlyphImage {
    int width = 0, rows = 0;  // coverage bitmap
    int left = 0, top = 0;    // bitmap offset from the pen on the baseline
    int advance = 0;          // whole pixels
    std::vector<uint8_t> coverage;  // 0..255
};

class TextFace {
public:
    bool open(const std::string& font_file, int pixel_size);
    ~TextFace();
    GlyphImage glyph(char c, bool mono) const;
    int ascender() const { return asc; }
    int descender() const { return desc; }  // positive, below the baseline
    int width(const std::string& text) const;
private:
    void* library = nullptr;
    void* face = nullptr;
    int asc = 0, desc = 0;
};

const char* font_path(const char* file);  // DejaVu file in the Debian font directory

// Draws text with its left end (or its centre) at x and its baseline at y.
void draw_text(Canvas& c, const TextFace& f, float x, float y, const std::string& text, Colour colour,
               bool centred);
