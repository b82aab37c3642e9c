/*
 * Unit tests for GMap that build its class map, ground and clean-ground bitmaps by hand as Allegro
 * memory bitmaps, call one GMap operation, and check pixels or return values before calling
 * Destroy. Conversion tests paint mask colours and check the class numbers ConvertClassMap leaves
 * behind. Terrain, corpse and free-position tests write class numbers straight into the bitmap.
 * Tests that depend on rand seed it, copy the draws, then reseed so GMap sees the same sequence; a
 * later rand() shows how many draws GMap used. Changed globals (colour depth, palette, rgb_map,
 * b_deads, ini.cleaning, DF_X/DF_Y, working directory) are put back by each test or fixture.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Entry.h"
#include "GMAP.h"
#include "GRUN.h"
#include "Hload_JPG.h"
#include "jpeg_fixture.h"

namespace {

// A map whose class map is a memory bitmap filled with one class.
void MakeMap(GMap& map, int w, int h, int cls)
{
    // Sets the global depth too, so later makecol calls in the test give 32-bit values; the class
    // is written as a raw pixel value, so a class of 3 stores exactly 3.
    set_color_depth(32);
    map.classmap = create_bitmap_ex(32, w, h);
    clear_to_color(map.classmap, cls);
    map.width = w;
    map.height = h;
}

// rectfill includes both corners, so (13, 6, 13, 6) fills a single pixel.
void Fill(GMap& map, int x1, int y1, int x2, int y2, int cls)
{
    rectfill(map.classmap, x1, y1, x2, y2, cls);
}

// One row of the conversion table: a mask colour and the class it must become above and inside the
// bottom band of MAP_BORDER rows.
struct MaskCase
{
    int r, g, b;
    int above;   // class above the border
    int border;  // class in the border
    bool water;  // remembered as water above the border
};

// For example, white becomes 1 above the border and 2 in it, and pure blue becomes 0 and is
// remembered as water above the border but becomes 2 in it. The near colours (10,20,30), (0,0,200)
// and yellow all become 0 and are not water.
const MaskCase mask_cases[] = {
    { 0, 0, 0, 4, 4, false },
    { 255, 0, 0, 3, 3, false },
    { 0, 255, 0, 2, 2, false },
    { 255, 255, 255, 1, 2, false },
    { 0, 0, 255, 0, 2, true },
    { 10, 20, 30, 0, 0, false },
    { 0, 0, 200, 0, 0, false },
    { 255, 255, 0, 0, 0, false },
};
// Also used as the bitmap width, giving one pixel column per case.
const int MASK_CASES = sizeof(mask_cases) / sizeof(mask_cases[0]);

// SetUp sets the depth so that makecol packs each case for the bitmap format under test. TearDown
// returns to 32 because the helpers and other tests assume that depth.
class ColourDepth : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { set_color_depth(GetParam()); }
    void TearDown() override { set_color_depth(32); }
};

// One column per colour; row 0 lies above the border, the last row in it.
TEST_P(ColourDepth, MaskConversionTable)
{
    int depth = GetParam();
    // Rows 0 to 4 lie above the border and rows 5 to h-1 lie in it; the checks read the first and
    // last row of each band.
    const int h = MAP_BORDER + 5;
    GMap map;
    // Created in the parameter's depth so that the conversion reads each pixel format.
    map.classmap = create_bitmap_ex(depth, MASK_CASES, h);
    for (int i = 0; i < MASK_CASES; i++)
    {
        int c = makecol(mask_cases[i].r, mask_cases[i].g, mask_cases[i].b);
        vline(map.classmap, i, 0, h - 1, c);
    }
    map.width = MASK_CASES;
    map.height = h;
    map.ConvertClassMap();

    for (int i = 0; i < MASK_CASES; i++)
    {
        const MaskCase& mc = mask_cases[i];
        SCOPED_TRACE(testing::Message() << "colour " << mc.r << "," << mc.g << "," << mc.b);
        EXPECT_EQ(mc.above, getpixel(map.classmap, i, 0));
        EXPECT_EQ(mc.above, getpixel(map.classmap, i, 4));
        EXPECT_EQ(mc.border, getpixel(map.classmap, i, 5));
        EXPECT_EQ(mc.border, getpixel(map.classmap, i, h - 1));
        // Only the blue case is water, and only above the border; row 5 is never water.
        EXPECT_EQ(mc.water, map.IsWater(i, 4));
        EXPECT_FALSE(map.IsWater(i, 5));
    }
    map.Destroy();
    // The water record must not outlive the bitmaps.
    EXPECT_FALSE(map.IsWater(4, 0));
}

// 8 bits is left out here because makecol there depends on the palette, which has its own test
// below.
INSTANTIATE_TEST_SUITE_P(GMap, ColourDepth, ::testing::Values(15, 16, 24, 32));

// In 8 bits the pure colours are palette entries: the mask's indices are
// compared with what makecol finds for them, through rgb_map when it is set
// and by best fit when it is not.
TEST(GMapConversion, MaskConversionTableIn8Bits)
{
    // The palette and rgb_map are both replaced below, so both are saved and restored at the end.
    PALETTE saved_pal;
    get_palette(saved_pal);
    RGB_MAP* saved_map = rgb_map;
    set_color_depth(8);

    PALETTE pal;
    // A background of dull entries (6-bit components in 20–26, 30–34 and 25–27) that none of the
    // case colours is near.
    for (int i = 0; i < PAL_SIZE; i++)
    {
        pal[i].r = 20 + i % 7;
        pal[i].g = 30 + i % 5;
        pal[i].b = 25 + i % 3;
    }
    pal[0].r = 63;
    pal[0].g = 0;
    pal[0].b = 63;
    // Each case's colour at its own entry; the first few land on the
    // indices that are also class values.
    for (int i = 0; i < MASK_CASES; i++)
    {
        // Cases 0, 1 and 2 go to indices 2, 3 and 4, and case i ≥ 3 goes to 40 + 9i (case 5 at 85,
        // case 7 at 103). Palette components are 6-bit, so 255 >> 2 gives 63.
        int index = i < 3 ? 2 + i : 40 + 9 * i;
        pal[index].r = mask_cases[i].r >> 2;
        pal[index].g = mask_cases[i].g >> 2;
        pal[index].b = mask_cases[i].b >> 2;
    }
    set_palette(pal);
    RGB_MAP table;
    // The lookup table makecol uses when rgb_map points at it.
    create_rgb_table(&table, pal, NULL);

    // The first pass runs with rgb_map NULL, so makecol searches the palette; the second pass uses
    // the table.
    for (RGB_MAP* map_used : { (RGB_MAP*)NULL, &table })
    {
        SCOPED_TRACE(map_used ? "through rgb_map" : "best fit");
        rgb_map = map_used;
        // Rows 0 to 2 lie above the border; the border starts at row 3.
        const int h = MAP_BORDER + 3;
        GMap map;
        map.classmap = create_bitmap_ex(8, MASK_CASES, h);
        for (int i = 0; i < MASK_CASES; i++)
        {
            int c = makecol(mask_cases[i].r, mask_cases[i].g, mask_cases[i].b);
            // Stops the pass if makecol did not find the planted index, since the class checks
            // would then test the wrong colour.
            ASSERT_EQ(i < 3 ? 2 + i : 40 + 9 * i, c) << "palette set-up, case " << i;
            vline(map.classmap, i, 0, h - 1, c);
        }
        map.width = MASK_CASES;
        map.height = h;
        map.ConvertClassMap();
        for (int i = 0; i < MASK_CASES; i++)
        {
            const MaskCase& mc = mask_cases[i];
            SCOPED_TRACE(testing::Message() << "colour " << mc.r << "," << mc.g << "," << mc.b);
            EXPECT_EQ(mc.above, getpixel(map.classmap, i, 0));
            EXPECT_EQ(mc.above, getpixel(map.classmap, i, 2));
            EXPECT_EQ(mc.border, getpixel(map.classmap, i, 3));
            EXPECT_EQ(mc.border, getpixel(map.classmap, i, h - 1));
            // CanMove allows a point when its class is at most the level, so at level 1 only
            // classes 0 and 1 pass.
            EXPECT_EQ(mc.above <= 1, map.CanMove(i, 2, 1));
            EXPECT_EQ(mc.border <= 1, map.CanMove(i, h - 1, 1));
        }
        map.Destroy();
    }

    rgb_map = saved_map;
    set_palette(saved_pal);
    set_color_depth(32);
}

// The height equals MAP_BORDER, so every row is in the border: white and the blue pixel both
// become 2 and nothing is water. Class 2 blocks level 1 and allows level 2.
TEST(GMapConversion, ShortMapIsBorderAllOver)
{
    set_color_depth(32);
    GMap map;
    map.classmap = create_bitmap_ex(32, 4, MAP_BORDER);
    clear_to_color(map.classmap, makecol(255, 255, 255));
    putpixel(map.classmap, 1, 0, makecol(0, 0, 255));
    map.width = 4;
    map.height = MAP_BORDER;
    map.ConvertClassMap();
    EXPECT_EQ(2, getpixel(map.classmap, 0, 0));
    EXPECT_EQ(2, getpixel(map.classmap, 1, 0));
    EXPECT_FALSE(map.IsWater(1, 0));
    EXPECT_FALSE(map.CanMove(0, 0, 1));
    EXPECT_TRUE(map.CanMove(0, 0, 2));
    map.Destroy();
}

// The bitmap is 8x6 but the map claims 16x200. (7,5) is white above the border and becomes 1, so
// level 1 may enter it. Points past the bitmap (x 8, y 6, the far corner) are refused at every
// level from 0 to 4.
TEST(GMapConversion, SmallerMaskClosesUncoveredPoints)
{
    set_color_depth(32);
    GMap map;
    map.classmap = create_bitmap_ex(32, 8, 6);
    clear_to_color(map.classmap, makecol(255, 255, 255));
    map.width = 16;
    map.height = 200;
    map.ConvertClassMap();
    EXPECT_TRUE(map.CanMove(7, 5, 1));
    for (int level = 0; level <= 4; level++)
    {
        EXPECT_FALSE(map.CanMove(8, 5, level));
        EXPECT_FALSE(map.CanMove(7, 6, level));
        EXPECT_FALSE(map.CanMove(15, 199, level));
    }
    map.Destroy();
}

// Only the 8x8 map area is converted. (7,7) reads 2, the white border class, so the border band is
// counted from the map's height; pixels at x 8 or y 8 keep the raw white.
TEST(GMapConversion, LargerMaskConvertedOverGroundOnly)
{
    set_color_depth(32);
    GMap map;
    int white = makecol(255, 255, 255);
    map.classmap = create_bitmap_ex(32, 16, 16);
    clear_to_color(map.classmap, white);
    map.width = 8;
    map.height = 8;
    map.ConvertClassMap();
    EXPECT_EQ(2, getpixel(map.classmap, 7, 7));
    EXPECT_EQ(white, getpixel(map.classmap, 8, 0));
    EXPECT_EQ(white, getpixel(map.classmap, 0, 8));
    map.Destroy();
}

// Class 3 blocks level 2 and admits level 3. Points off the 8x8 map are refused even at level 4.
TEST(GMapTerrain, CanMoveComparesClassWithLevel)
{
    GMap map;
    MakeMap(map, 8, 8, 0);
    putpixel(map.classmap, 1, 1, 3);
    EXPECT_FALSE(map.CanMove(1, 1, 2));
    EXPECT_TRUE(map.CanMove(1, 1, 3));
    EXPECT_TRUE(map.CanMove(0, 0, 0));
    EXPECT_FALSE(map.CanMove(-1, 0, 4));
    EXPECT_FALSE(map.CanMove(0, 8, 4));
    map.Destroy();
}

// The table expects 3 when the whole step is open, 2 with a wall on the x side, 1 with a wall on
// the y side and 0 when both are blocked. With angle 0.785 and distance 5 the walls put the step's
// end at (13,6): 10+5·cos≈13.5 and 10−5·sin≈6.5.
struct WalkCase
{
    const char* name;
    double angle;
    double dist;
    int wall_x1, wall_y1, wall_x2, wall_y2;   // class 4 rectangle, x1 -1 none
    bool start_free;                         // the start point cut out of the wall
    int expected;
    bool draws;                              // one random draw picks the axis
};

// Soldier at (10, 10) on a 40x40 open map.
const WalkCase walk_cases[] = {
    { "dist 0 free", 0.785, 0.0, -1, 0, 0, 0, false, 3, false },
    { "open diagonal", 0.785, 5.0, -1, 0, 0, 0, false, 3, false },
    { "diagonal end blocked", 0.785, 5.0, 13, 6, 13, 6, false, 0, true },
    { "x axis blocked", 0.785, 5.0, 13, 0, 20, 39, false, 2, false },
    { "y axis blocked", 0.785, 5.0, 0, 0, 39, 6, false, 1, false },
    { "both blocked", 0.785, 5.0, 0, 0, 39, 39, true, 0, false },
    { "backwards x blocked", 0.0, -3.0, 8, 10, 8, 10, false, 2, false },
    { "dist 0 on a blocked point", 0.0, 0.0, 10, 10, 10, 10, false, 1, false },
};

TEST(GMapTerrain, CanWalkTable)
{
    for (const WalkCase& wc : walk_cases)
    {
        SCOPED_TRACE(wc.name);
        GMap map;
        MakeMap(map, 40, 40, 0);
        if (wc.wall_x1 >= 0)
            Fill(map, wc.wall_x1, wc.wall_y1, wc.wall_x2, wc.wall_y2, 4);
        if (wc.start_free)
            putpixel(map.classmap, 10, 10, 0);

        // first is the draw CanWalk would make from seed 11. next equals first only if CanWalk
        // drew nothing; when it draws once, an odd draw picks 1 and an even one picks 2.
        srand(11);
        int first = rand();
        srand(11);
        int got = map.CanWalk(10, 10, wc.angle, wc.dist);
        int next = rand();
        if (wc.draws)
        {
            EXPECT_EQ(first % 2 == 1 ? 1 : 2, got);
            EXPECT_NE(first, next);
        }
        else
        {
            EXPECT_EQ(wc.expected, got);
            EXPECT_EQ(first, next);
        }
        map.Destroy();
    }
}

// Only the single corner pixel (13,6) is blocked, so every seed needs the draw. Over seeds 1 to 20
// both parities must occur.
TEST(GMapTerrain, CanWalkCornerPicksBothAxesOverSeeds)
{
    GMap map;
    MakeMap(map, 40, 40, 0);
    putpixel(map.classmap, 13, 6, 4);
    bool seen[4] = { false, false, false, false };
    for (int seed = 1; seed <= 20; seed++)
    {
        srand(seed);
        int r = rand();
        srand(seed);
        int got = map.CanWalk(10, 10, 0.785, 5.0);
        EXPECT_EQ(r % 2 == 1 ? 1 : 2, got);
        seen[got] = true;
    }
    EXPECT_TRUE(seen[1]);
    EXPECT_TRUE(seen[2]);
    map.Destroy();
}

// The wall is one pixel at (10 + blocked, 10), directly on the eastward path. Its class against
// the level decides whether it stops the shot.
struct ShootCase
{
    double dist;
    int blocked;    // x offset of a one-pixel wall east of the start
    int level;
    int wall_class;
    bool expected;
};

// Odd distances below dist are sampled, then the end point.
const ShootCase shoot_cases[] = {
    { 38.0, 2, 2, 4, true },
    { 38.0, 36, 2, 4, true },
    { 38.0, 1, 2, 4, false },
    { 38.0, 37, 2, 4, false },
    { 38.0, 38, 2, 4, false },
    { 38.0, 39, 2, 4, true },
    { 1.0, 1, 2, 4, false },
    { 1.0, 0, 2, 4, true },
    { 0.5, 0, 2, 4, false },
    { 0.5, 1, 2, 4, true },
    { 38.0, 5, 2, 3, false },
    { 38.0, 5, 3, 3, true },
    { 38.0, 5, 3, 4, false },
};

// With dist 38, walls at +1, +37 and +38 stop the shot, while +2, +36 and +39 are missed or lie
// past the end. With dist 1, the end point +1 counts and the start +0 does not. With dist 0.5, the
// end 10.5 lies on pixel 10, so +0 blocks. Class 3 stops level 2 but not level 3.
TEST(GMapTerrain, CanShootSamplesDistances)
{
    for (const ShootCase& sc : shoot_cases)
    {
        SCOPED_TRACE(testing::Message() << "dist " << sc.dist << " wall at +" << sc.blocked
                                        << " level " << sc.level << " class " << sc.wall_class);
        GMap map;
        MakeMap(map, 100, 20, 0);
        putpixel(map.classmap, 10 + sc.blocked, 10, sc.wall_class);
        EXPECT_EQ(sc.expected, map.CanShoot(10, 10, 0.0, sc.dist, sc.level));
        map.Destroy();
    }
}

// The fixture uses a 120x120 open map with a black ground and an identical clean copy. It installs
// a 40x40 red corpse in b_deads at 1*7+3, the slot InsertKilled(…, 1, 3, …) reads.
class GMapCorpses : public ::testing::Test
{
protected:
    GMap map;
    BITMAP* corpse = 0;
    int saved_cleaning = 0;

    void SetUp() override
    {
        MakeMap(map, 120, 120, 0);
        map.ground = create_bitmap_ex(32, 120, 120);
        clear_to_color(map.ground, makecol(0, 0, 0));
        map.cleanground = create_bitmap_ex(32, 120, 120);
        blit(map.ground, map.cleanground, 0, 0, 0, 0, 120, 120);
        map.pupcountdown = 100000;
        corpse = create_bitmap_ex(32, 40, 40);
        clear_to_color(corpse, makecol(200, 0, 0));
        b_deads[1 * 7 + 3] = corpse;
        // The cleaning tests change this global, so it is saved here and restored in TearDown.
        saved_cleaning = ini.cleaning;
    }
    void TearDown() override
    {
        b_deads[1 * 7 + 3] = 0;
        destroy_bitmap(corpse);
        ini.cleaning = saved_cleaning;
        map.Destroy();
    }
};

TEST_F(GMapCorpses, CorpseStampedCentredAndCleared)
{
    // The 40x40 corpse centred on (60,60) covers 40..79, so 42 and 77 are red and 38 and 82 stay
    // black. ClearGround restores the picture from the clean copy and zeroes deadcount.
    map.InsertKilled(60, 60, 1, 3, 0);
    EXPECT_EQ(1, map.deadcount);
    EXPECT_EQ(makecol(200, 0, 0), getpixel(map.ground, 60, 60));
    EXPECT_EQ(makecol(200, 0, 0), getpixel(map.ground, 42, 42));
    EXPECT_EQ(makecol(200, 0, 0), getpixel(map.ground, 77, 77));
    EXPECT_EQ(0, getpixel(map.ground, 38, 60));
    EXPECT_EQ(0, getpixel(map.ground, 82, 60));
    map.ClearGround();
    EXPECT_EQ(0, map.deadcount);
    EXPECT_EQ(0, getpixel(map.ground, 60, 60));
}

// A corpse whose picture points east: a marked block on its right edge.
// Drawn at a heading, the mark points the way the soldier faced (dir 64 is
// north on screen, y growing downwards).
TEST_F(GMapCorpses, CorpseTurnsWithTheSoldiersHeading)
{
    // Pink is the 32-bit mask colour, so only the mark is stamped. At dir 0 the mark lands around
    // (74,60), since 40 + 34 = 74. The compass points are east, north-east, north, west and south
    // of (60,60). Dir 32 is an eighth turn and 256 a full turn back to east.
    int pink = makecol(255, 0, 255);
    int mark = makecol(0, 220, 0);
    BITMAP* pointer = create_bitmap_ex(32, 40, 40);
    clear_to_color(pointer, pink);
    rectfill(pointer, 31, 17, 37, 23, mark);
    b_deads[0 * 7 + 2] = pointer;

    struct Point { int x, y; };
    const Point compass[5] = { { 74, 60 }, { 70, 50 }, { 60, 46 }, { 46, 60 }, { 60, 74 } };
    const struct { int dir; int marked; } cases[] = {
        { 0, 0 }, { 32, 1 }, { 64, 2 }, { 128, 3 }, { 192, 4 }, { 256, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dir " << c.dir);
        clear_to_color(map.ground, makecol(0, 0, 0));
        map.InsertKilled(60, 60, 0, 2, c.dir);
        for (int k = 0; k < 5; k++)
        {
            bool expected = k == c.marked;
            EXPECT_EQ(expected ? mark : 0, getpixel(map.ground, compass[k].x, compass[k].y))
                << "point " << compass[k].x << "," << compass[k].y;
        }
        EXPECT_EQ(0, getpixel(map.ground, 60, 60)) << "the mask colour is not stamped";
    }
    b_deads[0 * 7 + 2] = 0;
    destroy_bitmap(pointer);
}

// Cleaning happens only once deadcount exceeds the setting: three corpses stay, and the fourth
// triggers Move to clear the ground.
TEST_F(GMapCorpses, AutomaticCleaningAfterMoreThanSetting)
{
    GRun run;
    ini.cleaning = 3;
    for (int i = 0; i < 3; i++)
        map.InsertKilled(60, 60, 1, 3, 0);
    map.Move(&run);
    EXPECT_EQ(3, map.deadcount);
    EXPECT_EQ(makecol(200, 0, 0), getpixel(map.ground, 60, 60));

    map.InsertKilled(60, 60, 1, 3, 0);
    map.Move(&run);
    EXPECT_EQ(0, map.deadcount);
    EXPECT_EQ(0, getpixel(map.ground, 60, 60));
}

TEST_F(GMapCorpses, CleaningZeroNeverCleans)
{
    GRun run;
    ini.cleaning = 0;
    for (int i = 0; i < 50; i++)
        map.InsertKilled(60, 60, 1, 3, 0);
    map.Move(&run);
    EXPECT_EQ(50, map.deadcount);
    // InitDone resets the count even though cleaning is off.
    map.InitDone();
    EXPECT_EQ(0, map.deadcount);
}

// Cleaning draws the clean ground as a masked sprite: where the clean copy
// holds the mask colour the ground keeps what was stamped there.
TEST(GMapCorpseCleaning, MaskColourInTheCleanGroundKeepsTheCorpse)
{
    PALETTE saved_pal;
    get_palette(saved_pal);
    PALETTE pal;
    for (int i = 0; i < PAL_SIZE; i++)
        pal[i].r = pal[i].g = pal[i].b = i / 4;
    set_palette(pal);
    RGB_MAP* saved_map = rgb_map;
    rgb_map = NULL;

    for (int depth : { 8, 15, 16, 24, 32 })
    {
        SCOPED_TRACE(testing::Message() << depth << " bits");
        set_color_depth(depth);
        // In 8 bits: plain palette indices, 0 being the mask colour.
        int grey = depth == 8 ? 90 : makecol(90, 90, 90);
        int red = depth == 8 ? 200 : makecol(200, 0, 0);
        int dark = depth == 8 ? 7 : makecol(7, 7, 7);

        GMap map;
        map.classmap = create_bitmap_ex(depth, 120, 120);
        map.width = map.height = 120;
        map.ground = create_bitmap_ex(depth, 120, 120);
        map.cleanground = create_bitmap_ex(depth, 120, 120);
        clear_to_color(map.cleanground, grey);
        // The right half (x from 60) of the clean copy holds the mask colour, and a dark dot sits
        // at (50,60). The 40..79 corpse straddles both halves.
        rectfill(map.cleanground, 60, 0, 119, 119, bitmap_mask_color(map.cleanground));
        putpixel(map.cleanground, 50, 60, dark);
        blit(map.cleanground, map.ground, 0, 0, 0, 0, 120, 120);

        BITMAP* corpse = create_bitmap_ex(depth, 40, 40);
        clear_to_color(corpse, red);
        b_deads[2 * 7 + 6] = corpse;
        map.InsertKilled(60, 60, 2, 6, 0);
        ASSERT_EQ(red, getpixel(map.ground, 50, 60));
        ASSERT_EQ(red, getpixel(map.ground, 70, 60));

        map.ClearGround();
        EXPECT_EQ(0, map.deadcount);
        // Left of x 60 the clean copy overwrites the corpse. Right of it the red stays. (100,100),
        // outside the corpse, keeps the mask colour copied in by the first blit.
        EXPECT_EQ(dark, getpixel(map.ground, 50, 60)) << "restored from the clean copy";
        EXPECT_EQ(grey, getpixel(map.ground, 45, 45));
        EXPECT_EQ(red, getpixel(map.ground, 70, 60)) << "under the mask colour";
        EXPECT_EQ(red, getpixel(map.ground, 60, 79));
        EXPECT_EQ(bitmap_mask_color(map.ground), getpixel(map.ground, 100, 100));

        b_deads[2 * 7 + 6] = 0;
        destroy_bitmap(corpse);
        map.Destroy();
    }
    rgb_map = saved_map;
    set_palette(saved_pal);
    set_color_depth(32);
}

// The loop mirrors the draws GetFreePos is expected to make: x = rand()%200−80 and y =
// rand()%150−80, repeated until the point is on the map and below the class-2 rows 0–40. The final
// rand() check shows that no draw follows a success.
TEST(GMapFreePos, DrawsUntilWalkable)
{
    GMap map;
    MakeMap(map, 200, 150, 0);
    Fill(map, 0, 0, 199, 40, 2);
    srand(21);
    int ex, ey;
    do
    {
        ex = rand() % 200 - 80;
        ey = rand() % 150 - 80;
    } while (ex < 0 || ey <= 40);
    int next = rand();

    srand(21);
    int x, y;
    map.GetFreePos(&x, &y);
    EXPECT_EQ(ex, x);
    EXPECT_EQ(ey, y);
    EXPECT_EQ(next, rand());
    map.Destroy();
}

// A map of class 4 everywhere ends the draw loop with an unwalkable point, and FindFreePos reports
// failure. The draw range here is x 0..39 and y 0..19, so (100,5) is never reached and (30,19) at
// its far corner is found.
TEST(GMapFreePos, BlockedMapEndsAndFindsLonePoint)
{
    GMap map;
    MakeMap(map, 120, 100, 4);
    int x = -1, y = -1;
    map.GetFreePos(&x, &y);
    EXPECT_FALSE(map.CanMove(x, y, 1));
    EXPECT_FALSE(map.FindFreePos(&x, &y));

    // A free point outside the drawn range does not count.
    putpixel(map.classmap, 100, 5, 0);
    EXPECT_FALSE(map.FindFreePos(&x, &y));

    putpixel(map.classmap, 30, 19, 1);
    map.GetFreePos(&x, &y);
    EXPECT_EQ(30, x);
    EXPECT_EQ(19, y);
    map.Destroy();
}

// With width 80, rand()%80−80 is always negative, so no draw lands on the map. GetFreePos must
// still return.
TEST(GMapFreePos, NarrowMapHasNoFreePos)
{
    GMap map;
    MakeMap(map, 80, 300, 0);
    int x, y;
    EXPECT_FALSE(map.FindFreePos(&x, &y));
    map.GetFreePos(&x, &y);
    map.Destroy();
}

// The view is set to the 8x8 output size. Map point (20,20) shows at (4,4), the output's centre.
// ground_mode 1 shows the raw class map instead of the ground.
TEST(GMapDraw, ShowsGroundOrClassMapAroundCamera)
{
    set_color_depth(32);
    int saved_x = DF_X, saved_y = DF_Y;
    DF_X = 8;
    DF_Y = 8;
    GMap map;
    MakeMap(map, 32, 32, 0);
    putpixel(map.classmap, 20, 20, 3);
    map.ground = create_bitmap_ex(32, 32, 32);
    clear_to_color(map.ground, makecol(0, 0, 0));
    putpixel(map.ground, 20, 20, makecol(9, 9, 9));
    BITMAP* out = create_bitmap_ex(32, 8, 8);

    map.Draw(out, 20, 20);
    EXPECT_EQ(makecol(9, 9, 9), getpixel(out, 4, 4));
    map.ground_mode = 1;
    map.Draw(out, 20, 20);
    EXPECT_EQ(3, getpixel(out, 4, 4));

    destroy_bitmap(out);
    map.Destroy();
    DF_X = saved_x;
    DF_Y = saved_y;
}

// Writes a one-colour 24-bit PCX mask and returns whether save_pcx succeeded.
bool WriteMask(const char* name, int w, int h, int r, int g, int b)
{
    BITMAP* mask = create_bitmap_ex(24, w, h);
    clear_to_color(mask, makecol24(r, g, b));
    PALETTE pal;
    get_palette(pal);
    bool ok = save_pcx(name, mask, pal) == 0;
    destroy_bitmap(mask);
    return ok;
}

// Each test runs in a fresh mkdtemp directory with a maps subdirectory, where LoadMap finds
// mapN.jpg and mapNb.pcx. TearDown returns to the old directory and removes the scratch one.
class GMapLoad : public ::testing::Test
{
protected:
    char dir[64];
    char oldcwd[1024];

    void SetUp() override
    {
        set_color_depth(32);
        register_bitmap_file_type("JPG", load_jpg, NULL);
        snprintf(dir, sizeof(dir), "/tmp/gmaptestXXXXXX");
        ASSERT_TRUE(mkdtemp(dir) != NULL);
        ASSERT_TRUE(getcwd(oldcwd, sizeof(oldcwd)) != NULL);
        ASSERT_EQ(0, chdir(dir));
        ASSERT_EQ(0, mkdir("maps", 0700));
    }
    void TearDown() override
    {
        ASSERT_EQ(0, chdir(oldcwd));
        std::string cmd = std::string("rm -rf ") + dir;
        ASSERT_EQ(0, system(cmd.c_str()));
    }
};

// The blue mask becomes water class 0 above the border and 2 on the bottom row. The corpse count
// survives the load, no music is loaded, and the clean ground starts equal to the ground.
TEST_F(GMapLoad, LoadsPictureAndConvertsMask)
{
    ASSERT_TRUE(setup::write_jpeg("maps/map1.jpg", 160, 200, 3, setup::solid(160, 200, { 100, 100, 100 })));
    ASSERT_TRUE(WriteMask("maps/map1b.pcx", 160, 200, 0, 0, 255));
    GMap map;
    map.deadcount = 7;
    ASSERT_TRUE(map.LoadMap(1, 1));
    EXPECT_EQ(160, map.width);
    EXPECT_EQ(200, map.height);
    EXPECT_EQ(7, map.deadcount);
    EXPECT_TRUE(map.cleanground != NULL);
    EXPECT_TRUE(map.mapmusic == NULL);
    EXPECT_EQ(0, getpixel(map.classmap, 10, 10));
    EXPECT_EQ(2, getpixel(map.classmap, 10, 199));
    EXPECT_TRUE(map.IsWater(10, 10));
    EXPECT_FALSE(map.IsWater(10, 199));
    EXPECT_EQ(getpixel(map.ground, 5, 5), getpixel(map.cleanground, 5, 5));
    map.Destroy();
    EXPECT_TRUE(map.ground == NULL && map.classmap == NULL && map.cleanground == NULL);
}

// Loading with 2 as the second argument gives a darker ground than 1, and the clean copy is
// darkened the same way.
TEST_F(GMapLoad, NightDarkensGroundAndCleanCopy)
{
    ASSERT_TRUE(setup::write_jpeg("maps/map2.jpg", 100, 100, 3, setup::solid(100, 100, { 100, 100, 100 })));
    ASSERT_TRUE(WriteMask("maps/map2b.pcx", 100, 100, 255, 255, 255));
    GMap day, night;
    ASSERT_TRUE(day.LoadMap(2, 1));
    ASSERT_TRUE(night.LoadMap(2, 2));
    int d = getr(getpixel(day.ground, 3, 3));
    int n = getr(getpixel(night.ground, 3, 3));
    EXPECT_LT(n, d);
    EXPECT_EQ(getpixel(night.ground, 3, 3), getpixel(night.cleanground, 3, 3));
    day.Destroy();
    night.Destroy();
}

// Loading fails with no files and with the picture alone. An all-black mask becomes class 4
// everywhere, so the map has no free point and is refused.
TEST_F(GMapLoad, RefusesMissingFilesAndMapWithoutFreePoint)
{
    GMap map;
    EXPECT_FALSE(map.LoadMap(3, 1));
    ASSERT_TRUE(setup::write_jpeg("maps/map3.jpg", 100, 100, 3, setup::solid(100, 100, { 100, 100, 100 })));
    EXPECT_FALSE(map.LoadMap(3, 1));
    ASSERT_TRUE(WriteMask("maps/map3b.pcx", 100, 100, 0, 0, 0));
    EXPECT_FALSE(map.LoadMap(3, 1));
    map.Destroy();
}

}  // namespace
