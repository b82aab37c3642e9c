/*
 * Unit tests that check hanti_alias and HScreen::AABufToBack against expectations built by hand.
 * hanti_alias fills a destination area twice the source's width and height. For each depth, the
 * table of channel fields feeds pix and avg, which build pixels and truncating per-channel
 * averages; these are compared with getpixel. Cases cover the full 2x2-to-4x4 layout at 15, 16, 24
 * and 32 bits, truncation, a one-column source, the bytes past the written area of 24-bit rows,
 * and the 8-bit masked stretch. They also check that AABufToBack picks filter or stretch from
 * antiAlias.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include "HAntiAlias.h"
#include "HScreen.h"

namespace {

// Channel fields of each depth, lowest first; the filter uses fixed fields.
struct DepthFields {
    int depth;
    // Bit offset of each of the three channels within a pixel value, lowest channel first.
    int shift[3];
    // Width in bits of each channel; the mask for channel i is (1 << bits[i]) - 1.
    int bits[3];
};

// One row per high-colour depth. 15 and 16 differ only in the middle channel's width, and 24 and
// 32 share the same 8-8-8 fields.
const DepthFields depth_fields[] = {
    { 15, { 0, 5, 10 }, { 5, 5, 5 } },
    { 16, { 0, 5, 11 }, { 5, 6, 5 } },
    { 24, { 0, 8, 16 }, { 8, 8, 8 } },
    { 32, { 0, 8, 16 }, { 8, 8, 8 } },
};

// Packs the three channel values at the depth's shifts without masking, so each value must fit its
// channel. For example, at 16 bits pix(3, 1, 31) is 3 | 1 << 5 | 31 << 11 = 0xF823.
int pix(const DepthFields& f, int c0, int c1, int c2)
{
    return (c0 << f.shift[0]) | (c1 << f.shift[1]) | (c2 << f.shift[2]);
}

// Per-channel truncating average; bits outside the channels come out 0.
int avg(const DepthFields& f, int a, int b)
{
    int out = 0;
    for (int i = 0; i < 3; i++) {
        const int m = (1 << f.bits[i]) - 1;
        // Each channel is masked out of both pixels, summed and halved, so 3 and 4 give 3. A set
        // extra bit in either input never reaches the result.
        out |= ((((a >> f.shift[i]) & m) + ((b >> f.shift[i]) & m)) >> 1) << f.shift[i];
    }
    return out;
}

// Bits outside the channels, set on copied pixels to show they are kept whole.
int extra_bits(int depth)
{
    // At 15 bits this is the top bit above the three 5-bit fields, and at 32 bits the bits are in
    // the top byte. 16 and 24 bits have no spare bits, so they get 0.
    return depth == 15 ? 0x8000 : depth == 32 ? 0x5A000000 : 0;
}

TEST(HAntiAlias, TwoByTwoSourceFillsTheTable)
{
    for (const DepthFields& f : depth_fields) {
        SCOPED_TRACE(testing::Message() << "depth " << f.depth);
        // top is the largest value of the lowest channel, and it also fits the highest channel at
        // every depth. So a and d carry a saturated channel, and b carries one a step below it.
        const int top = (1 << f.bits[0]) - 1;
        // Extra bits on a and d check that copied pixels keep them whole, while the averages built
        // from a or d lose them.
        const int a = pix(f, 3, 1, top) | extra_bits(f.depth);
        const int b = pix(f, 4, 2, top - 1);
        const int c = pix(f, 0, 7, 9);
        const int d = pix(f, top, 0, 2) | extra_bits(f.depth);
        BITMAP* src = create_bitmap_ex(f.depth, 2, 2);
        BITMAP* dest = create_bitmap_ex(f.depth, 4, 4);
        clear_to_color(dest, 0);
        putpixel(src, 0, 0, a);
        putpixel(src, 1, 0, b);
        putpixel(src, 0, 1, c);
        putpixel(src, 1, 1, d);
        hanti_alias(dest, src);
        // Row 0 interleaves a and b with their average, and row 1 averages a with c and,
        // diagonally, with d. The last source row fills rows 2 and 3. Past the last source column,
        // pixels are repeated rather than averaged with anything beyond.
        const int want[4][4] = {
            { a, avg(f, a, b), b, b },
            { avg(f, a, c), avg(f, a, d), d, d },
            { c, avg(f, c, d), d, d },
            { c, avg(f, c, d), d, d },
        };
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++)
                EXPECT_EQ(getpixel(dest, x, y), want[y][x]) << "at " << x << "," << y;
        destroy_bitmap(src);
        destroy_bitmap(dest);
    }
}

TEST(HAntiAlias, AveragesTruncate)
{
    BITMAP* src = create_bitmap_ex(15, 2, 2);
    BITMAP* dest = create_bitmap_ex(15, 4, 4);
    // Every channel is 3 here and 4 in the other pixel, a true average of 3.5, which must come out
    // as 3, not 4.
    clear_to_color(src, (3 << 10) | (3 << 5) | 3);
    putpixel(src, 1, 0, (4 << 10) | (4 << 5) | 4);
    hanti_alias(dest, src);
    EXPECT_EQ(getpixel(dest, 1, 0), (3 << 10) | (3 << 5) | 3);
    destroy_bitmap(src);
    destroy_bitmap(dest);

    src = create_bitmap_ex(32, 2, 2);
    dest = create_bitmap_ex(32, 4, 4);
    // 0xFE and 0xFF in each byte: truncation keeps 0xFE in every channel.
    clear_to_color(src, 0xFEFEFE);
    putpixel(src, 1, 0, 0xFFFFFF);
    hanti_alias(dest, src);
    EXPECT_EQ(getpixel(dest, 1, 0), 0xFEFEFE);
    destroy_bitmap(src);
    destroy_bitmap(dest);
}

TEST(HAntiAlias, OneColumnSourceCopiesDownwards)
{
    for (const DepthFields& f : depth_fields) {
        SCOPED_TRACE(testing::Message() << "depth " << f.depth);
        const int p[3] = { pix(f, 1, 2, 3), pix(f, 7, 8, 9), pix(f, 20, 0, 5) };
        BITMAP* src = create_bitmap_ex(f.depth, 1, 3);
        BITMAP* dest = create_bitmap_ex(f.depth, 2, 6);
        for (int y = 0; y < 3; y++)
            putpixel(src, 0, y, p[y]);
        hanti_alias(dest, src);
        // With one source column, each destination row holds one value across both columns. No
        // vertical neighbours are averaged, and the last source pixel fills the remaining three
        // rows.
        const int want[6] = { p[0], p[1], p[1], p[2], p[2], p[2] };
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 2; x++)
                EXPECT_EQ(getpixel(dest, x, y), want[y]) << "at " << x << "," << y;
        destroy_bitmap(src);
        destroy_bitmap(dest);
    }
}

TEST(HAntiAlias, TwentyFourBitLeavesBytesRightOfEachRow)
{
    BITMAP* src = create_bitmap_ex(24, 2, 2);
    BITMAP* dest = create_bitmap_ex(24, 5, 5);
    clear_to_color(src, 0x102030);
    putpixel(src, 1, 1, 0x405060);
    // All 15 bytes of each row (5 pixels of 3 bytes) get a distinct pattern so that any stray
    // write shows.
    for (int y = 0; y < 5; y++)
        for (int i = 0; i < 15; i++)
            dest->line[y][i] = 0xC0 + i;
    hanti_alias(dest, src);
    // Rows 0 to 3 are checked from byte 12, just past the four pixels the filter writes, and row 4
    // is checked in full. Only the 4x4 block at the top-left may change.
    for (int y = 0; y < 5; y++)
        for (int i = (y < 4 ? 12 : 0); i < 15; i++)
            EXPECT_EQ(dest->line[y][i], 0xC0 + i) << "row " << y << " byte " << i;
    destroy_bitmap(src);
    destroy_bitmap(dest);
}

TEST(HAntiAlias, EightBitIsAMaskedStretch)
{
    BITMAP* src = create_bitmap_ex(8, 2, 2);
    BITMAP* dest = create_bitmap_ex(8, 4, 4);
    clear_to_color(dest, 9);
    putpixel(src, 0, 0, 0);
    putpixel(src, 1, 0, 5);
    putpixel(src, 0, 1, 7);
    putpixel(src, 1, 1, 0);
    hanti_alias(dest, src);
    // Source pixels of 0, the mask colour at 8 bits, leave the destination's 9 in place. Every
    // other source pixel fills a 2x2 block with no averaging.
    const int want[2][2] = { { 9, 5 }, { 7, 9 } };
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(getpixel(dest, x, y), want[y / 2][x / 2]) << "at " << x << "," << y;
    destroy_bitmap(src);
    destroy_bitmap(dest);
}

// Half-size buffer into the frame: the filter with the setting on, else a
// masked stretch that leaves the frame under mask-colour pixels.
TEST(HAntiAlias, AABufToBackFollowsTheSetting)
{
    // HScreen is set up by hand with an 8x6 frame and a 4x3 half-size buffer, both 16-bit.
    HScreen s;
    s.modeWidth = 8;
    s.modeHeight = 6;
    s.aaBuf = create_bitmap_ex(16, 4, 3);
    s.actual = create_bitmap_ex(16, 8, 6);
    const int mask = makecol_depth(16, 255, 0, 255);
    const int grey = makecol_depth(16, 100, 100, 100);
    const int back = makecol_depth(16, 0, 40, 0);
    clear_to_color(s.aaBuf, grey);
    putpixel(s.aaBuf, 0, 0, mask);

    clear_to_color(s.actual, back);
    s.antiAlias = false;
    s.AABufToBack();
    // With the filter off, the mask-colour pixel at (0,0) of the buffer leaves the whole 2x2 block
    // at the frame's top-left showing the background.
    EXPECT_EQ(getpixel(s.actual, 0, 0), back);
    EXPECT_EQ(getpixel(s.actual, 1, 1), back);
    EXPECT_EQ(getpixel(s.actual, 2, 0), grey);
    EXPECT_EQ(getpixel(s.actual, 7, 5), grey);

    clear_to_color(s.actual, back);
    s.antiAlias = true;
    s.AABufToBack();
    // With the filter on, the mask colour is not special. It is copied to (0,0) and averaged with
    // grey at (1,0) using the 5-6-5 fields.
    EXPECT_EQ(getpixel(s.actual, 0, 0), mask);
    EXPECT_EQ(getpixel(s.actual, 1, 0), avg(depth_fields[1], mask, grey));
    EXPECT_EQ(getpixel(s.actual, 7, 5), grey);

    destroy_bitmap(s.aaBuf);
    destroy_bitmap(s.actual);
    // With both bitmaps null, AABufToBack must return without drawing.
    s.aaBuf = NULL;
    s.actual = NULL;
    s.AABufToBack();  // nothing to draw into: no crash
}

}  // namespace
