/*
 * Draws a sprite blended into a destination pixel by pixel under a mask. m is the share of the
 * destination kept, so 0 draws the sprite pixel and higher values let more of the destination
 * through. Sprite pixels with full red, full blue and no green are skipped. hmasked_sprite reads
 * the mask as one byte per pixel; hmasked_spritetcm reads a mask in the destination's depth and
 * takes m from its blue channel, skipping pixels where it is 255. Only 15, 16, 24 and 32-bit
 * destinations are drawn.
 */
#include "Hmaskblit.h"
#include "HClip.h"

#include <stdint.h>

// sc + floor((dc - sc) * m / 256); the shift of a negative product rounds
// down, which keeps the result between sc and dc.
static inline int blend(int sc, int dc, int m)
{
    // With sc 200, dc 100 and m 128: -100 * 128 >> 8 is -50, giving 150.
    return sc + (((dc - sc) * m) >> 8);
}

static void masked15(BITMAP* dest, BITMAP* sprite, BITMAP* mask, const HClipArea& a, bool tcm)
{
    const unsigned key = (31 << _rgb_r_shift_15) | (31 << _rgb_b_shift_15);
    const int mbs = _rgb_b_shift_15;
    for (int i = 0; i < a.h; i++) {
        uint16_t* d = (uint16_t*)dest->line[a.dy + i] + a.dx;
        const uint16_t* s = (const uint16_t*)sprite->line[a.sy + i] + a.sx;
        const uint8_t* mrow = mask->line[a.sy + i];
        for (int j = 0; j < a.w; j++) {
            const int sp = s[j];
            const int mx = a.sx + j;
            // A true-colour mask's 5-bit blue is widened to 0..255 through the scale table, so 31
            // becomes 255 and the pixel is skipped.
            const int m = tcm ? _rgb_scale_5[(((const uint16_t*)mrow)[mx] >> mbs) & 31] : mrow[mx];
            if ((unsigned)sp == key || (tcm && m == 255))
                continue;
            const int dp = d[j];
            d[j] = (blend((sp >> 10) & 31, (dp >> 10) & 31, m) << 10)
                 | (blend((sp >> 5) & 31, (dp >> 5) & 31, m) << 5)
                 | blend(sp & 31, dp & 31, m);
        }
    }
}

static void masked16(BITMAP* dest, BITMAP* sprite, BITMAP* mask, const HClipArea& a, bool tcm)
{
    const unsigned key = (31 << _rgb_r_shift_16) | (31 << _rgb_b_shift_16);
    const int mbs = _rgb_b_shift_16;
    for (int i = 0; i < a.h; i++) {
        uint16_t* d = (uint16_t*)dest->line[a.dy + i] + a.dx;
        const uint16_t* s = (const uint16_t*)sprite->line[a.sy + i] + a.sx;
        const uint8_t* mrow = mask->line[a.sy + i];
        for (int j = 0; j < a.w; j++) {
            const int sp = s[j];
            const int mx = a.sx + j;
            const int m = tcm ? _rgb_scale_5[(((const uint16_t*)mrow)[mx] >> mbs) & 31] : mrow[mx];
            if ((unsigned)sp == key || (tcm && m == 255))
                continue;
            const int dp = d[j];
            d[j] = (blend((sp >> 11) & 31, (dp >> 11) & 31, m) << 11)
                 | (blend((sp >> 5) & 63, (dp >> 5) & 63, m) << 5)
                 | blend(sp & 31, dp & 31, m);
        }
    }
}

static void masked24(BITMAP* dest, BITMAP* sprite, BITMAP* mask, const HClipArea& a, bool tcm)
{
    const uint32_t key = (255u << _rgb_r_shift_24) | (255u << _rgb_b_shift_24);
    const int mbs = _rgb_b_shift_24;
    for (int i = 0; i < a.h; i++) {
        uint8_t* d = dest->line[a.dy + i] + a.dx * 3;
        const uint8_t* s = sprite->line[a.sy + i] + a.sx * 3;
        const uint8_t* mrow = mask->line[a.sy + i];
        for (int j = 0; j < a.w; j++, d += 3, s += 3) {
            // The three bytes are read low first so they can be compared with the key built from
            // the 24-bit shifts.
            const uint32_t sp = s[0] | (s[1] << 8) | (s[2] << 16);
            const int mx = a.sx + j;
            int m = mrow[mx];
            if (tcm) {
                const uint8_t* mp = mrow + mx * 3;
                // A true-colour mask pixel is three bytes wide, so it sits at mx * 3, not mx.
                m = ((mp[0] | (mp[1] << 8) | (mp[2] << 16)) >> mbs) & 255;
            }
            if (sp == key || (tcm && m == 255))
                continue;
            d[0] = blend(s[0], d[0], m);
            d[1] = blend(s[1], d[1], m);
            d[2] = blend(s[2], d[2], m);
        }
    }
}

// blend on all three channels at once: sc + floor((dc - sc) * m / 256)
// equals (sc * (256 - m) + dc * m) >> 8, which never exceeds 16 bits, so the
// two outer channels share one multiply.
static inline uint32_t blend32(uint32_t sp, uint32_t dp, int m)
{
    // m 0 gives n 256 and returns the sprite pixel unchanged; the top byte is always cleared.
    const uint32_t n = 256 - m;
    const uint32_t rb = (((sp & 0xFF00FFu) * n + (dp & 0xFF00FFu) * m) >> 8) & 0xFF00FFu;
    const uint32_t g = (((sp & 0x00FF00u) * n + (dp & 0x00FF00u) * m) >> 8) & 0x00FF00u;
    return rb | g;
}

// The mask's kind is decided per row, so the inner loops stay branch-light.
static void masked32(BITMAP* dest, BITMAP* sprite, BITMAP* mask, const HClipArea& a, bool tcm)
{
    const uint32_t key = (255u << _rgb_r_shift_32) | (255u << _rgb_b_shift_32);
    const int mbs = _rgb_b_shift_32;
    for (int i = 0; i < a.h; i++) {
        uint32_t* d = (uint32_t*)dest->line[a.dy + i] + a.dx;
        const uint32_t* s = (const uint32_t*)sprite->line[a.sy + i] + a.sx;
        if (tcm) {
            const uint32_t* m = (const uint32_t*)mask->line[a.sy + i] + a.sx;
            for (int j = 0; j < a.w; j++) {
                const int mj = (int)((m[j] >> mbs) & 255);
                if (s[j] != key && mj != 255)
                    d[j] = blend32(s[j], d[j], mj);
            }
        } else {
            const uint8_t* m = mask->line[a.sy + i] + a.sx;
            for (int j = 0; j < a.w; j++) {
                const int mj = m[j];
                if (s[j] != key && mj != 255)
                    d[j] = blend32(s[j], d[j], mj);
            }
        }
    }
}

// Only the part of the sprite its mask covers is drawn: a mask file of any
// size is read within its own pixels. A true-colour mask is read in the
// destination's depth, so one of another depth draws nothing.
static void masked_draw(BITMAP* dest, BITMAP* sprite, BITMAP* mask, int x, int y, bool tcm)
{
    if (tcm && bitmap_color_depth(mask) != bitmap_color_depth(dest))
        return;
    // The smaller of the sprite and the mask sets the size, so neither is read past its own
    // pixels.
    const int w = sprite->w < mask->w ? sprite->w : mask->w;
    const int h = sprite->h < mask->h ? sprite->h : mask->h;
    HClipArea a;
    // hclip_area gives the visible part together with its offsets in the source and in dest; if
    // nothing shows, nothing is drawn.
    if (!hclip_area(dest, w, h, x, y, &a))
        return;
    // 8-bit destinations match no case and are left untouched.
    switch (bitmap_color_depth(dest)) {
        case 15: masked15(dest, sprite, mask, a, tcm); break;
        case 16: masked16(dest, sprite, mask, a, tcm); break;
        case 24: masked24(dest, sprite, mask, a, tcm); break;
        case 32: masked32(dest, sprite, mask, a, tcm); break;
    }
}

// The mask is read as one byte per pixel, whatever its depth.
void hmasked_sprite(BITMAP* dest, BITMAP* sprite, BITMAP* mask, int x, int y)
{
    masked_draw(dest, sprite, mask, x, y, false);
}

// The mask must have dest's depth; its blue channel gives each pixel's level.
void hmasked_spritetcm(BITMAP* dest, BITMAP* sprite, BITMAP* mask, int x, int y)
{
    masked_draw(dest, sprite, mask, x, y, true);
}
