/*
 * Tests for hfade_sprite, which darkens a bitmap in place. The parameterised cases run under both
 * channel orders and build pixels with setup::raw in each depth's channel widths. They expect
 * every channel halved with truncation while mask-colour pixels stay unchanged. Further tests
 * cover darkening twice, a 32-bit mask colour carrying an extra top bit, a null bitmap, and the
 * 8-bit path through the screen manager's colour table.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include "HFader.h"
#include "HScreen.h"
#include "library_setup.h"

namespace {

using setup::full;
using setup::raw;

// One depth's pixel before and after a single call, in that depth's channel widths. For example,
// 16-bit green 41 halves to 20 and white's 63 to 31.
struct FadeCase {
    int depth;
    int r, g, b;     // channels before, in the depth's widths
    int er, eg, eb;  // channels after one darkening
};

// Columns: depth, pixel before, pixel after.
const FadeCase fade_cases[] = {
    { 15, 31, 31, 31, 15, 15, 15 },  // white
    { 15, 0, 0, 0, 0, 0, 0 },        // black
    { 15, 7, 20, 1, 3, 10, 0 },
    { 16, 31, 63, 31, 15, 31, 15 },  // white
    { 16, 0, 0, 0, 0, 0, 0 },
    { 16, 9, 41, 2, 4, 20, 1 },
    { 24, 255, 255, 255, 127, 127, 127 },
    { 24, 0, 0, 0, 0, 0, 0 },
    { 24, 200, 101, 7, 100, 50, 3 },
    { 32, 255, 255, 255, 127, 127, 127 },
    { 32, 0, 0, 0, 0, 0, 0 },
    { 32, 200, 101, 7, 100, 50, 3 },
};

class HFaderTest : public setup::BothChannelOrders {};

TEST_P(HFaderTest, HalvesEveryChannelAndKeepsMaskColour)
{
    for (const FadeCase& c : fade_cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " pixel " << c.r << "," << c.g << "," << c.b);
        BITMAP* bmp = create_bitmap_ex(c.depth, 5, 3);
        const int mask = raw(c.depth, full(c.depth), 0, full(c.depth));
        clear_to_color(bmp, raw(c.depth, c.r, c.g, c.b));
        // The two mask pixels, at (2,1) and (4,2), must come through unchanged while every other
        // pixel is darkened.
        putpixel(bmp, 2, 1, mask);
        putpixel(bmp, 4, 2, mask);
        hfade_sprite(bmp);
        const int want = raw(c.depth, c.er, c.eg, c.eb);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 5; x++) {
                const bool is_mask = (x == 2 && y == 1) || (x == 4 && y == 2);
                EXPECT_EQ(getpixel(bmp, x, y), is_mask ? mask : want) << "at " << x << "," << y;
            }
        destroy_bitmap(bmp);
    }
}

TEST_P(HFaderTest, DarkeningTwiceGivesAQuarter)
{
    const int depths[] = { 15, 24, 32 };
    for (int depth : depths) {
        BITMAP* bmp = create_bitmap_ex(depth, 2, 2);
        clear_to_color(bmp, raw(depth, full(depth), full(depth), full(depth)));
        hfade_sprite(bmp);
        hfade_sprite(bmp);
        // Two halvings with truncation: 31 to 15 to 7 at 15 bits, and 255 to 127 to 63 at 24 and
        // 32.
        const int q = depth == 15 ? 7 : 63;
        EXPECT_EQ(getpixel(bmp, 1, 1), raw(depth, q, q, q)) << "depth " << depth;
        destroy_bitmap(bmp);
    }
}

TEST_P(HFaderTest, ThirtyTwoBitMaskColourWithExtraBitIsDarkenedAndLosesTheBit)
{
    BITMAP* bmp = create_bitmap_ex(32, 1, 1);
    // The extra top-byte bit makes the pixel differ from the mask colour, so it is halved like any
    // colour. The result has no top-byte bits.
    putpixel(bmp, 0, 0, raw(32, 255, 0, 255) | 0x01000000);
    hfade_sprite(bmp);
    EXPECT_EQ((unsigned)getpixel(bmp, 0, 0), (unsigned)raw(32, 127, 0, 127));
    destroy_bitmap(bmp);
}

// Each TEST_P runs twice, with false and true as the parameter, and each run is named by
// setup::channel_order_name.
INSTANTIATE_TEST_SUITE_P(ChannelOrders, HFaderTest, ::testing::Values(false, true), setup::channel_order_name);

TEST(HFader, NullBitmapDoesNothing)
{
    // A null bitmap must be accepted and nothing done.
    hfade_sprite(NULL);
}

// 8 bits: the palette colour halved, looked up in rgb_map; a null rgb_map is
// pointed at the screen manager's table.
TEST(HFader, EightBitLooksUpHalfColourInScreenTable)
{
    PALETTE pal;
    for (int i = 0; i < 256; i++)
        pal[i].r = pal[i].g = pal[i].b = i / 4;
    // Entries 0 to 3 are the cases under test; the rest form a grey ramp.
    pal[0].r = 63; pal[0].g = 0; pal[0].b = 63;
    pal[1].r = 63; pal[1].g = 63; pal[1].b = 63;
    pal[2].r = 1; pal[2].g = 1; pal[2].b = 1;
    pal[3].r = 40; pal[3].g = 12; pal[3].b = 63;
    setup::EightBitColours colours(pal, true);

    BITMAP* bmp = create_bitmap_ex(8, 4, 1);
    const int before[4] = { 0, 1, 2, 3 };
    for (int x = 0; x < 4; x++)
        putpixel(bmp, x, 0, before[x]);
    hfade_sprite(bmp);

    // With rgb_map null at the start, hfade_sprite must leave it pointing at the screen manager's
    // table.
    EXPECT_EQ(rgb_map, &hscreen.rgbTable);
    // Index 0 stays 0. Each table index is the 6-bit channel divided by 4: halved, then reduced to
    // the table's 5 bits. For example, entry 3 (40,12,63) gives data[10][3][15], and entry 2
    // (1,1,1) gives data[0][0][0].
    EXPECT_EQ(getpixel(bmp, 0, 0), 0);
    EXPECT_EQ(getpixel(bmp, 1, 0), hscreen.rgbTable.data[15][15][15]);
    EXPECT_EQ(getpixel(bmp, 2, 0), hscreen.rgbTable.data[0][0][0]);
    EXPECT_EQ(getpixel(bmp, 3, 0), hscreen.rgbTable.data[10][3][15]);

    destroy_bitmap(bmp);
}

}  // namespace
