/*
 * Draws whole frames through GView and checks single pixels of the result: how the world is
 * layered, how the half-size buffer is enlarged onto the full picture, how the frag table slides
 * in after each death, where the viewed soldier's marks land when the camera is clamped, and how
 * the panel's numbers and icons are placed. FrameTest points hscreen and the DF_X/DF_Y picture
 * size at its own bitmaps, and TearDown restores the saved globals. The tests fill the global
 * sprite arrays with solid-colour blocks, so a pixel's colour names the layer that wrote it.
 * UpdateCamera runs before each Draw, DrawAA or DrawCurSold call.
 */
#include <gtest/gtest.h>

#include <allegro.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>

#include "Entry.h"
#include "GRUN.h"
#include "GVIEW.h"
#include "HScreen.h"
#include "bitmap_fixture.h"
#include "params.h"

namespace {

using setup::FreeArray;
using setup::Solid;

// A font twice the size of the library's own, so that numbers printed in it
// cannot be mistaken for numbers printed in the default font.
FONT* DoubleSizeFont()
{
    // Cells are 16 pixels wide for 8-pixel default glyphs, so every glyph comes out twice as wide
    // and twice as high; the panel test asserts a height of 16 and a width of 32 for "10".
    const int first = ' ', last = '~';
    const int cell = 16;
    int count = last - first + 1;
    // The sheet is 8-bit and holds one row of 95 cells, each followed by a one-pixel gap. Colour
    // 255 fills the gaps, so they stand apart from glyph pixels drawn in colours 0 and 1.
    BITMAP* sheet = create_bitmap_ex(8, 1 + count * (cell + 1), cell + 2);
    BITMAP* glyph = create_bitmap_ex(8, 8, 8);
    clear_to_color(sheet, 255);
    for (int c = first; c <= last; c++)
    {
        char text[2] = {(char)c, 0};
        clear_to_color(glyph, 0);
        // Ink 1 on a cleared 0 with a transparent background keeps every glyph pixel distinct from
        // the 255 gaps.
        textout_ex(glyph, font, text, 0, 0, 1, -1);
        // Cell i starts at x = 1 + 17 i, y = 1; for example '0' (index 16) lands at x = 273.
        stretch_blit(glyph, sheet, 0, 0, 8, 8, 1 + (c - first) * (cell + 1), 1, cell, cell);
    }
    // Both work bitmaps are freed once the font is built; the caller owns the returned font and
    // destroys it.
    FONT* f = grab_font_from_bitmap(sheet);
    destroy_bitmap(glyph);
    destroy_bitmap(sheet);
    return f;
}

// One frame of the view on a map exactly the size of the picture, so the
// camera point is the picture's centre; every sprite a solid block.
class FrameTest : public ::testing::Test
{
protected:
    // Owns the GRun; view points into it and is valid only while run holds it.
    std::unique_ptr<GRun> run;
    GView* view;
    BITMAP* frame;          // the drawing bitmap, 640x480
    BITMAP* half;           // the half-size buffer, 320x240
    // Globals that SetUp changes, put back in TearDown so later tests see the screen setup they
    // had before.
    BITMAP* saved_actual;
    BITMAP* saved_aabuf;
    bool saved_antialias;
    int saved_depth, saved_w, saved_h;
    int saved_dfx, saved_dfy;
    int saved_resolution;

public:
    // Public so that LayerSample can hold pointers to these members from outside the class, where
    // protected members could not be named.
    int ground, leader, body, shot, marker, health;

protected:

    void SetUp() override
    {
        // Set before the makecol calls below, so the layer colours are packed for 32-bit bitmaps
        // and compare equal to getpixel results on frame and half.
        set_color_depth(32);
        frame = Solid(640, 480, 0);
        half = Solid(320, 240, 0);
        saved_actual = hscreen.actual;
        saved_aabuf = hscreen.aaBuf;
        saved_antialias = hscreen.antiAlias;
        saved_depth = hscreen.depth;
        saved_w = hscreen.modeWidth;
        saved_h = hscreen.modeHeight;
        saved_dfx = DF_X;
        saved_dfy = DF_Y;
        saved_resolution = ini.resolution;
        // The view draws to hscreen.actual and, at half size, to hscreen.aaBuf; pointing both here
        // lets the tests read back what was drawn.
        hscreen.actual = frame;
        hscreen.aaBuf = half;
        hscreen.depth = 32;
        hscreen.modeWidth = 640;
        hscreen.modeHeight = 480;

        ground = makecol(60, 60, 60);
        leader = makecol(0, 0, 250);
        body = makecol(0, 250, 0);
        shot = makecol(0, 200, 200);
        marker = makecol(120, 0, 200);
        health = makecol(255, 0, 0);

        run.reset(new GRun());
        view = &run->view;
        // One soldier takes part and it is the viewed one; full health means the health bar is
        // drawn at full width.
        run->soldcount = 1;
        run->cursold = 0;
        GSoldier& s = run->soldiers[0];
        s.character = 0;
        s.health = (int)Sparams[0].health;
        s.armour = 0;
        s.dir = 0;
        s.angle = 0;
        memset(s.ammo, 0, sizeof(s.ammo));
        memset(s.puptimer, 0, sizeof(s.puptimer));
        snprintf(s.name, sizeof(s.name), "%s", "ME");
        view->Init(&s);
    }

    void TearDown() override
    {
        // hscreen is restored before frame and half are destroyed, so it never points at a freed
        // bitmap.
        run->map.Destroy();
        FreeArray(b_gv, 11);
        FreeArray(b_topten, 3);
        FreeArray(b_bestsold, 4);
        FreeArray(b_solds, 3);
        FreeArray(b_strel, 10);
        FreeArray(b_s_bonus, 5);
        FreeArray(b_zbraneB, 7);
        hscreen.actual = saved_actual;
        hscreen.aaBuf = saved_aabuf;
        hscreen.antiAlias = saved_antialias;
        hscreen.depth = saved_depth;
        hscreen.modeWidth = saved_w;
        hscreen.modeHeight = saved_h;
        DF_X = saved_dfx;
        DF_Y = saved_dfy;
        ini.resolution = saved_resolution;
        destroy_bitmap(half);
        destroy_bitmap(frame);
    }

    // A map of w x h grey ground, soldier 0 at its centre.
    void MakeMap(int w, int h)
    {
        // The tests call this once per loop pass, so the previous map is destroyed before new
        // ground is assigned.
        run->map.Destroy();
        run->map.ground = Solid(w, h, ground);
        run->map.width = w;
        run->map.height = h;
        // Integer halves: for 640x480 the soldier stands at (320, 240), the camera point for that
        // map size.
        run->soldiers[0].x = w / 2;
        run->soldiers[0].y = h / 2;
    }

    // Nested blocks centred on soldier 0: the leader marker 60 wide, the body
    // 40, a bullet 30, the viewed soldier's marker 10 at (-15, -15).
    void MakeLayers()
    {
        // All four leader frames get the same block, so the colour is the same whichever frame the
        // cycle has reached.
        for (int f = 0; f < 4; f++)
            b_bestsold[f] = Solid(60, 60, leader);
        // Indexed by the character's body entry, which picks the sprite the soldier is drawn with.
        b_solds[Sparams[0].body] = Solid(40, 40, body);
        b_strel[0] = Solid(30, 30, shot);
        b_gv[0] = Solid(10, 10, marker);
        // A projectile placed on the soldier supplies the shot layer between the body and the
        // marks.
        GStrela& p = run->map.strely[0];
        p.active = true;
        p.kind = 0;
        p.dir = 0;
        p.angle = 0;
        p.x = (int)run->soldiers[0].x;
        p.y = (int)run->soldiers[0].y;
    }
};

// One pixel to probe: its offset from the soldier's place in the picture, and the fixture field
// holding the colour expected there.
struct LayerSample
{
    const char* what;
    int dx, dy;           // from the soldier's place in the picture
    int FrameTest::*colour;
};

// Each offset hits only the layers down to the expected one. For example, -28 lies inside the
// 60-wide leader block (±30) but outside the 40-wide body (±20), and -18 lies inside the body but
// outside the 30-wide shot. (-14, -14) falls in the marker spanning -15..-6, and (0, 12) is on the
// health-bar row, which lies within the shot.
const LayerSample layer_samples[] = {
    {"ground away from everything", -100, -100, &FrameTest::ground},
    {"leader marker over the ground", -28, 0, &FrameTest::leader},
    {"soldier over the leader marker", -18, 0, &FrameTest::body},
    {"projectile over the soldier", -14, 0, &FrameTest::shot},
    {"marker of the viewed soldier over the projectile", -14, -14, &FrameTest::marker},
    {"health bar over the projectile", 0, 12, &FrameTest::health},
};

TEST_F(FrameTest, WorldIsLayeredGroundLeaderSoldiersProjectilesMarks)
{
    // Full size draws straight onto frame; half size fills the 320x240 buffer through DrawAA.
    struct Size { bool halfsize; int w, h; };
    const Size sizes[] = {{false, 640, 480}, {true, 320, 240}};
    for (const Size& z : sizes)
    {
        SCOPED_TRACE(z.halfsize ? "half size" : "full size");
        MakeMap(z.w, z.h);
        MakeLayers();
        int frags_icon = makecol(250, 120, 0);
        // b_gv[3] is the panel icon at (290, 405). It is read from frame even at half size,
        // because the panel goes on the full picture.
        b_gv[3] = Solid(6, 6, frags_icon);
        // A picture the size of the map keeps the camera on the soldier at the centre.
        DF_X = z.w;
        DF_Y = z.h;
        view->UpdateCamera(run.get());
        BITMAP* world = z.halfsize ? half : frame;
        if (z.halfsize)
            view->DrawAA(run.get(), false, false);
        else
            view->Draw(frame, run.get(), false, false);
        for (const LayerSample& s : layer_samples)
            EXPECT_EQ(this->*s.colour, getpixel(world, z.w / 2 + s.dx, z.h / 2 + s.dy)) << s.what;
        EXPECT_EQ(frags_icon, getpixel(frame, 292, 407)) << "panel over the world";
        // Freed on each pass because the next pass makes new blocks in the same slots.
        FreeArray(b_bestsold, 4);
        FreeArray(b_solds, 3);
        FreeArray(b_strel, 10);
        FreeArray(b_gv, 11);
    }
}

TEST_F(FrameTest, HalfSizeEnlargesTheWorldThenDrawsTheHudAtFullSize)
{
    // The filtered and plain enlargements are expected to give the same values at these pixels,
    // all of which sit inside or on the corner of flat blocks.
    for (bool filter : {false, true})
    {
        SCOPED_TRACE(filter ? "anti-alias on" : "anti-alias off");
        hscreen.antiAlias = filter;
        clear_to_color(frame, 0);
        MakeMap(320, 240);
        MakeLayers();
        int frags_icon = makecol(250, 120, 0);
        b_gv[3] = Solid(6, 6, frags_icon);
        // Calling Init again clears the message left by the previous pass, so only "HUD" is
        // printed.
        view->Init(&run->soldiers[0]);
        view->AddMessage("HUD");
        DF_X = 320;
        DF_Y = 240;
        view->UpdateCamera(run.get());
        view->DrawAA(run.get(), false, false);

        // The marks went into the buffer and came out twice as large.
        EXPECT_EQ(marker, getpixel(frame, 2 * (160 - 15), 2 * (120 - 15)));
        // The marker's far corner: buffer (154, 114) doubles to (308, 228).
        EXPECT_EQ(marker, getpixel(frame, 2 * (160 - 6), 2 * (120 - 6)));
        EXPECT_EQ(ground, getpixel(frame, 2 * 10, 2 * 10));

        // Panel and messages on top of the enlarged world, in the 640x480 layout.
        EXPECT_EQ(frags_icon, getpixel(frame, 290, 405));
        // The 6x6 icon covers 290..295 x 405..410, so (295, 410) is its last pixel and (296, 411)
        // is already world.
        EXPECT_EQ(frags_icon, getpixel(frame, 295, 410));
        EXPECT_EQ(ground, getpixel(frame, 296, 411));
        // The message text colour. The top line starts near (10, 10), and "HUD" at full size must
        // ink more than ten pixels of this box.
        int ink = makecol(200, 255, 0);
        int inked = 0;
        for (int y = 10; y < 18; y++)
            for (int x = 10; x < 34; x++)
                inked += getpixel(frame, x, y) == ink;
        EXPECT_GT(inked, 10);
        FreeArray(b_bestsold, 4);
        FreeArray(b_solds, 3);
        FreeArray(b_strel, 10);
        FreeArray(b_gv, 11);
    }
}

TEST_F(FrameTest, FragTableSlidesInAgainAfterEachDeath)
{
    MakeMap(640, 480);
    // Header and footer share one colour and the row has another, so row_shown reacts only to the
    // row.
    b_topten[0] = Solid(200, 10, makecol(0, 0, 90));
    b_topten[1] = Solid(200, 20, makecol(0, 90, 0));
    b_topten[2] = Solid(200, 10, makecol(0, 0, 90));
    int row = makecol(0, 90, 0);
    GSoldier& s = run->soldiers[0];
    DF_X = 640;
    DF_Y = 480;
    // The one row, once it stands still: 220..419 x 230..249.
    auto row_shown = [&] { return getpixel(frame, 230, 235) == row; };
    auto draw = [&] {
        view->UpdateCamera(run.get());
        view->Draw(frame, run.get(), false, false);
    };

    // While the soldier lives, each draw resets the slide to 900, which keeps the table off the
    // picture.
    view->fragslide = 0;
    draw();
    EXPECT_EQ(900, view->fragslide) << "alive";
    EXPECT_FALSE(row_shown());

    for (int life = 1; life <= 2; life++)
    {
        SCOPED_TRACE("death " + std::to_string(life));
        // The first draw after death lowers the slide by 30 (900 → 870); draws 2 to 30 bring it to
        // 0, where it stays.
        s.health = 0;
        draw();
        EXPECT_EQ(870, view->fragslide);
        EXPECT_FALSE(row_shown()) << "the table starts outside the picture";
        for (int k = 2; k <= 30; k++)
            draw();
        EXPECT_EQ(0, view->fragslide);
        draw();
        EXPECT_EQ(0, view->fragslide);
        EXPECT_TRUE(row_shown());

        // Rising again resets the slide, so the next death slides the table in from the start.
        s.health = 10;
        draw();
        EXPECT_EQ(900, view->fragslide) << "risen";
        EXPECT_FALSE(row_shown());
    }
}

struct CameraOffsetCase
{
    const char* what;
    int dfx, dfy;
    int mapw, maph;
    double x, y;    // soldier 0
    int sx, sy;     // where it lands in the picture
};

// Worked example: in the second case camx = 2000 - 320 = 1680, so sx = 1980 - 1680 + 320 = 620; y
// 1450.9 truncates to 1450 and camy = 1260, giving sy = 1450 - 1260 + 240 = 430. In the last case
// the camera clamps to 1000 - 640 = 360, so sx = 900 - 360 + 640 = 1180.
const CameraOffsetCase camera_offset_cases[] = {
    {"near the top-left corner", 640, 480, 2000, 1500, 100.7, 50.2, 100, 50},
    {"near the bottom-right corner", 640, 480, 2000, 1500, 1980.0, 1450.9, 620, 430},
    {"half size near the bottom-left", 320, 240, 2000, 1500, 40.9, 1480.0, 40, 220},
    {"zoom picture larger than the map", 1280, 960, 1000, 800, 900.0, 100.0, 1180, 260},
};

TEST_F(FrameTest, MarksFollowTheSoldierAwayFromTheCameraPoint)
{
    int icon = makecol(0, 70, 250);
    // Only the marker and the first power-up icon get sprites; a timer of 100 lies above the
    // blinking range, so the icon is shown.
    b_gv[0] = Solid(4, 4, marker);
    b_s_bonus[0] = Solid(3, 3, icon);
    GSoldier& s = run->soldiers[0];
    s.puptimer[0] = 100;
    for (const CameraOffsetCase& c : camera_offset_cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh picture per case, because its size follows DF_X and DF_Y.
        BITMAP* picture = Solid(c.dfx, c.dfy, 0);
        DF_X = c.dfx;
        DF_Y = c.dfy;
        run->map.width = c.mapw;
        run->map.height = c.maph;
        s.x = c.x;
        s.y = c.y;
        view->UpdateCamera(run.get());
        view->DrawCurSold(picture, run.get());

        // The 4x4 marker's top-left corner sits exactly at (sx - 15, sy - 15), so the pixels left
        // of it and above it are empty.
        EXPECT_EQ(marker, getpixel(picture, c.sx - 15, c.sy - 15));
        EXPECT_EQ(0, getpixel(picture, c.sx - 16, c.sy - 15));
        EXPECT_EQ(0, getpixel(picture, c.sx - 15, c.sy - 16));
        // The full health bar spans sx - 12 to sx + 10 on row sy + 12.
        EXPECT_EQ(0, getpixel(picture, c.sx - 13, c.sy + 12));
        EXPECT_EQ(health, getpixel(picture, c.sx - 12, c.sy + 12));
        EXPECT_EQ(health, getpixel(picture, c.sx + 10, c.sy + 12));
        // The first effect icon's top-left corner is at (sx - 25, sy + 16).
        EXPECT_EQ(icon, getpixel(picture, c.sx - 25, c.sy + 16));
        EXPECT_EQ(0, getpixel(picture, c.sx - 26, c.sy + 16));
        destroy_bitmap(picture);
    }
}

struct PanelCase
{
    const char* what;
    int character;
    int weapon;
    int kind, ammo;          // ammunition held of one kind
    int frags, armour, health;
    // What the panel should print: the ammunition held of the kind the weapon fires, and armour
    // and health as truncated percentages, shown as 0 when below zero.
    int shown_ammo, shown_armour, shown_health;
};

// Weapons 3, 5 and 6 fire kinds 4, 7 and 8: the count is of the kind, not the weapon.
const PanelCase panel_cases[] = {
    {"full health, some armour", 0, 3, 4, 37, 12, 199, 100, 37, 99, 100},
    {"strong character", 2, 5, 7, 5, 70, 400, 150, 5, 100, 50},
    {"ammunition of another kind only", 1, 6, 6, 80, 0, 3, 1, 0, 1, 0},
    {"dead", 0, 0, 0, 150, 3, 0, 0, 150, 0, 0},
    {"below zero", 1, 1, 1, 9, 45, -5, -20, 9, 0, 0},
};

TEST_F(FrameTest, PanelNumbersCentredOnTheirColumnsInTheHudFont)
{
    // Its digits differ from the default font's, so a number drawn in the default font cannot pass
    // the pixel comparison.
    FONT* hud = DoubleSizeFont();
    ASSERT_NE(nullptr, hud);
    ASSERT_EQ(16, text_height(hud));
    ASSERT_EQ(32, text_length(hud, "10"));
    // A two-entry font datafile with the HUD font in both entries, ended by DAT_END. It is zeroed
    // first so unused fields are null.
    DATAFILE data[3];
    memset(data, 0, sizeof(data));
    data[0].dat = hud;
    data[0].type = DAT_FONT;
    data[1].dat = hud;
    data[1].type = DAT_FONT;
    data[2].type = DAT_END;
    DATAFILE* saved_fonts = fonts;
    // The panel takes its font from the global fonts table; saved_fonts puts the previous table
    // back at the end.
    fonts = data;
    BITMAP* expected = Solid(640, 480, 0);
    // DrawMenu is handed this bitmap, yet it must stay black because the panel goes on
    // hscreen.actual, which is frame.
    BITMAP* elsewhere = Solid(640, 480, 0);

    for (const PanelCase& c : panel_cases)
    {
        SCOPED_TRACE(c.what);
        GSoldier& s = run->soldiers[0];
        s.character = c.character;
        s.weapon = c.weapon;
        memset(s.ammo, 0, sizeof(s.ammo));
        s.ammo[c.kind] = c.ammo;
        s.frags = c.frags;
        s.armour = c.armour;
        s.health = c.health;
        clear_to_color(frame, 0);
        view->DrawMenu(elsewhere, run.get());

        clear_to_color(expected, 0);
        // Column centres and colours of the four numbers at y = 427. The full-frame comparison
        // below requires exactly these placements and nothing else drawn on frame.
        struct { int value, x, r, g, b; } numbers[] = {
            {c.shown_ammo, 250, 160, 160, 90},
            {c.frags, 375, 255, 6, 6},
            {c.shown_armour, 484, 166, 166, 90},
            {c.shown_health, 595, 166, 166, 90},
        };
        for (auto& n : numbers)
            textout_centre_ex(expected, hud, std::to_string(n.value).c_str(), n.x, 427,
                              makecol(n.r, n.g, n.b), -1);
        int wrong = 0, first_x = -1, first_y = -1;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                if (getpixel(frame, x, y) != getpixel(expected, x, y) && wrong++ == 0)
                {
                    first_x = x;
                    first_y = y;
                }
        EXPECT_EQ(0, wrong) << "first at " << first_x << "," << first_y;
    }
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            ASSERT_EQ(0, getpixel(elsewhere, x, y)) << "the panel belongs on the drawing bitmap";

    fonts = saved_fonts;
    destroy_bitmap(elsewhere);
    destroy_bitmap(expected);
    destroy_font(hud);
}

TEST_F(FrameTest, PanelIconsSitWithTheirCornersOnTheirColumns)
{
    // The expected top-left column of each icon at y = 405; b_gv[4 + 4] is the slot paired with
    // weapon 4, the weapon chosen below.
    struct { BITMAP** slot; int x; } icons[] = {
        {&b_zbraneB[4], 0}, {&b_gv[4 + 4], 150}, {&b_gv[3], 290}, {&b_gv[2], 405}, {&b_gv[1], 510},
    };
    for (int i = 0; i < 5; i++)
        *icons[i].slot = Solid(6, 6, makecol(40 * (i + 1), 0, 30));
    GSoldier& s = run->soldiers[0];
    s.weapon = 4;
    // One round of the kind weapon 4 fires, so the weapon pictures are shown.
    s.ammo[Zparams[4].shot_kind] = 1;
    view->DrawMenu(frame, run.get());
    for (int i = 0; i < 5; i++)
    {
        int colour = makecol(40 * (i + 1), 0, 30);
        int x = icons[i].x;
        SCOPED_TRACE("icon at " + std::to_string(x));
        // The 6x6 block's top-left and bottom-right pixels, plus the pixels just beyond them, pin
        // the icon's position exactly.
        EXPECT_EQ(colour, getpixel(frame, x, 405));
        EXPECT_EQ(colour, getpixel(frame, x + 5, 410));
        EXPECT_NE(colour, getpixel(frame, x, 404));
        EXPECT_NE(colour, getpixel(frame, x + 5, 411));
        // At column 0 there is no pixel to the left to check.
        if (x > 0) {
            EXPECT_NE(colour, getpixel(frame, x - 1, 405));
        }
    }
}

}  // namespace
