#include <allegro.h>
#include <gtest/gtest.h>

#include <set>

#include "HWarping.h"
#include "library_setup.h"

namespace {

// The warp's temporary bitmap has the current colour depth.
class HWarpingTest : public ::testing::Test {
protected:
    setup::ColourDepthScope depth{ 32 };
    BITMAP* picture = NULL;
    BITMAP* dest = NULL;
    void SetUp() override
    {
        picture = create_bitmap_ex(32, 640, 480);
        dest = create_bitmap_ex(32, 640, 480);
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                putpixel(picture, x, y, code(x, y));
        clear_to_color(dest, 0x7F000000);
    }
    void TearDown() override
    {
        destroy_bitmap(picture);
        destroy_bitmap(dest);
    }
    // Each picture pixel names its own position.
    static int code(int x, int y) { return (y << 10) | x; }
    static int code_x(int c) { return c & 1023; }
    static int code_y(int c) { return c >> 10; }
};

TEST(HWarpingGrid, SourceAndDestinationLines)
{
    const int want_src[4] = { 0, 66, 133, 200 };
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(getposN(n, 200), want_src[n]) << "line " << n;
        EXPECT_EQ(getpos(17, 3, n, 200, 9), n == 3 ? 200 : 0) << "line " << n;
    }
    EXPECT_EQ(getposN(4, 200), 0);
    EXPECT_EQ(getposN(-1, 200), 0);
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
    EXPECT_EQ(getpixel(dest, 100, 100), code(233, 233));

    int outside_changed = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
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
    EXPECT_EQ(b_sila, -3);
    EXPECT_EQ(b_perioda, 7.5);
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
    hwarp2(dest, picture, 10, 20, 2, 2, 0, 0.3, 20);
    for (int y = 20; y < 22; y++)
        for (int x = 10; x < 12; x++)
            EXPECT_EQ(getpixel(dest, x, y), code(11, 21)) << "at " << x << "," << y;
    EXPECT_EQ(getpixel(dest, 12, 20), 0x7F000000);
    EXPECT_EQ(getpixel(dest, 10, 22), 0x7F000000);
}

TEST_F(HWarpingTest, MissingTemporaryLeavesRegionUnchanged)
{
    set_color_depth(12);  // no such depth: create_bitmap fails
    hwarp2(dest, picture, 100, 100, 200, 200, 0, 0.3, 20);
    set_color_depth(32);
    int changed = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            changed += getpixel(dest, x, y) != 0x7F000000;
    EXPECT_EQ(changed, 0);
}

}  // namespace
