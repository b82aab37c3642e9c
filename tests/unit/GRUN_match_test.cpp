/*
 * Drives GRun through in-game keys, drawing, Init and Demo, with the screen manager drawing into
 * memory bitmaps and fades and music off. ScriptedKeys replaces Allegro's keypressed and readkey
 * with a queue the test fills, plus a watch callback that can report a waiting key. FrameClock
 * calls the timer callback from a thread, so frame loops keep advancing without a real timer.
 * WorkDir gives each test a temporary working directory, where WriteMap1 can write map 1.
 * MatchTest saves every global it changes (hscreen fields, ini.resolution and ini.music, DF_X and
 * DF_Y) and restores them after freeing the run's map and bitmaps and the projectile masks.
 */
#include "GRUN.h"
#include "Entry.h"
#include "HScreen.h"
#include "Hload_JPG.h"
#include "bitmap_fixture.h"
#include "jpeg_fixture.h"
#include "library_setup.h"
#include "params.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using setup::captured_messages;
using setup::FreeArray;
using setup::Solid;

// The key buffer as the game sees it through keypressed() and readkey(),
// filled by the test; each keypressed() call is reported to watch first.
struct ScriptedKeys
{
    // Static, because the hooks are plain function pointers and cannot capture an object.
    static std::deque<int> queue;
    static std::function<bool()> watch;   // true: report a key waiting

    // Asks watch first on every call. It can report a key even while the queue is empty, and can
    // count how often the game looks.
    static int Pressed()
    {
        if (watch && watch())
            return TRUE;
        return !queue.empty();
    }
    static int Read()
    {
        // An empty queue reads as 0, the same value an empty key packs to.
        if (queue.empty())
            return 0;
        int k = queue.front();
        queue.pop_front();
        return k;
    }

    ScriptedKeys()
    {
        queue.clear();
        watch = nullptr;
        // Every keypressed and readkey call after this one goes to Pressed and Read.
        install_keyboard_hooks(Pressed, Read);
    }
    // Putting hooks in place empties the buffer through the old ones.
    ~ScriptedKeys()
    {
        queue.clear();
        watch = nullptr;
        install_keyboard_hooks(NULL, NULL);
    }
    // Scancode in the high byte and no ASCII, which is enough for keys the game matches by
    // scancode.
    void Type(int scancode) { queue.push_back(scancode << 8); }
};
std::deque<int> ScriptedKeys::queue;
std::function<bool()> ScriptedKeys::watch;

// Stands in for the frame timer: counts tmr down as the timer callback does.
struct FrameClock
{
    std::atomic<bool> running{true};
    std::thread ticker;
    FrameClock()
        : ticker([this] {
              while (running.load())
              {
                  timer_procedure();
                  // 200 microseconds between ticks, so a frame loop waiting for its tick never
                  // waits long.
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          })
    {
    }
    ~FrameClock()
    {
        running.store(false);
        ticker.join();
    }
};

// A working directory of its own, removed afterwards.
struct WorkDir
{
    // Directory to return to before the temporary one is deleted.
    char old[1024];
    std::string dir;
    WorkDir()
    {
        char tmpl[] = "/tmp/grun_match_XXXXXX";
        EXPECT_NE(nullptr, getcwd(old, sizeof(old)));
        EXPECT_NE(nullptr, mkdtemp(tmpl));
        dir = tmpl;
        EXPECT_EQ(0, chdir(dir.c_str()));
    }
    ~WorkDir()
    {
        EXPECT_EQ(0, chdir(old));
        // Deleted recursively, because tests write map files into it.
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }
};

// Map 1 of the working directory: a grey picture and a mask open to walking.
void WriteMap1(int w, int h)
{
    // The result is ignored, so calling this when maps/ already exists is harmless.
    mkdir("maps", 0755);
    ASSERT_TRUE(setup::write_jpeg("maps/map1.jpg", w, h, 3, setup::solid(w, h, { 90, 90, 90 })));

    BITMAP* mask = create_bitmap_ex(24, w, h);
    // One uniform mask colour over the whole map, so every cell is the same kind of ground.
    clear_to_color(mask, makecol24(100, 100, 100));
    PALETTE pal;
    get_palette(pal);
    ASSERT_EQ(0, save_pcx("maps/map1b.pcx", mask, pal));
    destroy_bitmap(mask);
}

// The screen manager drawing into memory bitmaps, showing nothing, not fading.
class MatchTest : public ::testing::Test
{
protected:
    std::unique_ptr<GRun> run;
    // 640x480 target standing in for the screen at ini.resolution 0.
    BITMAP* frame;
    // 320x240 buffer that the world is drawn into at ini.resolution 1.
    BITMAP* half;
    struct
    {
        BITMAP* actual;
        BITMAP* aaBuf;
        int stav;
        bool fadeEnabled;
        int depth, modeWidth, modeHeight;
    } saved;
    int saved_resolution, saved_music, saved_dfx, saved_dfy;

    void SetUp() override
    {
        set_color_depth(32);
        // Lets load_bitmap open the map's .jpg through load_jpg.
        register_bitmap_file_type("JPG", load_jpg, NULL);
        frame = Solid(640, 480, 0);
        half = Solid(320, 240, 0);
        saved.actual = hscreen.actual;
        saved.aaBuf = hscreen.aaBuf;
        saved.stav = hscreen.stav;
        saved.fadeEnabled = hscreen.fadeEnabled;
        saved.depth = hscreen.depth;
        saved.modeWidth = hscreen.modeWidth;
        saved.modeHeight = hscreen.modeHeight;
        saved_resolution = ini.resolution;
        saved_music = ini.music;
        saved_dfx = DF_X;
        saved_dfy = DF_Y;
        hscreen.actual = frame;
        hscreen.aaBuf = half;
        // Same fixture state for every test: nothing shown, no fade, 32-bit 640x480 mode, full
        // resolution and music off.
        hscreen.stav = 0;
        hscreen.fadeEnabled = false;
        hscreen.depth = 32;
        hscreen.modeWidth = 640;
        hscreen.modeHeight = 480;
        ini.resolution = 0;
        ini.music = 0;
        run.reset(new GRun());
        run->mapnum = 1;
        run->daynight = 1;
    }

    void TearDown() override
    {
        run->map.Destroy();
        run->DestroyRunBitmaps();
        run.reset();
        // The masks loaded or placed by a test are global and outlive the run, so they are freed
        // here.
        FreeArray(b_strely_mask, 6);
        hscreen.actual = saved.actual;
        hscreen.aaBuf = saved.aaBuf;
        hscreen.stav = saved.stav;
        hscreen.fadeEnabled = saved.fadeEnabled;
        hscreen.depth = saved.depth;
        hscreen.modeWidth = saved.modeWidth;
        hscreen.modeHeight = saved.modeHeight;
        ini.resolution = saved_resolution;
        ini.music = saved_music;
        DF_X = saved_dfx;
        DF_Y = saved_dfy;
        destroy_bitmap(half);
        destroy_bitmap(frame);
    }

    // Message lines from the top down to the first empty one, which is enough to compare with the
    // lines a case expects.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < MESSAGE_LINES && run->view.messages[i][0]; i++)
            lines.push_back(run->view.messages[i]);
        return lines;
    }
};

struct KeyCase
{
    const char* what;
    std::vector<int> keys;
    bool director, autorun;                 // before
    std::vector<std::string> lines;         // added, in order
    bool director_after, autorun_after;
    // ground_mode after the keys. Every case starts from 1.
    int ground_mode_after;                  // from 1 before
};

TEST_F(MatchTest, InGameKeysWriteTheirMessageLines)
{
    const KeyCase cases[] = {
        {"F switches the aiming line on", {KEY_F}, false, false, {"DIRECTOR ON"}, true, false, 1},
        {"F switches it off", {KEY_F}, true, false, {"DIRECTOR OFF"}, false, false, 1},
        {"R switches autorun on", {KEY_R}, false, false, {"AUTORUN ON"}, false, true, 1},
        {"R switches it off", {KEY_R}, false, true, {"AUTORUN OFF"}, false, false, 1},
        {"R twice in a frame", {KEY_R, KEY_R}, false, false, {"AUTORUN ON", "AUTORUN OFF"}, false, false, 1},
        {"F3 cleans the ground", {KEY_F3}, false, false, {"CLEANING GROUND"}, false, false, 1},
        {"F5 shows the ground", {KEY_F5}, false, false, {"STANDART GROUND"}, false, false, 0},
        {"F6 shows the terrain classes", {KEY_F6}, false, false, {"WALK GROUND"}, false, false, 1},
        {"all waiting keys in one frame", {KEY_F5, KEY_F, KEY_F6}, false, false,
         {"STANDART GROUND", "DIRECTOR ON", "WALK GROUND"}, true, false, 1},
        {"other keys are dropped", {KEY_ESC, KEY_Q, KEY_ENTER, KEY_F4}, true, true, {}, true, true, 1},
        {"P pauses without a line", {KEY_P}, false, false, {}, false, false, 1},
    };
    int dirty = makecol(9, 9, 9), clean = makecol(70, 70, 70);
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh run for each case, so director, autorun and the messages do not carry over
        // between cases.
        run.reset(new GRun());
        run->map.ground = Solid(8, 8, dirty);
        run->map.cleanground = Solid(8, 8, clean);
        run->map.ground_mode = 1;
        // A nonzero count, so the check can see that only F3 resets it.
        run->map.deadcount = 4;
        run->view.Init(&run->soldiers[0]);
        run->view.director = c.director;
        run->autorun = c.autorun;
        {
            ScriptedKeys keys;
            // P pauses, and a held Enter ends the pause at once, so ProcessKeys returns. It is
            // released after the keyboard hooks are gone.
            key[KEY_ENTER] = 1;   // ends a pause at once
            for (int k : c.keys)
                keys.Type(k);
            run->ProcessKeys();
            // One ProcessKeys call reads every waiting key, those it ignores included.
            EXPECT_TRUE(ScriptedKeys::queue.empty());
        }
        key[KEY_ENTER] = 0;
        EXPECT_EQ(c.lines, Lines());
        EXPECT_EQ(c.director_after, run->view.director);
        EXPECT_EQ(c.autorun_after, run->autorun);
        EXPECT_EQ(c.ground_mode_after, run->map.ground_mode);
        bool cleaned = c.lines.size() == 1 && c.lines[0] == "CLEANING GROUND";
        // Only F3 copies the clean ground over the dirty one and resets the dead count.
        EXPECT_EQ(cleaned ? clean : dirty, getpixel(run->map.ground, 3, 3));
        EXPECT_EQ(cleaned ? 0 : 4, run->map.deadcount);
        run->map.Destroy();
    }
}

struct FlagsCase
{
    int resolution;
    int daynight;
    bool dayeffects, nighteffects;
    bool lights, flashes;     // what the soldiers and projectiles are handed
};

// By day, lights are off and flashes follow dayeffects. By night, lights follow nighteffects and
// flashes are off.
const FlagsCase flags_cases[] = {
    {0, 1, true, true, false, true},
    {0, 1, true, false, false, true},
    {0, 1, false, true, false, false},
    {0, 2, true, true, true, false},
    {0, 2, false, true, true, false},
    {0, 2, true, false, false, false},
    {1, 1, true, false, false, true},
    {1, 2, false, true, true, false},
    {1, 2, true, false, false, false},
};

// By day the effects flag, by night the lights flag, whatever the other says.
// Seen on the frame: the soldier's name is darker under lights, and an ice
// shot is blended through its soft edge only with the day effects.
TEST_F(MatchTest, DayHandsTheDayEffectsAndNightTheLights)
{
    int ice = makecol(0, 200, 0);
    b_strel[1] = Solid(10, 10, ice);
    // A solid mask for the ice shot, so the result depends only on whether it is blended.
    b_strely_mask[Nparams[1].mask] = Solid(10, 10, makecol(0, 0, 128));
    for (const FlagsCase& c : flags_cases)
    {
        SCOPED_TRACE("resolution " + std::to_string(c.resolution) + ", daynight " +
                     std::to_string(c.daynight) + ", day effects " + std::to_string(c.dayeffects) +
                     ", night effects " + std::to_string(c.nighteffects));
        run->map.Destroy();
        run->map.ground = Solid(640, 480, 0);
        run->map.width = 640;
        run->map.height = 480;
        GSoldier& s = run->soldiers[0];
        s.x = 320;
        s.y = 240;
        s.health = 100;
        // No ammo, so nothing is drawn on the frame but what the test places.
        memset(s.ammo, 0, sizeof(s.ammo));
        snprintf(s.name, sizeof(s.name), "%s", "NNNN");
        run->soldcount = 1;
        GStrela& p = run->map.strely[0];
        p.active = true;
        p.kind = 1;
        p.dir = 0;
        p.angle = 0;
        p.x = 220;
        p.y = 180;
        ini.resolution = c.resolution;
        run->daynight = c.daynight;
        run->dayeffects = c.dayeffects;
        run->nighteffects = c.nighteffects;
        // The half buffer is shared by every case and cleared for each, so the resolution-1 checks
        // never see an earlier picture.
        clear_to_color(half, 0);

        run->Draw();

        BITMAP* world = c.resolution ? half : frame;
        // The view centres on the soldier. At full size the shot at 220,180 stays at 220,180. At
        // half size the view's corner is 320 - 160, 240 - 120, so the shot lands at 60,60 and the
        // soldier at 160,120.
        int cx = c.resolution ? 60 : 220, cy = c.resolution ? 60 : 180;
        int sx = c.resolution ? 160 : 320, sy = c.resolution ? 120 : 240;
        // Looks for a pixel of the given yellow in an 8-line band 30 to 23 pixels above the
        // soldier, 16 pixels to either side.
        auto name_in = [&](int r) {
            for (int y = sy - 30; y < sy - 22; y++)
                for (int x = sx - 16; x < sx + 16; x++)
                    if (getpixel(world, x, y) == makecol(r, r, 0))
                        return true;
            return false;
        };
        EXPECT_EQ(c.lights, name_in(100)) << "lights";
        EXPECT_EQ(!c.lights, name_in(200)) << "lights";
        // The pixel stays pure green only when the shot is drawn without blending, which means
        // flashes were off.
        EXPECT_EQ(!c.flashes, getpixel(world, cx, cy) == ice) << "day effects";
    }
}

TEST_F(MatchTest, InitFailsWithoutItsSpritesOrItsMap)
{
    WorkDir dir;
    run->view.Init(&run->soldiers[0]);
    // A line written beforehand, to show that a failed Init leaves the messages alone.
    run->view.AddMessage("BEFORE");

    // No pictures at all: the sprite loader names the first one.
    bool ok = true;
    std::string out = captured_messages([&] { ok = run->Init(0, 3); });
    EXPECT_FALSE(ok);
    EXPECT_NE(std::string::npos, out.find("Chybi gfx/sold/sold1.bmp"));
    EXPECT_EQ(std::string::npos, out.find("Nepodarilo"));
    EXPECT_STREQ("BEFORE", run->view.messages[0]);

    // Sprites in memory, no map: the map message, trailing blank and all.
    run->gfxstate = 1;
    ok = true;
    out = captured_messages([&] { ok = run->Init(0, 3); });
    EXPECT_FALSE(ok);
    const std::string message = "Nepodarilo se nacist mapu. ";
    ASSERT_GE(out.size(), message.size());
    EXPECT_EQ(message, out.substr(out.size() - message.size()));
    EXPECT_STREQ("BEFORE", run->view.messages[0]);

    // With the map the match is set up.
    WriteMap1(200, 200);
    // Nonzero, so the check below proves that a successful Init resets it.
    run->map.deadcount = 6;
    out = captured_messages([&] { ok = run->Init(0, 3); });
    EXPECT_TRUE(ok);
    EXPECT_EQ("", out);
    EXPECT_EQ('\0', run->view.messages[0][0]);
    EXPECT_EQ(0, run->map.deadcount);
    // A successful Init leaves soldier 0 as the player, with ailevel -1.
    EXPECT_EQ(-1, run->soldiers[0].ailevel);
}

TEST_F(MatchTest, DemoPlaysAllVsAllAndGivesKillMeBack)
{
    WorkDir dir;
    WriteMap1(200, 200);
    for (bool killme : {true, false})
    {
        SCOPED_TRACE(killme ? "KILL ME" : "ALL VS ALL");
        run.reset(new GRun());
        run->mapnum = 1;
        run->daynight = 1;
        run->gfxstate = 1;
        run->killme = killme;
        int calls = 0;
        int killme_seen = 0;
        ScriptedKeys keys;
        // One look at the key buffer empties it, then one per frame: a key
        // turns up after the third frame.
        ScriptedKeys::watch = [&] {
            calls++;
            killme_seen += run->killme;
            return calls == 4;
        };
        {
            // Scoped to the demo alone, so the ticking thread is stopped before the checks run.
            FrameClock clock;
            captured_messages([&] { run->Demo(); });
        }
        EXPECT_EQ(4, calls);
        EXPECT_EQ(0, killme_seen) << "KILL ME while the demo ran";
        EXPECT_EQ(killme, run->killme);
        // However killme was set, the demo plays with at least ten soldiers.
        EXPECT_GE(run->soldcount, 10);
    }
}

TEST_F(MatchTest, DemoThatCannotStartGivesKillMeBack)
{
    WorkDir dir;
    // gfxstate 0 fails on the sprites. gfxstate 1 gets as far as the map, and the empty directory
    // has none.
    struct { const char* what; int gfxstate; } cases[] = {
        {"no pictures", 0},
        {"no map", 1},
    };
    for (auto& c : cases)
    {
        for (bool killme : {true, false})
        {
            SCOPED_TRACE(std::string(c.what) + (killme ? ", KILL ME" : ", ALL VS ALL"));
            run->gfxstate = c.gfxstate;
            run->killme = killme;
            int calls = 0;
            ScriptedKeys keys;
            // Would end the demo on its first check. A count of 0 shows the demo returned before
            // any frame asked for keys.
            ScriptedKeys::watch = [&] {
                calls++;
                return true;
            };
            captured_messages([&] { run->Demo(); });
            EXPECT_EQ(0, calls) << "no frame is played";
            EXPECT_EQ(killme, run->killme);
        }
    }
}

}  // namespace
