/*
 * Halves the brightness of a bitmap in place, with hfade_sprite picking one routine by colour
 * depth and leaving other depths untouched. Each routine walks every pixel and skips the depth's
 * mask colour, which is index 0 at 8 bits and full red with full blue otherwise, so transparent
 * parts stay transparent. The 8-bit path reads colours from the current palette and maps the
 * halved ones back through rgb_map, borrowing the screen manager's table when none is set. With no
 * table at all, the bitmap is left as it was.
 */
#include "HFader.h"
#include "HScreen.h"

#include <stdint.h>

// Points a null rgb_map at the screen manager's table; false when there is none.
static bool use_screen_rgb_map()
{
    if (!rgb_map && hscreen_self_pointer)
        rgb_map = &hscreen_self_pointer->rgbTable;
    return rgb_map != NULL;
}

static void fade8(BITMAP* bmp)
{
    PALETTE pal;
    get_palette(pal);
    if (!use_screen_rgb_map())
        return;
    for (int y = 0; y < bmp->h; y++) {
        uint8_t* p = bmp->line[y];
        for (int x = 0; x < bmp->w; x++) {
            // Index 0 is the mask colour at 8 bits.
            if (p[x] == 0)
                continue;
            const RGB& c = pal[p[x]];
            // Palette channels run 0-63 and the table's indices run 0-31, so shifting by two
            // halves the level: 62 becomes 15 of 31.
            p[x] = rgb_map->data[c.r >> 2][c.g >> 2][c.b >> 2];
        }
    }
}

static void fade15(BITMAP* bmp)
{
    const int rs = _rgb_r_shift_15, gs = _rgb_g_shift_15, bs = _rgb_b_shift_15;
    const uint16_t mask = (31 << rs) | (31 << bs);
    for (int y = 0; y < bmp->h; y++) {
        uint16_t* p = (uint16_t*)bmp->line[y];
        for (int x = 0; x < bmp->w; x++) {
            const unsigned c = p[x];
            if (c == mask)
                continue;
            // _rgb_scale_5 widens a 5-bit channel to 8 bits, and dropping four bits leaves half
            // the 5-bit value: 31 becomes 255, then 15.
            p[x] = ((_rgb_scale_5[(c >> rs) & 31] >> 4) << rs)
                 | ((_rgb_scale_5[(c >> gs) & 31] >> 4) << gs)
                 | ((_rgb_scale_5[(c >> bs) & 31] >> 4) << bs);
        }
    }
}

static void fade16(BITMAP* bmp)
{
    const int rs = _rgb_r_shift_16, gs = _rgb_g_shift_16, bs = _rgb_b_shift_16;
    const uint16_t mask = (31 << rs) | (31 << bs);
    for (int y = 0; y < bmp->h; y++) {
        uint16_t* p = (uint16_t*)bmp->line[y];
        for (int x = 0; x < bmp->w; x++) {
            const unsigned c = p[x];
            if (c == mask)
                continue;
            // The 6-bit green loses three bits instead: 63 becomes 255, then 31.
            p[x] = ((_rgb_scale_5[(c >> rs) & 31] >> 4) << rs)
                 | ((_rgb_scale_6[(c >> gs) & 63] >> 3) << gs)
                 | ((_rgb_scale_5[(c >> bs) & 31] >> 4) << bs);
        }
    }
}

static void fade24(BITMAP* bmp)
{
    const int rs = _rgb_r_shift_24, gs = _rgb_g_shift_24, bs = _rgb_b_shift_24;
    const uint32_t mask = (255u << rs) | (255u << bs);
    for (int y = 0; y < bmp->h; y++) {
        uint8_t* p = bmp->line[y];
        for (int x = 0; x < bmp->w; x++, p += 3) {
            const uint32_t c = p[0] | (p[1] << 8) | (p[2] << 16);
            if (c == mask)
                continue;
            // Each 8-bit channel is halved: 200 becomes 100.
            const uint32_t n = ((((c >> rs) & 255) >> 1) << rs)
                             | ((((c >> gs) & 255) >> 1) << gs)
                             | ((((c >> bs) & 255) >> 1) << bs);
            p[0] = n;
            p[1] = n >> 8;
            p[2] = n >> 16;
        }
    }
}

// Halving a channel in place is a shift of the whole pixel by one, keeping
// the seven bits that stay inside each channel.
static void fade32(BITMAP* bmp)
{
    const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
    const uint32_t mask = (255u << rs) | (255u << bs);
    const uint32_t keep = (127u << rs) | (127u << gs) | (127u << bs);
    for (int y = 0; y < bmp->h; y++) {
        uint32_t* p = (uint32_t*)bmp->line[y];
        for (int x = 0; x < bmp->w; x++) {
            const uint32_t c = p[x];
            p[x] = c == mask ? c : (c >> 1) & keep;
        }
    }
}

void hfade_sprite(BITMAP* bmp)
{
    if (!bmp)
        return;
    switch (bitmap_color_depth(bmp)) {
        case 8:  fade8(bmp);  break;
        case 15: fade15(bmp); break;
        case 16: fade16(bmp); break;
        case 24: fade24(bmp); break;
        case 32: fade32(bmp); break;
    }
}
