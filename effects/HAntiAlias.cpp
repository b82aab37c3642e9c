#include "HAntiAlias.h"
#include "HScreen.h"

#include <stdint.h>

// Per-channel truncating average: (a & b) + ((a ^ b) >> 1) with each
// channel's lowest bit kept out of the shift, so no bit crosses into the
// channel below. Both values must already have their non-channel bits cleared.
static inline uint32_t avg(uint32_t a, uint32_t b, uint32_t low_bits)
{
    return (a & b) + (((a ^ b) & ~low_bits) >> 1);
}

// Fixed channel fields of a depth; the same for either order of red and blue.
struct Fields {
    uint32_t channels;  // bits that are colour channels
    uint32_t low_bits;  // lowest bit of each channel
};

static const Fields fields15 = { 0x7FFF, 0x0421 };
static const Fields fields16 = { 0xFFFF, 0x0821 };
static const Fields fields24 = { 0xFFFFFF, 0x010101 };
static const Fields fields32 = { 0xFFFFFF, 0x010101 };

// The 2x2 block of source pixel P from its right neighbour R, the pixel below
// B and the one below right D; copied pixels keep their non-channel bits.
static inline void block(uint32_t P, uint32_t R, uint32_t B, uint32_t D, bool has_right, bool has_below,
                         const Fields& f, uint32_t out[4])
{
    const uint32_t p = P & f.channels;
    out[0] = P;
    if (has_right && has_below) {
        out[1] = avg(p, R & f.channels, f.low_bits);
        out[2] = avg(p, B & f.channels, f.low_bits);
        out[3] = avg(p, D & f.channels, f.low_bits);
    } else if (has_below) {
        out[1] = P;
        out[2] = B;
        out[3] = B;
    } else if (has_right) {
        out[1] = avg(p, R & f.channels, f.low_bits);
        out[2] = P;
        out[3] = out[1];
    } else {
        out[1] = P;
        out[2] = P;
        out[3] = P;
    }
}

static void filter16bit(BITMAP* dest, BITMAP* src, const Fields& f)
{
    const int W = src->w, H = src->h;
    for (int y = 0; y < H; y++) {
        const bool has_below = y < H - 1;
        const uint16_t* s = (const uint16_t*)src->line[y];
        const uint16_t* sb = (const uint16_t*)src->line[has_below ? y + 1 : y];
        uint16_t* d0 = (uint16_t*)dest->line[2 * y];
        uint16_t* d1 = (uint16_t*)dest->line[2 * y + 1];
        uint32_t P = s[0], B = sb[0];
        for (int x = 0; x < W; x++) {
            const bool has_right = x < W - 1;
            const uint32_t R = has_right ? s[x + 1] : P;
            const uint32_t D = has_right ? sb[x + 1] : B;
            uint32_t out[4];
            block(P, R, B, D, has_right, has_below, f, out);
            d0[2 * x] = out[0];
            d0[2 * x + 1] = out[1];
            d1[2 * x] = out[2];
            d1[2 * x + 1] = out[3];
            P = R;
            B = D;
        }
    }
}

static inline uint32_t read24(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

static inline void write24(uint8_t* p, uint32_t c)
{
    p[0] = c;
    p[1] = c >> 8;
    p[2] = c >> 16;
}

static void filter24(BITMAP* dest, BITMAP* src)
{
    const int W = src->w, H = src->h;
    for (int y = 0; y < H; y++) {
        const bool has_below = y < H - 1;
        const uint8_t* s = src->line[y];
        const uint8_t* sb = src->line[has_below ? y + 1 : y];
        uint8_t* d0 = dest->line[2 * y];
        uint8_t* d1 = dest->line[2 * y + 1];
        uint32_t P = read24(s), B = read24(sb);
        for (int x = 0; x < W; x++) {
            const bool has_right = x < W - 1;
            const uint32_t R = has_right ? read24(s + 3 * (x + 1)) : P;
            const uint32_t D = has_right ? read24(sb + 3 * (x + 1)) : B;
            uint32_t out[4];
            block(P, R, B, D, has_right, has_below, fields24, out);
            write24(d0 + 6 * x, out[0]);
            write24(d0 + 6 * x + 3, out[1]);
            write24(d1 + 6 * x, out[2]);
            write24(d1 + 6 * x + 3, out[3]);
            P = R;
            B = D;
        }
    }
}

static void filter32(BITMAP* dest, BITMAP* src)
{
    const int W = src->w, H = src->h;
    for (int y = 0; y < H; y++) {
        const bool has_below = y < H - 1;
        const uint32_t* s = (const uint32_t*)src->line[y];
        const uint32_t* sb = (const uint32_t*)src->line[has_below ? y + 1 : y];
        uint32_t* d0 = (uint32_t*)dest->line[2 * y];
        uint32_t* d1 = (uint32_t*)dest->line[2 * y + 1];
        uint32_t P = s[0], B = sb[0];
        for (int x = 0; x < W; x++) {
            const bool has_right = x < W - 1;
            const uint32_t R = has_right ? s[x + 1] : P;
            const uint32_t D = has_right ? sb[x + 1] : B;
            uint32_t out[4];
            block(P, R, B, D, has_right, has_below, fields32, out);
            d0[2 * x] = out[0];
            d0[2 * x + 1] = out[1];
            d1[2 * x] = out[2];
            d1[2 * x + 1] = out[3];
            P = R;
            B = D;
        }
    }
}

void hanti_alias(BITMAP* dest, BITMAP* src)
{
    switch (bitmap_color_depth(src)) {
        case 8:  stretch_sprite(dest, src, 0, 0, dest->w, dest->h); break;
        case 15: filter16bit(dest, src, fields15); break;
        case 16: filter16bit(dest, src, fields16); break;
        case 24: filter24(dest, src); break;
        case 32: filter32(dest, src); break;
    }
}

void HScreen::AABufToBack()
{
    // After a failed rebuild of the flip structure there may be nothing to draw into.
    if (!actual || !aaBuf)
        return;
    if (antiAlias)
        hanti_alias(actual, aaBuf);
    else
        stretch_sprite(actual, aaBuf, 0, 0, modeWidth, modeHeight);
}
