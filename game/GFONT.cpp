/*
 * Loads one shadow bitmap per glyph of the Fparams table into my_font and uses them to measure and
 * draw text centred on a point. Each glyph is drawn by filling a bitmap of its size with the
 * colour and laying it through the glyph picture; at 8-bit depth the library's own font draws the
 * text instead. A space advances 25 pixels, and a character that is not in the table or not loaded
 * advances 0 and draws nothing.
 */
#include "GFONT.h"

#include <string.h>

#include "Entry.h"
#include "HGFX.h"
#include "HScreen.h"
#include "Hmaskblit.h"

const int SPACE_ADVANCE = 25;   // pixels
const int GLYPH_GAP = 5;        // pixels after every glyph

// The glyph table: character, picture of its glyph.
const FontParam Fparams[FONT_GLYPHS] = {
    {'A', "gfx/font/A.BMP"},        // 0
    {'B', "gfx/font/B.BMP"},
    {'C', "gfx/font/C.BMP"},
    {'D', "gfx/font/D.BMP"},
    {'E', "gfx/font/E.BMP"},
    {'F', "gfx/font/F.BMP"},
    {'G', "gfx/font/G.BMP"},
    {'H', "gfx/font/H.BMP"},
    {'I', "gfx/font/I.BMP"},
    {'J', "gfx/font/J.BMP"},
    {'K', "gfx/font/K.BMP"},        // 10
    {'L', "gfx/font/L.BMP"},
    {'M', "gfx/font/M.BMP"},
    {'N', "gfx/font/N.BMP"},
    {'O', "gfx/font/O.BMP"},
    {'P', "gfx/font/P.BMP"},
    {'Q', "gfx/font/Q.BMP"},
    {'R', "gfx/font/R.BMP"},
    {'S', "gfx/font/S.BMP"},
    {'T', "gfx/font/T.BMP"},
    {'U', "gfx/font/U.BMP"},        // 20
    {'V', "gfx/font/V.BMP"},
    {'W', "gfx/font/W.BMP"},
    {'X', "gfx/font/X.BMP"},
    {'Y', "gfx/font/Y.BMP"},
    {'Z', "gfx/font/Z.BMP"},
    {'0', "gfx/font/0.BMP"},        // 26
    {'1', "gfx/font/1.BMP"},
    {'2', "gfx/font/2.BMP"},
    {'3', "gfx/font/3.BMP"},
    {'4', "gfx/font/4.BMP"},        // 30
    {'5', "gfx/font/5.BMP"},
    {'6', "gfx/font/6.BMP"},
    {'7', "gfx/font/7.BMP"},
    {'8', "gfx/font/8.BMP"},
    {'9', "gfx/font/9.BMP"},
    {'<', "gfx/font/ZLEVO.BMP"},    // 36
    {'>', "gfx/font/ZPRAVO.BMP"},
    {'-', "gfx/font/ZPOMLCKA.BMP"},
    {'.', "gfx/font/ZTECKA.BMP"},   // 39
};
static_assert(sizeof(Fparams) / sizeof(Fparams[0]) == FONT_GLYPHS, "one row per glyph");

BITMAP* my_font[FONT_GLYPHS];

bool LoadFontGFX()
{
    // The first missing picture stops the load; glyphs already loaded stay until DestroyFont,
    // which frees whichever are set.
    for (int i = 0; i < FONT_GLYPHS; i++)
    {
        my_font[i] = hload_shadow_bitmap(Fparams[i].path);
        if (!my_font[i])
        {
            show_message("Misssigne file %s", Fparams[i].path);
            set_errch(Fparams[i].path);
            return false;
        }
    }
    return true;
}

void DestroyFont()
{
    for (int i = 0; i < FONT_GLYPHS; i++)
    {
        if (my_font[i])
            destroy_bitmap(my_font[i]);
        my_font[i] = NULL;
    }
}

int GetFontID(char c)
{
    // Space maps to FONT_SPACE_ID, one past the table, so my_font is never indexed with it;
    // lowercase letters are not in the table and give -1.
    if (c == ' ')
        return FONT_SPACE_ID;
    for (int i = 0; i < FONT_GLYPHS; i++)
        if (Fparams[i].ch == c)
            return i;
    return -1;
}

// A glyph that was never loaded advances like an unknown sign.
static int GlyphAdvance(int id)
{
    if (id == FONT_SPACE_ID)
        return SPACE_ADVANCE;
    if (id < 0 || !my_font[id])
        return 0;
    return my_font[id]->w + GLYPH_GAP;
}

// Every glyph's gap counts, the last one's too: glyphs 20 and 18 pixels wide give 25 + 23 = 48.
int GetTextWidth(const char* text)
{
    int width = 0;
    for (const char* p = text; *p; p++)
        width += GlyphAdvance(GetFontID(*p));
    return width;
}

// Lays colour down through the glyph's intensity map at (x, y).
static void DrawGlyph(BITMAP* bitmap, BITMAP* glyph, int x, int y, int colour)
{
    // A fresh ink bitmap is made and freed for every glyph drawn; when it cannot be made the glyph
    // is skipped but the pen still advances.
    BITMAP* ink = create_bitmap_ex(hscreen.depth, glyph->w, glyph->h);
    if (!ink)
        return;
    clear_to_color(ink, colour);
    hmasked_sprite(bitmap, ink, glyph, x, y);
    destroy_bitmap(ink);
}

void DrawMyFontCenter(BITMAP* bitmap, int x, int y, int colour, const char* text)
{
    if (hscreen.depth == 8)
    {
        textout_centre_ex(bitmap, font, text, x, y, colour, -1);
        return;
    }
    // Text 48 pixels wide centred on x 320 starts the pen at 296.
    int pen = x - GetTextWidth(text) / 2;
    for (const char* p = text; *p; p++)
    {
        int id = GetFontID(*p);
        if (id >= 0 && id < FONT_GLYPHS && my_font[id])
            DrawGlyph(bitmap, my_font[id], pen, y, colour);
        pen += GlyphAdvance(id);
    }
}

void DrawMyFontCenter_trans(BITMAP* bitmap, int x, int y, int colour, const char* text)
{
    DrawMyFontCenter(bitmap, x, y, colour, text);
}
