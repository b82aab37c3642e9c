/*
 * Tests for the menu background GMenuBack and its fading subclass. The fixture points
 * hscreen.actual at a 640x480 memory bitmap, fills the global b_menu picture with a pattern and
 * resets the global menu_warp. Drawing tests rebuild the expected frame with hwarp2. MoveWarp
 * tests drive menu_warp directly and reseed rand to predict its draws. Sound tests record sample
 * plays through MenuSounds or a scratch datafile. Fade tests log alpha after each Flip through an
 * override.
 */
#include <allegro.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Entry.h"
#include "GMenuBack.h"
#include "GMenuBackFading.h"
#include "HGFX.h"
#include "HScreen.h"
#include "HWarping.h"
#include "Hload_JPG.h"
#include "MenuSounds.h"
#include "datafile_fixture.h"
#include "jpeg_fixture.h"
#include "library_setup.h"

namespace {

// The centre starts at (320, 240), the middle of the 640x480 screen, with the following fields
// zero and the drawn flag false; used as the start state and to reset between cases.
const MenuWarp fresh_warp = { 320, 240, 0, 0, 0, 0, false };

// A picture with detail everywhere, so any warp shows in the pixels.
void fill_pattern(BITMAP* bmp)
{
    // Colours follow x and y, so neighbouring pixels differ and any warp changes some pixel.
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
            putpixel(bmp, x, y, makecol((x * 7) & 255, (y * 5) & 255, (x ^ y) & 255));
}

// Assumes both bitmaps have the same size; only a's dimensions are walked.
bool same_pixels(BITMAP* a, BITMAP* b)
{
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            if (getpixel(a, x, y) != getpixel(b, x, y))
                return false;
    return true;
}

class MenuBackTest : public ::testing::Test
{
protected:
    BITMAP* actual = NULL;
    BITMAP* saved_actual = NULL;
    IniData saved_ini;

    // Effects are on and music is off, so Clear warps the picture and no sound data is looked for.
    void SetUp() override
    {
        saved_ini = ini;
        set_color_depth(32);
        saved_actual = hscreen.actual;
        actual = create_bitmap_ex(32, 640, 480);
        clear_to_color(actual, 0);
        hscreen.actual = actual;
        hscreen.depth = 32;
        b_menu = create_bitmap_ex(32, 640, 480);
        fill_pattern(b_menu);
        menu_warp = fresh_warp;
        ini.menueffects = 1;
        ini.music = 0;
    }

    void TearDown() override
    {
        hscreen.actual = saved_actual;
        destroy_bitmap(actual);
        if (b_menu)
            destroy_bitmap(b_menu);
        b_menu = NULL;
        menu_warp = fresh_warp;
        ini = saved_ini;
    }
};

// The first Clear draws the target and countdown even with effects off: dx in 100..539, dy in
// 100..379 and dist in 70..219, in that order. It shows the picture unwarped. The next 300 frames
// neither move, count nor draw.
TEST_F(MenuBackTest, FirstClearDrawsTargetsThenCountdownEvenWithEffectsOff)
{
    ini.menueffects = 0;
    srand(77);
    int dx = rand() % 440 + 100;
    int dy = rand() % 280 + 100;
    int dist = rand() % 150 + 70;
    int next = rand();

    srand(77);
    GMenuBack back;
    back.Clear();
    EXPECT_EQ(dx, menu_warp.dx);
    EXPECT_EQ(dy, menu_warp.dy);
    EXPECT_EQ(dist, menu_warp.dist);
    EXPECT_TRUE(same_pixels(actual, b_menu));

    for (int i = 0; i < 300; i++)
        back.Clear();
    EXPECT_EQ(320, menu_warp.x);
    EXPECT_EQ(240, menu_warp.y);
    EXPECT_EQ(0, menu_warp.counter);
    EXPECT_EQ(dist, menu_warp.dist);
    EXPECT_EQ(next, rand()) << "later frames with the effects off draw nothing";
    EXPECT_TRUE(same_pixels(actual, b_menu));
}

// The expected frame warps a 200x200 square around the centre read before Clear. The phase is 0 on
// the first frame and 15 on the second, so Clear draws with the current state and advances the
// counter afterwards.
TEST_F(MenuBackTest, FramesWarpTheSquareAroundTheCentreWithTheCounterAsPhase)
{
    BITMAP* expected = create_bitmap_ex(32, 640, 480);
    srand(5);
    GMenuBack back;

    int phases[2] = { 0, 15 };
    for (int frame = 0; frame < 2; frame++) {
        int x = menu_warp.x;
        int y = menu_warp.y;
        if (frame == 0) {
            EXPECT_EQ(320, x);
            EXPECT_EQ(240, y);
        }
        blit(b_menu, expected, 0, 0, 0, 0, 640, 480);
        hwarp2(expected, b_menu, x - 100, y - 100, 200, 200, phases[frame], 0.3, 20);
        back.Clear();
        EXPECT_TRUE(same_pixels(actual, expected)) << "frame " << frame;
    }
    EXPECT_FALSE(same_pixels(actual, b_menu));
    destroy_bitmap(expected);
}

// The target equals the centre and the countdown is large, so only the counter changes. From 840
// it reaches 855 and wraps to 855 − 853 = 2, then 17, and never exceeds 853.
TEST_F(MenuBackTest, CounterStepsByFifteenAndWrapsPastEightHundredFiftyThree)
{
    menu_warp.drawn = true;
    menu_warp.dist = 10000;
    menu_warp.dx = 320;
    menu_warp.dy = 240;
    for (int expected = 15; expected <= 840; expected += 15) {
        GMenuBack::MoveWarp();
        ASSERT_EQ(expected, menu_warp.counter);
    }
    GMenuBack::MoveWarp();
    EXPECT_EQ(2, menu_warp.counter);
    GMenuBack::MoveWarp();
    EXPECT_EQ(17, menu_warp.counter);
    for (int i = 0; i < 2000; i++) {
        GMenuBack::MoveWarp();
        ASSERT_LE(menu_warp.counter, 853);
    }
}

struct ApproachCase
{
    int dx, dy;        // target
    int x, y;          // where the centre settles
};

// The centre moves 2 pixels a frame and may step up then down in the same frame. For a target of
// 325: 324 goes to 326, then back to 324. 300 frames are enough for the longest case, 220 pixels
// in 110 frames.
TEST_F(MenuBackTest, CentreReachesEvenDistancesAndStopsOneShortOfOddOnes)
{
    const ApproachCase cases[] = {
        { 326, 250, 326, 250 },    // even both ways
        // Odd distances: the step up is undone by the step down, from either side.
        { 325, 251, 324, 250 },
        { 315, 231, 314, 230 },
        { 500, 241, 500, 240 },    // one axis arrives long before the other
        { 101, 379, 100, 378 },
    };
    for (const ApproachCase& c : cases) {
        menu_warp = fresh_warp;
        menu_warp.drawn = true;
        menu_warp.dist = 10000;
        menu_warp.dx = c.dx;
        menu_warp.dy = c.dy;
        for (int i = 0; i < 300; i++)
            GMenuBack::MoveWarp();
        EXPECT_EQ(c.x, menu_warp.x) << "target " << c.dx;
        EXPECT_EQ(c.y, menu_warp.y) << "target " << c.dy;
    }
}

// dist 1 reaches 0 while x still moves to 322. On the next call the old target still moves the
// centre, to (324, 236). Then dist, dx and dy are drawn in that order, which differs from the
// first Clear's dx, dy, dist.
TEST_F(MenuBackTest, ExpiredCountdownStillMovesThenDrawsDistThenTargets)
{
    menu_warp.drawn = true;
    menu_warp.dist = 1;
    menu_warp.dx = 400;
    menu_warp.dy = 100;

    GMenuBack::MoveWarp();
    EXPECT_EQ(0, menu_warp.dist);
    EXPECT_EQ(322, menu_warp.x);

    srand(1234);
    int dist = rand() % 150 + 70;
    int dx = rand() % 440 + 100;
    int dy = rand() % 280 + 100;
    srand(1234);
    GMenuBack::MoveWarp();
    EXPECT_EQ(324, menu_warp.x) << "the old target still pulls this frame";
    EXPECT_EQ(236, menu_warp.y);
    EXPECT_EQ(dist, menu_warp.dist);
    EXPECT_EQ(dx, menu_warp.dx);
    EXPECT_EQ(dy, menu_warp.dy);
}

// Without LoadGFX sfx stays NULL and the four sound calls must do nothing. Destroy clears b_menu,
// and a second Destroy is expected to leave sfx NULL.
TEST_F(MenuBackTest, SoundsAreSilentAndDestroyIsSafeTwiceWithoutData)
{
    GMenuBack back;
    back.Start();
    back.Click();
    back.Screen();
    back.Stop();
    back.Destroy();
    EXPECT_EQ(NULL, b_menu);
    back.Destroy();
    EXPECT_EQ(NULL, back.sfx);
}

TEST_F(MenuBackTest, EachSoundPlaysItsOwnSample)
{
    // The expected strings are the MenuSounds log for each call: Start plays the loop, Stop stops
    // all three samples, and Click and Screen each stop their own sample before playing it again.
    const struct { const char* name; void (GMenuBack::*op)(); const char* heard; } cases[] = {
        { "Start", &GMenuBack::Start, "+loop~" },
        { "Stop", &GMenuBack::Stop, "-loop -click -screen" },
        { "Click", &GMenuBack::Click, "-click +click" },
        { "Screen", &GMenuBack::Screen, "-screen +screen" },
    };
    MenuSounds sounds;
    GMenuBack back;
    sounds.Lend(back);
    for (const auto& c : cases) {
        (back.*c.op)();
        EXPECT_EQ(c.heard, sounds.Take()) << c.name;
    }
    MenuSounds::Forget(back);
}

// Without a picture LoadGFX fails before any sound is loaded, even with music on.
TEST_F(MenuBackTest, MissingPictureFailsTheLoadAndLoadsNoSounds)
{
    destroy_bitmap(b_menu);
    b_menu = NULL;
    ini.music = 1;
    GMenuBack back;
    EXPECT_FALSE(back.LoadGFX());
    EXPECT_EQ(NULL, b_menu);
    EXPECT_EQ(NULL, back.sfx);
}

// A small grey menu picture, so that loading gets as far as the sounds.
void write_menu_picture(const char* path)
{
    // An 8x8 one-channel image whose columns step by 32 from 0 to 224.
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            pixels.push_back((unsigned char)(x * 32));
    ASSERT_TRUE(setup::write_jpeg(path, 8, 8, 1, pixels));
}

// The menu sounds in a scratch working directory that holds the menu picture.
class MenuSoundsTest : public MenuBackTest
{
protected:
    // The picture goes to gfx/other/menu.jpg and an sfx directory waits for the datafile each case
    // writes. b_menu is freed so that LoadGFX sets it.
    void SetUp() override
    {
        MenuBackTest::SetUp();
        destroy_bitmap(b_menu);
        b_menu = NULL;
        char pattern[] = "/tmp/gmenuback_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        ASSERT_NE(nullptr, getcwd(old_cwd, sizeof(old_cwd)));
        ASSERT_EQ(0, chdir(dir.c_str()));
        ASSERT_EQ(0, mkdir("gfx", 0755));
        ASSERT_EQ(0, mkdir("gfx/other", 0755));
        ASSERT_EQ(0, mkdir("sfx", 0755));
        write_menu_picture("gfx/other/menu.jpg");
        register_bitmap_file_type("JPG", load_jpg, NULL);
        ini.music = 1;
    }

    void TearDown() override
    {
        EXPECT_EQ(0, chdir(old_cwd));
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
        MenuBackTest::TearDown();
    }

    std::string dir;
    char old_cwd[1024];
};

// A damaged copy, or one without its three samples, is named and the menus
// go silent as with no copy at all.
TEST_F(MenuSoundsTest, RefusedSoundsAreNamedAndTheMenusGoSilent)
{
    struct DamageCase
    {
        const char* what;
        int samples;
        void (*damage)(const char* path);
        const char* shown;
    };
    // A whole file with three samples loads quietly. A truncated file, one with a changed object
    // size, or one with only two samples prints the expected message, leaves sfx NULL, and still
    // lets LoadGFX succeed.
    const DamageCase cases[] = {
        { "whole", 3, NULL, "" },
        { "cut to half", 3, CutToHalf, "Chybny soubor sfx/menu.dat" },
        { "a size turned", 3, FlipFirstObjectSize, "Chybny soubor sfx/menu.dat" },
        { "two samples", 2, NULL, "Chybny soubor sfx/menu.dat" },
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteDatafile("sfx/menu.dat", SampleObjects(c.samples));
        if (c.damage)
            c.damage("sfx/menu.dat");
        GMenuBack back;
        // Flushed before capturing so that earlier output does not land in the captured text.
        fflush(stdout);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(back.LoadGFX());
        fflush(stdout);
        std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_NE(nullptr, b_menu);
        if (c.shown[0] != '\0')
        {
            EXPECT_NE(std::string::npos, shown.find(c.shown)) << shown;
            EXPECT_EQ(NULL, back.sfx);
        }
        else
        {
            EXPECT_EQ("", shown);
            EXPECT_NE(nullptr, back.sfx);
        }
        // The sound calls must work with sfx loaded or NULL.
        back.Start();
        back.Click();
        back.Screen();
        back.Stop();
        back.Destroy();
    }
}

// Records the alpha of every flip the fade makes through the virtual table.
class RecordingFading : public GMenuBackFading
{
public:
    std::vector<int> alphas;
    // Records alpha after the base Flip has stepped it, so each entry is the alpha used for that
    // frame.
    void Flip() override
    {
        GMenuBackFading::Flip();
        alphas.push_back(alpha);
    }
};

class MenuBackFadingTest : public MenuBackTest
{
protected:
    RecordingFading fading;

    void SetUp() override
    {
        MenuBackTest::SetUp();
        // Sized by hand because these tests never call LoadGFX.
        fading.frame = create_bitmap_ex(32, 640, 480);
        fading.backup = create_bitmap_ex(32, 640, 480);
        clear_to_color(fading.frame, 0);
        clear_to_color(fading.backup, 0);
    }

    void TearDown() override
    {
        fading.Destroy();
        MenuBackTest::TearDown();
    }
};

TEST_F(MenuBackFadingTest, FlipsFadeInToOpaqueOnTheSeventhFrame)
{
    for (int i = 0; i < 9; i++)
        fading.Flip();
    // Alpha rises by 40 from 0; the seventh step, 240 + 40 = 280, is clamped to 255.
    const std::vector<int> expected = { 40, 80, 120, 160, 200, 240, 255, 255, 255 };
    EXPECT_EQ(expected, fading.alphas);
}

TEST_F(MenuBackFadingTest, FadeOutFromOpaqueFlipsSevenTimesDownToZero)
{
    fading.alpha = 255;
    clear_to_color(actual, makecol(200, 100, 50));
    fading.Flip();
    fading.alphas.clear();

    fading.FadeOut();
    // Steps of 40 down from 255 end at 15, and 15 − 40 is clamped to 0, giving seven flips.
    // Afterwards both buffers hold the last screen, and a following Flip starts again at 40.
    const std::vector<int> expected = { 215, 175, 135, 95, 55, 15, 0 };
    EXPECT_EQ(expected, fading.alphas);
    EXPECT_FALSE(fading.fadeout);
    EXPECT_EQ(makecol(200, 100, 50), getpixel(fading.backup, 10, 10));
    EXPECT_EQ(makecol(200, 100, 50), getpixel(fading.frame, 10, 10))
        << "the fade keeps the last menu frame as its picture";

    fading.alphas.clear();
    fading.Flip();
    EXPECT_EQ(std::vector<int>{ 40 }, fading.alphas) << "the next screen fades in again";
}

TEST_F(MenuBackFadingTest, FadeOutAtZeroFlipsNothingAndOnlyTakesTheBackup)
{
    clear_to_color(fading.frame, makecol(0, 255, 0));
    // At alpha 0 there is nothing to fade, so only the backup copy of the frame is taken.
    fading.FadeOut();
    EXPECT_TRUE(fading.alphas.empty());
    EXPECT_EQ(0, fading.alpha);
    EXPECT_EQ(makecol(0, 255, 0), getpixel(fading.backup, 639, 479));
}

TEST_F(MenuBackFadingTest, NewFrameIsBlendedOverTheBackupByAlpha)
{
    clear_to_color(fading.backup, makecol(0, 0, 0));
    clear_to_color(actual, makecol(255, 255, 255));
    fading.Flip();
    int c = getpixel(actual, 100, 100);
    // White over black at alpha 40 gives about 255·40/255 = 40 per channel. The frame buffer keeps
    // the unblended white.
    EXPECT_NEAR(40, getr32(c), 1);
    EXPECT_NEAR(40, getb32(c), 1);
    EXPECT_EQ(makecol(255, 255, 255), getpixel(fading.frame, 100, 100));

    for (int i = 0; i < 6; i++) {
        clear_to_color(actual, makecol(255, 255, 255));
        fading.Flip();
    }
    // After seven flips alpha is 255 and the screen shows the new frame unchanged.
    EXPECT_EQ(makecol(255, 255, 255), getpixel(actual, 100, 100));
}

// A grey menu picture in a scratch working directory, so LoadGFX finds one.
class ScratchMenuPicture
{
public:
    ScratchMenuPicture()
    {
        // If the scratch directory has no path, no picture is written.
        if (dir.path.empty())
            return;
        system("mkdir -p gfx/other");
        setup::write_jpeg("gfx/other/menu.jpg", 16, 16, 3, setup::solid(16, 16, { 128, 128, 128 }));
    }

private:
    setup::ScratchDir dir;
};

// The screen manager's state of a mode in the given depth, without a display:
// in 8-bit colour its palette (index 0 the mask colour), colour and blend tables.
class MemoryModeInDepth
{
public:
    // Puts the screen manager into the given depth without a display. In 8 bits it installs the
    // default palette, applies hprepare_pal, copies the palette into hscreen, and makes the rgb
    // and 50% translucency tables current. The destructor frees the bitmap and restores every
    // saved global plus depth 32.
    explicit MemoryModeInDepth(int depth)
        : saved_actual(hscreen.actual), saved_depth(hscreen.depth), saved_rgb_map(rgb_map),
          saved_color_map(color_map)
    {
        set_color_depth(depth);
        if (depth == 8) {
            set_palette(default_palette);
            hprepare_pal();
            get_palette(hscreen.palette);
            create_rgb_table(&hscreen.rgbTable, hscreen.palette, NULL);
            rgb_map = &hscreen.rgbTable;
            set_trans_blender(0, 0, 0, 128);
            create_blender_table(&hscreen.transTable, hscreen.palette, NULL);
            color_map = &hscreen.transTable;
        }
        hscreen.depth = depth;
        hscreen.actual = create_bitmap(640, 480);
    }
    ~MemoryModeInDepth()
    {
        destroy_bitmap(hscreen.actual);
        hscreen.actual = saved_actual;
        hscreen.depth = saved_depth;
        rgb_map = saved_rgb_map;
        color_map = saved_color_map;
        set_color_depth(32);
    }

private:
    BITMAP* saved_actual;
    int saved_depth;
    RGB_MAP* saved_rgb_map;
    COLOR_MAP* saved_color_map;
};

int brightness(int depth, int c)
{
    // The sum of the three channels, from 0 to 765.
    return getr_depth(depth, c) + getg_depth(depth, c) + getb_depth(depth, c);
}

TEST(MenuBackFadingStart, FirstMenuScreenFadesInFromBlackInEveryDepth)
{
    IniData saved_ini = ini;
    ini.music = 0;
    hscreen.Install();
    ScratchMenuPicture picture;
    for (int depth : { 8, 15, 16, 24, 32 }) {
        SCOPED_TRACE(depth);
        MemoryModeInDepth mode(depth);
        GMenuBackFading fading;
        ASSERT_TRUE(fading.LoadGFX());
        const int white = makecol(255, 255, 255);

        clear_to_color(hscreen.actual, white);
        fading.Flip();
        // The first frame over white must be neither black nor near white, which shows the fade
        // starts from black. Six more flips reach full white.
        int first = getpixel(hscreen.actual, 320, 240);
        EXPECT_LT(brightness(depth, first), 3 * 200) << "the first frame shows at once";
        EXPECT_GT(brightness(depth, first), 0) << "the first frame shows nothing of the menu";

        for (int i = 0; i < 6; i++) {
            clear_to_color(hscreen.actual, white);
            fading.Flip();
        }
        EXPECT_EQ(white, getpixel(hscreen.actual, 320, 240));
        fading.Destroy();
    }
    ini = saved_ini;
}

} // namespace
