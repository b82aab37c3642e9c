/*
 * Brightens or darkens the block of a destination bitmap that a light map covers when laid at (x,
 * y). Each public entry clips with hclip_area against the destination's full size, then dispatches
 * on the destination's depth to one routine that walks the clipped block row by row, reading
 * levels at (sx, sy) of the map and pixels at (dx, dy) of the destination; other depths are left
 * untouched. Lighting multiplies each channel by (L + 64) / 64 through lookup tables filled on
 * first use and kept in static arrays, while shadowing divides by the same factor inline. Plain
 * maps hold one level byte per pixel; tcm maps are in the destination's depth and give the level
 * from one of their channels, or a divisor per channel in the 15-, 16- and 24-bit tcm shadows. The
 * 8-bit paths go through the palette and rgb_map.
 */
#include "HLIGHTS.h"
#include "HScreen.h"
#include "HClip.h"

#include <stdint.h>

// Palette copy and colour table for the 8-bit paths; false when there is no table.
static bool prepare8(PALETTE pal)
{
    // A null rgb_map is pointed at the screen manager's table here and stays so for later calls;
    // the palette is read first either way.
    get_palette(pal);
    if (!rgb_map && hscreen_self_pointer)
        rgb_map = &hscreen_self_pointer->rgbTable;
    return rgb_map != NULL;
}

static inline int imin(int a, int b)
{
    return a < b ? a : b;
}

static inline uint32_t read24(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

// An 8-bit channel under the light factor k = L + 64; near-full channels saturate.
static inline int light_channel(int c, int k)
{
    // c = 100 at L = 64 gives k = 128 and 100 * 128 >> 6 = 200; at L = 0 the factor is 1 and the
    // channel is unchanged.
    return c > 250 ? 255 : imin(255, (c * k) >> 6);
}

// light_channel for every level L (k = L + 64) and channel value, filled on
// first use: one lookup per channel in the hot loops instead of a multiply,
// a shift and two comparisons.
static uint8_t light_table[256][256];
static bool light_table_ready = false;

static const uint8_t (*light_levels())[256]
{
    // The flag makes the 65536 entries get computed once, on the first call from light15, light24
    // or light32.
    if (!light_table_ready) {
        for (int l = 0; l < 256; l++)
            for (int c = 0; c < 256; c++)
                light_table[l][c] = (uint8_t)light_channel(c, l + 64);
        light_table_ready = true;
    }
    return light_table;
}

// The 5- and 6-bit channels of the 16-bit paths under level L (k = L + 64),
// filled on first use like light_table.
static uint8_t light5_table[256][32];
static uint8_t light6_table[256][64];
static bool light565_ready = false;

static void prepare565()
{
    if (light565_ready)
        return;
    // Same factor as light_channel, but clamped to the field's maximum instead of saturating
    // early: c = 20 at L = 64 gives 40, which is held at 31.
    for (int l = 0; l < 256; l++) {
        const int k = l + 64;
        for (int c = 0; c < 32; c++)
            light5_table[l][c] = (uint8_t)imin(31, (c * k) >> 6);
        for (int c = 0; c < 64; c++)
            light6_table[l][c] = (uint8_t)imin(63, (c * k) >> 6);
    }
    light565_ready = true;
}

// One pixel of the fixed 5-6-5 layout the 16-bit light paths use.
static inline uint32_t light565(uint32_t p, int L)
{
    // Red is taken from bits 11-15, green from 5-10 and blue from 0-4, whatever the
    // _rgb_*_shift_16 values are.
    const uint8_t* t5 = light5_table[L];
    return ((uint32_t)t5[(p >> 11) & 31] << 11)
         | ((uint32_t)light6_table[L][(p >> 5) & 63] << 5)
         | t5[p & 31];
}

// The 8-bit paths' palette channel under level L (k = L + 64), 5 bits out.
static uint8_t light8_table[256][256];
static bool light8_ready = false;

static const uint8_t (*light8_levels())[256]
{
    if (!light8_ready) {
        for (int l = 0; l < 256; l++)
            for (int c = 0; c < 256; c++)
                light8_table[l][c] = (uint8_t)imin(31, (c * (l + 64)) >> 7);
        light8_ready = true;
    }
    return light8_table;
}

static void light8(BITMAP* dest, BITMAP* map, const HClipArea& a)
{
    PALETTE pal;
    if (!prepare8(pal))
        return;
    const RGB_MAP* table = rgb_map;
    const uint8_t (*levels)[256] = light8_levels();
    // The index rgb_map gives for full white; that index and index 0 are left unlit.
    const int white = table->data[31][31][31];
    for (int i = 0; i < a.h; i++) {
        uint8_t* d = dest->line[a.dy + i] + a.dx;
        const uint8_t* m = map->line[a.sy + i] + a.sx;
        for (int j = 0; j < a.w; j++) {
            const int L = m[j];
            const int idx = d[j];
            if (L == 0 || idx == 0 || idx == white)
                continue;
            const uint8_t* t = levels[L];
            const RGB& c = pal[idx];
            // Each palette channel goes through the level's row, which already yields 0-31, so the
            // three results index rgb_map directly.
            d[j] = table->data[t[c.r]][t[c.g]][t[c.b]];
        }
    }
}

static void light15(BITMAP* dest, BITMAP* map, const HClipArea& a, bool tcm)
{
    const uint8_t (*levels)[256] = light_levels();
    const int rs = _rgb_r_shift_15, gs = _rgb_g_shift_15, bs = _rgb_b_shift_15;
    const unsigned white = (31 << rs) | (31 << gs) | (31 << bs);
    for (int i = 0; i < a.h; i++) {
        uint16_t* d = (uint16_t*)dest->line[a.dy + i] + a.dx;
        const uint8_t* mrow = map->line[a.sy + i];
        for (int j = 0; j < a.w; j++) {
            const int mx = a.sx + j;
            // A tcm map's level is the blue field of its 15-bit pixel, widened to 0-255 by
            // _rgb_scale_5; a plain map's byte is the level itself.
            const int L = tcm ? _rgb_scale_5[(((const uint16_t*)mrow)[mx] >> bs) & 31] : mrow[mx];
            const unsigned p = d[j];
            if (p == 0 || L == 0 || p == white)
                continue;
            const uint8_t* t = levels[L];
            // Each channel is widened to 8 bits, lit through the table and narrowed by three bits:
            // at L = 64 a channel of 8 widens to 66, becomes 132 and returns as 16.
            d[j] = ((t[_rgb_scale_5[(p >> rs) & 31]] >> 3) << rs)
                 | ((t[_rgb_scale_5[(p >> gs) & 31]] >> 3) << gs)
                 | ((t[_rgb_scale_5[(p >> bs) & 31]] >> 3) << bs);
        }
    }
}

// Two pixels per 32-bit access, starting at the even column at or left of x:
// an odd x shifts the light one column left, an odd width leaves its last column.
static void light16(BITMAP* dest, BITMAP* map, const HClipArea& a, bool tcm)
{
    prepare565();
    const int mbs = _rgb_b_shift_16;
    const int pairs = a.w / 2;
    for (int i = 0; i < a.h; i++) {
        // At two bytes per pixel, this is the address of the even column at or left of dx; each
        // pair then advances four bytes.
        uint8_t* d = dest->line[a.dy + i] + 2 * (2 * (a.dx / 2));
        const uint8_t* mrow = map->line[a.sy + i];
        for (int k = 0; k < pairs; k++, d += 4) {
            const int mx = a.sx + 2 * k;
            // Plain bytes are read first and replaced for tcm maps by the widened blue field of
            // each 16-bit map pixel.
            int L0 = mrow[mx], L1 = mrow[mx + 1];
            if (tcm) {
                L0 = _rgb_scale_5[(((const uint16_t*)mrow)[mx] >> mbs) & 31];
                L1 = _rgb_scale_5[(((const uint16_t*)mrow)[mx + 1] >> mbs) & 31];
            }
            uint32_t pair;
            // memcpy reads the pair without an aligned 32-bit load; on a little-endian host the
            // low half is the even column.
            memcpy(&pair, d, 4);
            // Black, level 0 and full fields come through the tables unchanged, so no skip test is
            // needed here as it is in light15.
            pair = light565(pair & 0xFFFF, L0) | (light565(pair >> 16, L1) << 16);
            memcpy(d, &pair, 4);
        }
    }
}

static void light24(BITMAP* dest, BITMAP* map, const HClipArea& a, bool tcm)
{
    const uint8_t (*levels)[256] = light_levels();
    const uint32_t white = (255u << _rgb_r_shift_24) | (255u << _rgb_g_shift_24) | (255u << _rgb_b_shift_24);
    for (int i = 0; i < a.h; i++) {
        uint8_t* d = dest->line[a.dy + i] + 3 * a.dx;
        const uint8_t* mrow = map->line[a.sy + i];
        for (int j = 0; j < a.w; j++, d += 3) {
            const int mx = a.sx + j;
            // A tcm map's level is the first byte of its 3-byte pixel.
            const int L = tcm ? mrow[3 * mx] : mrow[mx];
            const uint32_t p = read24(d);
            if (p == 0 || L == 0 || p == white)
                continue;
            const uint8_t* t = levels[L];
            // Channels are lit byte by byte, so the 24-bit shifts matter only for the white test.
            d[0] = t[d[0]];
            d[1] = t[d[1]];
            d[2] = t[d[2]];
        }
    }
}

static inline void light_pixel32(uint32_t* d, const uint8_t* t, int rs, int gs, int bs)
{
    // Only the three channel fields are rebuilt, so any other bits of the pixel, such as a fourth
    // byte, come out zero.
    const uint32_t p = *d;
    *d = ((uint32_t)t[(p >> rs) & 255] << rs)
       | ((uint32_t)t[(p >> gs) & 255] << gs)
       | ((uint32_t)t[(p >> bs) & 255] << bs);
}

// Every channel goes through the same table, so when the channels fill the
// three low bytes in any order the shifts are constants.
static inline void light_pixel32_bytes(uint32_t* d, const uint8_t* t)
{
    const uint32_t p = *d;
    *d = (uint32_t)t[p & 255] | ((uint32_t)t[(p >> 8) & 255] << 8) | ((uint32_t)t[(p >> 16) & 255] << 16);
}

// The map's kind is decided per row, so the inner loops stay branch-light.
static void light32(BITMAP* dest, BITMAP* map, const HClipArea& a, bool tcm)
{
    const uint8_t (*levels)[256] = light_levels();
    const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
    const uint32_t white = (255u << rs) | (255u << gs) | (255u << bs);
    // True when the three channels fill the low 24 bits in whatever order, so the constant-shift
    // path applies.
    const bool low_bytes = white == 0xFFFFFFu;
    for (int i = 0; i < a.h; i++) {
        uint32_t* d = (uint32_t*)dest->line[a.dy + i] + a.dx;
        if (tcm) {
            const uint32_t* m = (const uint32_t*)map->line[a.sy + i] + a.sx;
            for (int j = 0; j < a.w; j++) {
                // A tcm map's level is the blue field of its 32-bit pixel.
                const int L = (int)((m[j] >> bs) & 255);
                if (L != 0 && d[j] != 0 && d[j] != white)
                    light_pixel32(&d[j], levels[L], rs, gs, bs);
            }
        } else if (low_bytes) {
            const uint8_t* m = map->line[a.sy + i] + a.sx;
            for (int j = 0; j < a.w; j++) {
                const int L = m[j];
                if (L != 0 && d[j] != 0 && d[j] != white)
                    light_pixel32_bytes(&d[j], levels[L]);
            }
        } else {
            const uint8_t* m = map->line[a.sy + i] + a.sx;
            for (int j = 0; j < a.w; j++) {
                const int L = m[j];
                if (L != 0 && d[j] != 0 && d[j] != white)
                    light_pixel32(&d[j], levels[L], rs, gs, bs);
            }
        }
    }
}

static void light_draw(BITMAP* dest, BITMAP* map, int x, int y, bool tcm)
{
    HClipArea a;
    // The map's full size is laid at (x, y); nothing is drawn when it lies wholly outside.
    if (!hclip_area(dest, map->w, map->h, x, y, &a))
        return;
    switch (bitmap_color_depth(dest)) {
        case 8:  light8(dest, map, a);       break;
        case 15: light15(dest, map, a, tcm); break;
        case 16: light16(dest, map, a, tcm); break;
        case 24: light24(dest, map, a, tcm); break;
        case 32: light32(dest, map, a, tcm); break;
    }
}

void hdraw_light_sprite(BITMAP* dest, BITMAP* map, int x, int y)
{
    light_draw(dest, map, x, y, false);
}

void hdraw_light_spritetcm(BITMAP* dest, BITMAP* map, int x, int y)
{
    light_draw(dest, map, x, y, true);
}

// Shadow: each channel times 64 / (level + 64), the divisions unsigned and truncating.

static void shadow8(BITMAP* dest, BITMAP* map, const HClipArea& a)
{
    PALETTE pal;
    if (!prepare8(pal))
        return;
    for (int i = 0; i < a.h; i++) {
        uint8_t* d = dest->line[a.dy + i] + a.dx;
        const uint8_t* m = map->line[a.sy + i] + a.sx;
        for (int j = 0; j < a.w; j++) {
            const unsigned L = m[j];
            const int idx = d[j];
            // Level 0 and index 0, the mask colour, are skipped; unlike light8, white is darkened
            // too.
            if (L == 0 || idx == 0)
                continue;
            const unsigned k = L + 64;
            const RGB& c = pal[idx];
            // Multiplying by 32 rather than 64 brings the 0-63 palette channel into the table's
            // 0-31 range: c = 63 at L = 64 gives 2016 / 128 = 15.
            d[j] = rgb_map->data[(c.r * 32u) / k][(c.g * 32u) / k][(c.b * 32u) / k];
        }
    }
}

static inline unsigned shade5(unsigned c, unsigned k)
{
    // Widened to 8 bits, scaled by 64 / k, narrowed by three bits: c = 31 at L = 64 gives 255 * 64
    // / 128 = 127, then 15.
    return ((_rgb_scale_5[c] * 64u) / k) >> 3;
}

static inline unsigned shade6(unsigned c, unsigned k)
{
    // The 6-bit form narrows by two bits: c = 63 at L = 192 gives 255 * 64 / 256 = 63, then 15.
    return ((_rgb_scale_6[c] * 64u) / k) >> 2;
}

static void shadow15(BITMAP* dest, BITMAP* map, const HClipArea& a)
{
    const int rs = _rgb_r_shift_15, gs = _rgb_g_shift_15, bs = _rgb_b_shift_15;
    for (int i = 0; i < a.h; i++) {
        uint16_t* d = (uint16_t*)dest->line[a.dy + i] + a.dx;
        const uint8_t* m = map->line[a.sy + i] + a.sx;
        for (int j = 0; j < a.w; j++) {
            const unsigned p = d[j];
            const unsigned L = m[j];
            if (p == 0 || L == 0)
                continue;
            const unsigned k = L + 64;
            d[j] = (shade5((p >> rs) & 31, k) << rs)
                 | (shade5((p >> gs) & 31, k) << gs)
                 | (shade5((p >> bs) & 31, k) << bs);
        }
    }
}

static void shadow16(BITMAP* dest, BITMAP* map, const HClipArea& a)
{
    const int rs = _rgb_r_shift_16, gs = _rgb_g_shift_16, bs = _rgb_b_shift_16;
    for (int i = 0; i < a.h; i++) {
        uint16_t* d = (uint16_t*)dest->line[a.dy + i] + a.dx;
        const uint8_t* m = map->line[a.sy + i] + a.sx;
        for (int j = 0; j < a.w; j++) {
            const unsigned p = d[j];
            const unsigned L = m[j];
            if (L == 0 || p == 0)
                continue;
            const unsigned k = L + 64;
            d[j] = (shade5((p >> rs) & 31, k) << rs)
                 | (shade6((p >> gs) & 63, k) << gs)
                 | (shade5((p >> bs) & 31, k) << bs);
        }
    }
}

static void shadow24(BITMAP* dest, BITMAP* map, const HClipArea& a)
{
    for (int i = 0; i < a.h; i++) {
        uint8_t* d = dest->line[a.dy + i] + 3 * a.dx;
        const uint8_t* m = map->line[a.sy + i] + a.sx;
        for (int j = 0; j < a.w; j++, d += 3) {
            const unsigned L = m[j];
            if (L == 0 || read24(d) == 0)
                continue;
            const unsigned k = L + 64;
            // The 8-bit channel is scaled directly: 200 at L = 64 becomes 12800 / 128 = 100.
            d[0] = (d[0] * 64u) / k;
            d[1] = (d[1] * 64u) / k;
            d[2] = (d[2] * 64u) / k;
        }
    }
}

static void shadow32(BITMAP* dest, BITMAP* map, const HClipArea& a)
{
    const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
    for (int i = 0; i < a.h; i++) {
        uint32_t* d = (uint32_t*)dest->line[a.dy + i] + a.dx;
        const uint8_t* m = map->line[a.sy + i] + a.sx;
        for (int j = 0; j < a.w; j++) {
            const uint32_t p = d[j];
            const unsigned L = m[j];
            if (L == 0 || p == 0)
                continue;
            const unsigned k = L + 64;
            // As in light_pixel32, bits outside the three channel fields come out zero.
            d[j] = (((((p >> rs) & 255) * 64u) / k) << rs)
                 | (((((p >> gs) & 255) * 64u) / k) << gs)
                 | (((((p >> bs) & 255) * 64u) / k) << bs);
        }
    }
}

// The tcm shadows divide each channel under the map's channel of the same colour.

static inline unsigned shade5_by(unsigned c, unsigned m)
{
    // The divisor comes from the map's matching 5-bit channel widened to 0-255: a map channel of
    // 31 gives k = 319, so a full channel of 31 gives 16320 / 319 = 51, then 6.
    return ((_rgb_scale_5[c] * 64u) / (_rgb_scale_5[m] + 64u)) >> 3;
}

static void shadow15tcm(BITMAP* dest, BITMAP* map, const HClipArea& a)
{
    const int rs = _rgb_r_shift_15, gs = _rgb_g_shift_15, bs = _rgb_b_shift_15;
    for (int i = 0; i < a.h; i++) {
        uint16_t* d = (uint16_t*)dest->line[a.dy + i] + a.dx;
        const uint16_t* m = (const uint16_t*)map->line[a.sy + i] + a.sx;
        for (int j = 0; j < a.w; j++) {
            const unsigned p = d[j];
            const unsigned M = m[j];
            // A map pixel passes when any channel is set; a zero channel divides by 64 and leaves
            // that channel as it was.
            if (p == 0 || M == 0)
                continue;
            d[j] = (shade5_by((p >> rs) & 31, (M >> rs) & 31) << rs)
                 | (shade5_by((p >> gs) & 31, (M >> gs) & 31) << gs)
                 | (shade5_by((p >> bs) & 31, (M >> bs) & 31) << bs);
        }
    }
}

static void shadow16tcm(BITMAP* dest, BITMAP* map, const HClipArea& a)
{
    const int rs = _rgb_r_shift_16, gs = _rgb_g_shift_16, bs = _rgb_b_shift_16;
    for (int i = 0; i < a.h; i++) {
        uint16_t* d = (uint16_t*)dest->line[a.dy + i] + a.dx;
        const uint16_t* m = (const uint16_t*)map->line[a.sy + i] + a.sx;
        for (int j = 0; j < a.w; j++) {
            const unsigned p = d[j];
            const unsigned M = m[j];
            if (p == 0 || M == 0)
                continue;
            // Green divides under the map's green on the 6-bit scale and narrows by two bits.
            const unsigned g = ((_rgb_scale_6[(p >> gs) & 63] * 64u) / (_rgb_scale_6[(M >> gs) & 63] + 64u)) >> 2;
            d[j] = (shade5_by((p >> rs) & 31, (M >> rs) & 31) << rs)
                 | (g << gs)
                 | (shade5_by((p >> bs) & 31, (M >> bs) & 31) << bs);
        }
    }
}

static void shadow24tcm(BITMAP* dest, BITMAP* map, const HClipArea& a)
{
    for (int i = 0; i < a.h; i++) {
        uint8_t* d = dest->line[a.dy + i] + 3 * a.dx;
        const uint8_t* m = map->line[a.sy + i] + 3 * a.sx;
        for (int j = 0; j < a.w; j++, d += 3, m += 3) {
            if (read24(m) == 0 || read24(d) == 0)
                continue;
            // Each byte divides under the map byte at the same offset: 200 under 64 becomes 12800
            // / 128 = 100.
            d[0] = (d[0] * 64u) / (m[0] + 64u);
            d[1] = (d[1] * 64u) / (m[1] + 64u);
            d[2] = (d[2] * 64u) / (m[2] + 64u);
        }
    }
}

// Only the map's red channel counts at 32 bits.
static void shadow32tcm(BITMAP* dest, BITMAP* map, const HClipArea& a)
{
    const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
    for (int i = 0; i < a.h; i++) {
        uint32_t* d = (uint32_t*)dest->line[a.dy + i] + a.dx;
        const uint32_t* m = (const uint32_t*)map->line[a.sy + i] + a.sx;
        for (int j = 0; j < a.w; j++) {
            const uint32_t p = d[j];
            const uint32_t M = m[j];
            if (M == 0 || p == 0)
                continue;
            // All three channels share the divisor taken from the map's red field.
            const unsigned k = ((M >> rs) & 255) + 64;
            d[j] = (((((p >> rs) & 255) * 64u) / k) << rs)
                 | (((((p >> gs) & 255) * 64u) / k) << gs)
                 | (((((p >> bs) & 255) * 64u) / k) << bs);
        }
    }
}

void hdraw_shadow_sprite(BITMAP* dest, BITMAP* map, int x, int y)
{
    HClipArea a;
    if (!hclip_area(dest, map->w, map->h, x, y, &a))
        return;
    switch (bitmap_color_depth(dest)) {
        case 8:  shadow8(dest, map, a);  break;
        case 15: shadow15(dest, map, a); break;
        case 16: shadow16(dest, map, a); break;
        case 24: shadow24(dest, map, a); break;
        case 32: shadow32(dest, map, a); break;
    }
}

void hdraw_shadow_spritetcm(BITMAP* dest, BITMAP* map, int x, int y)
{
    HClipArea a;
    if (!hclip_area(dest, map->w, map->h, x, y, &a))
        return;
    switch (bitmap_color_depth(dest)) {
        // At 8 bits the tcm shadow reads the map as plain level bytes through shadow8.
        case 8:  shadow8(dest, map, a);     break;
        case 15: shadow15tcm(dest, map, a); break;
        case 16: shadow16tcm(dest, map, a); break;
        case 24: shadow24tcm(dest, map, a); break;
        case 32: shadow32tcm(dest, map, a); break;
    }
}
