/*
 * Declares the glyph table and its loaded pictures, both FONT_GLYPHS long; FONT_SPACE_ID equals
 * FONT_GLYPHS, an id with no row in either.
 */
#ifndef GFONT_H
#define GFONT_H

#include <allegro.h>

const int FONT_GLYPHS = 40;
const int FONT_SPACE_ID = 40;

struct FontParam
{
    char ch;
    char path[80];
};

extern const FontParam Fparams[FONT_GLYPHS];
extern BITMAP* my_font[FONT_GLYPHS];

bool LoadFontGFX();
void DestroyFont();
int GetFontID(char c);
int GetTextWidth(const char* text);
void DrawMyFontCenter(BITMAP* bitmap, int x, int y, int colour, const char* text);
void DrawMyFontCenter_trans(BITMAP* bitmap, int x, int y, int colour, const char* text);

#endif
