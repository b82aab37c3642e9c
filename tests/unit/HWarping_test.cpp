/*
 * Checks hwarp2 and its helpers against a reference built from the library's stretch_blit. In that
 * reference, the last third of each row of the region is stretched over its full width, then the
 * last third of each column is stretched over its full height. The fixture fills a 32-bit picture
 * with pixels that encode their own coordinates, over a destination holding a marker value, so
 * tests can read back which source pixel landed where. Further tests cover the grid line helpers,
 * the phase, period and strength arguments, tiny regions and a temporary that cannot be created.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <set>

#include "HWarping.h"
#include "library_setup.h"

namespace {

// The warp's temporary bitmap has the current colour depth.
class HWarpingTest : public ::testing::Test {
protected:
    // Keeps the current depth at 32 while the fixture lives, matching the 32-bit bitmaps made in
    // SetUp.
    setup::ColourDepthScope depth{ 32 };
    BITMAP* picture = NULL;
    BITMAP* dest = NULL;
    void SetUp() override
    {
        // Both bitmaps are 32-bit, so a code as large as (479 << 10) | 639 fits in a pixel
        // unchanged.
        picture = create_bitmap_ex(32, 640, 480);
        dest = create_bitmap_ex(32, 640, 480);
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                putpixel(picture, x, y, code(x, y));
        // The marker 0x7F000000 lies above every code the picture holds, so any pixel the warp
        // writes differs from it.
        clear_to_color(dest, 0x7F000000);
    }
    void TearDown() override
    {
        destroy_bitmap(picture);
        destroy_bitmap(dest);
    }
    // Each picture pixel names its own position.
    static int code(int x, int y) { return (y << 10) | x; }
    // The low ten bits hold x; 1023 covers every column up to 639.
    static int code_x(int c) { return c & 1023; }
    static int code_y(int c) { return c >> 10; }
};

// The warp spelled out with the library's own stretch: each row's three
// source segments (lines 0, w/3, 2w/3, w) over the destination lines 0, 0,
// 0, w into a temporary bitmap, then each column of that likewise into dest.
void stretched_warp(BITMAP* dest, BITMAP* src, int x, int y, int w, int h)
{
    // For w = 200 the source lines are 0, 66, 133, 200. The first two segments map to zero-width
    // destinations, so only columns 133..199 (67 of them) are stretched over all 200.
    const int src_w[4] = { 0, w / 3, 2 * w / 3, w };
    const int src_h[4] = { 0, h / 3, 2 * h / 3, h };
    const int dest_w[4] = { 0, 0, 0, w };
    const int dest_h[4] = { 0, 0, 0, h };
    // The temporary takes the destination's depth, so the reference works in each depth the test
    // loops over.
    BITMAP* tmp = create_bitmap_ex(bitmap_color_depth(dest), w, h);
    for (int j = 0; j < h; j++)
        for (int k = 0; k < 3; k++)
            stretch_blit(src, tmp, x + src_w[k], y + j, src_w[k + 1] - src_w[k], 1,
                         dest_w[k], j, dest_w[k + 1] - dest_w[k], 1);
    // The second pass stretches tmp's columns into dest at (x + i, y), so dest's clip rectangle
    // and sub-bitmap placement apply to the reference too.
    for (int i = 0; i < w; i++)
        for (int k = 0; k < 3; k++)
            stretch_blit(tmp, dest, i, src_h[k], 1, src_h[k + 1] - src_h[k],
                         x + i, y + dest_h[k], 1, dest_h[k + 1] - dest_h[k]);
    destroy_bitmap(tmp);
}

// Every bit a pixel of the depth holds, varying from pixel to pixel.
int busy_pixel(int depth, int x, int y)
{
    // Mixes x and y so that neighbouring pixels differ in high and low bits alike; the switch
    // keeps only the bits the depth can store.
    const unsigned v = (unsigned)(x * 2654435761u) ^ (unsigned)(y * 40503u + 0x9E3779B9u) ^ (unsigned)(x * y);
    switch (depth) {
        case 8: return v & 0xFF;
        case 15: return v & 0x7FFF;
        case 16: return v & 0xFFFF;
        case 24: return v & 0xFFFFFF;
        default: return (int)v;
    }
}

// The seed shifts the pattern along x, so destinations filled with seed 77 differ from a source
// filled with seed 0.
void fill_busy(BITMAP* b, int seed)
{
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            putpixel(b, x, y, busy_pixel(bitmap_color_depth(b), x + seed, y));
}

// PLAIN uses standalone bitmaps, CLIPPED adds a clip rectangle inside the region, and SUB_DEST and
// SUB_SOURCE put the destination or the source in a sub-bitmap.
enum Target { PLAIN, CLIPPED, SUB_DEST, SUB_SOURCE };

struct WarpCase {
    const char* name;
    Target target;
    // The region, in picture coordinates, passed unchanged to both hwarp2 and stretched_warp.
    int x, y, w, h;
};

// Pictures of 320 x 240; sub-bitmaps sit at (13, 7) of a 340 x 260 parent.
const WarpCase warp_cases[] = {
    { "menu region", PLAIN, 60, 20, 200, 200 },
    { "odd sizes", PLAIN, 3, 5, 7, 5 },
    { "one pixel", PLAIN, 0, 0, 1, 1 },
    { "two by three at the far corner", PLAIN, 318, 237, 2, 3 },
    { "clipping cuts the region", CLIPPED, 60, 20, 200, 200 },
    { "clipping cuts a small region", CLIPPED, 110, 40, 31, 17 },
    { "into a sub-bitmap", SUB_DEST, 60, 20, 200, 200 },
    { "from a sub-bitmap", SUB_SOURCE, 60, 20, 200, 200 },
    { "small, into a sub-bitmap", SUB_DEST, 5, 9, 10, 11 },
};

TEST(HWarpingStretch, MatchesTheLibrarysStretchInEveryDepth)
{
    for (int depth : { 8, 15, 16, 24, 32 })
        for (const WarpCase& c : warp_cases) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << ", " << c.name);
            // Sets the current depth, so hwarp2's temporary has the depth under test.
            setup::ColourDepthScope current(depth);
            BITMAP* parent_src = create_bitmap_ex(depth, 340, 260);
            BITMAP* parent_got = create_bitmap_ex(depth, 340, 260);
            BITMAP* parent_want = create_bitmap_ex(depth, 340, 260);
            fill_busy(parent_src, 0);
            fill_busy(parent_got, 77);
            fill_busy(parent_want, 77);
            // A sub-bitmap source shows parent_src from (13, 7); otherwise the same pixels are
            // copied into a standalone bitmap, so both layouts start from identical data.
            BITMAP* src = c.target == SUB_SOURCE ? create_sub_bitmap(parent_src, 13, 7, 320, 240)
                                                 : create_bitmap_ex(depth, 320, 240);
            if (c.target != SUB_SOURCE)
                blit(parent_src, src, 0, 0, 0, 0, 320, 240);
            const bool sub_dest = c.target == SUB_DEST;
            BITMAP* got = sub_dest ? create_sub_bitmap(parent_got, 13, 7, 320, 240) : create_bitmap_ex(depth, 320, 240);
            BITMAP* want = sub_dest ? create_sub_bitmap(parent_want, 13, 7, 320, 240) : create_bitmap_ex(depth, 320, 240);
            if (!sub_dest) {
                blit(parent_got, got, 0, 0, 0, 0, 320, 240);
                blit(parent_want, want, 0, 0, 0, 0, 320, 240);
            }
            if (c.target == CLIPPED) {
                // For the menu region the clip spans x 110..160 and y 86..217, cutting into the
                // warped area on every side.
                set_clip_rect(got, c.x + c.w / 4, c.y + c.h / 3, c.x + c.w / 2, c.y + c.h - 3);
                set_clip_rect(want, c.x + c.w / 4, c.y + c.h / 3, c.x + c.w / 2, c.y + c.h - 3);
            }

            // The phase, period and strength values here are arbitrary; another test shows they
            // leave the picture unchanged.
            hwarp2(got, src, c.x, c.y, c.w, c.h, 3, 0.3, 20);
            stretched_warp(want, src, c.x, c.y, c.w, c.h);

            // With sub-bitmap destinations the whole parents are compared, so writes outside the
            // sub-bitmap are caught too.
            BITMAP* whole_got = sub_dest ? parent_got : got;
            BITMAP* whole_want = sub_dest ? parent_want : want;
            int wrong = 0;
            for (int y = 0; y < whole_got->h; y++)
                for (int x = 0; x < whole_got->w; x++)
                    if (getpixel(whole_got, x, y) != getpixel(whole_want, x, y) && wrong++ == 0)
                        ADD_FAILURE() << "first differing pixel at " << x << "," << y;
            EXPECT_EQ(wrong, 0);
            // Sub-bitmaps are destroyed before their parents.
            destroy_bitmap(src);
            destroy_bitmap(got);
            destroy_bitmap(want);
            destroy_bitmap(parent_src);
            destroy_bitmap(parent_got);
            destroy_bitmap(parent_want);
        }
}

TEST(HWarpingGrid, SourceAndDestinationLines)
{
    const int want_src[4] = { 0, 66, 133, 200 };
    for (int n = 0; n < 4; n++) {
        // getposN(2, 200) is 2 * 200 / 3 = 133, truncated.
        EXPECT_EQ(getposN(n, 200), want_src[n]) << "line " << n;
        EXPECT_EQ(getpos(17, 3, n, 200, 9), n == 3 ? 200 : 0) << "line " << n;
    }
    // Lines outside 0..3 yield 0.
    EXPECT_EQ(getposN(4, 200), 0);
    EXPECT_EQ(getposN(-1, 200), 0);
    // With size 2: 2 * 2 / 3 = 1 and 2 / 3 = 0.
    EXPECT_EQ(getposN(2, 2), 1);
    EXPECT_EQ(getposN(1, 2), 0);
}

TEST_F(HWarpingTest, MenuRegionShowsItsBottomRightNinthEnlarged)
{
    hwarp2(dest, picture, 100, 100, 200, 200, 5, 0.3, 20);

    std::set<int> cols, rows;
    int prev_x = -1;
    for (int i = 0; i < 200; i++) {
        const int c = getpixel(dest, 100 + i, 150);
        // Stretching only repeats source columns, so x never decreases along the row.
        EXPECT_GE(code_x(c), prev_x) << "columns must not go back at " << i;
        prev_x = code_x(c);
        cols.insert(code_x(c));
    }
    for (int j = 0; j < 200; j++)
        rows.insert(code_y(getpixel(dest, 150, 100 + j)));
    EXPECT_EQ(cols.size(), 67u);
    EXPECT_EQ(*cols.begin(), 233);
    EXPECT_EQ(*cols.rbegin(), 299);
    EXPECT_EQ(rows.size(), 67u);
    EXPECT_EQ(*rows.begin(), 233);
    EXPECT_EQ(*rows.rbegin(), 299);
    // The top-left destination pixel shows the first kept source pixel.
    EXPECT_EQ(getpixel(dest, 100, 100), code(233, 233));

    int outside_changed = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            // Everything outside the warped square must still hold the marker.
            const bool inside = x >= 100 && x < 300 && y >= 100 && y < 300;
            if (!inside && getpixel(dest, x, y) != 0x7F000000)
                outside_changed++;
        }
    EXPECT_EQ(outside_changed, 0);
}

TEST_F(HWarpingTest, PhasePeriodAndStrengthDoNotChangeThePicture)
{
    BITMAP* other = create_bitmap_ex(32, 640, 480);
    clear_to_color(other, 0x7F000000);
    hwarp2(dest, picture, 40, 60, 120, 90, 0, 0.3, 20);
    hwarp2(other, picture, 40, 60, 120, 90, 999, 7.5, -3);
    // The call leaves its strength and period in the globals b_sila and b_perioda, though the
    // picture does not depend on them.
    EXPECT_EQ(b_sila, -3);
    EXPECT_EQ(b_perioda, 7.5);
    // hwarp into dest and hwarp2 into other, with equal arguments, must also agree.
    hwarp(dest, picture, 300, 200, 50, 70, 1, 0.3, 20);
    hwarp2(other, picture, 300, 200, 50, 70, 1, 0.3, 20);
    int differ = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            differ += getpixel(dest, x, y) != getpixel(other, x, y);
    EXPECT_EQ(differ, 0);
    destroy_bitmap(other);
}

TEST_F(HWarpingTest, TwoByTwoRegionShowsItsBottomRightPixel)
{
    // With w = h = 2 the source lines are 0, 0, 1, 2, so only pixel (11, 21) is kept, and it fills
    // the 2 x 2 square.
    hwarp2(dest, picture, 10, 20, 2, 2, 0, 0.3, 20);
    for (int y = 20; y < 22; y++)
        for (int x = 10; x < 12; x++)
            EXPECT_EQ(getpixel(dest, x, y), code(11, 21)) << "at " << x << "," << y;
    // The pixels just right of and just below the region keep the marker.
    EXPECT_EQ(getpixel(dest, 12, 20), 0x7F000000);
    EXPECT_EQ(getpixel(dest, 10, 22), 0x7F000000);
}

TEST_F(HWarpingTest, MissingTemporaryLeavesRegionUnchanged)
{
    set_color_depth(12);  // no such depth: create_bitmap fails
    // hwarp2 must draw nothing when its temporary cannot be created.
    hwarp2(dest, picture, 100, 100, 200, 200, 0, 0.3, 20);
    // Restores the fixture's depth before any later bitmap is made.
    set_color_depth(32);
    int changed = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            changed += getpixel(dest, x, y) != 0x7F000000;
    EXPECT_EQ(changed, 0);
}

}  // namespace
