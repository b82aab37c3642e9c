/*
 * Tests for the light and shadow sprite routines, which change a destination's pixels under a
 * level map laid at x, y. Light raises channels, shadow lowers them, level 0 leaves a pixel as it
 * was, and the tcm variants read levels from a map in colour. Table cases built with level_map and
 * draw run under both channel orders and are compared with raw pixels. Further tests cover 32-bit
 * extra bits, per-channel shadow tcm, the 16-bit pixel-pair walk and its raw-channel clamp, and
 * clipping to the destination size while ignoring its clip rectangle. The 8-bit path through the
 * screen colour table is also covered.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include "HLIGHTS.h"
#include "HScreen.h"
#include "library_setup.h"

namespace {

using setup::raw;

// The 16-bit light paths use the fixed 5-6-5 layout whatever the shifts say.
int raw565(int r, int g, int b)
{
    // Channels are not masked: r and b must be 0..31 and g 0..63.
    return (r << 11) | (g << 5) | b;
}

// LIGHT is 0 and SHADOW is 2, so loops stepping by SHADOW - LIGHT visit exactly those two.
enum Routine { LIGHT, LIGHT_TCM, SHADOW, SHADOW_TCM };

void draw(Routine r, BITMAP* dest, BITMAP* map, int x, int y)
{
    switch (r) {
        case LIGHT:      hdraw_light_sprite(dest, map, x, y); break;
        case LIGHT_TCM:  hdraw_light_spritetcm(dest, map, x, y); break;
        case SHADOW:     hdraw_shadow_sprite(dest, map, x, y); break;
        case SHADOW_TCM: hdraw_shadow_spritetcm(dest, map, x, y); break;
    }
}

// A map whose every pixel gives level L: a byte for the plain routines; for
// light tcm the channel the depth reads it from.
BITMAP* level_map(Routine r, int depth, int w, int h, int L)
{
    if (r != LIGHT_TCM) {
        BITMAP* m = create_bitmap_ex(8, w, h);
        clear_to_color(m, L);
        return m;
    }
    BITMAP* m = create_bitmap_ex(depth, w, h);
    // At 24 bits light tcm reads the first byte in memory of each map pixel, so only that byte is
    // set, whatever the channel order.
    if (depth == 24) {
        clear_to_color(m, 0);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                m->line[y][3 * x] = L;  // the first byte in memory
    } else if (depth == 15 || depth == 16) {
        clear_to_color(m, raw(depth, 31, 0, L));  // L is a 5-bit blue here
    } else {
        // The level goes in the third raw channel with the first set full. The expected results
        // hold only if the third is the one read.
        clear_to_color(m, raw(depth, 255, 0, L));
    }
    return m;
}

class HLightsTest : public setup::BothChannelOrders {};

struct LevelCase {
    Routine routine;
    int depth;
    int level;       // map value (light tcm at 15 and 16: the 5-bit blue)
    int r, g, b;     // destination channels in the depth's widths
    int er, eg, eb;  // channels afterwards
};

// Columns: routine, depth, level, channels before, channels after.
const LevelCase level_cases[] = {
    { LIGHT, 24, 64, 100, 200, 251, 200, 255, 255 },
    { LIGHT, 24, 1, 251, 250, 10, 255, 253, 10 },    // above 250 saturates
    { LIGHT, 24, 0, 100, 7, 3, 100, 7, 3 },
    { LIGHT, 24, 64, 0, 0, 0, 0, 0, 0 },             // black kept
    { LIGHT, 24, 64, 255, 255, 255, 255, 255, 255 }, // white kept
    { LIGHT, 32, 64, 100, 200, 251, 200, 255, 255 },
    { LIGHT, 32, 1, 251, 250, 10, 255, 253, 10 },
    { LIGHT, 32, 0, 100, 7, 3, 100, 7, 3 },
    { LIGHT, 15, 11, 5, 8, 30, 6, 9, 31 },           // on expanded values: 5 under 11 gives 6
    { LIGHT, 15, 64, 31, 31, 31, 31, 31, 31 },
    { LIGHT, 15, 0, 5, 8, 30, 5, 8, 30 },
    { LIGHT_TCM, 24, 64, 100, 200, 251, 200, 255, 255 },
    { LIGHT_TCM, 32, 64, 100, 200, 251, 200, 255, 255 },
    { LIGHT_TCM, 15, 8, 5, 8, 30, 10, 16, 31 },       // blue 8 scales to level 65
    { SHADOW, 24, 64, 200, 255, 1, 100, 127, 0 },
    { SHADOW, 24, 255, 255, 200, 0, 51, 40, 0 },
    { SHADOW, 24, 0, 200, 255, 1, 200, 255, 1 },
    { SHADOW, 32, 64, 200, 255, 1, 100, 127, 0 },
    { SHADOW, 32, 255, 255, 200, 0, 51, 40, 0 },
    { SHADOW, 15, 64, 31, 20, 1, 15, 10, 0 },
    { SHADOW, 15, 255, 20, 31, 0, 4, 6, 0 },
    { SHADOW, 16, 64, 31, 63, 1, 15, 31, 0 },
    { SHADOW, 16, 64, 20, 40, 2, 10, 20, 1 },
    { SHADOW, 16, 0, 20, 40, 2, 20, 40, 2 },
};

// Light multiplies by (L + 64) / 64 with a cap, so 100 at 64 gives 200 and 251 gives 255. Shadow
// divides by that factor instead: 200 at 64 gives 100, and 255 at 255 gives 255 * 64 / 319 = 51.
TEST_P(HLightsTest, LevelsChangeChannelsByDepth)
{
    for (const LevelCase& c : level_cases) {
        SCOPED_TRACE(testing::Message() << "routine " << c.routine << " depth " << c.depth << " level " << c.level
                                        << " pixel " << c.r << "," << c.g << "," << c.b);
        BITMAP* dest = create_bitmap_ex(c.depth, 4, 2);
        BITMAP* map = level_map(c.routine, c.depth, 2, 2, c.level);
        const int back = raw(c.depth, 3, 3, 3);
        clear_to_color(dest, back);
        // The map covers columns 1 and 2. Columns 0 and 3 must keep the background, so nothing
        // outside the map is written.
        rectfill(dest, 1, 0, 2, 1, raw(c.depth, c.r, c.g, c.b));
        draw(c.routine, dest, map, 1, 0);
        for (int y = 0; y < 2; y++) {
            EXPECT_EQ(getpixel(dest, 0, y), back);
            EXPECT_EQ(getpixel(dest, 1, y), raw(c.depth, c.er, c.eg, c.eb)) << "row " << y;
            EXPECT_EQ(getpixel(dest, 2, y), raw(c.depth, c.er, c.eg, c.eb)) << "row " << y;
            EXPECT_EQ(getpixel(dest, 3, y), back);
        }
        destroy_bitmap(dest);
        destroy_bitmap(map);
    }
}

TEST_P(HLightsTest, ThirtyTwoBitExtraBitsAreNeitherBlackNorWhiteAndAreDropped)
{
    const unsigned extra = 0x01000000;
    const unsigned white = raw(32, 255, 255, 255);
    // Each pixel carries a top-byte bit. Results show the channels handled as usual and the bit
    // gone: black with the bit stays 0, and shadow halves white with the bit to 127 like any
    // colour.
    const unsigned before[3] = { extra, white | extra, (unsigned)raw(32, 100, 0, 0) | extra };
    const unsigned light[3] = { 0, white, (unsigned)raw(32, 200, 0, 0) };
    const unsigned shadow[3] = { 0, (unsigned)raw(32, 127, 127, 127), (unsigned)raw(32, 50, 0, 0) };
    BITMAP* dest = create_bitmap_ex(32, 3, 1);
    BITMAP* map = level_map(LIGHT, 32, 3, 1, 64);
    for (int routine = LIGHT; routine <= SHADOW; routine += SHADOW - LIGHT) {
        for (int x = 0; x < 3; x++)
            ((uint32_t*)dest->line[0])[x] = before[x];
        draw((Routine)routine, dest, map, 0, 0);
        for (int x = 0; x < 3; x++)
            EXPECT_EQ((unsigned)getpixel(dest, x, 0), routine == LIGHT ? light[x] : shadow[x])
                << (routine == LIGHT ? "light" : "shadow") << " x " << x;
    }
    destroy_bitmap(dest);
    destroy_bitmap(map);
}

struct ShadowTcmCase {
    int depth;
    int mr, mg, mb;  // map pixel channels
    int r, g, b;     // destination before
    int er, eg, eb;  // after
};

// Columns: depth, map channels, destination before, destination after.
const ShadowTcmCase shadow_tcm_cases[] = {
    { 15, 0, 31, 0, 20, 20, 20, 20, 4, 20 },       // pure green darkens only green
    { 16, 0, 63, 0, 20, 40, 20, 20, 8, 20 },
    { 24, 0, 255, 0, 200, 200, 200, 200, 40, 200 },
    { 32, 0, 255, 0, 200, 200, 200, 200, 200, 200 },  // only the map's red counts
    { 32, 64, 0, 255, 200, 100, 3, 100, 50, 1 },
    { 24, 64, 0, 255, 200, 100, 3, 100, 100, 0 },
    { 15, 31, 0, 0, 31, 31, 0, 6, 31, 0 },
    { 24, 0, 0, 0, 200, 100, 3, 200, 100, 3 },     // map pixel 0 keeps the pixel
};

TEST_P(HLightsTest, ShadowTcmDividesEachChannelUnderTheMapsSameChannel)
{
    // Each destination channel is divided under the map's same channel. At 24 bits, map (64,0,255)
    // takes (200,100,3) to (100,100,0). At 32 bits only the map's red counts, so the same map
    // halves all three to (100,50,1).
    for (const ShadowTcmCase& c : shadow_tcm_cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " map " << c.mr << "," << c.mg << "," << c.mb);
        BITMAP* dest = create_bitmap_ex(c.depth, 2, 1);
        BITMAP* map = create_bitmap_ex(c.depth, 2, 1);
        clear_to_color(dest, raw(c.depth, c.r, c.g, c.b));
        clear_to_color(map, raw(c.depth, c.mr, c.mg, c.mb));
        hdraw_shadow_spritetcm(dest, map, 0, 0);
        EXPECT_EQ(getpixel(dest, 0, 0), raw(c.depth, c.er, c.eg, c.eb));
        EXPECT_EQ(getpixel(dest, 1, 0), raw(c.depth, c.er, c.eg, c.eb));
        destroy_bitmap(dest);
        destroy_bitmap(map);
    }
}

INSTANTIATE_TEST_SUITE_P(ChannelOrders, HLightsTest, ::testing::Values(false, true), setup::channel_order_name);

struct PairCase {
    int x;           // where the map is laid
    int map_w;
    int first, last; // destination columns lit
};

// Columns: position, map width, lit columns. Pairs start at the even column
// at or left of x; an odd width leaves its last column alone.
const PairCase pair_cases[] = {
    { 5, 4, 4, 7 },
    { 4, 5, 4, 7 },
    { 4, 4, 4, 7 },
};

TEST(HLights, SixteenBitLightWalksPixelPairs)
{
    // Levels for map columns 0 to 4: blue 4 under 64, 128, 192 and 255 becomes (4 * (L + 64)) >>
    // 6, which gives 8, 12, 16 and 19.
    const int levels[5] = { 64, 128, 192, 255, 64 };
    const int blue_after[5] = { 8, 12, 16, 19, 8 };  // blue 4 under each level
    for (int tcm = 0; tcm < 2; tcm++)
        for (const PairCase& c : pair_cases) {
            SCOPED_TRACE(testing::Message() << (tcm ? "tcm" : "plain") << " x " << c.x << " width " << c.map_w);
            BITMAP* dest = create_bitmap_ex(16, 12, 1);
            BITMAP* map = create_bitmap_ex(tcm ? 16 : 8, c.map_w, 1);
            clear_to_color(dest, raw565(0, 0, 4));
            for (int i = 0; i < c.map_w; i++) {
                // tcm: the 5-bit blues 8, 16, 24, 31 scale to 65, 131, 197, 255
                const int tcm_blue[5] = { 8, 16, 24, 31, 8 };
                if (tcm)
                    putpixel(map, i, 0, tcm_blue[i] << _rgb_b_shift_16);
                else
                    putpixel(map, i, 0, levels[i]);
            }
            if (tcm)
                hdraw_light_spritetcm(dest, map, c.x, 0);
            else
                hdraw_light_sprite(dest, map, c.x, 0);
            // The scaled levels 65, 131, 197 and 255 give the same blues as the plain levels: 8,
            // 12, 16 and 19.
            const int tcm_after[5] = { 8, 12, 16, 19, 8 };
            for (int x = 0; x < 12; x++) {
                const bool lit = x >= c.first && x <= c.last;
                // Lit columns read from the start of the arrays, so at x = 5 the first map column
                // lands on column 4.
                const int want = lit ? (tcm ? tcm_after[x - c.first] : blue_after[x - c.first]) : 4;
                EXPECT_EQ(getpixel(dest, x, 0), raw565(0, 0, want)) << "column " << x;
            }
            destroy_bitmap(dest);
            destroy_bitmap(map);
        }
}

TEST(HLights, SixteenBitLightClampsRawChannels)
{
    BITMAP* dest = create_bitmap_ex(16, 2, 1);
    BITMAP* map = create_bitmap_ex(8, 2, 1);
    clear_to_color(map, 64);
    putpixel(dest, 0, 0, raw565(16, 40, 10));
    putpixel(dest, 1, 0, raw565(5, 0, 31));
    hdraw_light_sprite(dest, map, 0, 0);
    // Level 64 doubles raw 5-6-5 channels with caps: red 16 to 31, green 40 to 63, blue 10 to 20.
    // A channel already at its top stays there.
    EXPECT_EQ(getpixel(dest, 0, 0), raw565(31, 63, 20));
    EXPECT_EQ(getpixel(dest, 1, 0), raw565(10, 0, 31));
    clear_to_color(map, 11);
    putpixel(dest, 0, 0, raw565(5, 0, 0));
    hdraw_light_sprite(dest, map, 0, 0);
    EXPECT_EQ(getpixel(dest, 0, 0), raw565(5, 0, 0));  // the raw channel: no rise from 5 under 11
    destroy_bitmap(dest);
    destroy_bitmap(map);
}

struct ClipCase {
    int x, y;
    bool drawn;
};

// Columns: position of a 4x4 map on an 8x6 destination, whether anything changes.
const ClipCase clip_cases[] = {
    { 8, 0, false }, { 9, 0, false },   // the width, one beyond
    { 0, 6, false }, { 0, 7, false },   // the height, one beyond
    { -4, 0, false }, { -5, 0, false }, // minus the map width, one beyond
    { 0, -4, false }, { 0, -5, false },
    { -3, 0, true }, { 6, -2, true }, { 2, 3, true },
};

int lit(int c, int L)
{
    // Model of light used by the clip tests. Level 0 leaves c; otherwise the result is c * (L +
    // 64) / 64, rounded down and capped at 255. For c = 100 and L = 5 this gives 107.
    return L == 0 ? c : (c * (L + 64)) >> 6 > 255 ? 255 : (c * (L + 64)) >> 6;
}

int shaded(int c, int L)
{
    // Model of shadow: c * 64 / (L + 64), so level 0 leaves c, and 100 under level 16 gives 80.
    return (c * 64) / (L + 64);
}

TEST(HLights, ClipsAgainstTheDestinationSize)
{
    for (int routine = LIGHT; routine <= SHADOW; routine += SHADOW - LIGHT)
        for (const ClipCase& c : clip_cases) {
            SCOPED_TRACE(testing::Message() << (routine == LIGHT ? "light" : "shadow") << " at " << c.x << "," << c.y);
            BITMAP* dest = create_bitmap_ex(32, 8, 6);
            BITMAP* map = create_bitmap_ex(8, 4, 4);
            clear_to_color(dest, raw(32, 100, 100, 100));
            for (int y = 0; y < 4; y++)
                for (int x = 0; x < 4; x++)
                    putpixel(map, x, y, 1 + x + 4 * y);
            set_clip_rect(dest, 3, 3, 4, 4);  // must not matter
            draw((Routine)routine, dest, map, c.x, c.y);
            // Only the first wrong pixel is reported for each case.
            int wrong = 0;
            for (int y = 0; y < 6; y++)
                for (int x = 0; x < 8; x++) {
                    const int mx = x - c.x, my = y - c.y;
                    const bool inside = c.drawn && mx >= 0 && mx < 4 && my >= 0 && my < 4;
                    // The expected level is the map's at the offset from the map origin, or 0,
                    // which leaves the pixel as it was, outside the map or when nothing should be
                    // drawn.
                    const int L = inside ? 1 + mx + 4 * my : 0;
                    const int v = routine == LIGHT ? lit(100, L) : shaded(100, L);
                    if (getpixel(dest, x, y) != raw(32, v, v, v) && wrong++ == 0)
                        ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
                }
            destroy_bitmap(dest);
            destroy_bitmap(map);
        }
}

TEST(HLights, MapLargerThanDestinationIsClippedOnBothSides)
{
    BITMAP* dest = create_bitmap_ex(24, 8, 6);
    BITMAP* map = create_bitmap_ex(8, 12, 10);
    clear_to_color(dest, raw(24, 100, 100, 100));
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 12; x++)
            putpixel(map, x, y, 1 + x + 12 * y);
    // A 12x10 map laid at (-2,-3) overhangs every edge of the 8x6 destination. Each destination
    // pixel must take the map pixel 2 to the right of it and 3 below.
    hdraw_light_sprite(dest, map, -2, -3);
    int wrong = 0;
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) {
            const int v = lit(100, 1 + (x + 2) + 12 * (y + 3));
            if (getpixel(dest, x, y) != raw(24, v, v, v) && wrong++ == 0)
                ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
        }
    destroy_bitmap(dest);
    destroy_bitmap(map);
}

// 8 bits: palette channels through rgb_map; index 0 and the white index kept.
TEST(HLights, EightBitUsesPaletteAndColourTable)
{
    PALETTE pal;
    for (int i = 0; i < 256; i++) {
        pal[i].r = (i * 7) & 63;
        pal[i].g = (i * 3) & 63;
        pal[i].b = (i * 5) & 63;
    }
    pal[0].r = 63; pal[0].g = 0; pal[0].b = 63;
    pal[9].r = 20; pal[9].g = 10; pal[9].b = 40;
    pal[255].r = 63; pal[255].g = 63; pal[255].b = 63;
    setup::EightBitColours colours(pal, true);
    // W is the table's entry for full white at 5 bits.
    const int W = hscreen.rgbTable.data[31][31][31];

    BITMAP* dest = create_bitmap_ex(8, 4, 1);
    BITMAP* map = create_bitmap_ex(8, 4, 1);
    // Light keeps index 0 and W. Index 9 at level 64 doubles its 6-bit channels and caps them,
    // (20,10,40) to (40,20,63), which index the table at 5 bits as data[20][10][31]. Level 0 at
    // column 3 leaves 9.
    const int before[4] = { 0, W, 9, 9 };
    const int levels[4] = { 64, 64, 64, 0 };
    for (int x = 0; x < 4; x++) {
        putpixel(dest, x, 0, before[x]);
        putpixel(map, x, 0, levels[x]);
    }
    hdraw_light_sprite(dest, map, 0, 0);
    EXPECT_EQ(rgb_map, &hscreen.rgbTable);
    EXPECT_EQ(getpixel(dest, 0, 0), 0);
    EXPECT_EQ(getpixel(dest, 1, 0), W);
    EXPECT_EQ(getpixel(dest, 2, 0), hscreen.rgbTable.data[20][10][31]);
    EXPECT_EQ(getpixel(dest, 3, 0), 9);

    for (int x = 0; x < 4; x++)
        putpixel(dest, x, 0, before[x]);
    hdraw_shadow_sprite(dest, map, 0, 0);
    EXPECT_EQ(getpixel(dest, 0, 0), 0);
    EXPECT_EQ(getpixel(dest, 1, 0), hscreen.rgbTable.data[15][15][15]);  // shadow has no white test
    // Shadow at level 64 halves index 9's channels, (20,10,40) to (10,5,20), which at 5 bits is
    // data[5][2][10]. Index 0 and level 0 still keep the pixel.
    EXPECT_EQ(getpixel(dest, 2, 0), hscreen.rgbTable.data[5][2][10]);
    EXPECT_EQ(getpixel(dest, 3, 0), 9);

    destroy_bitmap(dest);
    destroy_bitmap(map);
}

}  // namespace
