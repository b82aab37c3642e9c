/*
 * Checks the match controller GRun against its expected behaviour: how slots are filled from
 * rand(), the nickname table, how keys and mouse map to a soldier's ten controls, zoom frame
 * sizes, loading and darkening of picture sets, and counting maps on disk. Many of these paths
 * read or write globals such as the rand() seed, key, mouse_x, mouse_b, ini, errch, screen and the
 * b_* picture arrays. The fixtures set those globals up and restore them afterwards. replay_slots
 * repeats the draw order that PrepareSoldiers is expected to use, and check_slots compares the
 * soldiers against that replay. SpriteSets writes real picture files into a fresh temporary
 * directory before each load test.
 */
#include "GRUN.h"
#include "Entry.h"
#include "GFONT.h"
#include "HFader.h"
#include "HGFX.h"
#include "params.h"
#include "datafile_fixture.h"
#include "library_setup.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// In the replay a position is rand() % 128 - 80, redrawn while negative, so every accepted
// coordinate lies in 0..47.
const int MAP_SIZE = 128;   // GetFreePos needs more than 80 pixels each way

using setup::captured_messages;

// A match controller on the heap with an open 128x128 map of class 0.
struct RunFixture
{
    std::unique_ptr<GRun> run;
    // The colour depth is set before the class map is created. The map's width and height are then
    // set to match the bitmap.
    RunFixture()
    {
        set_color_depth(32);
        run.reset(new GRun());
        run->map.classmap = create_bitmap_ex(32, MAP_SIZE, MAP_SIZE);
        clear_to_color(run->map.classmap, 0);
        run->map.width = MAP_SIZE;
        run->map.height = MAP_SIZE;
    }
    ~RunFixture()
    {
        // Only the class map is released here; the GRun itself is freed afterwards by the
        // unique_ptr.
        run->map.Destroy();
    }
};

// What one slot of a match set-up is expected to draw.
struct ExpectedSlot
{
    // Stays -1 for slot 0, because the player's character is never drawn; check_slots skips it.
    int character;
    int weapon;
    int x, y;
    // -99 means no level was drawn for this slot, so check_slots does not compare it.
    int ailevel;
    // Row index into ai_names; stays -1 for slot 0, which keeps the player's name.
    int namerow;
};

// Replays the draws of the slot loop: character, weapon, heading, free
// position (all of the fixture map is open), level, nickname.
std::vector<ExpectedSlot> replay_slots(unsigned seed, int levelmin, int levelmax, bool playerlevel)
{
    // The caller must reseed with the same value before running the code under test, so both see
    // the same sequence.
    srand(seed);
    std::vector<ExpectedSlot> slots;
    // Marks rows already given out in this match, so the redraw loop below repeats the
    // no-duplicate rule.
    bool taken[AI_NAME_ROWS] = {};
    for (int j = 0; j < MAX_SOLDIERS; j++) {
        ExpectedSlot e = { -1, 0, 0, 0, -99, -1 };
        // Slot 0 is the player, whose character is set beforehand, so it consumes no draw.
        if (j > 0)
            e.character = rand() % 3;
        e.weapon = rand() % 7;
        // The heading is drawn and thrown away here so that later draws stay aligned; it is never
        // checked.
        rand();   // heading
        // For example, rand() % 128 == 50 gives -30 and is drawn again, while 100 gives 20 and is
        // kept.
        do {
            e.x = rand() % MAP_SIZE - 80;
            e.y = rand() % MAP_SIZE - 80;
        } while (e.x < 0 || e.y < 0);
        // The player's slot draws a level only in the demo (playerlevel). With levelmin 1 and
        // levelmax 2 the draw is 1 + rand() % 2, giving 1 or 2.
        if (j > 0 || playerlevel)
            e.ailevel = levelmin + rand() % (levelmax - levelmin + 1);
        if (j > 0) {
            int k;
            do {
                // Redraws until it hits a free row, so the number of rand() calls depends on the
                // collisions.
                k = rand() % 299;
            } while (taken[k]);
            taken[k] = true;
            e.namerow = k;
        }
        slots.push_back(e);
    }
    return slots;
}

void check_slots(GRun& run, const std::vector<ExpectedSlot>& expected)
{
    for (int j = 0; j < MAX_SOLDIERS; j++) {
        const GSoldier& s = run.soldiers[j];
        const ExpectedSlot& e = expected[j];
        SCOPED_TRACE("slot " + std::to_string(j));
        if (j > 0) {
            EXPECT_EQ(e.character, s.character);
            EXPECT_STREQ(ai_names[e.namerow], s.name);
        }
        EXPECT_EQ(e.weapon, s.weapon);
        // Positions are compared after truncation to int, since the replay only produces whole
        // numbers.
        EXPECT_EQ(e.x, (int)s.x);
        EXPECT_EQ(e.y, (int)s.y);
        EXPECT_EQ(j, s.index);
        // Every slot, the player's included, is expected to leave set-up with a turn amount of 10.
        EXPECT_EQ(10, s.turnamount);
        if (e.ailevel != -99) {
            EXPECT_EQ(e.ailevel, s.ailevel);
        }
    }
}

TEST(GRunNicknames, RowsAreUpperCaseUniqueAndEndWithThreeEmpty)
{
    std::set<std::string> seen;
    // The first 296 rows must be real names: 3 to 14 characters, using only capitals, space, dot
    // and hyphen, and no name twice.
    for (int k = 0; k < 296; k++) {
        std::string name = ai_names[k];
        SCOPED_TRACE(name);
        EXPECT_GE(name.size(), 3u);
        EXPECT_LE(name.size(), 14u);
        EXPECT_EQ(std::string::npos, name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ .-"));
        EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
        // Each row must be zero from the end of its name through byte 39.
        for (int c = name.size(); c < 40; c++)
            EXPECT_EQ('\0', ai_names[k][c]);
    }
    // The rows from 296 up to AI_NAME_ROWS must be empty strings.
    for (int k = 296; k < AI_NAME_ROWS; k++)
        EXPECT_STREQ("", ai_names[k]);
}

TEST(GRunPrepare, SlotDrawsFollowTheFixedOrder)
{
    struct Case { unsigned seed; int levelmin, levelmax; };
    const Case cases[] = {
        { 1, 0, 3 },
        { 77, 2, 2 },    // a one-level range still draws for each soldier
        { 4242, 1, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        RunFixture f;
        GRun& run = *f.run;
        // These player values are set in advance, so that the checks after the call show
        // PrepareSoldiers left slot 0's character, name and level alone.
        run.soldiers[0].character = 2;
        snprintf(run.soldiers[0].name, sizeof(run.soldiers[0].name), "%s", "PLAYER");
        run.soldiers[0].ailevel = -1;
        std::vector<ExpectedSlot> expected = replay_slots(c.seed, c.levelmin, c.levelmax, false);
        // The value that follows the replayed draws. If PrepareSoldiers makes exactly the same
        // number of draws, its next rand() returns the same value.
        int after = rand();

        srand(c.seed);
        run.PrepareSoldiers(c.levelmin, c.levelmax, false);
        EXPECT_EQ(after, rand()) << "a different number of draws";

        check_slots(run, expected);
        EXPECT_EQ(2, run.soldiers[0].character);
        EXPECT_STREQ("PLAYER", run.soldiers[0].name);
        EXPECT_EQ(-1, run.soldiers[0].ailevel);
    }
}

TEST(GRunPrepare, NoNicknameRowTwiceInAMatch)
{
    RunFixture f;
    GRun& run = *f.run;
    // One run is reused for 200 seeds, so each call must also overwrite the previous match's
    // names.
    for (unsigned seed = 1; seed <= 200; seed++) {
        srand(seed);
        run.PrepareSoldiers(0, 3, false);
        // Holds row pointers rather than text. A failed insert means two soldiers got the same
        // row.
        std::set<const char*> rows;
        for (int j = 1; j < MAX_SOLDIERS; j++) {
            // equal text means equal row, except for the three empty rows
            if (run.soldiers[j].name[0] == '\0')
                continue;
            std::string name = run.soldiers[j].name;
            // Finds a name's row by searching the table for equal text.
            for (int k = 0; k < AI_NAME_ROWS; k++)
                if (name == ai_names[k]) {
                    EXPECT_TRUE(rows.insert(ai_names[k]).second) << "seed " << seed << ": " << name;
                }
        }
    }
}

TEST(GRunPrepare, DemoDrawsLevelForPlayerThenCount)
{
    for (unsigned seed : { 5u, 123u, 9001u }) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RunFixture f;
        GRun& run = *f.run;
        // Set before InitDemo, to show that it is still true after the demo set-up.
        run.killme = true;
        std::vector<ExpectedSlot> expected = replay_slots(seed, 0, 3, true);
        // The soldier count is drawn after all the slots, giving a value from 10 to 19.
        int count = rand() % 10 + 10;

        srand(seed);
        run.InitDemo();

        // The player's level is still drawn (the replay counts that draw), but the result is
        // expected to be 3.
        expected[0].ailevel = 3;
        check_slots(run, expected);
        EXPECT_EQ(count, run.soldcount);
        EXPECT_TRUE(run.killme);
        for (int j = 1; j < MAX_SOLDIERS; j++) {
            EXPECT_GE(run.soldiers[j].ailevel, 0);
            EXPECT_LE(run.soldiers[j].ailevel, 3);
        }
        int powerups = 0;
        // Counts the occupied power-up slots; the demo is expected to place exactly three.
        for (int i = 0; i < MAX_POWERUPS; i++)
            powerups += run.map.powerups[i] != NULL;
        EXPECT_EQ(3, powerups);
    }
}

TEST(GRunPrepare, InitSingleCountsPlayerAsHuman)
{
    RunFixture f;
    // A non-human level is set first, so the test can see InitSingle mark the player as human
    // (-1).
    f.run->soldiers[0].ailevel = 3;
    f.run->InitSingle(11);
    EXPECT_EQ(11, f.run->soldcount);
    EXPECT_EQ(-1, f.run->soldiers[0].ailevel);
}

// Holds the given keys and mouse state for one SetCurPlCtrl call.
class PlayerControls : public ::testing::Test
{
protected:
    // Saves the global control scheme, then clears the key table and mouse buttons. mouse_x 320 is
    // the neutral point from which the mouse scheme measures turning.
    void SetUp() override
    {
        saved_controls = ini.controls;
        memset((void*)key, 0, KEY_MAX);
        mouse_b = 0;
        mouse_x = 320;
    }
    void TearDown() override
    {
        // Restores the scheme and clears the input globals, so later tests start with no keys
        // held.
        ini.controls = saved_controls;
        memset((void*)key, 0, KEY_MAX);
        mouse_b = 0;
    }
    // The value of ini.controls before the test, restored in TearDown.
    int saved_controls;
};

struct ControlCase
{
    const char* what;
    int scheme;
    std::vector<int> keys;
    int mousex;
    int mouseb;
    bool autorun;
    // forward backward turnleft turnright strafeleft straferight running firing nextweapon respawn
    const char* controls;
    int turnamount;
};

// Packs the ten flags into a string of '0' and '1' in ControlCase order. For example, forward plus
// turnleft gives "1010000000".
std::string controls_of(const GSoldier& s)
{
    const bool c[10] = { s.forward, s.backward, s.turnleft, s.turnright, s.strafeleft,
                         s.straferight, s.running, s.firing, s.nextweapon, s.respawn };
    std::string out;
    for (bool b : c)
        out += b ? '1' : '0';
    return out;
}

TEST_F(PlayerControls, BothSchemesMapInputsToTheTenControls)
{
    // Scheme 0 is keyboard-only and always turns by 10. In scheme 1 the turn amount is the
    // distance of mouse_x from 320: 360 gives 40 to the right, 295 gives 25 to the left. mouse_b 7
    // sets firing, nextweapon and respawn.
    const ControlCase cases[] = {
        { "keyboard arrows", 0, { KEY_UP, KEY_LEFT }, 320, 0, false, "1010000000", 10 },
        { "keyboard pad", 0, { KEY_2_PAD, KEY_6_PAD }, 320, 0, false, "0101000000", 10 },
        { "keyboard strafe", 0, { KEY_J, KEY_S }, 320, 0, false, "0000110000", 10 },
        { "keyboard run fire next respawn", 0, { KEY_RSHIFT, KEY_LCONTROL, KEY_X, KEY_SPACE }, 320, 0, false, "0000001111", 10 },
        { "keyboard autorun", 0, {}, 320, 0, true, "0000001000", 10 },
        { "keyboard ignores the mouse", 0, { KEY_W, KEY_D }, 500, 7, false, "0000000000", 10 },
        { "mouse still", 1, {}, 320, 0, false, "0000000000", 0 },
        { "mouse 40 right", 1, {}, 360, 0, false, "0001000000", 40 },
        { "mouse 25 left", 1, {}, 295, 0, false, "0010000000", 25 },
        { "mouse scheme WSAD", 1, { KEY_W, KEY_A }, 320, 0, false, "1000100000", 0 },
        { "mouse scheme S is backward", 1, { KEY_S, KEY_D }, 320, 0, false, "0100010000", 0 },
        { "mouse scheme arrows strafe", 1, { KEY_LEFT, KEY_6_PAD }, 320, 0, false, "0000110000", 0 },
        { "mouse buttons", 1, {}, 320, 7, false, "0000000111", 0 },
        { "mouse scheme Q E next", 1, { KEY_Q }, 320, 0, false, "0000000010", 0 },
        { "mouse scheme shift", 1, { KEY_LSHIFT }, 320, 0, false, "0000001000", 0 },
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture f;
        GRun& run = *f.run;
        ini.controls = c.scheme;
        memset((void*)key, 0, KEY_MAX);
        for (int k : c.keys)
            key[k] = 1;
        mouse_x = c.mousex;
        mouse_b = c.mouseb;
        run.autorun = c.autorun;
        // 99 is a value neither scheme produces, so the check shows whether SetCurPlCtrl wrote the
        // turn amount.
        run.soldiers[0].turnamount = 99;

        run.SetCurPlCtrl();

        EXPECT_EQ(c.controls, controls_of(run.soldiers[0]));
        EXPECT_EQ(c.turnamount, run.soldiers[0].turnamount);
    }
}

TEST_F(PlayerControls, OtherSchemeLeavesControlsAsTheyWere)
{
    RunFixture f;
    GSoldier& s = f.run->soldiers[0];
    // Presets forward, turnleft, straferight and firing, which is "1010010100".
    s.SetKeys(true, false, true, false, false, true, false, true, false, false);
    s.turnamount = 7;
    // Scheme 2 is neither of the two mapped schemes. With a key held and the mouse moved, the
    // flags and the turn amount must still stay as preset.
    ini.controls = 2;
    key[KEY_DOWN] = 1;
    mouse_x = 400;
    f.run->SetCurPlCtrl();
    EXPECT_EQ("1010010100", controls_of(s));
    EXPECT_EQ(7, s.turnamount);
}

TEST(GRunZoom, FrameCountAndSizesForBothResolutions)
{
    int w[ZOOM_MAX_FRAMES], h[ZOOM_MAX_FRAMES];
    struct Case { int endwidth, frames, lastw, lasth; };
    const Case cases[] = { { 640, 32, 660, 495 }, { 320, 48, 340, 255 } };
    for (const Case& c : cases) {
        // Frames run from 1280x960 down and keep 4:3 throughout. For an end width of 640 there are
        // 32 frames ending at 660x495; for 320 there are 48 ending at 340x255.
        int n = GRun::ZoomSizes(c.endwidth, w, h, ZOOM_MAX_FRAMES);
        ASSERT_EQ(c.frames, n);
        EXPECT_EQ(1280, w[0]);
        EXPECT_EQ(960, h[0]);
        EXPECT_EQ(c.lastw, w[n - 1]);
        EXPECT_EQ(c.lasth, h[n - 1]);
        for (int i = 0; i < n; i++)
            EXPECT_EQ(w[i] * 3, h[i] * 4);
    }
}

TEST(GRunZoom, NoZoomWithoutDayEffects)
{
    RunFixture f;
    // With day effects off, StartEffect must leave the global DF_X and DF_Y at 640x480.
    f.run->dayeffects = false;
    DF_X = 640;
    DF_Y = 480;
    f.run->StartEffect();
    EXPECT_EQ(640, DF_X);
    EXPECT_EQ(480, DF_Y);
}

// Every case runs in its own working directory holding the pictures it writes.
class SpriteSets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remembers the old working directory and moves into a new temporary one, so every
        // relative gfx/, sfx/ and maps/ path resolves inside it.
        ASSERT_NE(nullptr, getcwd(oldcwd, sizeof(oldcwd)));
        char tmpl[] = "/tmp/grun_sprites_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        dir = tmpl;
        ASSERT_EQ(0, chdir(dir.c_str()));
        set_color_depth(32);
        // Total conversion makes loaded pictures take the current 32-bit depth, so their pixels
        // compare directly with picture's pixels.
        set_color_conversion(COLORCONV_TOTAL);
        // The global screen is replaced with a small bitmap for the test and restored in TearDown.
        saved_screen = screen;
        screen = create_bitmap(16, 16);
        picture = create_bitmap_ex(32, 4, 4);
        // The whole picture is one colour except a magenta corner at (0, 0). The checks read (1,
        // 1), so they never compare the magenta pixel.
        clear_to_color(picture, makecol32(200, 120, 60));
        putpixel(picture, 0, 0, makecol32(255, 0, 255));
        run.reset(new GRun());
        errch[0] = '\0';
    }
    void TearDown() override
    {
        // Destroy runs before the reset, releasing the global picture sets that later tests check
        // for null.
        run->Destroy();
        run.reset();
        destroy_bitmap(picture);
        destroy_bitmap(screen);
        screen = saved_screen;
        ASSERT_EQ(0, chdir(oldcwd));
        // Removes the temporary directory after returning to the old one; the path is quoted for
        // the shell.
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(0, system(cmd.c_str()));
    }

    void write(const std::string& name)
    {
        std::string path = name;
        // Creates each parent directory in turn. For example, "gfx/pup/PUP1.BMP" makes "gfx" and
        // then "gfx/pup"; mkdir failing on an existing directory is ignored.
        for (size_t p = path.find('/'); p != std::string::npos; p = path.find('/', p + 1))
            mkdir(path.substr(0, p).c_str(), 0755);
        // save_bitmap picks the file format from the extension.
        ASSERT_EQ(0, save_bitmap(name.c_str(), picture, NULL)) << name;
    }

    // Creates an empty file, with its parent directories made the same way as in write.
    void touch(const std::string& name)
    {
        for (size_t p = name.find('/'); p != std::string::npos; p = name.find('/', p + 1))
            mkdir(name.substr(0, p).c_str(), 0755);
        FILE* f = fopen(name.c_str(), "wb");
        ASSERT_NE(nullptr, f) << name;
        fclose(f);
    }

    void write_set(const char* pattern, int count, int first)
    {
        for (int j = 0; j < count; j++) {
            char name[80];
            // For example, "gfx/anim/sr%.2d.bmp" with first 0 and count 8 writes sr00.bmp to
            // sr07.bmp.
            snprintf(name, sizeof(name), pattern, first + j);
            write(name);
        }
    }

    // Writes every picture that the run sets load. A non-empty skip names one file to remove
    // afterwards, to test a missing picture.
    void write_run_sets(const char* skip = "")
    {
        write_set("gfx/sold/sold%d.bmp", 3, 1);
        write_set("gfx/anim/sr%.2d.bmp", 8, 0);
        write_set("gfx/anim/s%d.bmp", 8, 0);
        write_set("gfx/anim/awoda%d.bmp", 3, 1);
        write_set("gfx/shoots/GSTRELA%d.BMP", 10, 1);
        write_set("gfx/shoots/GKOUR%d.BMP", 1, 1);
        write_set("gfx/anim/akrev%d.bmp", 5, 1);
        write_set("gfx/anim/astit%d.bmp", 5, 1);
        write_set("gfx/pup/PUP%d.BMP", 13, 1);
        write_set("gfx/gun/GZBRANB%d.BMP", 7, 1);
        write_set("gfx/pup/BON_%d.BMP", 5, 1);
        write_set("gfx/gun/FIRE%d.BMP", 3, 0);
        write_set("gfx/shoots/FIRE%d.BMP", 2, 0);
        // One weapon picture per frame listed in Zparams, named by weapon number (from 1) followed
        // by frame number.
        for (int w = 0; w < WEAPON_COUNT; w++)
            for (int f = 0; f < Zparams[w].frames; f++)
                write("gfx/gun/GZBRAN" + std::to_string(w + 1) + std::to_string(f) + ".BMP");
        // Seven corpse pictures for each of the three characters, DEAD11 to DEAD37.
        for (int c = 1; c <= 3; c++)
            for (int k = 1; k <= 7; k++)
                write("gfx/deads/DEAD" + std::to_string(c) + std::to_string(k) + ".BMP");
        if (*skip) {
            ASSERT_EQ(0, remove(skip));
        }
    }

    // Writes the extra sets that only the start-up load reads: view pictures, masks, fog, big
    // soldiers and each font glyph path in Fparams.
    void write_startup_sets()
    {
        write_set("gfx/view/V%d.bmp", 11, 1);
        write_set("gfx/view/TOPTEN%d.BMP", 3, 1);
        write_set("gfx/view/BSOLD%d.BMP", 4, 1);
        write_set("gfx/lights/LMASK%d.BMP", 4, 0);
        write_set("gfx/gun/FMASK%d.BMP", 3, 0);
        write_set("gfx/shoots/SMASK%d.BMP", 6, 0);
        write_set("gfx/fog/KOUR%dM.BMP", 8, 1);
        write_set("gfx/sold/sold%dm.bmp", 3, 1);
        for (int i = 0; i < FONT_GLYPHS; i++)
            write(Fparams[i].path);
    }

    // The colour of (1, 1) as day pictures have it, or darkened once.
    int day_pixel() { return getpixel(picture, 1, 1); }
    // Darkens a copy once with hfade_sprite, so picture itself stays in its day colours.
    int night_pixel()
    {
        BITMAP* copy = create_bitmap_ex(32, 4, 4);
        blit(picture, copy, 0, 0, 0, 0, 4, 4);
        hfade_sprite(copy);
        int p = getpixel(copy, 1, 1);
        destroy_bitmap(copy);
        return p;
    }

    char oldcwd[1024];
    std::string dir;
    BITMAP* saved_screen;
    BITMAP* picture;
    std::unique_ptr<GRun> run;
};

TEST_F(SpriteSets, MissingMiddlePictureStopsTheSet)
{
    write_set("gfx/pup/PUP%d.BMP", 13, 1);
    // PUP5 is element 4 because numbering starts at 1. Loading must stop there with the first four
    // loaded and the rest null.
    ASSERT_EQ(0, remove("gfx/pup/PUP5.BMP"));
    BITMAP* set[13] = {};
    bool ok = true;
    std::string out = captured_messages([&] { ok = run->LoadBitmaps(set, 13, 1, "gfx/pup/PUP%d.BMP"); });
    EXPECT_FALSE(ok);
    EXPECT_NE(std::string::npos, out.find("Chybi gfx/pup/PUP5.BMP"));
    EXPECT_STREQ("gfx/pup/PUP5.BMP", errch);
    for (int j = 0; j < 4; j++)
        EXPECT_NE(nullptr, set[j]) << j;
    for (int j = 4; j < 13; j++)
        EXPECT_EQ(nullptr, set[j]) << j;
    // DestroyBitmaps sets every entry to null, and a second call on the cleared array is run as
    // well.
    run->DestroyBitmaps(set, 13);
    for (int j = 0; j < 13; j++)
        EXPECT_EQ(nullptr, set[j]);
    run->DestroyBitmaps(set, 13);
}

TEST_F(SpriteSets, MasksLoadAsEightBitMaps)
{
    write_set("gfx/lights/LMASK%d.BMP", 4, 0);
    BITMAP* set[4] = {};
    EXPECT_TRUE(run->LoadMasksBitmaps(set, 4, 0, "gfx/lights/LMASK%d.BMP"));
    for (int j = 0; j < 4; j++) {
        ASSERT_NE(nullptr, set[j]);
        EXPECT_EQ(8, bitmap_color_depth(set[j]));
    }
    run->DestroyBitmaps(set, 4);
    // A count of zero is expected to succeed without reading any file.
    EXPECT_TRUE(run->LoadBitmaps(set, 0, 1, "nothing%d.bmp"));
}

TEST_F(SpriteSets, DayNightSwitchDarkensOnceAndReloadsForDay)
{
    write_run_sets();
    // State 1 loads the day pictures undarkened.
    ASSERT_TRUE(run->UpdateGFX(1));
    EXPECT_EQ(1, run->gfxstate);
    EXPECT_EQ(day_pixel(), getpixel(b_solds[0], 1, 1));
    EXPECT_NE(nullptr, b_zbrane[6 * 6]);
    EXPECT_EQ(nullptr, b_zbrane[6 * 6 + 1]);
    EXPECT_NE(nullptr, b_deads[20]);

    // State 2 darkens soldiers, corpses, weapons and power-ups once, but shots, b_stit and the
    // flames keep their day colour.
    ASSERT_TRUE(run->UpdateGFX(2));
    EXPECT_EQ(2, run->gfxstate);
    ASSERT_NE(day_pixel(), night_pixel());
    EXPECT_EQ(night_pixel(), getpixel(b_solds[0], 1, 1));
    EXPECT_EQ(night_pixel(), getpixel(b_deads[20], 1, 1));
    EXPECT_EQ(night_pixel(), getpixel(b_zbrane[0], 1, 1));
    EXPECT_EQ(night_pixel(), getpixel(b_powerups[12], 1, 1));
    EXPECT_EQ(day_pixel(), getpixel(b_strel[0], 1, 1));
    EXPECT_EQ(day_pixel(), getpixel(b_stit[0], 1, 1));
    EXPECT_EQ(day_pixel(), getpixel(b_plamen[1], 1, 1));

    BITMAP* before = b_solds[0];
    // Asking for the current state again must keep the same bitmaps and must not darken them a
    // second time.
    ASSERT_TRUE(run->UpdateGFX(2));
    EXPECT_EQ(before, b_solds[0]);
    EXPECT_EQ(night_pixel(), getpixel(b_solds[0], 1, 1));

    // Going back to day reloads from disk, which restores the undarkened pixel.
    ASSERT_TRUE(run->UpdateGFX(1));
    EXPECT_EQ(1, run->gfxstate);
    EXPECT_EQ(day_pixel(), getpixel(b_solds[0], 1, 1));
    EXPECT_EQ(day_pixel(), getpixel(b_deads[20], 1, 1));
}

TEST_F(SpriteSets, NightFromNothingLoadsThenDarkens)
{
    write_run_sets();
    // Starting from nothing, night first loads the sets and then darkens them; b_zbraneB stays in
    // day colours.
    ASSERT_TRUE(run->UpdateGFX(2));
    EXPECT_EQ(2, run->gfxstate);
    EXPECT_EQ(night_pixel(), getpixel(b_s_run[7], 1, 1));
    EXPECT_EQ(day_pixel(), getpixel(b_zbraneB[6], 1, 1));
}

TEST_F(SpriteSets, MissingCorpseKeepsEarlierSetsAndResetsState)
{
    // DEAD23 is corpse index (2 - 1) * 7 + (3 - 1) = 9, so entries 7 and 8 load and entries from 9
    // on stay null.
    write_run_sets("gfx/deads/DEAD23.BMP");
    bool ok = true;
    std::string out = captured_messages([&] { ok = run->UpdateGFX(2); });
    EXPECT_FALSE(ok);
    // On failure the state drops to 0, the sets loaded earlier stay in day colours, and errch
    // holds the missing path.
    EXPECT_EQ(0, run->gfxstate);
    EXPECT_NE(std::string::npos, out.find("Chybi gfx/deads/DEAD23.BMP"));
    EXPECT_STREQ("gfx/deads/DEAD23.BMP", errch);
    EXPECT_NE(nullptr, b_solds[0]);
    EXPECT_NE(nullptr, b_zbrane[6 * 6]);
    EXPECT_NE(nullptr, b_deads[7]);
    EXPECT_NE(nullptr, b_deads[8]);
    EXPECT_EQ(nullptr, b_deads[9]);
    EXPECT_EQ(nullptr, b_deads[14]);
    EXPECT_EQ(day_pixel(), getpixel(b_solds[0], 1, 1));

    write("gfx/deads/DEAD23.BMP");
    ASSERT_TRUE(run->UpdateGFX(2));
    EXPECT_EQ(night_pixel(), getpixel(b_solds[0], 1, 1));

    // Clears every run set and the state; the second call is run on the already empty sets.
    run->DestroyRunBitmaps();
    EXPECT_EQ(0, run->gfxstate);
    EXPECT_EQ(nullptr, b_solds[0]);
    EXPECT_EQ(nullptr, b_deads[20]);
    run->DestroyRunBitmaps();
}

TEST_F(SpriteSets, StartUpLoadStopsAtMissingPauseWithSetsUndarkened)
{
    write_run_sets();
    write_startup_sets();
    // Night is asked for, so the run sets end up darkened, while the start-up sets (big soldiers,
    // masks) are expected to stay in day colours.
    run->daynight = 2;
    bool ok = true;
    std::string out = captured_messages([&] { ok = run->LoadGFX(); });
    EXPECT_FALSE(ok);
    EXPECT_NE(std::string::npos, out.find("Chybi soubor : gfx/other/pause.bmp"));
    EXPECT_STREQ("gfx/other/pause.bmp", errch);
    EXPECT_EQ(2, run->gfxstate);
    EXPECT_EQ(night_pixel(), getpixel(b_solds[0], 1, 1));
    ASSERT_NE(nullptr, b_solds_big[2]);
    EXPECT_EQ(day_pixel(), getpixel(b_solds_big[2], 1, 1));
    ASSERT_NE(nullptr, b_strely_mask[5]);
    EXPECT_EQ(day_pixel(), getpixel(b_strely_mask[5], 1, 1));
    EXPECT_NE(nullptr, b_kour_mask[7]);
    EXPECT_NE(nullptr, b_gv[10]);
    EXPECT_NE(nullptr, my_font[FONT_GLYPHS - 1]);

    // Destroy must release both the run sets and the start-up sets and reset the state.
    run->Destroy();
    EXPECT_EQ(nullptr, b_solds_big[2]);
    EXPECT_EQ(nullptr, b_lights_mask[0]);
    EXPECT_EQ(nullptr, b_gv[10]);
    EXPECT_EQ(nullptr, my_font[0]);
    EXPECT_EQ(0, run->gfxstate);
}

TEST_F(SpriteSets, StartUpLoadWantsTheFontDatafile)
{
    write_run_sets();
    write_startup_sets();
    // With pause.bmp present the load gets further, and next stops at the missing font datafile.
    write("gfx/other/pause.bmp");
    run->daynight = 1;
    bool ok = true;
    std::string out = captured_messages([&] { ok = run->LoadGFX(); });
    EXPECT_FALSE(ok);
    EXPECT_NE(std::string::npos, out.find("chybi fonts.dat"));
    EXPECT_STREQ("gfx/view/fonts.dat", errch);
    EXPECT_NE(nullptr, b_pause);
}

// A fonts.dat that is damaged or does not hold two fonts in front stops the
// start-up as a missing one does, after a message naming the file.
TEST_F(SpriteSets, StartUpLoadRefusesAFontDatafileWithoutTwoFonts)
{
    // Each case writes a datafile and may then damage it. Every case must give both the "Chybny"
    // and the "chybi" message and leave fonts null.
    struct FontsCase
    {
        const char* what;
        std::vector<DatObject> objects;
        void (*damage)(const char* path);
    };
    // Two fonts with the first one replaced by a sample, so the count is right but the first type
    // is wrong.
    std::vector<DatObject> sample_first = FontObjects(2);
    sample_first[0] = SampleObjects(1)[0];
    const FontsCase cases[] = {
        { "cut to half", FontObjects(2), CutToHalf },
        { "a size turned", FontObjects(2), FlipFirstObjectSize },
        { "one font", FontObjects(1), NULL },
        { "nothing in it", {}, NULL },
        { "a sample first", sample_first, NULL },
    };
    write_run_sets();
    write_startup_sets();
    write("gfx/other/pause.bmp");
    run->daynight = 1;
    for (const FontsCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteDatafile("gfx/view/fonts.dat", c.objects);
        if (c.damage)
            c.damage("gfx/view/fonts.dat");
        errch[0] = '\0';
        bool ok = true;
        std::string out = captured_messages([&] { ok = run->LoadGFX(); });
        EXPECT_FALSE(ok);
        EXPECT_NE(std::string::npos, out.find("Chybny soubor gfx/view/fonts.dat")) << out;
        EXPECT_NE(std::string::npos, out.find("chybi fonts.dat")) << out;
        EXPECT_STREQ("gfx/view/fonts.dat", errch);
        EXPECT_EQ(nullptr, fonts);
    }
    WriteDatafile("gfx/view/fonts.dat", FontObjects(2));
    int saved_sound = ini.sound;
    // Sound off, so this successful load does not also need sfx/shoots.dat.
    ini.sound = 0;
    bool ok = false;
    captured_messages([&] { ok = run->LoadGFX(); });
    ini.sound = saved_sound;
    EXPECT_TRUE(ok);
    ASSERT_NE(nullptr, fonts);
    EXPECT_EQ(DAT_FONT, fonts[1].type);
}

// With no voice left for the shot samples the start-up load fails with that
// cause named, not with a file said to be missing.
TEST_F(SpriteSets, StartUpLoadNamesNoVoiceLeftAsTheCause)
{
    write_run_sets();
    write_startup_sets();
    write("gfx/other/pause.bmp");
    WriteDatafile("gfx/view/fonts.dat", FontObjects(2));
    mkdir("sfx", 0755);
    WriteDatafile("sfx/shoots.dat", SampleObjects(9));
    run->daynight = 1;
    int saved_sound = ini.sound;
    ini.sound = 1;
    // A filler sample used to take every voice until allocate_voice returns -1, so the load finds
    // none left.
    SAMPLE* filler = create_sample(8, 0, 11025, 16);
    ASSERT_NE(nullptr, filler);
    std::vector<int> taken;
    for (int v = allocate_voice(filler); v != -1; v = allocate_voice(filler))
        taken.push_back(v);
    // errch is preset so the test can show the load clears it instead of keeping an old path.
    set_errch("gfx/earlier.bmp");

    bool ok = true;
    std::string out = captured_messages([&] { ok = run->LoadGFX(); });
    EXPECT_FALSE(ok);
    EXPECT_NE(std::string::npos, out.find("Unable to allocate voices.")) << out;
    EXPECT_EQ(std::string::npos, out.find("shoots.dat")) << out;
    EXPECT_STREQ("", errch);

    // Frees the run's pictures before giving back the voices and the filler sample.
    run->Destroy();
    for (int v : taken)
        deallocate_voice(v);
    destroy_sample(filler);
    ini.sound = saved_sound;
}

TEST_F(SpriteSets, CountsCompleteMapsUpToTheFirstGap)
{
    struct Case { const char* prefix; std::vector<std::string> files; int count; };
    // A map counts when both mapN.jpg and mapNb.pcx exist under prefix + "maps/". Counting goes
    // from 1 and stops at the first map missing either file. In the third case map3 has no .pcx,
    // so the count is 2 even though map4 is complete. In the last case map2 lies outside "data/",
    // so the count is 1.
    const Case cases[] = {
        { "", {}, 0 },
        { "", { "maps/map1.jpg" }, 0 },
        { "", { "maps/map1.jpg", "maps/map1b.pcx", "maps/map2.jpg", "maps/map2b.pcx",
                "maps/map3.jpg", "maps/map4.jpg", "maps/map4b.pcx" }, 2 },
        { "data/", { "data/maps/map1.jpg", "data/maps/map1b.pcx", "maps/map2.jpg",
                     "maps/map2b.pcx" }, 1 },
    };
    for (const Case& c : cases) {
        // Clears the map folders from the previous case, so each case counts only its own files.
        ASSERT_EQ(0, system("rm -rf maps data"));
        for (const std::string& name : c.files)
            touch(name);
        EXPECT_EQ(c.count, run->SearchForMaps(c.prefix)) << c.files.size() << " files";
    }
}

}  // namespace
