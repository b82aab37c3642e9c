/*
 * Checks GView's parts one at a time: camera clamping, ranking by frags, the leader marker,
 * freeing the icons, the message lines with their kill, frags and bonus texts, the viewed
 * soldier's marks and aiming line, the panel, and the sliding frag table. ViewTest points
 * hscreen.actual and DF_X/DF_Y at a 640x480 32-bit frame and prepares every soldier slot alike at
 * (1000, 700) on a 2000x1500 map. After each test it frees the global icon arrays and restores the
 * globals. Several tests pin how many rand() values a call uses by reseeding with srand and
 * comparing the next draw. FragTableTest adds distinct header, row and footer blocks for the
 * table.
 */
#include <gtest/gtest.h>

#include <allegro.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "Entry.h"
#include "GRUN.h"
#include "GVIEW.h"
#include "HScreen.h"
#include "params.h"

namespace {

// A 32-bit bitmap filled with one colour, so a pixel read from the frame names the sprite that put
// it there.
BITMAP* SolidSprite(int w, int h, int r, int g, int b)
{
    BITMAP* bmp = create_bitmap_ex(32, w, h);
    clear_to_color(bmp, makecol32(r, g, b));
    return bmp;
}

// A 640x480 drawing bitmap, a GRun with soldier 0 viewed, and tiny distinct
// icons in the arrays the HUD draws; the arrays are emptied again afterwards.
class ViewTest : public ::testing::Test
{
protected:
    std::unique_ptr<GRun> run;
    GView* view;
    BITMAP* frame;
    BITMAP* saved_actual;
    int saved_depth;
    int saved_dfx;
    int saved_dfy;

    void SetUp() override
    {
        set_color_depth(32);
        frame = create_bitmap_ex(32, 640, 480);
        clear_to_color(frame, 0);
        saved_actual = hscreen.actual;
        saved_depth = hscreen.depth;
        saved_dfx = DF_X;
        saved_dfy = DF_Y;
        hscreen.actual = frame;
        hscreen.depth = 32;
        // With a 640x480 picture and the camera on (1000, 700), a soldier at (1000, 700) lands at
        // the picture centre (320, 240), the origin of most pixel positions below.
        DF_X = 640;
        DF_Y = 480;

        run.reset(new GRun());
        view = &run->view;
        run->map.width = 2000;
        run->map.height = 1500;
        // Every slot is filled, not just the one in play, so tests that raise soldcount find named
        // soldiers at known places.
        for (int i = 0; i < MAX_SOLDIERS; i++)
            PrepareSoldier(i);
        run->soldcount = 1;
        run->cursold = 0;
        view->Init(&run->soldiers[0]);
    }

    void TearDown() override
    {
        FreeIcons(b_gv, 11);
        FreeIcons(b_topten, 3);
        FreeIcons(b_bestsold, 4);
        FreeIcons(b_s_bonus, 5);
        FreeIcons(b_zbraneB, 7);
        FreeIcons(b_solds, 3);
        hscreen.actual = saved_actual;
        hscreen.depth = saved_depth;
        DF_X = saved_dfx;
        DF_Y = saved_dfy;
        destroy_bitmap(frame);
    }

    void PrepareSoldier(int i)
    {
        GSoldier& s = run->soldiers[i];
        s.index = i;
        s.character = 0;
        s.x = 1000;
        s.y = 700;
        s.angle = 0;
        s.health = (int)Sparams[0].health;
        s.armour = 0;
        s.frags = 0;
        s.weapon = 0;
        s.reload = 0;
        memset(s.ammo, 0, sizeof(s.ammo));
        memset(s.puptimer, 0, sizeof(s.puptimer));
        snprintf(s.name, sizeof(s.name), "SOLDIER%d", i);
    }

    // Skips empty slots and sets each slot to NULL, so a later free does not touch the same bitmap
    // again.
    static void FreeIcons(BITMAP** array, int count)
    {
        for (int i = 0; i < count; i++)
        {
            if (array[i])
                destroy_bitmap(array[i]);
            array[i] = NULL;
        }
    }

    int Pixel(int x, int y) { return getpixel(frame, x, y); }

    // Scans the whole frame and stops at the first match.
    bool HasColour(int colour)
    {
        for (int y = 0; y < frame->h; y++)
            for (int x = 0; x < frame->w; x++)
                if (getpixel(frame, x, y) == colour)
                    return true;
        return false;
    }
};

struct CameraCase
{
    const char* what;
    int mapw, maph;      // map size
    int dfx, dfy;        // picture size
    double x, y;         // soldier 0
    int camx, camy;      // expected camera
};

// The cases fit this rule: x is truncated, raised to at least dfx/2, then lowered to at most mapw
// - dfx/2. In the zoom case 500 → 640 → 1000 - 640 = 360, so the upper bound wins when the picture
// is wider than the map; at half size, 1450 is capped at 1500 - 120 = 1380.
const CameraCase camera_cases[] = {
    {"top-left corner", 2000, 1500, 640, 480, 10.0, 5.0, 320, 240},
    {"bottom-right corner", 2000, 1500, 640, 480, 1995.0, 1499.0, 1680, 1260},
    {"middle, truncated", 2000, 1500, 640, 480, 1000.9, 700.7, 1000, 700},
    {"map the size of the picture", 640, 480, 640, 480, 600.0, 20.0, 320, 240},
    {"zoom picture larger than the map", 1000, 800, 1280, 960, 500.0, 400.0, 360, 320},
    {"zoom picture wider only", 1000, 1500, 1280, 960, 10.0, 1000.0, 360, 1000},
    {"half size near the bottom-left", 2000, 1500, 320, 240, 50.0, 1450.0, 160, 1380},
    {"half size in the middle", 2000, 1500, 320, 240, 700.0, 600.0, 700, 600},
};

TEST_F(ViewTest, UpdateCameraClampsToTheMapUpperBoundLast)
{
    for (const CameraCase& c : camera_cases)
    {
        run->map.width = c.mapw;
        run->map.height = c.maph;
        DF_X = c.dfx;
        DF_Y = c.dfy;
        run->soldiers[0].x = c.x;
        run->soldiers[0].y = c.y;
        view->UpdateCamera(run.get());
        EXPECT_EQ(c.camx, view->camx) << c.what;
        EXPECT_EQ(c.camy, view->camy) << c.what;
    }
}

TEST_F(ViewTest, CountFragsRanksMostFragsFirstAmongThoseTakingPart)
{
    const int frags[6] = {3, 9, 0, 5, 1, 100};  // soldier 5 does not take part
    for (int i = 0; i < 6; i++)
        run->soldiers[i].frags = frags[i];
    // Only soldiers 0 to 4 take part, so soldier 5's 100 frags are ignored.
    run->soldcount = 5;
    // UpdateCamera also fills sorted, here ranked by frags 9, 5, 3, 1, 0.
    view->UpdateCamera(run.get());
    const int order[5] = {1, 3, 0, 4, 2};
    for (int j = 0; j < 5; j++)
        EXPECT_EQ(&run->soldiers[order[j]], view->sorted[j]) << "rank " << j;
}

TEST_F(ViewTest, LeaderMarkerFollowsTheLeaderAndCyclesItsFourFrames)
{
    // Frame f's colour has red 10 (f + 1), matching the sprites made below.
    const int colours[4] = {makecol(10, 0, 0), makecol(20, 0, 0), makecol(30, 0, 0), makecol(40, 0, 0)};
    for (int f = 0; f < 4; f++)
        b_bestsold[f] = SolidSprite(4, 4, 10 * (f + 1), 0, 0);
    run->soldcount = 2;
    run->soldiers[1].x = 1100;
    run->soldiers[1].frags = 1;
    // With the camera on (1000, 700), soldier 1 at x 1100 lands at 1100 - 1000 + 320 = 420.
    view->camx = 1000;
    view->camy = 700;
    view->CountFrags(run.get());

    // Soldier 1 leads: drawn 100 pixels right of the centre, centred on it.
    view->DrawBestSold(frame);
    // The starting frame is not fixed, so it is read from the pixel and later calls are checked
    // relative to it.
    int first = -1;
    for (int f = 0; f < 4; f++)
        if (Pixel(420, 240) == colours[f])
            first = f;
    ASSERT_NE(-1, first);
    // The centred 4x4 sprite spans 418..421, so 418 is inside and 417 outside; nothing is drawn
    // for soldier 0 at the centre.
    EXPECT_EQ(colours[first], Pixel(418, 238));
    EXPECT_EQ(0, Pixel(417, 240));
    EXPECT_EQ(0, Pixel(320, 240));
    // Each call moves on by one frame and wraps after four.
    for (int k = 1; k <= 5; k++)
    {
        view->DrawBestSold(frame);
        EXPECT_EQ(colours[(first + k) % 4], Pixel(420, 240)) << "call " << k;
    }
}

TEST_F(ViewTest, DestroyFreesEveryIconOnceAndToleratesNothingLoaded)
{
    // Destroy runs with nothing loaded, then with scattered icons, then again once everything is
    // freed; every slot ends as NULL.
    view->Destroy();
    b_gv[0] = SolidSprite(2, 2, 1, 1, 1);
    b_gv[10] = SolidSprite(2, 2, 1, 1, 1);
    b_topten[2] = SolidSprite(2, 2, 1, 1, 1);
    b_bestsold[3] = SolidSprite(2, 2, 1, 1, 1);
    view->Destroy();
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(nullptr, b_gv[i]);
    EXPECT_EQ(nullptr, b_topten[2]);
    EXPECT_EQ(nullptr, b_bestsold[3]);
    view->Destroy();
}

TEST_F(ViewTest, SeventhMessageDropsTheOldestLine)
{
    for (int i = 1; i <= 7; i++)
        view->AddMessage(("LINE " + std::to_string(i)).c_str());
    for (int i = 0; i < MESSAGE_LINES; i++)
        EXPECT_STREQ(("LINE " + std::to_string(i + 2)).c_str(), view->messages[i]);

    // The top line is printed at y = 10, the bottom one at y = 110.
    view->DrawMenu(frame, run.get());
    // The message text colour.
    int ink = makecol(200, 255, 0);
    auto row_has_ink = [&](int y0) {
        for (int y = y0; y < y0 + 8; y++)
            for (int x = 10; x < 80; x++)
                if (Pixel(x, y) == ink)
                    return true;
        return false;
    };
    EXPECT_TRUE(row_has_ink(10));
    EXPECT_TRUE(row_has_ink(110));
    // Nothing is printed below the last line, so the band at 130 is empty.
    EXPECT_FALSE(row_has_ink(130));
}

TEST_F(ViewTest, InitEmptiesTheLinesAndArmsTheDevilCount)
{
    view->AddMessage("OLD");
    // Zeroed so the test can see Init set it back to 80.
    view->devilcount = 0;
    view->Init(&run->soldiers[0]);
    for (int i = 0; i < MESSAGE_LINES; i++)
        EXPECT_EQ('\0', view->messages[i][0]);
    EXPECT_EQ(80, view->devilcount);
    view->AddMessage("NEW");
    EXPECT_STREQ("NEW", view->messages[0]);
}

TEST_F(ViewTest, MessageLongerThanALineIsCut)
{
    // 150 characters go in; the stored line keeps 99 and none spill into the next line.
    std::string text(150, 'X');
    view->AddMessage(text.c_str());
    EXPECT_EQ(std::string(99, 'X'), std::string(view->messages[0]));
    EXPECT_EQ('\0', view->messages[1][0]);
}

TEST_F(ViewTest, KillLinesOnlyWhenTheViewedSoldierIsInvolved)
{
    run->soldcount = 4;
    // The names contain format directives, so each must come out unchanged in the line, which
    // shows it is copied as text.
    snprintf(run->soldiers[0].name, sizeof(run->soldiers[0].name), "%s", "ME 100%s%d%%n");
    snprintf(run->soldiers[2].name, sizeof(run->soldiers[2].name), "%s", "KILLER");
    snprintf(run->soldiers[3].name, sizeof(run->soldiers[3].name), "%s", "VICTIM%x");

    for (unsigned seed = 1; seed <= 20; seed++)
    {
        view->Init(&run->soldiers[0]);

        // Seeding twice predicts the single rand() the kill line uses: r is the value it will
        // draw.
        srand(seed);
        int r = rand();
        srand(seed);
        // The viewed soldier 0 killed soldier 3, so the line is the victim's name plus one of
        // seven kill texts.
        view->AddKillMessage(0, 3, run.get());
        EXPECT_EQ(std::string("VICTIM%x ") + u_kill[r % 7], view->messages[0]);

        srand(seed);
        r = rand();
        srand(seed);
        // Soldier 2 killed the viewed soldier, so the line is the killer's name plus one of three
        // texts.
        view->AddKillMessage(2, 0, run.get());
        EXPECT_EQ(std::string("KILLER ") + u_killed[r % 3], view->messages[1]);

        // Neither involved: no line and no draw from the generator.
        srand(seed);
        int first = rand();
        srand(seed);
        // Neither argument is the viewed soldier, so the next rand() must still be the first value
        // of the sequence.
        view->AddKillMessage(2, 3, run.get());
        EXPECT_EQ(first, rand());
        EXPECT_EQ('\0', view->messages[2][0]);
    }

    view->Init(&run->soldiers[0]);
    // The line names the other soldier, whichever argument slot the viewed one takes.
    view->AddKillMessage(3, 0, run.get());
    EXPECT_EQ(0, strncmp("VICTIM%x ", view->messages[0], 9));
    view->AddKillMessage(0, 2, run.get());
    EXPECT_EQ(0, strncmp("KILLER ", view->messages[1], 7));
}

TEST_F(ViewTest, KillTextsAsWritten)
{
    // The texts are compared character for character, as stored.
    EXPECT_STREQ("WAS TOO WEEK", u_kill[1]);
    EXPECT_STREQ("IS SMASHED TO PEACES", u_kill[2]);
    EXPECT_STREQ("IS KICKED OFF", u_kill[6]);
    EXPECT_STREQ("DESTROYED YOU, TRY LITTLE BIT MORE", u_killed[2]);
}

TEST_F(ViewTest, FragsLineOnlyForTheViewedSoldier)
{
    run->soldcount = 3;
    run->soldiers[0].frags = 20;
    run->soldiers[1].frags = 10;
    // Soldier 1 is not the viewed soldier, so no line is added.
    view->AddFragsMess(1, run.get());
    EXPECT_EQ('\0', view->messages[0][0]);
    view->AddFragsMess(0, run.get());
    EXPECT_STREQ("YOU HAVE 20 FRAGS", view->messages[0]);
}

TEST_F(ViewTest, BonusLineNamesThePowerUp)
{
    view->AddBonMessage(9);
    view->AddBonMessage(5);
    EXPECT_EQ(std::string("SEBRAL JSI ") + Pparams[9].name, view->messages[0]);
    EXPECT_EQ(std::string("SEBRAL JSI ") + Pparams[5].name, view->messages[1]);
}

TEST_F(ViewTest, EffectIconBlinksInItsLastSixtyTicks)
{
    // From 60 up the icon is always shown. Below that the cases alternate: 59 and 55 hidden, 54
    // and 50 shown, 49 hidden, 4 to 1 shown, and 0 or below hidden.
    struct { int timer; bool shown; } cases[] = {
        {400, true}, {61, true}, {60, true}, {59, false}, {55, false}, {54, true},
        {50, true}, {49, false}, {14, true}, {5, false}, {4, true}, {1, true}, {0, false}, {-3, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.shown, GView::EffectIconVisible(c.timer)) << "timer " << c.timer;

    // Observed on the frame: icon j at (sx - 25 + 10 j, sy + 16).
    for (int j = 0; j < 5; j++)
        b_s_bonus[j] = SolidSprite(3, 3, 0, 0, 50 + 40 * j);
    const int timers[5] = {61, 60, 59, 0, 54};
    const bool shown[5] = {true, true, false, false, true};
    for (int j = 0; j < 5; j++)
        run->soldiers[0].puptimer[j] = timers[j];
    run->soldiers[0].health = 0;   // no bars in the way; icons show on the dead too
    view->camx = 1000;
    view->camy = 700;
    view->DrawCurSold(frame, run.get());
    for (int j = 0; j < 5; j++)
    {
        int expected = shown[j] ? makecol(0, 0, 50 + 40 * j) : 0;
        // Icon j's top-left is (295 + 10 j, 256); the pixel one step inside is read, so timers 59
        // and 0 leave black.
        EXPECT_EQ(expected, Pixel(320 - 25 + 10 * j + 1, 240 + 17)) << "icon " << j;
    }
}

TEST_F(ViewTest, BarsAreDrawnForTheLivingAndTheMarkerAlways)
{
    b_gv[0] = SolidSprite(4, 4, 0, 99, 0);
    GSoldier& s = run->soldiers[0];
    // Character 1 at its own full health and half its armour, so both bar lengths come from that
    // character's maxima.
    s.character = 1;
    s.health = (int)Sparams[1].health;
    s.armour = (int)Sparams[1].armour / 2;
    view->camx = 1000;
    view->camy = 700;
    view->DrawCurSold(frame, run.get());

    int red = makecol(255, 0, 0);
    int blue = makecol(200, 200, 255);
    EXPECT_EQ(makecol(0, 99, 0), Pixel(305, 225));
    EXPECT_EQ(red, Pixel(308, 252));       // full health: 23 pixels, 308..330
    EXPECT_EQ(red, Pixel(330, 252));
    EXPECT_EQ(0, Pixel(331, 252));
    EXPECT_EQ(blue, Pixel(319, 254));      // half armour: 308..319
    EXPECT_EQ(0, Pixel(320, 254));

    clear_to_color(frame, 0);
    s.health = 0;
    s.armour = 0;
    // director is set, yet a dead soldier gets neither bars nor an aiming line, so neither red
    // appears.
    view->director = true;
    view->DrawCurSold(frame, run.get());
    EXPECT_EQ(makecol(0, 99, 0), Pixel(305, 225));
    EXPECT_FALSE(HasColour(red));
    EXPECT_FALSE(HasColour(makecol(250, 0, 0)));
}

TEST_F(ViewTest, AimingLineWithoutAmmunitionIsThreeHundredPixels)
{
    GSoldier& s = run->soldiers[0];
    // Weapon 2 with no ammunition of its kind.
    s.weapon = 2;
    s.angle = 0;
    view->director = true;
    view->camx = 1000;
    view->camy = 700;
    view->DrawCurSold(frame, run.get());
    int red = makecol(250, 0, 0);
    // The line runs from 20 pixels ahead (x 340) to the picture's right edge: 340 + 300 = 640.
    EXPECT_EQ(0, Pixel(339, 240));
    EXPECT_EQ(red, Pixel(340, 240));
    EXPECT_EQ(red, Pixel(640 - 1, 240));

    // Facing up (angle 1.57): the line rises from 20 pixels above the soldier.
    clear_to_color(frame, 0);
    s.angle = 1.57;
    view->DrawCurSold(frame, run.get());
    // Upward means smaller y: 40 pixels above is drawn, while 10 above is within the first 20 and
    // stays empty.
    EXPECT_EQ(red, Pixel(320, 200));
    EXPECT_EQ(0, Pixel(320, 230));
}

TEST_F(ViewTest, AimingLineFromTheMuzzleFlickersWhenReady)
{
    GSoldier& s = run->soldiers[0];
    s.weapon = 2;                      // muzzle straight ahead
    int kind = Zparams[2].shot_kind;
    s.ammo[kind] = 5;
    s.angle = 0;
    view->director = true;
    view->camx = 1000;
    view->camy = 700;
    // With ammunition the line starts at the muzzle, muzzle_fwd pixels ahead of the soldier.
    int x1 = 320 + Zparams[2].muzzle_fwd;

    // Still reloading, so the line is plain red.
    s.reload = 3;
    view->DrawCurSold(frame, run.get());
    EXPECT_EQ(makecol(250, 0, 0), Pixel(x1 + 10, 240));
    EXPECT_EQ(0, Pixel(x1 - 2, 240));

    clear_to_color(frame, 0);
    s.reload = 0;
    // When ready, the colour takes three rand() % 256 values in reverse order (r3 red, r2 green,
    // r1 blue) and makes no fourth draw.
    srand(42);
    int r1 = rand() % 256;
    int r2 = rand() % 256;
    int r3 = rand() % 256;
    int after = rand();
    srand(42);
    view->DrawCurSold(frame, run.get());
    EXPECT_EQ(makecol(r3, r2, r1), Pixel(x1 + 10, 240));
    EXPECT_EQ(after, rand());
}

TEST_F(ViewTest, PercentTruncatesAfterFloatingDivision)
{
    // Value over maximum times 100, truncated: 1/3 → 33 and 700/300 → 233. Negatives give 0, and
    // nothing caps results above 100.
    struct { int value; double maximum; int percent; } cases[] = {
        {199, 200.0, 99}, {200, 200.0, 100}, {1, 3.0, 33}, {0, 100.0, 0},
        {-20, 100.0, 0}, {150, 100.0, 150}, {700, 300.0, 233},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.percent, GView::Percent(c.value, c.maximum)) << c.value << "/" << c.maximum;
}

TEST_F(ViewTest, PanelShowsWeaponPicturesOnlyWithAmmunition)
{
    for (int w = 0; w < 7; w++)
        b_zbraneB[w] = SolidSprite(4, 4, 0, 10 + w, 0);
    for (int i = 1; i < 11; i++)
        b_gv[i] = SolidSprite(4, 4, 0, 0, 100 + i);
    GSoldier& s = run->soldiers[0];
    // Weapon 3 without ammunition of its kind shows neither the weapon picture at x 0 nor b_gv[3 +
    // 4] at x 150; the icons at 290, 405 and 510 are shown regardless.
    s.weapon = 3;
    view->DrawMenu(frame, run.get());
    EXPECT_EQ(0, Pixel(1, 406));
    EXPECT_EQ(0, Pixel(151, 406));
    EXPECT_EQ(makecol(0, 0, 103), Pixel(291, 406));
    EXPECT_EQ(makecol(0, 0, 102), Pixel(406, 406));
    EXPECT_EQ(makecol(0, 0, 101), Pixel(511, 406));
    EXPECT_TRUE(HasColour(makecol(160, 160, 90)));    // the count reads 0

    clear_to_color(frame, 0);
    // With 7 rounds, b_zbraneB[3] (green 13) and b_gv[7] appear.
    s.ammo[Zparams[3].shot_kind] = 7;
    view->DrawMenu(frame, run.get());
    EXPECT_EQ(makecol(0, 13, 0), Pixel(1, 406));
    EXPECT_EQ(makecol(0, 0, 107), Pixel(151, 406));
}

TEST_F(ViewTest, DevilTextFlickersForEightyFramesOnce)
{
    run->soldiers[0].frags = 666;
    // Predicts 80 frames of three draws each: after is the value following those 240.
    srand(5);
    for (int i = 0; i < 240; i++)
        rand();
    int after = rand();
    srand(5);
    for (int frame_no = 0; frame_no < 85; frame_no++)
        view->DrawMenu(frame, run.get());
    EXPECT_EQ(0, view->devilcount);
    EXPECT_EQ(after, rand());
    // A later frame with another frag count finds the 80 frames spent, and devilcount does not
    // rearm.
    run->soldiers[0].frags = 700;
    view->DrawMenu(frame, run.get());
    EXPECT_EQ(0, view->devilcount);
}

class FragTableTest : public ViewTest
{
protected:
    int header, row, footer;

    void SetUp() override
    {
        ViewTest::SetUp();
        // Header 10 high, each row 20 high, footer 10 high, all 200 wide and in distinct colours.
        b_topten[0] = SolidSprite(200, 10, 0, 0, 200);
        b_topten[1] = SolidSprite(200, 20, 0, 60, 0);
        b_topten[2] = SolidSprite(200, 10, 0, 0, 120);
        header = makecol(0, 0, 200);
        row = makecol(0, 60, 0);
        footer = makecol(0, 0, 120);
    }
};

TEST_F(FragTableTest, TwelveSoldiersListTenRows)
{
    run->soldcount = 12;
    for (int i = 0; i < 12; i++)
        run->soldiers[i].frags = 20 - i;
    // Soldiers 1 to 10 hold 19 down to 10 frags and fill the ten rows, leaving soldier 0 with 9
    // out.
    run->soldiers[0].frags = 9;    // eleventh place
    run->soldiers[0].health = 0;
    view->CountFrags(run.get());
    view->fragslide = 0;
    view->DrawFrags(run.get());

    // Ten rows of 20 centred on y 240 give top = 240 - 100 = 140; the header ends at 139, and the
    // footer starts at 340 and is 10 high.
    int top = 240 - 10 * 20 / 2;
    EXPECT_EQ(header, Pixel(320, top - 1));
    for (int j = 0; j < 10; j++)
        EXPECT_EQ(row, Pixel(415, top + j * 20 + 2)) << "row " << j;
    EXPECT_EQ(footer, Pixel(320, top + 200));
    EXPECT_EQ(0, Pixel(320, top + 210));
    EXPECT_FALSE(HasColour(makecol(250, 250, 100)));   // soldier 0 is not listed
    // Listed names use the other text colour; the viewed soldier's colour appears only when that
    // soldier is listed.
    EXPECT_TRUE(HasColour(makecol(250, 100, 100)));
}

TEST_F(FragTableTest, OneSoldierIsCentredOnItsHalfRow)
{
    destroy_bitmap(b_topten[1]);
    // A 21-high row gives top = 240 - 21 / 2 = 230 with integer division, rows 230..250, and a
    // footer from 251.
    b_topten[1] = SolidSprite(200, 21, 0, 60, 0);
    run->soldcount = 1;
    view->CountFrags(run.get());
    view->fragslide = 0;
    view->DrawFrags(run.get());
    int top = 240 - 21 / 2;
    EXPECT_EQ(header, Pixel(320, top - 1));
    EXPECT_EQ(row, Pixel(415, top));
    EXPECT_EQ(row, Pixel(415, top + 20));
    EXPECT_EQ(footer, Pixel(320, top + 21));
    EXPECT_TRUE(HasColour(makecol(250, 250, 100)));
}

TEST_F(FragTableTest, RowsSlideInFromBothSides)
{
    run->soldcount = 2;
    run->soldiers[1].frags = 1;
    view->CountFrags(run.get());
    // Slide 300 with two rows gives top = 240 - 20 = 220. Row 0 moves right, centred on 320 + 300
    // = 620 (520..719); row 1 moves left, centred on 20 (-80..119). The header and footer move
    // apart by half the slide, 150 each way, and the draw then lowers the slide by 30.
    view->fragslide = 300;
    view->DrawFrags(run.get());
    int top = 240 - 20;
    EXPECT_EQ(row, Pixel(560, top + 2));       // even row centred on 620
    EXPECT_EQ(0, Pixel(560, top + 22));
    EXPECT_EQ(row, Pixel(80, top + 22));       // odd row centred on 20
    EXPECT_EQ(header, Pixel(320, top - 1 - 150));
    EXPECT_EQ(footer, Pixel(320, top + 40 + 150));
    EXPECT_EQ(270, view->fragslide);
}

TEST_F(FragTableTest, SlideFallsByThirtyToZeroAndStays)
{
    run->soldcount = 1;
    view->CountFrags(run.get());
    view->fragslide = 900;
    // Each draw takes 30 off (900 - 30 k), reaching 0 on the 30th draw and staying there.
    for (int k = 1; k <= 30; k++)
    {
        view->DrawFrags(run.get());
        EXPECT_EQ(900 - 30 * k, view->fragslide);
    }
    view->DrawFrags(run.get());
    view->DrawFrags(run.get());
    EXPECT_EQ(0, view->fragslide);
}

TEST_F(FragTableTest, NameWithPercentSignsIsPrintedUnchanged)
{
    // Format directives in the name must be printed as plain characters.
    const char* name = "100%s%d%n";
    snprintf(run->soldiers[0].name, sizeof(run->soldiers[0].name), "%s", name);
    run->soldcount = 1;
    view->CountFrags(run.get());
    view->fragslide = 0;
    view->DrawFrags(run.get());

    // The expected text is drawn over the row colour, 10 pixels below the single row's top at 230,
    // and compared over the strip where the name lies.
    BITMAP* expected = create_bitmap_ex(32, 640, 480);
    clear_to_color(expected, row);
    textout_centre_ex(expected, font, name, 320, 240 - 10 + 10, makecol(250, 250, 100), -1);
    for (int y = 240; y < 248; y++)
        for (int x = 270; x < 370; x++)
            ASSERT_EQ(getpixel(expected, x, y), Pixel(x, y)) << x << "," << y;
    destroy_bitmap(expected);
}

}  // namespace
