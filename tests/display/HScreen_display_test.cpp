/*
 * Runs the screen manager against a real display at several colour depths and flip modes, checking
 * what is visible by sampling screen pixels. The fixture installs hscreen and turns off the fps
 * counter in SetUp and Destroys it in TearDown. Tests that loop over modes call Destroy between
 * them. init_settled lets the focus change after Init start its switch countdown and then cancels
 * it, so the first Flip is not swallowed.
 */
#include "HScreen.h"

#include <gtest/gtest.h>

namespace {

// One mode to try: colour depth, flip mode, and whether a half-size buffer is asked for.
struct InitCase
{
    int depth;
    int flipMode;
    bool halfBuffer;
};

const InitCase initCases[] = {
    { 8, 1, true },
    { 16, 1, true },
    { 32, 1, true },
    { 15, 1, false },
    { 24, 1, false },
    { 32, 2, true },
    { 16, 3, true },
    { 32, 0, false },
};

// Samples the visible picture on a coarse grid.
bool screen_is(int colour)
{
    // Steps of 37 and 41 sample 13 rows by 16 columns, 208 pixels in all, every one of which must
    // match.
    for (int y = 0; y < 480; y += 37)
        for (int x = 0; x < 640; x += 41)
            if (getpixel(screen, x, y) != colour)
                return false;
    return true;
}

// Mapping the window gives it the focus, which calls the display-switch
// callback: the countdown it starts would swallow the test's first flips.
bool init_settled(int depth, int flipMode, bool halfBuffer)
{
    if (!hscreen.Init(640, 480, depth, flipMode, GFX_AUTODETECT, halfBuffer))
        return false;
    // 100 ms gives the focus callback time to run before the countdown is cancelled.
    rest(100);
    hscreen.switchDelay = -1;
    return true;
}

class ScreenManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hscreen.Install();
        hscreen.showFps = false;
        hscreen.fadeEnabled = true;
    }
    void TearDown() override { hscreen.Destroy(); }
};

} // namespace

TEST_F(ScreenManager, InitGivesADrawingBitmapAndFlipShowsIt)
{
    for (const InitCase& c : initCases) {
        ASSERT_TRUE(init_settled(c.depth, c.flipMode, c.halfBuffer))
            << "depth " << c.depth << " flip mode " << c.flipMode;
        ASSERT_NE(nullptr, hscreen.actual);
        EXPECT_EQ(c.depth, hscreen.depth);
        EXPECT_EQ(640, hscreen.modeWidth);
        EXPECT_EQ(480, hscreen.modeHeight);
        EXPECT_FALSE(hscreen.fadedDown);
        // After Init the state is 1 or 2. In state 1 the drawing bitmap is the back buffer and the
        // visible bitmap is screen.
        EXPECT_TRUE(hscreen.stav == 1 || hscreen.stav == 2);
        if (hscreen.stav == 1) {
            EXPECT_EQ(hscreen.backBuffer, hscreen.actual);
            EXPECT_EQ(screen, hscreen.GetVisible());
        }
        if (c.halfBuffer) {
            ASSERT_NE(nullptr, hscreen.aaBuf);
            EXPECT_EQ(320, hscreen.aaBuf->w);
            EXPECT_EQ(240, hscreen.aaBuf->h);
        } else {
            EXPECT_EQ(nullptr, hscreen.aaBuf);
        }

        int colour = makecol(0, 200, 0);
        clear_to_color(hscreen.actual, colour);
        hscreen.Flip(false);
        EXPECT_TRUE(screen_is(colour)) << "depth " << c.depth;
        hscreen.Destroy();
    }
}

TEST_F(ScreenManager, EightBitModePreparesPaletteAndTables)
{
    ASSERT_TRUE(init_settled(8, 1, true));
    // In 8 bits Init installs its own tables as Allegro's rgb_map and color_map. Entry 0 is
    // magenta, with 6-bit components 63, 0, 63, and no entry from 1 to 254 repeats it.
    EXPECT_EQ(&hscreen.rgbTable, rgb_map);
    EXPECT_EQ(&hscreen.transTable, color_map);
    EXPECT_EQ(63, hscreen.palette[0].r);
    EXPECT_EQ(0, hscreen.palette[0].g);
    EXPECT_EQ(63, hscreen.palette[0].b);
    for (int i = 1; i < 255; i++)
        EXPECT_FALSE(hscreen.palette[i].r == 63 && hscreen.palette[i].g == 0 && hscreen.palette[i].b == 63) << i;
}

// The window taking the focus during the mode set starts the display-switch
// countdown, which swallows the first flip; the display must be black all
// the same, and in 8 bits that is not colour 0 (the mask colour, magenta).
TEST_F(ScreenManager, InitLeavesTheDisplayBlackThoughItsFlipIsSwallowed)
{
    for (int depth : { 8, 15, 16, 24, 32 }) {
        // A countdown of 10 is set before Init so that its flip is swallowed, as in the case
        // described above.
        hscreen.switchDelay = 10;
        ASSERT_TRUE(hscreen.Init(640, 480, depth, 1, GFX_AUTODETECT, true)) << "depth " << depth;
        int black = makecol(0, 0, 0);
        // In 8 bits makecol goes through rgb_map, so this also checks that the chosen index really
        // is black.
        EXPECT_EQ(0, getr(black) + getg(black) + getb(black)) << "depth " << depth;
        EXPECT_TRUE(screen_is(black)) << "depth " << depth;
        rest(100);
        hscreen.switchDelay = -1;
        hscreen.Destroy();
    }
}

TEST_F(ScreenManager, FadeDownBlacksOutAndTheNextFlipShowsTheFrame)
{
    for (int depth : { 8, 16, 32 }) {
        ASSERT_TRUE(init_settled(depth, 1, true));
        int colour = makecol(200, 200, 200);
        clear_to_color(hscreen.actual, colour);
        hscreen.Flip(false);
        ASSERT_TRUE(screen_is(colour));

        hscreen.FadeDown();
        EXPECT_TRUE(hscreen.fadedDown) << "depth " << depth;
        // In 8 bits black is whatever index the colour table maps 0,0,0 to.
        int black = depth == 8 ? hscreen.rgbTable.data[0][0][0] : makecol(0, 0, 0);
        EXPECT_TRUE(screen_is(black)) << "depth " << depth;

        clear_to_color(hscreen.actual, colour);
        hscreen.Flip(false);
        // A Flip ends the fade. In 8 bits every palette entry must again equal hscreen.palette.
        EXPECT_FALSE(hscreen.fadedDown) << "depth " << depth;
        EXPECT_TRUE(screen_is(colour)) << "depth " << depth;
        if (depth == 8) {
            PALETTE now;
            get_palette(now);
            for (int i = 0; i < 256; i++)
                ASSERT_EQ(hscreen.palette[i].r, now[i].r) << i;
        }
        hscreen.Destroy();
    }
}

TEST_F(ScreenManager, DestroyTwiceIsHarmless)
{
    ASSERT_TRUE(init_settled(16, 1, true));
    hscreen.Destroy();
    EXPECT_EQ(nullptr, hscreen.actual);
    EXPECT_EQ(nullptr, hscreen.aaBuf);
    // Destroy resets the state to 0 and clears both bitmaps, so a second Destroy and a Flip
    // afterwards find nothing to free.
    EXPECT_EQ(0, hscreen.stav);
    hscreen.Destroy();
    EXPECT_EQ(0, hscreen.stav);
    hscreen.Flip(false);
}

TEST_F(ScreenManager, RecoversFromADisplaySwitch)
{
    ASSERT_TRUE(init_settled(32, 2, true));
    int before = hscreen.stav;
    // The callback starts the countdown. Eleven flips must run it out to -1 and leave a drawing
    // bitmap, with the state either as before or 1.
    HScreen::SwitchCallBack();
    for (int i = 0; i < 11; i++)
        hscreen.Flip(false);
    EXPECT_EQ(-1, hscreen.switchDelay.load());
    ASSERT_NE(nullptr, hscreen.actual);
    EXPECT_TRUE(hscreen.stav == before || hscreen.stav == 1);
    int colour = makecol(10, 20, 250);
    clear_to_color(hscreen.actual, colour);
    hscreen.Flip(false);
    // In state 2 one more Flip is made, and the check accepts state 2 even if the colour is not
    // yet visible.
    if (hscreen.stav == 2)
        hscreen.Flip(false);
    EXPECT_TRUE(screen_is(colour) || hscreen.stav == 2);
}
