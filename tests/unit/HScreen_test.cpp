/*
 * Tests HScreen's IsOut distance check, its constructor defaults and Destroy, and the page and
 * back-buffer states. It also covers Flip: its masked copy, the countdown after a display switch
 * and the frame-rate figure. Most tests run on a memory screen from library_setup, starting from
 * its back-buffer state. Tests that call the static SwitchCallBack point hscreen_self_pointer at
 * the local HScreen and restore it afterwards.
 */
#include "HScreen.h"
#include "library_setup.h"

#include <gtest/gtest.h>

namespace {

using setup::enter_back_buffer_state;
using setup::MemoryScreen;

// Two points, a limit, and whether IsOut must count them as apart.
struct IsOutCase
{
    int x1, y1, x2, y2, limit;
    bool out;
};

// Each axis is judged on its own: (24,24) stays within a limit of 20 because 24 is below 25, five
// quarters of 20, while 25 on one axis is out. At limit 15 the edge is 18.75, so 18 is in and 19
// is out. A limit of 0 keeps only identical points in, and -1 puts even those out. The last case
// spans 4e9, more than an int holds.
const IsOutCase isOutCases[] = {
    { 0, 0, 24, 24, 20, false },
    { 0, 0, 25, 0, 20, true },
    { 0, 0, 0, -25, 20, true },
    { 0, 0, -24, -24, 20, false },
    { 0, 0, 18, 18, 15, false },
    { 0, 0, 19, 0, 15, true },
    { 100, 200, 81, 200, 15, true },
    { 100, 200, 82, 182, 15, false },
    { 5, 5, 5, 5, 0, false },
    { 0, 0, 1, 0, 0, true },
    { 0, 0, 0, 0, -1, true },
    { 0, 0, 4, 4, 4, false },
    { 0, 0, 5, 4, 4, true },
    { -2000000000, 0, 2000000000, 0, 20, true },
};

} // namespace

TEST(HScreenIsOut, FiveQuartersOfTheLimitCountsAsApart)
{
    for (const IsOutCase& c : isOutCases) {
        EXPECT_EQ(c.out, IsOut(c.x1, c.y1, c.x2, c.y2, c.limit))
            << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") limit " << c.limit;
        // The answer must not depend on the order of the points.
        EXPECT_EQ(c.out, IsOut(c.x2, c.y2, c.x1, c.y1, c.limit)) << "swapped points";
    }
}

TEST(HScreenIsOut, AgreesWithTheExactProductForAllSmallDistances)
{
    // 0.8 as a double is 0.8000000000000000444...: above 4/5 by a hair.
    for (int limit = 0; limit <= 40; limit++)
        for (int d = -60; d <= 60; d++) {
            int ad = d < 0 ? -d : d;
            // Out exactly when 4|d| exceeds 5*limit, or equals it for a nonzero distance, so d=0
            // with limit 0 is in.
            bool expected = 4 * ad > 5 * limit || (4 * ad == 5 * limit && ad != 0);
            EXPECT_EQ(expected, IsOut(0, 0, d, 0, limit)) << "d " << d << " limit " << limit;
            EXPECT_EQ(expected, IsOut(0, 0, 0, d, limit)) << "d " << d << " limit " << limit;
        }
}

TEST(HScreenLifecycle, ConstructedIdleWithTheFadeDefaults)
{
    HScreen s;
    EXPECT_EQ(nullptr, s.actual);
    EXPECT_EQ(nullptr, s.aaBuf);
    EXPECT_EQ(0, s.stav);
    EXPECT_TRUE(s.showFps);
    EXPECT_FALSE(s.showMouse);
    EXPECT_TRUE(s.autoFadeUp);
    EXPECT_TRUE(s.fadeEnabled);
    EXPECT_FALSE(s.fadedDown);
    EXPECT_EQ(40, s.fadeStep);
    EXPECT_EQ(4, s.fadeSpeed);
    EXPECT_EQ(0, s.fadeRest);
    // fpsFrames starts at 1, and switchDelay at -1, the value it returns to once a switch
    // countdown ends.
    EXPECT_EQ(1, s.fpsFrames);
    EXPECT_EQ(-1, s.switchDelay.load());
}

TEST(HScreenLifecycle, DestroyTwiceIsHarmless)
{
    set_color_depth(32);
    HScreen s;
    enter_back_buffer_state(s, 32);
    // aaBuf is set by hand so the test sees Destroy clear it too.
    s.aaBuf = create_bitmap(320, 240);
    s.Destroy();
    EXPECT_EQ(nullptr, s.actual);
    EXPECT_EQ(nullptr, s.backBuffer);
    EXPECT_EQ(nullptr, s.aaBuf);
    EXPECT_EQ(0, s.stav);
    // A second Destroy on the emptied object must leave stav at 0.
    s.Destroy();
    EXPECT_EQ(0, s.stav);
}

TEST(HScreenLifecycle, FlipWithNoStructureShowsAndCountsNothing)
{
    MemoryScreen ms(32);
    clear_to_color(screen, makecol(1, 2, 3));
    HScreen s;
    s.Flip(false);
    // With no drawing structure, Flip leaves fpsFrames at its starting 1 and the screen untouched.
    EXPECT_EQ(1, s.fpsFrames);
    EXPECT_EQ(makecol(1, 2, 3), getpixel(screen, 10, 10));
}

TEST(HScreenFlip, BackBufferIsCopiedMaskedToTheScreen)
{
    MemoryScreen ms(16);
    HScreen s;
    enter_back_buffer_state(s, 16);
    clear_to_color(screen, makecol(0, 0, 255));
    clear_to_color(s.actual, makecol(255, 255, 0));
    // A pixel in the mask colour must not be copied, so the screen's blue shows through at (7,9).
    putpixel(s.actual, 7, 9, bitmap_mask_color(s.actual));

    s.Flip(false);

    EXPECT_EQ(makecol(255, 255, 0), getpixel(screen, 0, 0));
    EXPECT_EQ(makecol(255, 255, 0), getpixel(screen, 639, 479));
    EXPECT_EQ(makecol(0, 0, 255), getpixel(screen, 7, 9));
    EXPECT_EQ(s.backBuffer, s.actual);
    EXPECT_EQ(screen, s.GetVisible());
    s.Destroy();
}

TEST(HScreenFlip, ElevenFlipsAfterADisplaySwitchShowNothing)
{
    MemoryScreen ms(32);
    HScreen s;
    HScreen* savedSelf = hscreen_self_pointer;
    hscreen_self_pointer = &s;
    enter_back_buffer_state(s, 32);
    clear_to_color(screen, makecol(0, 0, 0));
    BITMAP* oldBuffer = s.backBuffer;

    // SwitchCallBack sets switchDelay to 10; each Flip then counts it down without showing the
    // frame.
    HScreen::SwitchCallBack();
    EXPECT_EQ(10, s.switchDelay.load());
    for (int i = 0; i < 10; i++) {
        clear_to_color(s.actual, makecol(255, 255, 255));
        s.Flip(false);
        EXPECT_EQ(makecol(0, 0, 0), getpixel(screen, 5, 5)) << "flip " << i + 1;
    }
    EXPECT_EQ(0, s.switchDelay.load());
    EXPECT_EQ(oldBuffer, s.backBuffer);

    // The eleventh flip, at 0, builds a new back buffer and returns switchDelay to -1, yet still
    // shows nothing; the twelfth flip shows the frame.
    s.Flip(false);
    EXPECT_EQ(-1, s.switchDelay.load());
    EXPECT_NE(oldBuffer, s.backBuffer);
    EXPECT_EQ(s.backBuffer, s.actual);
    EXPECT_EQ(1, s.stav);
    EXPECT_EQ(makecol(0, 0, 0), getpixel(screen, 5, 5));

    clear_to_color(s.actual, makecol(255, 255, 255));
    s.Flip(false);
    EXPECT_EQ(makecol(255, 255, 255), getpixel(screen, 5, 5));

    hscreen_self_pointer = savedSelf;
    s.Destroy();
}

TEST(HScreenFlip, SwitchDuringTheCountdownStartsItAgain)
{
    MemoryScreen ms(32);
    HScreen s;
    HScreen* savedSelf = hscreen_self_pointer;
    hscreen_self_pointer = &s;
    enter_back_buffer_state(s, 32);

    HScreen::SwitchCallBack();
    // Six flips bring 10 down to 4; a second switch restarts the count at 10, and 11 more flips
    // end the countdown.
    for (int i = 0; i < 6; i++)
        s.Flip(false);
    EXPECT_EQ(4, s.switchDelay.load());
    HScreen::SwitchCallBack();
    EXPECT_EQ(10, s.switchDelay.load());
    for (int i = 0; i < 11; i++)
        s.Flip(false);
    EXPECT_EQ(-1, s.switchDelay.load());

    hscreen_self_pointer = savedSelf;
    s.Destroy();
}

namespace {

struct FpsCase
{
    int framesBefore;   // fpsFrames before the flip that updates
    int seconds;        // whole seconds since the last update
    double fps;
};

// fps is (framesBefore + 1) / seconds in whole numbers: 20/1 = 20, 45/2 = 22 rather than 22.5, and
// 1/3 = 0.
const FpsCase fpsCases[] = {
    { 19, 1, 20.0 },
    { 44, 2, 22.0 },
    { 0, 3, 0.0 },
};

} // namespace

TEST(HScreenFlip, FrameRateIsWholeFramesPerWholeSecond)
{
    MemoryScreen ms(32);
    for (const FpsCase& c : fpsCases) {
        HScreen s;
        enter_back_buffer_state(s, 32);
        time_t before, after;
        // Repeated until the clock did not tick during Flip, so the new fpsTime can be compared
        // with before.
        do {
            before = time(NULL);
            s.fpsFrames = c.framesBefore;
            s.fpsTime = before - c.seconds;
            s.Flip(false);
            after = time(NULL);
        } while (before != after);
        EXPECT_DOUBLE_EQ(c.fps, s.fps) << c.framesBefore + 1 << " frames in " << c.seconds << " s";
        EXPECT_EQ(0, s.fpsFrames);
        EXPECT_EQ(before, s.fpsTime);
        s.Destroy();
    }
}

TEST(HScreenFlip, FrameRateTextIsDrawnIntoTheFrame)
{
    MemoryScreen ms(32);
    HScreen s;
    enter_back_buffer_state(s, 32);
    s.showFps = true;
    s.fps = 20.0;
    clear_to_color(s.actual, makecol(0, 0, 0));
    s.Flip(false);

    BITMAP* expected = create_bitmap(640, 480);
    clear_to_color(expected, makecol(0, 0, 0));
    // The expected frame draws the same text at the same place and colour on black; counting its
    // pixels shows the text was really there.
    textprintf_ex(expected, font, 560, 25, makecol(200, 200, 200), -1, "%.2f FPS", 20.0);
    int textPixels = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            ASSERT_EQ(getpixel(expected, x, y), getpixel(screen, x, y)) << x << "," << y;
            if (getpixel(expected, x, y) != makecol(0, 0, 0))
                textPixels++;
        }
    EXPECT_GT(textPixels, 20);
    destroy_bitmap(expected);
    s.Destroy();
}

TEST(HScreenPages, VisiblePageIsTheOneNotDrawnInto)
{
    set_color_depth(32);
    HScreen s;
    s.page1 = create_bitmap(8, 8);
    s.page2 = create_bitmap(8, 8);
    s.stav = 2;
    s.actual = s.page2;
    // In state 2, the visible page is whichever of page1 and page2 is not actual.
    EXPECT_EQ(s.page1, s.GetVisible());
    s.actual = s.page1;
    EXPECT_EQ(s.page2, s.GetVisible());
    s.Destroy();
}

TEST(HScreenPages, SwitchingToAStateWithoutItsBitmapsKeepsTheDrawingBitmap)
{
    set_color_depth(32);
    HScreen s;
    enter_back_buffer_state(s, 32);
    // No pages exist, so Set2Pages must stay in state 1 with actual on the back buffer.
    s.Set2Pages();
    EXPECT_EQ(1, s.stav);
    EXPECT_EQ(s.backBuffer, s.actual);
    s.Destroy();
}

TEST(HScreenPages, ToBackGivesAFreshBackBuffer)
{
    set_color_depth(32);
    HScreen s;
    s.modeWidth = 64;
    s.modeHeight = 48;
    // A switchDelay of 0 must come back unchanged from ToBack.
    s.switchDelay = 0;
    s.ToBack();
    ASSERT_NE(nullptr, s.actual);
    EXPECT_EQ(s.backBuffer, s.actual);
    EXPECT_EQ(64, s.actual->w);
    EXPECT_EQ(48, s.actual->h);
    EXPECT_EQ(1, s.stav);
    EXPECT_EQ(0, s.switchDelay.load());
    s.Destroy();
}
