#include "HLIGHTS.h"
#include "HScreen.h"

#include <stdint.h>

// The clipped area: w x h pixels at (dx, dy) of the destination, taken from
// (sx, sy) of the map.
struct LightArea {
    int dx, dy, sx, sy, w, h;
};

// Clips against the destination's full size, not its clipping rectangle.
static bool clip_area(BITMAP* dest, BITMAP* map, int x, int y, LightArea* a)
{
    if (x > dest->w || y > dest->h || x < -map->w || y < -map->h)
        return false;
    int w = map->w, h = map->h;
    if (x + w > dest->w)
        w = dest->w - x;
    if (y + h > dest->h)
        h = dest->h - y;
    a->sx = 0;
    a->sy = 0;
    if (x < 0) {
        w += x;
        a->sx = -x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        a->sy = -y;
        y = 0;
    }
    a->dx = x;
    a->dy = y;
    a->w = w;
    a->h = h;
    return true;
}

// Palette copy and colour table for the 8-bit paths; false when there is no table.
static bool prepare8(PALETTE pal)
{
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
    return c > 250 ? 255 : imin(255, (c * k) >> 6);
}

static inline int light_channel5(int c, int k)
{
    return light_channel(_rgb_scale_5[c], k) >> 3;
}

// One pixel of the fixed 5-6-5 layout the 16-bit light paths use.
static inline uint32_t light565(uint32_t p, int k)
{
    const int r = imin(31, ((int)((p >> 11) & 31) * k) >> 6);
    const int g = imin(63, ((int)((p >> 5) & 63) * k) >> 6);
    const int b = imin(31, ((int)(p & 31) * k) >> 6);
    return (r << 11) | (g << 5) | b;
}

static void light8(BITMAP* dest, BITMAP* map, const LightArea& a)
{
    PALETTE pal;
    if (!prepare8(pal))
        return;
    const int white = rgb_map->data[31][31][31];
    for (int i = 0; i < a.h; i++) {
        uint8_t* d = dest->line[a.dy + i] + a.dx;
        const uint8_t* m = map->line[a.sy + i] + a.sx;
        for (int j = 0; j < a.w; j++) {
            const int L = m[j];
            const int idx = d[j];
            if (L == 0 || idx == 0 || idx == white)
                continue;
            const int k = L + 64;
            const RGB& c = pal[idx];
            d[j] = rgb_map->data[imin(31, (c.r * k) >> 7)][imin(31, (c.g * k) >> 7)][imin(31, (c.b * k) >> 7)];
        }
    }
}

static void light15(BITMAP* dest, BITMAP* map, const LightArea& a, bool tcm)
{
    const int rs = _rgb_r_shift_15, gs = _rgb_g_shift_15, bs = _rgb_b_shift_15;
    const unsigned white = (31 << rs) | (31 << gs) | (31 << bs);
    for (int i = 0; i < a.h; i++) {
        uint16_t* d = (uint16_t*)dest->line[a.dy + i] + a.dx;
        const uint8_t* mrow = map->line[a.sy + i];
        for (int j = 0; j < a.w; j++) {
            const int mx = a.sx + j;
            const int L = tcm ? _rgb_scale_5[(((const uint16_t*)mrow)[mx] >> bs) & 31] : mrow[mx];
            const unsigned p = d[j];
            if (p == 0 || L == 0 || p == white)
                continue;
            const int k = L + 64;
            d[j] = (light_channel5((p >> rs) & 31, k) << rs)
                 | (light_channel5((p >> gs) & 31, k) << gs)
                 | (light_channel5((p >> bs) & 31, k) << bs);
        }
    }
}

// Two pixels per 32-bit access, starting at the even column at or left of x:
// an odd x shifts the light one column left, an odd width leaves its last column.
static void light16(BITMAP* dest, BITMAP* map, const LightArea& a, bool tcm)
{
    const int mbs = _rgb_b_shift_16;
    const int pairs = a.w / 2;
    for (int i = 0; i < a.h; i++) {
        uint8_t* d = dest->line[a.dy + i] + 2 * (2 * (a.dx / 2));
        const uint8_t* mrow = map->line[a.sy + i];
        for (int k = 0; k < pairs; k++, d += 4) {
            const int mx = a.sx + 2 * k;
            int L0 = mrow[mx], L1 = mrow[mx + 1];
            if (tcm) {
                L0 = _rgb_scale_5[(((const uint16_t*)mrow)[mx] >> mbs) & 31];
                L1 = _rgb_scale_5[(((const uint16_t*)mrow)[mx + 1] >> mbs) & 31];
            }
            uint32_t pair;
            memcpy(&pair, d, 4);
            pair = light565(pair & 0xFFFF, L0 + 64) | (light565(pair >> 16, L1 + 64) << 16);
            memcpy(d, &pair, 4);
        }
    }
}

static void light24(BITMAP* dest, BITMAP* map, const LightArea& a, bool tcm)
{
    const uint32_t white = (255u << _rgb_r_shift_24) | (255u << _rgb_g_shift_24) | (255u << _rgb_b_shift_24);
    for (int i = 0; i < a.h; i++) {
        uint8_t* d = dest->line[a.dy + i] + 3 * a.dx;
        const uint8_t* mrow = map->line[a.sy + i];
        for (int j = 0; j < a.w; j++, d += 3) {
            const int mx = a.sx + j;
            const int L = tcm ? mrow[3 * mx] : mrow[mx];
            const uint32_t p = read24(d);
            if (p == 0 || L == 0 || p == white)
                continue;
            const int k = L + 64;
            d[0] = light_channel(d[0], k);
            d[1] = light_channel(d[1], k);
            d[2] = light_channel(d[2], k);
        }
    }
}

static void light32(BITMAP* dest, BITMAP* map, const LightArea& a, bool tcm)
{
    const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
    const uint32_t white = (255u << rs) | (255u << gs) | (255u << bs);
    for (int i = 0; i < a.h; i++) {
        uint32_t* d = (uint32_t*)dest->line[a.dy + i] + a.dx;
        const uint8_t* mrow = map->line[a.sy + i];
        for (int j = 0; j < a.w; j++) {
            const int mx = a.sx + j;
            const int L = tcm ? (int)((((const uint32_t*)mrow)[mx] >> bs) & 255) : mrow[mx];
            const uint32_t p = d[j];
            if (L == 0 || p == 0 || p == white)
                continue;
            const int k = L + 64;
            d[j] = (light_channel((p >> rs) & 255, k) << rs)
                 | (light_channel((p >> gs) & 255, k) << gs)
                 | (light_channel((p >> bs) & 255, k) << bs);
        }
    }
}

static void light_draw(BITMAP* dest, BITMAP* map, int x, int y, bool tcm)
{
    LightArea a;
    if (!clip_area(dest, map, x, y, &a))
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

static void shadow8(BITMAP* dest, BITMAP* map, const LightArea& a)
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
            if (L == 0 || idx == 0)
                continue;
            const unsigned k = L + 64;
            const RGB& c = pal[idx];
            d[j] = rgb_map->data[(c.r * 32u) / k][(c.g * 32u) / k][(c.b * 32u) / k];
        }
    }
}

static inline unsigned shade5(unsigned c, unsigned k)
{
    return ((_rgb_scale_5[c] * 64u) / k) >> 3;
}

static inline unsigned shade6(unsigned c, unsigned k)
{
    return ((_rgb_scale_6[c] * 64u) / k) >> 2;
}

static void shadow15(BITMAP* dest, BITMAP* map, const LightArea& a)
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

static void shadow16(BITMAP* dest, BITMAP* map, const LightArea& a)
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

static void shadow24(BITMAP* dest, BITMAP* map, const LightArea& a)
{
    for (int i = 0; i < a.h; i++) {
        uint8_t* d = dest->line[a.dy + i] + 3 * a.dx;
        const uint8_t* m = map->line[a.sy + i] + a.sx;
        for (int j = 0; j < a.w; j++, d += 3) {
            const unsigned L = m[j];
            if (L == 0 || read24(d) == 0)
                continue;
            const unsigned k = L + 64;
            d[0] = (d[0] * 64u) / k;
            d[1] = (d[1] * 64u) / k;
            d[2] = (d[2] * 64u) / k;
        }
    }
}

static void shadow32(BITMAP* dest, BITMAP* map, const LightArea& a)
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
            d[j] = (((((p >> rs) & 255) * 64u) / k) << rs)
                 | (((((p >> gs) & 255) * 64u) / k) << gs)
                 | (((((p >> bs) & 255) * 64u) / k) << bs);
        }
    }
}

// The tcm shadows divide each channel under the map's channel of the same colour.

static inline unsigned shade5_by(unsigned c, unsigned m)
{
    return ((_rgb_scale_5[c] * 64u) / (_rgb_scale_5[m] + 64u)) >> 3;
}

static void shadow15tcm(BITMAP* dest, BITMAP* map, const LightArea& a)
{
    const int rs = _rgb_r_shift_15, gs = _rgb_g_shift_15, bs = _rgb_b_shift_15;
    for (int i = 0; i < a.h; i++) {
        uint16_t* d = (uint16_t*)dest->line[a.dy + i] + a.dx;
        const uint16_t* m = (const uint16_t*)map->line[a.sy + i] + a.sx;
        for (int j = 0; j < a.w; j++) {
            const unsigned p = d[j];
            const unsigned M = m[j];
            if (p == 0 || M == 0)
                continue;
            d[j] = (shade5_by((p >> rs) & 31, (M >> rs) & 31) << rs)
                 | (shade5_by((p >> gs) & 31, (M >> gs) & 31) << gs)
                 | (shade5_by((p >> bs) & 31, (M >> bs) & 31) << bs);
        }
    }
}

static void shadow16tcm(BITMAP* dest, BITMAP* map, const LightArea& a)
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
            const unsigned g = ((_rgb_scale_6[(p >> gs) & 63] * 64u) / (_rgb_scale_6[(M >> gs) & 63] + 64u)) >> 2;
            d[j] = (shade5_by((p >> rs) & 31, (M >> rs) & 31) << rs)
                 | (g << gs)
                 | (shade5_by((p >> bs) & 31, (M >> bs) & 31) << bs);
        }
    }
}

static void shadow24tcm(BITMAP* dest, BITMAP* map, const LightArea& a)
{
    for (int i = 0; i < a.h; i++) {
        uint8_t* d = dest->line[a.dy + i] + 3 * a.dx;
        const uint8_t* m = map->line[a.sy + i] + 3 * a.sx;
        for (int j = 0; j < a.w; j++, d += 3, m += 3) {
            if (read24(m) == 0 || read24(d) == 0)
                continue;
            d[0] = (d[0] * 64u) / (m[0] + 64u);
            d[1] = (d[1] * 64u) / (m[1] + 64u);
            d[2] = (d[2] * 64u) / (m[2] + 64u);
        }
    }
}

// Only the map's red channel counts at 32 bits.
static void shadow32tcm(BITMAP* dest, BITMAP* map, const LightArea& a)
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
            const unsigned k = ((M >> rs) & 255) + 64;
            d[j] = (((((p >> rs) & 255) * 64u) / k) << rs)
                 | (((((p >> gs) & 255) * 64u) / k) << gs)
                 | (((((p >> bs) & 255) * 64u) / k) << bs);
        }
    }
}

void hdraw_shadow_sprite(BITMAP* dest, BITMAP* map, int x, int y)
{
    LightArea a;
    if (!clip_area(dest, map, x, y, &a))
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
    LightArea a;
    if (!clip_area(dest, map, x, y, &a))
        return;
    switch (bitmap_color_depth(dest)) {
        case 8:  shadow8(dest, map, a);     break;
        case 15: shadow15tcm(dest, map, a); break;
        case 16: shadow16tcm(dest, map, a); break;
        case 24: shadow24tcm(dest, map, a); break;
        case 32: shadow32tcm(dest, map, a); break;
    }
}
