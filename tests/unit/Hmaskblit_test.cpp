#include <allegro.h>
#include <gtest/gtest.h>

#include <string.h>

#include "Hmaskblit.h"
#include "library_setup.h"

namespace {

using setup::full;
using setup::mask_colour;
using setup::raw;

// An 8-bit mask for hmasked_sprite, or one of the destination's depth whose
// blue channel is the factor (red full, to show that only blue counts).
BITMAP* make_mask(bool tcm, int depth, int w, int h, int value)
{
    BITMAP* m = create_bitmap_ex(tcm ? depth : 8, w, h);
    clear_to_color(m, tcm ? raw(depth, full(depth), 0, value) : value);
    return m;
}

void set_mask(BITMAP* m, bool tcm, int depth, int x, int value)
{
    putpixel(m, x, 0, tcm ? raw(depth, full(depth), 0, value) : value);
}

// A 3 x 2 sprite of one pixel over a destination of another, through a mask
// of one value: every destination pixel must come out as `want`.
void expect_blend(bool tcm, int depth, int mask_value, int sprite_pixel, int dest_pixel, int want)
{
    BITMAP* dest = create_bitmap_ex(depth, 3, 2);
    BITMAP* sprite = create_bitmap_ex(depth, 3, 2);
    BITMAP* mask = make_mask(tcm, depth, 3, 2, mask_value);
    clear_to_color(dest, dest_pixel);
    clear_to_color(sprite, sprite_pixel);
    if (tcm)
        hmasked_spritetcm(dest, sprite, mask, 0, 0);
    else
        hmasked_sprite(dest, sprite, mask, 0, 0);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(getpixel(dest, x, y), want) << "at " << x << "," << y;
    destroy_bitmap(dest);
    destroy_bitmap(sprite);
    destroy_bitmap(mask);
}

class HmaskblitTest : public setup::BothChannelOrders {};

struct BlendCase {
    bool tcm;
    int depth;
    int mask;  // the mask byte, or the tcm mask's blue channel (5 bits at 15 and 16)
    int s, d;  // sprite and destination value of every channel
    int want;  // every channel afterwards
};

// Columns: routine, depth, mask value, sprite channel, destination channel, result.
// The sprite's three channels are equal, so the rows hold for either channel order.
const BlendCase blend_cases[] = {
    { false, 15, 0, 20, 11, 20 },
    { false, 15, 128, 20, 11, 15 },   // towards darker: floor, not 16
    { false, 15, 128, 10, 20, 15 },
    { false, 15, 255, 0, 31, 30 },    // 255 blended, one short of the destination
    { false, 15, 255, 20, 11, 11 },
    { false, 16, 0, 20, 11, 20 },
    { false, 16, 128, 20, 11, 15 },
    { false, 16, 128, 10, 20, 15 },
    { false, 16, 255, 0, 31, 30 },
    { false, 24, 0, 200, 11, 200 },
    { false, 24, 128, 20, 11, 15 },
    { false, 24, 128, 200, 11, 105 },
    { false, 24, 128, 10, 20, 15 },
    { false, 24, 255, 0, 255, 254 },
    { false, 32, 0, 200, 11, 200 },
    { false, 32, 128, 20, 11, 15 },
    { false, 32, 128, 10, 20, 15 },
    { false, 32, 255, 0, 255, 255 },  // 255 skipped at 32 bits
    { true, 15, 0, 20, 11, 20 },
    { true, 15, 16, 20, 11, 15 },     // blue 16 scales to 131
    { true, 15, 16, 10, 20, 15 },
    { true, 15, 31, 0, 31, 31 },      // full blue keeps the destination
    { true, 16, 16, 20, 11, 15 },
    { true, 16, 31, 0, 31, 31 },
    { true, 24, 0, 200, 11, 200 },
    { true, 24, 128, 20, 11, 15 },
    { true, 24, 128, 10, 20, 15 },
    { true, 24, 255, 0, 255, 255 },
    { true, 32, 128, 20, 11, 15 },
    { true, 32, 255, 0, 255, 255 },
};

TEST_P(HmaskblitTest, BlendArithmeticByDepth)
{
    for (const BlendCase& c : blend_cases) {
        SCOPED_TRACE(testing::Message() << (c.tcm ? "tcm" : "sprite") << " depth " << c.depth << " m " << c.mask
                                        << " s " << c.s << " d " << c.d);
        expect_blend(c.tcm, c.depth, c.mask, raw(c.depth, c.s, c.s, c.s), raw(c.depth, c.d, c.d, c.d),
                     raw(c.depth, c.want, c.want, c.want));
    }
}

// Pixels to skip in the middle of a row must not shift the later ones.
TEST_P(HmaskblitTest, SkippedPixelsInsideARowKeepLaterPixelsInPlace)
{
    const int depths[] = { 15, 16, 24, 32 };
    const bool skip[8] = { false, true, false, true, true, false, true, false };
    for (int depth : depths)
        for (int tcm = 0; tcm < 2; tcm++)
            for (int by_mask = 0; by_mask < 2; by_mask++) {
                // A mask byte of 255 skips only in the tcm form and at 32 bits.
                if (by_mask && !tcm && depth != 32)
                    continue;
                SCOPED_TRACE(testing::Message() << "depth " << depth << (tcm ? " tcm" : " sprite")
                                                << (by_mask ? " full-blue mask" : " mask colour"));
                const int top = tcm ? full(depth) : 255;
                BITMAP* dest = create_bitmap_ex(depth, 8, 1);
                BITMAP* sprite = create_bitmap_ex(depth, 8, 1);
                BITMAP* mask = make_mask(tcm, depth, 8, 1, 0);
                const int back = raw(depth, 1, 2, 3);
                clear_to_color(dest, back);
                for (int x = 0; x < 8; x++) {
                    putpixel(sprite, x, 0, raw(depth, 4 + x, 10 + x, 20 + x));
                    if (skip[x] && by_mask)
                        set_mask(mask, tcm, depth, x, top);
                    if (skip[x] && !by_mask)
                        putpixel(sprite, x, 0, mask_colour(depth));
                }
                if (tcm)
                    hmasked_spritetcm(dest, sprite, mask, 0, 0);
                else
                    hmasked_sprite(dest, sprite, mask, 0, 0);
                for (int x = 0; x < 8; x++)
                    EXPECT_EQ(getpixel(dest, x, 0), skip[x] ? back : raw(depth, 4 + x, 10 + x, 20 + x)) << "x " << x;
                destroy_bitmap(dest);
                destroy_bitmap(sprite);
                destroy_bitmap(mask);
            }
}

struct Channels {
    int r, g, b;
};

struct FullRangeCase {
    bool tcm;
    int mask;  // the mask byte, or the tcm mask's 5-bit blue
    Channels s, d, want;
};

// 16 bits with unequal channels, green above 31: each field keeps its own
// width (5, 6, 5) and nothing spills into its neighbour.
const FullRangeCase full_range_cases[] = {
    { false, 0, { 17, 33, 9 }, { 3, 60, 28 }, { 17, 33, 9 } },
    { false, 128, { 31, 63, 0 }, { 0, 0, 31 }, { 15, 31, 15 } },
    { false, 64, { 0, 40, 31 }, { 31, 63, 0 }, { 7, 45, 23 } },
    { false, 200, { 5, 50, 20 }, { 25, 10, 2 }, { 20, 18, 5 } },
    { false, 255, { 0, 0, 0 }, { 31, 63, 31 }, { 30, 62, 30 } },
    { false, 0, { 31, 63, 31 }, { 0, 0, 0 }, { 31, 63, 31 } },  // not the mask colour: green is set
    { true, 0, { 17, 33, 9 }, { 3, 60, 28 }, { 17, 33, 9 } },
    { true, 16, { 31, 63, 0 }, { 0, 0, 31 }, { 15, 30, 15 } },
    { true, 31, { 0, 0, 0 }, { 31, 63, 31 }, { 31, 63, 31 } },
};

TEST_P(HmaskblitTest, SixteenBitChannelsUseTheirWholeFields)
{
    for (const FullRangeCase& c : full_range_cases) {
        SCOPED_TRACE(testing::Message() << (c.tcm ? "tcm" : "sprite") << " m " << c.mask << " sprite " << c.s.r << ","
                                        << c.s.g << "," << c.s.b << " dest " << c.d.r << "," << c.d.g << "," << c.d.b);
        expect_blend(c.tcm, 16, c.mask, raw(16, c.s.r, c.s.g, c.s.b), raw(16, c.d.r, c.d.g, c.d.b),
                     raw(16, c.want.r, c.want.g, c.want.b));
    }
}

INSTANTIATE_TEST_SUITE_P(ChannelOrders, HmaskblitTest, ::testing::Values(false, true), setup::channel_order_name);

struct ClipCase {
    int x, y;
    int first_col;  // destination column of sprite column 0; all columns drawn must exist
    bool drawn;
};

// Columns: position, where sprite column 0 lands, whether anything is drawn.
const ClipCase clip_cases[] = {
    { -5, 0, -5, true },
    { 3, 0, 3, true },     // runs over the right edge
    { 8, 0, 8, false },    // x equal to the width
    { 9, 0, 9, false },
    { -6, 0, -6, false },  // x equal to minus the sprite width
    { 0, 4, 0, false },    // y equal to the height
    { 0, -3, 0, false },
    { 0, -1, 0, true },    // enters the sprite one row down
};

TEST(Hmaskblit, ClipsAgainstDestinationSize)
{
    const int depths[] = { 15, 16, 24, 32 };
    for (int depth : depths)
        for (const ClipCase& c : clip_cases) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " at " << c.x << "," << c.y);
            BITMAP* dest = create_bitmap_ex(depth, 8, 4);
            BITMAP* sprite = create_bitmap_ex(depth, 6, 3);
            BITMAP* mask = create_bitmap_ex(8, 6, 3);
            clear_to_color(mask, 0);
            const int back = raw(depth, 1, 1, 1);
            clear_to_color(dest, back);
            for (int y = 0; y < 3; y++)
                for (int x = 0; x < 6; x++)
                    putpixel(sprite, x, y, raw(depth, x + 2, y + 2, 5));
            set_clip_rect(dest, 2, 1, 3, 2);  // must not matter
            hmasked_sprite(dest, sprite, mask, c.x, c.y);
            set_clip_rect(dest, 0, 0, 7, 3);
            int wrong = 0;
            for (int y = 0; y < 4; y++)
                for (int x = 0; x < 8; x++) {
                    const int sx = x - c.first_col, sy = y - c.y;
                    const bool inside = c.drawn && sx >= 0 && sx < 6 && sy >= 0 && sy < 3;
                    if (getpixel(dest, x, y) != (inside ? raw(depth, sx + 2, sy + 2, 5) : back) && wrong++ == 0)
                        ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
                }
            destroy_bitmap(dest);
            destroy_bitmap(sprite);
            destroy_bitmap(mask);
        }
}

struct MaskSizeCase
{
    int w, h;       // of the mask; the sprite is 6 x 4
};

const MaskSizeCase mask_size_cases[] = {
    { 6, 4 },
    { 3, 4 },       // narrower
    { 6, 2 },       // shorter
    { 1, 1 },
    { 9, 7 },       // larger: its extra pixels are never drawn
};

// Whatever the mask's size, only the pixels it covers are blended (under the
// sanitizers: and nothing past its rows is read).
TEST(Hmaskblit, DrawsOnlyWhereTheMaskCoversTheSprite)
{
    const int depths[] = { 15, 16, 24, 32 };
    for (int depth : depths)
        for (bool tcm : { false, true })
            for (const MaskSizeCase& c : mask_size_cases) {
                SCOPED_TRACE(testing::Message() << "depth " << depth << (tcm ? " tcm" : "")
                                                << " mask " << c.w << "x" << c.h);
                BITMAP* dest = create_bitmap_ex(depth, 12, 10);
                BITMAP* sprite = create_bitmap_ex(depth, 6, 4);
                BITMAP* mask = make_mask(tcm, depth, c.w, c.h, 0);
                const int back = raw(depth, 1, 1, 1);
                const int ink = raw(depth, 3, 4, 5);
                clear_to_color(dest, back);
                clear_to_color(sprite, ink);
                hmasked_sprite(dest, sprite, mask, 2, 3);
                if (tcm) {
                    clear_to_color(dest, back);
                    hmasked_spritetcm(dest, sprite, mask, 2, 3);
                }
                int wrong = 0;
                for (int y = 0; y < 10; y++)
                    for (int x = 0; x < 12; x++) {
                        const int sx = x - 2, sy = y - 3;
                        const bool inside = sx >= 0 && sx < 6 && sx < c.w && sy >= 0 && sy < 4 && sy < c.h;
                        if (getpixel(dest, x, y) != (inside ? ink : back) && wrong++ == 0)
                            ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
                    }
                destroy_bitmap(dest);
                destroy_bitmap(sprite);
                destroy_bitmap(mask);
            }
}

TEST(Hmaskblit, TrueColourMaskOfAnotherDepthDrawsNothing)
{
    BITMAP* dest = create_bitmap_ex(32, 8, 8);
    BITMAP* sprite = create_bitmap_ex(32, 4, 4);
    BITMAP* mask = create_bitmap_ex(8, 4, 4);
    clear_to_color(dest, raw(32, 1, 1, 1));
    clear_to_color(sprite, raw(32, 9, 9, 9));
    clear_to_color(mask, 0);
    hmasked_spritetcm(dest, sprite, mask, 0, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(raw(32, 1, 1, 1), getpixel(dest, x, y)) << x << "," << y;
    destroy_bitmap(dest);
    destroy_bitmap(sprite);
    destroy_bitmap(mask);
}

TEST(Hmaskblit, TwentyFourBitRowChangesOnlyItsOwnBytes)
{
    BITMAP* dest = create_bitmap_ex(24, 4, 2);
    BITMAP* sprite = create_bitmap_ex(24, 2, 1);
    BITMAP* mask = create_bitmap_ex(8, 2, 1);
    for (int y = 0; y < 2; y++)
        for (int i = 0; i < 12; i++)
            dest->line[y][i] = 0xA0 + i;
    clear_to_color(sprite, 0x102030);
    clear_to_color(mask, 0);
    hmasked_sprite(dest, sprite, mask, 3, 0);
    hmasked_spritetcm(dest, sprite, sprite, 3, 1);  // sprite as its own mask: a blend, no skip
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(dest->line[0][i], 0xA0 + i) << "row 0 byte " << i;
        EXPECT_EQ(dest->line[1][i], 0xA0 + i) << "row 1 byte " << i;
    }
    EXPECT_EQ(getpixel(dest, 3, 0), 0x102030);
    EXPECT_NE(getpixel(dest, 3, 1), 0xABAAA9);
    destroy_bitmap(dest);
    destroy_bitmap(sprite);
    destroy_bitmap(mask);
}

TEST(Hmaskblit, EightBitDestinationIsLeftUnchanged)
{
    BITMAP* dest = create_bitmap_ex(8, 4, 4);
    BITMAP* sprite = create_bitmap_ex(8, 4, 4);
    BITMAP* mask = create_bitmap_ex(8, 4, 4);
    clear_to_color(dest, 7);
    clear_to_color(sprite, 9);
    clear_to_color(mask, 0);
    hmasked_sprite(dest, sprite, mask, 0, 0);
    hmasked_spritetcm(dest, sprite, mask, 0, 0);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(getpixel(dest, x, y), 7);
    destroy_bitmap(dest);
    destroy_bitmap(sprite);
    destroy_bitmap(mask);
}

}  // namespace
