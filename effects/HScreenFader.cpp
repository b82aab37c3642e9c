/*
 * Darkens pictures for HScreen's fades. fade_bitmap writes a copy of a source into a destination,
 * scaling each channel by 256 - level through a routine per colour depth; 8-bit pictures are
 * darkened through the palette and the rgb table instead. FadeDown and FadeUp use the palette
 * fades in 8-bit modes and otherwise a loop of fade_bitmap steps, each drawn into actual and shown
 * by Flip. FadeDown sets fadedDown and FadeUp clears it.
 */
#include "HScreenFader.h"
#include "HClip.h"

// The true-colour fade down copies this fixed area of the screen, whatever the mode's size.
static const int FADE_DOWN_WIDTH = 640;
static const int FADE_DOWN_HEIGHT = 480;

static void fade_bitmap8(BITMAP* dest, BITMAP* src, const HClipArea& a, int k)
{
    // The darker colours are looked up in rgb_map, which is borrowed from the screen manager's
    // table when none is set; with neither, nothing is drawn.
    if (!rgb_map && hscreen_self_pointer)
        rgb_map = &hscreen_self_pointer->rgbTable;
    if (!rgb_map)
        return;
    PALETTE pal;
    get_palette(pal);
    unsigned char darker[256];
    for (int i = 0; i < 256; i++)
        darker[i] = rgb_map->data[(pal[i].r * k) >> 9][(pal[i].g * k) >> 9][(pal[i].b * k) >> 9];

    for (int j = 0; j < a.h; j++) {
        const unsigned char* s = src->line[a.sy + j] + a.sx;
        unsigned char* d = dest->line[a.dy + j] + a.dx;
        for (int i = 0; i < a.w; i++)
            d[i] = darker[s[i]];
    }
}

// Both pixels of a word at once: each field is shifted down to the bottom of
// its 16-bit half, where the product with k (at most 256) still fits.
static void fade_pairs(BITMAP* dest, BITMAP* src, const HClipArea& a, int k, const int* shifts, const uint32_t* masks)
{
    int pairs = a.w / 2;
    uint32_t uk = (uint32_t)k;
    const int s0 = shifts[0], s1 = shifts[1], s2 = shifts[2];
    const uint32_t m0 = masks[0], m1 = masks[1], m2 = masks[2];
    for (int j = 0; j < a.h; j++) {
        const unsigned char* s = src->line[a.sy + j] + a.sx * 2;
        unsigned char* d = (unsigned char*)bmp_write_line(dest, a.dy + j) + a.dx * 2;
        for (int i = 0; i < pairs; i++) {
            uint32_t in;
            memcpy(&in, s + i * 4, 4);
            // A 5-bit field of 31 at k 128 gives 31 * 128 = 3968, and >> 8 leaves 15; the mask
            // after the shift drops any bits the upper half pushed down into the lower half.
            const uint32_t out = (((((in >> s0) & m0) * uk) >> 8) & m0) << s0
                               | (((((in >> s1) & m1) * uk) >> 8) & m1) << s1
                               | (((((in >> s2) & m2) * uk) >> 8) & m2) << s2;
            memcpy(d + i * 4, &out, 4);
        }
    }
    bmp_unwrite_line(dest);
}

static void fade_bitmap15(BITMAP* dest, BITMAP* src, const HClipArea& a, int k)
{
    static const int shifts[3] = { 0, 5, 10 };
    static const uint32_t masks[3] = { 0x001F001F, 0x001F001F, 0x001F001F };
    fade_pairs(dest, src, a, k, shifts, masks);
}

static void fade_bitmap16(BITMAP* dest, BITMAP* src, const HClipArea& a, int k)
{
    static const int shifts[3] = { 0, 5, 11 };
    static const uint32_t masks[3] = { 0x001F001F, 0x003F003F, 0x001F001F };
    fade_pairs(dest, src, a, k, shifts, masks);
}

static void fade_bitmap24(BITMAP* dest, BITMAP* src, const HClipArea& a, int k)
{
    int bytes = a.w * 3;
    for (int j = 0; j < a.h; j++) {
        const unsigned char* s = src->line[a.sy + j] + a.sx * 3;
        unsigned char* d = (unsigned char*)bmp_write_line(dest, a.dy + j) + a.dx * 3;
        for (int i = 0; i < bytes; i++)
            d[i] = (s[i] * k) >> 8;
    }
    bmp_unwrite_line(dest);
}

// Bytes 0 and 2 share one multiply; the top byte is dropped.
static void fade_bitmap32(BITMAP* dest, BITMAP* src, const HClipArea& a, int k)
{
    uint32_t uk = (uint32_t)k;
    for (int j = 0; j < a.h; j++) {
        const uint32_t* s = (const uint32_t*)src->line[a.sy + j] + a.sx;
        uint32_t* d = (uint32_t*)bmp_write_line(dest, a.dy + j) + a.dx;
        for (int i = 0; i < a.w; i++) {
            uint32_t p = s[i];
            d[i] = ((((p & 0x00FF00FF) * uk) >> 8) & 0x00FF00FF) |
                   ((((p & 0x0000FF00) * uk) >> 8) & 0x0000FF00);
        }
    }
    bmp_unwrite_line(dest);
}

void fade_bitmap(BITMAP* dest, BITMAP* src, int x, int y, int level)
{
    HClipArea a;
    if (!hclip_area(dest, src->w, src->h, x, y, &a) || a.w <= 0 || a.h <= 0)
        return;
    // Level 0 gives k 256, an unchanged copy; level 255 gives k 1, almost black.
    int k = 256 - level;
    switch (bitmap_color_depth(dest)) {
    case 8:  fade_bitmap8(dest, src, a, k); break;
    case 15: fade_bitmap15(dest, src, a, k); break;
    case 16: fade_bitmap16(dest, src, a, k); break;
    case 24: fade_bitmap24(dest, src, a, k); break;
    case 32: fade_bitmap32(dest, src, a, k); break;
    default: break;
    }
}

void HScreen::FadeDown()
{
    // With fades disabled nothing is drawn and fadedDown keeps its value.
    if (!fadeEnabled)
        return;
    if (depth == 8)
        FadeDown8BPP();
    else
        FadeDownTruecolor();
    fadedDown = true;
}

void HScreen::FadeUp()
{
    fadedDown = false;
    if (!fadeEnabled) {
        Flip(false);
        return;
    }
    if (depth == 8)
        FadeUp8BPP();
    else
        FadeUpTruecolor();
}

// A step below 1 would never reach the end of the fade.
static int fade_step_of(int fadeStep)
{
    return fadeStep < 1 ? 1 : fadeStep;
}

void HScreen::FadeDownTruecolor()
{
    int step = fade_step_of(fadeStep);
    BITMAP* copy = create_bitmap(FADE_DOWN_WIDTH, FADE_DOWN_HEIGHT);
    if (copy) {
        acquire_bitmap(screen);
        blit(screen, copy, 0, 0, 0, 0, FADE_DOWN_WIDTH, FADE_DOWN_HEIGHT);
        release_bitmap(screen);

        // With step 16 the levels are 16, 32 ... 240: fifteen darker frames, each shown and
        // followed by fadeRest ms.
        for (int level = step; level <= 255; ) {
            fade_bitmap(actual, copy, 0, 0, level);
            level += step;
            Flip(false);
            rest(fadeRest);
        }
    }

    // The fade still ends on black when the copy could not be made; actual is cleared again after
    // the flip so that the bitmap it names then also starts black.
    clear_to_color(actual, makecol(0, 0, 0));
    Flip(false);
    clear_to_color(actual, makecol(0, 0, 0));

    if (copy)
        destroy_bitmap(copy);
}

void HScreen::FadeUpTruecolor()
{
    int step = fade_step_of(fadeStep);
    // The fade rises to the frame already drawn in actual, and every step overwrites that frame,
    // so it is kept here first.
    BITMAP* copy = create_bitmap(modeWidth, modeHeight);
    if (!copy) {
        Flip(false);
        return;
    }
    blit(actual, copy, 0, 0, 0, 0, modeWidth, modeHeight);

    // With step 16 the levels are 255, 239 ... 15, then the full copy is restored and shown; there
    // is no rest between these steps.
    int level = 255;
    do {
        fade_bitmap(actual, copy, 0, 0, level);
        level -= step;
        Flip(false);
    } while (level > 0);

    blit(copy, actual, 0, 0, 0, 0, modeWidth, modeHeight);
    Flip(false);
    destroy_bitmap(copy);
}

void HScreen::FadeDown8BPP()
{
    int black = rgbTable.data[0][0][0];
    fade_out(fadeSpeed);
    ::vsync();
    BITMAP* visible;
    // With two video pages the shown page is the one actual does not name; otherwise it is screen.
    if (stav == 2)
        visible = (actual == page1) ? page2 : page1;
    else
        visible = screen;
    clear_to_color(visible, black);
    clear_to_color(actual, black);
    // Both bitmaps now hold black pixels, so the real palette can return without anything showing.
    set_palette(palette);
}

void HScreen::FadeUp8BPP()
{
    Flip(false);
    fade_in(palette, fadeSpeed);
    set_palette(palette);
}
