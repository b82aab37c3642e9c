/*
 * Opens a font through FreeType, rasterises single characters into coverage bitmaps, and draws
 * strings by blending those bitmaps onto a Canvas. glyph, width and draw_text read the face stored
 * by open, so open must succeed first. draw_text measures with width, which calls glyph for the
 * same characters, so centring uses the very advances the pen then steps by.
 */
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

const char* font_path(const char* file)
{
    // A single static buffer: each call overwrites it, so the returned pointer holds only until
    // the next call.
    static std::string path;
    path = std::string("/usr/share/fonts/truetype/dejavu/") + file;
    return path.c_str();
}

bool TextFace::open(const std::string& font_file, int pixel_size)
{
    FT_Library lib;
    if (FT_Init_FreeType(&lib))
        return false;
    library = lib;
    FT_Face f;
    // If the face fails, the library handle is already stored, so the destructor still frees it.
    if (FT_New_Face(lib, font_file.c_str(), 0, &f)) {
        std::fprintf(stderr, "cannot open font %s\n", font_file.c_str());
        return false;
    }
    face = f;
    FT_Set_Pixel_Sizes(f, 0, pixel_size);
    // FreeType metrics are 26.6 fixed point, and >> 6 drops the fraction. The descender is
    // negative, so it is negated to store a positive depth.
    asc = (int)(f->size->metrics.ascender >> 6);
    desc = (int)(-f->size->metrics.descender >> 6);
    return true;
}

TextFace::~TextFace()
{
    if (face)
        FT_Done_Face((FT_Face)face);
    if (library)
        FT_Done_FreeType((FT_Library)library);
}

GlyphImage TextFace::glyph(char c, bool mono) const
{
    GlyphImage g;
    FT_Face f = (FT_Face)face;
    FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    // A failed load returns an empty glyph with zero advance, so that character draws nothing and
    // adds no width.
    if (FT_Load_Char(f, (unsigned char)c, flags))
        return g;
    FT_GlyphSlot s = f->glyph;
    g.width = s->bitmap.width;
    g.rows = s->bitmap.rows;
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    // Adding 32 rounds to the nearest pixel: an advance of 600 (9.375 px) gives 632 >> 6 = 9.
    g.advance = (int)((s->advance.x + 32) >> 6);
    g.coverage.resize((size_t)g.width * g.rows);
    for (int y = 0; y < g.rows; y++)
        for (int x = 0; x < g.width; x++) {
            const unsigned char* row = s->bitmap.buffer + y * s->bitmap.pitch;
            // Mono bitmaps pack eight pixels per byte, most significant bit first, and each bit
            // expands to 0 or 255. Rows are addressed by pitch, not width.
            uint8_t v = mono ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
            g.coverage[(size_t)y * g.width + x] = v;
        }
    return g;
}

int TextFace::width(const std::string& text) const
{
    int w = 0;
    for (char c : text)
        w += glyph(c, false).advance;
    return w;
}

void draw_text(Canvas& c, const TextFace& f, float x, float y, const std::string& text, Colour colour,
               bool centred)
{
    float pen = centred ? x - f.width(text) / 2.0f : x;
    for (char ch : text) {
        GlyphImage g = f.glyph(ch, false);
        int ox = (int)pen + g.left, oy = (int)y - g.top;
        for (int j = 0; j < g.rows; j++)
            for (int i = 0; i < g.width; i++)
                c.blend(ox + i, oy + j, colour, g.coverage[(size_t)j * g.width + i] / 255.0f);
        pen += g.advance;
    }
}
