/*
 * Unit tests for GSoldier covering turning, walking and collision, firing and ammunition, damage,
 * rising from the dead, timers, animation counters and drawing. SoldierTest builds a GRun with an
 * open 400x400 class map and drives soldier slot 1, while slot 0 stands in as the listener for
 * shot sounds. Each behaviour test presses controls with SetKeys, runs one or more Move ticks and
 * then reads fields, the shot pool or the last shot sound. The drawing fixtures put small solid
 * squares of distinct colours and sizes into the global sprite arrays, so a pixel's colour at a
 * given distance from the centre shows which layer lies on top. Every fixture saves the globals it
 * changes in SetUp and restores them in TearDown.
 */
#include <allegro.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include "GRUN.h"
#include "GSOLDIER.h"
#include "GSTRELA.h"
#include "Entry.h"
#include "bitmap_fixture.h"
#include "params.h"

namespace {

// The class map's size. The clamp cases work their edge limits out from these two values.
const int MAP_W = 400;
const int MAP_H = 400;

// A match with an open 400x400 map whose classes the tests paint.
class SoldierTest : public ::testing::Test
{
protected:
    // A fresh GRun for each test, holding the map, the soldier slots, the shot pool and the record
    // of the last shot sound.
    GRun run;
    // Points into run.soldiers[1]. Shots fired by this soldier therefore carry owner 1, and slot 0
    // stays free to act as the viewer whose position sets a shot's volume and pan.
    GSoldier* s;
    // These three hold the global settings from before the test, which TearDown puts back so that
    // no test leaks its settings into the next one.
    int oldImmortal;
    int oldSound;
    double oldTurnsensitive;

    void SetUp() override
    {
        // The depth is set before any bitmap is created, so makecol gives the same 32-bit values
        // the maps store.
        set_color_depth(32);
        oldImmortal = ini.immortal;
        oldSound = ini.sound;
        oldTurnsensitive = turnsensitive;
        // Immortality and sound are off. A turnsensitive of 10 matches the fixed divisor of a
        // computer soldier's turn, so player and AI turns start out equal.
        ini.immortal = 0;
        ini.sound = 0;
        turnsensitive = 10.0;

        // All zero is open ground. Block and ConvertClassMap paint any obstacles a test needs.
        run.map.classmap = create_bitmap_ex(32, MAP_W, MAP_H);
        clear_to_color(run.map.classmap, 0);
        run.map.width = MAP_W;
        run.map.height = MAP_H;
        // Two slots are in play: the viewer in slot 0 and the soldier under test in slot 1.
        run.soldcount = 2;

        s = &run.soldiers[1];
        s->index = 1;
        // A live character-0 soldier in the middle of the map, facing east (angle 0). He has the
        // health and armour a rising character 0 gets, 100 and 200, so armour regeneration starts
        // at its maximum. He turns 10 per tick, holds the machine gun (weapon 0), and has 100
        // rounds of every shot kind.
        s->ailevel = 0;
        s->character = 0;
        s->health = 100;
        s->armour = 200;
        s->x = 200;
        s->y = 200;
        s->angle = 0;
        s->dir = 0;
        s->turnamount = 10;
        s->weapon = 0;
        for (int k = 0; k < SHOT_KINDS; k++)
            s->ammo[k] = 100;
        // The viewer stands on the shooter, so a shot is heard at distance zero unless a test
        // moves slot 0.
        run.soldiers[0].x = 200;
        run.soldiers[0].y = 200;
    }

    void TearDown() override
    {
        // DestroyArrays must run before the class map is destroyed. Tests also call it between
        // cases so that each case starts with an empty shot pool.
        run.map.DestroyArrays();
        destroy_bitmap(run.map.classmap);
        run.map.classmap = 0;
        ini.immortal = oldImmortal;
        ini.sound = oldSound;
        turnsensitive = oldTurnsensitive;
    }

    // Fills an inclusive rectangle with class cls. The tests paint class 4, which the movement
    // cases show stops a step.
    void Block(int x1, int y1, int x2, int y2, int cls)
    {
        rectfill(run.map.classmap, x1, y1, x2, y2, cls);
    }

    // Counts active projectiles over the whole pool of MAX_STRELY, not just the first slots.
    int ActiveShots()
    {
        int n = 0;
        for (int i = 0; i < MAX_STRELY; i++)
            if (run.map.strely[i].active)
                n++;
        return n;
    }

    // The order is forward, back, turn left, turn right, side-step left, side-step right, run,
    // fire, next weapon, respawn. The keys stay set across later Move calls until Keys is called
    // again.
    void Keys(bool fwd, bool back, bool left, bool right, bool sleft, bool sright,
              bool runk, bool fire, bool next, bool resp)
    {
        s->SetKeys(fwd, back, left, right, sleft, sright, runk, fire, next, resp);
    }
};

TEST(SoldierConstruction, InitialValues)
{
    // A default-built soldier. A frame of -1 means that overlay is not playing, and an ai.index of
    // -1 means no controller is bound.
    GSoldier s;
    EXPECT_EQ(s.shieldframe, -1);
    EXPECT_EQ(s.bloodframe, -1);
    EXPECT_EQ(s.flashframe, -1);
    EXPECT_EQ(s.waterframe, -1);
    EXPECT_EQ(s.radius, 10);
    EXPECT_EQ(s.health, 0);
    EXPECT_EQ(s.turnamount, 0);
    EXPECT_EQ(s.ailevel, 0);
    EXPECT_EQ(s.name[0], 0);
    EXPECT_EQ(s.ai.index, -1);
    for (int k = 0; k < SHOT_KINDS; k++)
        EXPECT_EQ(s.ammo[k], 0);
    for (int t = 0; t < PUP_TIMERS; t++)
        EXPECT_EQ(s.puptimer[t], 0);
}

// One turning tick: the starting angle, the turn keys held, whether the soldier is frozen, ailevel
// (-1 is the player), the global sensitivity, and the angle and dir expected afterwards.
struct TurnCase
{
    double start;
    bool left, right, frozen;
    int ailevel;
    double sensitivity;
    double expectAngle;
    int expectDir;
};

TEST_F(SoldierTest, TurningWrapsOnceAndTruncatesDir)
{
    // A circle is 6.28 and dir counts 255 steps per circle. Turn amount 10 times character turn 7,
    // divided by 10, gives a tick of g = 7 * 6.28 / 255, about 0.1724.
    const double g = 7 * 6.28 / 255;   // character 0 at turn amount 10
    // Worked cases. 6.2 + g = 6.3724 passes 6.28, so one circle is taken off, leaving 0.0924, and
    // dir = (int)(255 * 0.0924 / 6.28) = 3. The mirror case ends at -3 because the int cast
    // truncates toward zero. With no keys, -0.1 gives dir -4, so dir is recomputed every tick.
    // Both keys cancel out. Frozen halves the turn. The player at sensitivity 5 turns 2g, while an
    // AI at the same setting still turns g.
    const TurnCase cases[] = {
        {6.2, true, false, false, 0, 10.0, 6.2 + g - 6.28, 3},
        {-6.2, false, true, false, 0, 10.0, -6.2 - g + 6.28, -3},
        {-0.1, false, false, false, 0, 10.0, -0.1, -4},
        {1.0, true, true, false, 0, 10.0, 1.0, 40},
        {1.0, true, false, true, 0, 10.0, 1.0 + g / 2, (int)(255 * (1.0 + g / 2) / 6.28)},
        // The player's turn divides by turnsensitive instead of 10.
        {1.0, true, false, false, -1, 5.0, 1.0 + 2 * g, (int)(255 * (1.0 + 2 * g) / 6.28)},
        {1.0, false, true, false, 2, 5.0, 1.0 - g, (int)(255 * (1.0 - g) / 6.28)},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.start);
        s->angle = c.start;
        s->ailevel = c.ailevel;
        // The frozen timer is set or cleared on each case, because the soldier is shared between
        // cases.
        s->puptimer[PUP_FROZEN] = c.frozen ? 5 : 0;
        // The turning divisor for this case; TearDown restores the global.
        turnsensitive = c.sensitivity;
        Keys(false, false, c.left, c.right, false, false, false, false, false, false);
        s->Move(&run);
        EXPECT_NEAR(s->angle, c.expectAngle, 1e-9);
        EXPECT_EQ(s->dir, c.expectDir);
    }
}

struct FastTurnCase
{
    double sensitivity;
    int turnamount;
    bool left;
};

// A mouse thrown across the window at a low sensitivity turns several circles
// a tick; the heading stays within one circle and points the same way.
TEST_F(SoldierTest, FastMouseTurnsKeepTheHeadingWithinOneCircle)
{
    // Cases range from a tiny sensitivity, where one tick covers hundreds of circles, to the usual
    // 10. They include an odd turn amount, 319, so the per-tick turn is not a neat multiple of a
    // circle.
    const FastTurnCase cases[] = {
        {1.0, 320, false},
        {1.0, 319, true},
        {0.01, 320, false},
        {0.5, 77, true},
        {10.0, 320, false},
    };
    for (const FastTurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sensitivity << " " << c.turnamount << (c.left ? " left" : " right"));
        s->ailevel = -1;
        s->angle = 0;
        s->dir = 0;
        turnsensitive = c.sensitivity;
        // The same per-tick turn Move applies: turnamount times the character's turn, divided by
        // the sensitivity, in 6.28-per-circle units.
        double g = c.turnamount * Sparams[s->character].turn / c.sensitivity * 6.28 / 255;
        double total = 0;
        for (int tick = 0; tick < 2000; tick++) {
            Keys(false, false, c.left, !c.left, false, false, false, false, false, false);
            // Set again before every Move, so each tick turns by exactly the g the test adds to
            // total.
            s->turnamount = c.turnamount;
            s->Move(&run);
            total += c.left ? g : -g;
            // Checked on every tick, not only at the end. After any single tick the angle stays
            // within one circle and dir within 255, however large g is.
            ASSERT_LE(fabs(s->angle), 6.28) << "tick " << tick;
            ASSERT_LE(abs(s->dir), 255) << "tick " << tick;
        }
        // A circle here is 6.28, not 2 pi: compare in its own turns.
        double want = fmod(total, 6.28);
        double got = s->angle;
        // fmod keeps the sign of its first argument, so the final angle and the wanted value may
        // sit on opposite sides of zero. Taking the smaller of diff and 6.28 - diff makes both
        // ends of a circle compare as equal.
        double diff = fmod(fabs(got - want), 6.28);
        EXPECT_LT(std::min(diff, 6.28 - diff), 1e-6) << got << " vs " << want;
    }
}

struct TurnOfCase
{
    int dir;
    int wrapped;
};

// The sprite angle of any dir is that of the same dir within one turn, and
// never leaves one turn of the fixed-point angle.
TEST(SoldierTurnOf, LargeDirsDrawAsTheirWrappedDir)
{
    // turn_of returns an Allegro fixed angle, where 256 << 16 is a full circle. A negative dir
    // keeps its sign, while whole circles drop away: 40000 % 256 = 64, INT_MAX lands on 255, and
    // INT_MIN, a multiple of 256, lands on 0.
    const TurnOfCase cases[] = {
        {30, 30},
        {-30, -30},
        {255, 255},
        {256, 0},
        {30 + 256 * 200, 30},
        {-(30 + 256 * 200), -30},
        {40000, 40000 % 256},
        {-40000, -(40000 % 256)},
        {2147483647, 255},
        {-2147483647 - 1, 0},
    };
    set_color_depth(32);
    // An asymmetric sprite, with a red bar on top and a green bar on the left over the mask
    // colour. Any difference in rotation changes some pixel.
    BITMAP* sprite = create_bitmap(12, 12);
    clear_to_color(sprite, bitmap_mask_color(sprite));
    rectfill(sprite, 0, 0, 11, 2, makecol(250, 10, 10));
    rectfill(sprite, 0, 3, 3, 11, makecol(10, 250, 10));
    BITMAP* big = create_bitmap(24, 24);
    BITMAP* small = create_bitmap(24, 24);
    for (const TurnOfCase& c : cases) {
        SCOPED_TRACE(c.dir);
        fixed a = turn_of(c.dir);
        // The result stays strictly inside one circle, and it differs from the wrapped dir's angle
        // only by whole circles.
        EXPECT_LT(abs(a), 256 << 16);
        EXPECT_EQ(0, (a - turn_of(c.wrapped)) % (256 << 16));
        clear_to_color(big, 0);
        clear_to_color(small, 0);
        // Both rotations pivot on the sprite's centre, on 24x24 canvases cleared to the same
        // colour, so the comparison below is pixel for pixel.
        rotate_sprite(big, sprite, 6, 6, a);
        rotate_sprite(small, sprite, 6, 6, turn_of(c.wrapped));
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 24; x++)
                ASSERT_EQ(getpixel(small, x, y), getpixel(big, x, y)) << x << "," << y;
    }
    destroy_bitmap(small);
    destroy_bitmap(big);
    destroy_bitmap(sprite);
}

struct SpeedCase
{
    bool fwd, back, running, speedup, frozen;
    double expect;
};

TEST_F(SoldierTest, SpeedModifiersScaleTheWalk)
{
    // f is character 0's walk per tick. Running doubles it, the speed power-up doubles it, and the
    // two together make 4f. Frozen divides whatever results by 3, so running with speed while
    // frozen moves 4f / 3. Forward and back together cancel to 0.
    const double f = Sparams[0].speed;
    const SpeedCase cases[] = {
        {true, false, false, false, false, f},
        {false, true, false, false, false, -f},
        {true, true, false, false, false, 0},
        {true, false, true, false, false, 2 * f},
        {true, false, false, true, false, 2 * f},
        {true, false, true, true, false, 4 * f},
        {true, false, true, true, true, 4 * f / 3},
        {true, false, false, false, true, f / 3},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.expect);
        s->x = 200;
        s->y = 200;
        // Both timers are set on each case, since the soldier carries over from the last one.
        s->puptimer[PUP_SPEED] = c.speedup ? 5 : 0;
        s->puptimer[PUP_FROZEN] = c.frozen ? 5 : 0;
        Keys(c.fwd, c.back, false, false, false, false, c.running, false, false, false);
        s->Move(&run);
        EXPECT_DOUBLE_EQ(s->speed, c.expect);
        // He faces east, so all of the speed goes into x and y stays at 200.
        EXPECT_NEAR(s->x, 200 + c.expect, 1e-9);
        EXPECT_NEAR(s->y, 200, 1e-9);
    }
}

TEST_F(SoldierTest, WalkingControlsSetLegBitsEvenWhenStanding)
{
    // Forward and back together move nothing, yet the walk bit is still set.
    Keys(true, true, false, false, false, false, false, false, false, false);
    s->animflags = 0;
    s->Move(&run);
    EXPECT_EQ(s->x, 200);
    EXPECT_TRUE(s->animflags & ANIM_WALKED);
    EXPECT_FALSE(s->animflags & ANIM_RAN);

    // Back with run sets only the run bit. Run alone, with no walk key held, sets neither bit.
    Keys(false, true, false, false, false, false, true, false, false, false);
    s->animflags = 0;
    s->Move(&run);
    EXPECT_TRUE(s->animflags & ANIM_RAN);
    EXPECT_FALSE(s->animflags & ANIM_WALKED);

    Keys(false, false, false, false, false, false, true, false, false, false);
    s->animflags = 0;
    s->Move(&run);
    EXPECT_FALSE(s->animflags & (ANIM_RAN | ANIM_WALKED));
}

struct WaterCase
{
    const char* what;
    double x;
    bool fwd, back, left, sleft, fire;
    bool splash;
};

// The splash bit depends on the walk keys: forward, back or both, even while standing still.
// Side-stepping, turning or firing over water never sets it.
TEST_F(SoldierTest, WaterSplashOnlyWhileWalkingForwardOrBackward)
{
    // Open ground with a pond from x 150 to 250 across the soldier's row,
    // painted in the map's mask colours; he faces east.
    clear_to_color(run.map.classmap, makecol(128, 128, 128));
    rectfill(run.map.classmap, 150, 150, 250, 250, makecol(0, 0, 255));
    // ConvertClassMap turns the painted colours into map classes. The grey and blue only mean
    // anything after this call.
    run.map.ConvertClassMap();
    const WaterCase cases[] = {
        {"forward", 200, true, false, false, false, false, true},
        {"backward", 200, false, true, false, false, false, true},
        {"both held, standing", 200, true, true, false, false, false, true},
        {"nothing held", 200, false, false, false, false, false, false},
        {"side-step only", 200, false, false, false, true, false, false},
        {"turning only", 200, false, false, true, false, false, false},
        {"firing only", 200, false, false, false, false, true, false},
        {"forward on dry ground", 100, true, false, false, false, false, false},
        {"forward into the pond", 145, true, false, false, false, false, true},
        {"forward out of it", 245, true, false, false, false, false, false},
    };
    for (const WaterCase& c : cases) {
        SCOPED_TRACE(c.what);
        s->x = c.x;
        s->y = 200;
        s->angle = 0;
        s->animflags = 0;
        Keys(c.fwd, c.back, c.left, false, c.sleft, false, false, c.fire, false, false);
        s->Move(&run);
        EXPECT_EQ(c.splash, (s->animflags & ANIM_WATER) != 0);
    }
}

TEST_F(SoldierTest, WeaponsThatAnimateOnFireStayStillOtherwise)
{
    // The machine gun and the grenade launcher animate only when they fire.
    const bool onFire[WEAPON_COUNT] = {true, false, true, false, false, false, false};
    struct Case { const char* what; bool fire; int reload; bool fires; };
    const Case cases[] = {
        {"firing", true, 0, true},
        {"fire held while reloading", true, 2, false},
        {"not firing", false, 0, false},
    };
    for (int w = 0; w < WEAPON_COUNT; w++) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "weapon " << w << ", " << c.what);
            run.map.DestroyArrays();
            s->weapon = w;
            // A reload of 2 with fire held must not fire. The shot-dependent weapons then stay
            // still.
            s->reload = c.reload;
            s->weaponframe = 0;
            s->animflags = 0;
            Keys(false, false, false, false, false, false, false, c.fire, false, false);
            s->Move(&run);
            EXPECT_EQ(c.fires, (s->animflags & ANIM_FIRED) != 0);
            bool moves = !onFire[w] || c.fires;
            EXPECT_EQ(moves, (s->animflags & ANIM_WEAPON) != 0);
            // Animate moves the weapon frame from 0 to 1 only when the weapon bit was set and the
            // weapon has more than one frame.
            s->Animate();
            EXPECT_EQ(moves && Zparams[w].frames > 1 ? 1 : 0, s->weaponframe);
        }
    }
}

// A wall from x 204 blocks the east part of a north-east step. x stays at exactly 200 while y
// takes the full sin part of the step: the blocked axis is dropped, not shortened. y falls going
// north because screen y grows downward.
TEST_F(SoldierTest, BlockedDiagonalSlidesAlongTheFreeAxis)
{
    // A wall right of the soldier: only the y part of a north-east step is free.
    Block(204, 0, MAP_W - 1, MAP_H - 1, 4);
    s->angle = 0.785;
    Keys(true, false, false, false, false, false, false, false, false, false);
    s->Move(&run);
    EXPECT_DOUBLE_EQ(s->x, 200);
    EXPECT_NEAR(s->y, 200 - sin(0.785) * Sparams[0].speed, 1e-9);
}

// A left side-step runs at angle + 1.57 with the full walk length f. Back plus right side-step
// makes two moves: -f along the heading, then f along angle - 1.57. Both side keys together
// cancel.
TEST_F(SoldierTest, SideStepUsesQuarterTurnAndPositiveLength)
{
    const double f = Sparams[0].speed;
    s->angle = 0;
    Keys(false, false, false, false, true, false, false, false, false, false);
    s->Move(&run);
    EXPECT_NEAR(s->x, 200 + cos(1.57) * f, 1e-9);
    EXPECT_NEAR(s->y, 200 - sin(1.57) * f, 1e-9);

    // Walking backwards and side-stepping right: two moves, the side-step forward.
    s->x = 200;
    s->y = 200;
    Keys(false, true, false, false, false, true, false, false, false, false);
    s->Move(&run);
    EXPECT_NEAR(s->x, 200 - f + cos(-1.57) * f, 1e-9);
    EXPECT_NEAR(s->y, 200 - sin(-1.57) * f, 1e-9);

    s->x = 200;
    s->y = 200;
    Keys(false, false, false, false, true, true, false, false, false, false);
    s->Move(&run);
    EXPECT_DOUBLE_EQ(s->x, 200);
    EXPECT_DOUBLE_EQ(s->y, 200);
}

// Walls fill rows 0 to 194. The left side-step at 0.785 + 1.57 heads north-west, so its y part is
// blocked and its x part kept.
TEST_F(SoldierTest, SideStepWithBlockedYSlidesAlongX)
{
    // Facing north-east, a left side-step goes north-west into a wall above.
    Block(0, 0, MAP_W - 1, 194, 4);
    s->angle = 0.785;
    Keys(false, false, false, false, true, false, false, false, false, false);
    s->Move(&run);
    EXPECT_NEAR(s->x, 200 + cos(0.785 + 1.57) * Sparams[0].speed, 1e-9);
    EXPECT_DOUBLE_EQ(s->y, 200);
}

struct ClampCase
{
    double x, y, ex, ey;
};

// With no keys held, Move still clamps. The left and top limit is 10, the right is MAP_W - 10, and
// the bottom is MAP_H - 95, so 3 becomes 10, 395 becomes 390, 350 becomes 305, and 305 stays put.
TEST_F(SoldierTest, ClampKeepsSoldierInsideTheWalkableArea)
{
    const ClampCase cases[] = {
        {3, 200, 10, 200},
        {200, 3, 200, 10},
        {MAP_W - 5, 200, MAP_W - 10, 200},
        {200, MAP_H - 50, 200, MAP_H - 95},
        {200, MAP_H - 95, 200, MAP_H - 95},
    };
    Keys(false, false, false, false, false, false, false, false, false, false);
    for (const ClampCase& c : cases) {
        s->x = c.x;
        s->y = c.y;
        s->Move(&run);
        EXPECT_DOUBLE_EQ(s->x, c.ex);
        EXPECT_DOUBLE_EQ(s->y, c.ey);
    }
}

struct ShotCountCase
{
    int weapon;
    bool doublefire;
    int shots;
};

// One tick of fire. The machine gun fires 2 bullets, 4 with double fire, and the shotgun (weapon
// 5) 20, 40 with double fire. The other weapons fire one projectile either way. Every shot costs
// exactly one unit of the weapon's shot kind, however many projectiles it makes.
TEST_F(SoldierTest, ProjectilesPerShotAndOneAmmoUnit)
{
    const ShotCountCase cases[] = {
        {0, false, 2}, {0, true, 4}, {1, false, 1}, {1, true, 1}, {2, true, 1},
        {3, false, 1}, {4, true, 1}, {5, false, 20}, {5, true, 40}, {6, true, 1},
    };
    for (const ShotCountCase& c : cases) {
        SCOPED_TRACE(c.weapon);
        run.map.DestroyArrays();
        s->weapon = c.weapon;
        s->reload = 0;
        s->animflags = 0;
        s->puptimer[PUP_DOUBLEFIRE] = c.doublefire ? 50 : 0;
        int kind = Zparams[c.weapon].shot_kind;
        // Ten rounds of the shot kind this weapon uses, so a drop to 9 shows a single unit was
        // taken.
        s->ammo[kind] = 10;
        Keys(false, false, false, false, false, false, false, true, false, false);
        s->Move(&run);
        EXPECT_EQ(ActiveShots(), c.shots);
        EXPECT_EQ(s->ammo[kind], 9);
        EXPECT_TRUE(s->animflags & ANIM_FIRED);
        EXPECT_TRUE(s->animflags & ANIM_WEAPON);
        int reload = Zparams[c.weapon].reload;
        if (c.doublefire)
            reload /= 2;
        // After the firing Move the counter reads one below the weapon's reload, which is halved
        // under double fire first. Reload 20 reads 19, halved to 10 it reads 9, and reload 1 reads
        // 0.
        EXPECT_EQ(s->reload, reload > 0 ? reload - 1 : 0);
    }
}

// Counts the ticks among `ticks` in which the held fire control shoots.
static int count_fire_ticks(GSoldier* s, GRun* run, int ticks)
{
    // The animation bits are cleared before each tick, so ANIM_FIRED counts only that tick's shot.
    int fired = 0;
    for (int t = 0; t < ticks; t++) {
        s->animflags = 0;
        s->Move(run);
        if (s->animflags & ANIM_FIRED)
            fired++;
    }
    return fired;
}

TEST_F(SoldierTest, ReloadPacesHeldFire)
{
    Keys(false, false, false, false, false, false, false, true, false, false);

    // The machine gun's reload of 1 lets it fire on all 5 ticks.
    s->weapon = 0;   // reload 1: every tick
    EXPECT_EQ(count_fire_ticks(s, &run, 5), 5);

    run.map.DestroyArrays();
    // A reload of 20 fires on ticks 0, 20 and 40 of 41.
    s->weapon = 6;   // reload 20
    s->reload = 0;
    EXPECT_EQ(count_fire_ticks(s, &run, 41), 3);

    run.map.DestroyArrays();
    s->reload = 0;
    // Double fire halves the reload to 10, giving shots on ticks 0, 10, 20, 30 and 40.
    s->puptimer[PUP_DOUBLEFIRE] = 100;
    EXPECT_EQ(count_fire_ticks(s, &run, 41), 5);

    // With fire held and a reload of 3 there is no shot, and the counter still falls by one.
    s->reload = 3;
    s->animflags = 0;
    s->Move(&run);
    EXPECT_FALSE(s->animflags & ANIM_FIRED);
    EXPECT_EQ(s->reload, 2);
}

TEST_F(SoldierTest, NoAmmunitionNoShot)
{
    // The shotgun uses shot kind 7. With none left, pressing fire makes no shot and moves on to
    // the next weapon in the same tick.
    s->weapon = 5;
    s->ammo[7] = 0;
    Keys(false, false, false, false, false, false, false, true, false, false);
    s->Move(&run);
    EXPECT_EQ(ActiveShots(), 0);
    EXPECT_FALSE(s->animflags & ANIM_FIRED);
    EXPECT_EQ(s->weapon, 6);   // the empty weapon switched instead
}

TEST_F(SoldierTest, LastRoundSwitchesWeaponInTheSameTick)
{
    // The rocket launcher (weapon 6) uses shot kind 8. Its last round is fired and then the
    // soldier switches to weapon 0 within the same Move, with reload 0 and a switch delay of 10.
    s->weapon = 6;
    s->ammo[8] = 1;
    Keys(false, false, false, false, false, false, false, true, false, false);
    s->Move(&run);
    EXPECT_EQ(ActiveShots(), 1);
    EXPECT_EQ(s->ammo[8], 0);
    EXPECT_EQ(s->weapon, 0);
    EXPECT_EQ(s->reload, 0);
    EXPECT_EQ(s->switchdelay, 10);

    // The next weapon fires in the following tick.
    s->Move(&run);
    EXPECT_EQ(ActiveShots(), 3);
}

TEST_F(SoldierTest, EmptyWeaponsStepOnePerTick)
{
    for (int k = 0; k < SHOT_KINDS; k++)
        s->ammo[k] = 0;
    s->weapon = 5;
    Keys(false, false, false, false, false, false, false, false, false, false);
    // With every kind empty and no key held, one step per tick, wrapping after weapon 6: 5 to 6 to
    // 0 to 1 to 2.
    const int expect[] = {6, 0, 1, 2};
    for (int w : expect) {
        s->Move(&run);
        EXPECT_EQ(s->weapon, w);
    }
}

TEST_F(SoldierTest, HeldNextWeaponSwitchesEveryTenTicks)
{
    s->weapon = 0;
    Keys(false, false, false, false, false, false, false, false, true, false);
    int switches[25];
    int last = s->weapon;
    for (int t = 0; t < 25; t++) {
        s->Move(&run);
        switches[t] = s->weapon != last;
        last = s->weapon;
    }
    // Holding the next-weapon key switches on ticks 0, 10 and 20 only.
    for (int t = 0; t < 25; t++)
        EXPECT_EQ(switches[t], t % 10 == 0) << "tick " << t;
}

TEST_F(SoldierTest, ShotDirectionsFollowTheDrawOrder)
{
    // Shotgun with double fire: 40 pellets for one unit, three draws each
    // before the projectile's own draws.
    s->weapon = 5;
    s->dir = 100;
    s->angle = 100 * 6.28 / 255;
    s->puptimer[PUP_DOUBLEFIRE] = 10;
    Keys(false, false, false, false, false, false, false, true, false, false);

    const ShotParam& np = Nparams[7];
    // This replays the draws of one shot. For each pellet, the first draw gives its spread and two
    // more follow. Then come the projectile's own draws for speed and range, if kind 7 uses them.
    srand(77);
    int expectDir[40];
    for (int i = 0; i < 40; i++) {
        int r1 = rand();
        // rand() is never negative, so % 26 - 12 spreads a pellet from -12 to +13 around dir 100.
        expectDir[i] = s->dir + r1 % 26 - 12;
        rand();
        rand();
        if (np.speed_rand)
            rand();
        if (np.range_rand)
            rand();
    }
    // The next draw after all 40 pellets. Matching it after Move shows the Move took no more and
    // no fewer draws.
    int after = rand();

    srand(77);
    s->Move(&run);
    EXPECT_EQ(rand(), after);
    ASSERT_EQ(ActiveShots(), 40);
    EXPECT_EQ(s->ammo[7], 99);
    for (int i = 0; i < 40; i++) {
        EXPECT_EQ(run.map.strely[i].dir, expectDir[i]);
        EXPECT_GE(run.map.strely[i].dir, 100 - 12);
        EXPECT_LE(run.map.strely[i].dir, 100 + 13);
        // Each pellet carries the shooter's slot index as owner and the shot kind of its weapon.
        EXPECT_EQ(run.map.strely[i].owner, 1);
        EXPECT_EQ(run.map.strely[i].kind, 7);
    }
}

struct StartCase
{
    bool fwd, back, runk;
    double bonus;   // what the shooter's speed adds to his bullets
};

// Each machine-gun bullet takes four draws. The first is a spread of rand() % 11 - 5 around dir,
// the next two give y and x offsets from 0 to 5, and the last is the bullet's own range draw. With
// the -3 in the start position, a bullet starts from 3 pixels before the shooter to 2 after him on
// each axis.
TEST_F(SoldierTest, ShotsStartAroundTheShooterAndCarryHisSpeed)
{
    const double f = Sparams[0].speed;
    // The speed the shooter's walk adds to his bullets: f walking forward, 2f running, and nothing
    // standing still, walking back or with both walk keys held.
    const StartCase cases[] = {
        {false, false, false, 0},
        {true, false, false, f},
        {true, false, true, 2 * f},
        {false, true, false, 0},   // walking backwards adds nothing
        {true, true, false, 0},
    };
    bool offsetsDiffer = false;
    for (unsigned seed = 1; seed <= 4; seed++) {
        for (const StartCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " bonus " << c.bonus);
            run.map.DestroyArrays();
            // Fractional coordinates, so the int casts in the start position matter.
            s->x = 200.7;
            s->y = 150.2;
            s->angle = 0.5;
            s->dir = 20;
            s->reload = 0;
            s->weapon = 0;
            Keys(c.fwd, c.back, false, false, false, false, c.runk, true, false, false);
            srand(seed);
            s->Move(&run);

            // The machine gun's two bullets: direction, y and x draws each,
            // then the bullet's own range draw; positions after the walk.
            int d[2], r2[2], r3[2];
            srand(seed);
            for (int i = 0; i < 2; i++) {
                d[i] = s->dir + rand() % 11 - 5;
                r2[i] = rand() % 6;
                r3[i] = rand() % 6;
                rand();
                offsetsDiffer = offsetsDiffer || r2[i] != r3[i];
            }
            for (int i = 0; i < 2; i++) {
                SCOPED_TRACE(i);
                GStrela e;
                // A reference bullet built by Init from the values Move should pass. It reads s->x
                // and s->y after the walk, so bullets start from where the shooter ends up.
                e.Init((int)(r3[i] + s->x - 3.0), (int)(r2[i] + s->y - 3.0), d[i], 0, 1,
                       c.bonus, 0);
                const GStrela& p = run.map.strely[i];
                ASSERT_TRUE(p.active);
                EXPECT_EQ(p.dir, e.dir);
                EXPECT_EQ(p.x, e.x);
                EXPECT_EQ(p.y, e.y);
                EXPECT_DOUBLE_EQ(p.speed, e.speed);
                EXPECT_EQ(p.dx, e.dx);
                EXPECT_EQ(p.dy, e.dy);
            }
        }
    }
    EXPECT_TRUE(offsetsDiffer);
}

// A single rocket takes no spread: it leaves on exactly the shooter's dir.
TEST_F(SoldierTest, RocketsLeaveAlongDir)
{
    s->weapon = 6;
    s->dir = 37;
    s->angle = 37 * 6.28 / 255;
    Keys(false, false, false, false, false, false, false, true, false, false);
    s->Move(&run);
    ASSERT_EQ(ActiveShots(), 1);
    EXPECT_EQ(run.map.strely[0].dir, 37);
}

TEST_F(SoldierTest, ShotSoundIsTheWeaponsOwnHeardFromSoldierZero)
{
    // The viewed soldier stands 100 pixels right of the shooter and 60 below:
    // to him the shot sounds 160 pixels away, on his left.
    const int sample[WEAPON_COUNT] = {6, 7, 5, 8, 3, 2, 0};
    s->x = 230.6;
    s->y = 200.2;
    run.soldiers[0].x = 330.9;
    run.soldiers[0].y = 260.7;
    Keys(false, false, false, false, false, false, false, true, false, false);
    for (int w = 0; w < WEAPON_COUNT; w++) {
        SCOPED_TRACE(w);
        run.map.DestroyArrays();
        // Reset on each case, so a missing sound shows up as -1 rather than the last weapon's
        // sample.
        run.shotsounds.lastsound.index = -1;
        s->weapon = w;
        s->reload = 0;
        s->Move(&run);
        EXPECT_EQ(run.shotsounds.lastsound.index, sample[w]);
        // The distance is the sum of the x and y gaps, 100 + 60 = 160, so the volume is 255 - 160
        // / 4 = 215. With the viewer 100 pixels to the right, the pan is 128 - 100 / 2 = 78, to
        // the left of centre.
        EXPECT_EQ(run.shotsounds.lastsound.volume, 255 - 160 / 4);
        EXPECT_EQ(run.shotsounds.lastsound.pan, 128 - 100 / 2);
    }

    // No shot while reloading, and none heard from too far away.
    run.shotsounds.lastsound.index = -1;
    s->weapon = 6;
    s->reload = 5;
    s->Move(&run);
    EXPECT_EQ(run.shotsounds.lastsound.index, -1);
    // Nearly a thousand pixels away the shot still fires, but no sound is recorded.
    run.soldiers[0].x = 230.6 + 980;
    s->reload = 0;
    s->Move(&run);
    EXPECT_EQ(run.shotsounds.lastsound.index, -1);
}

TEST_F(SoldierTest, ViewedSoldiersOwnShotIsCentredAndFull)
{
    GSoldier& me = run.soldiers[0];
    // The viewer is copied from the test soldier and then given index 0, so his own shot is heard
    // at distance zero.
    me = *s;
    me.index = 0;
    me.weapon = 5;
    me.x = 120.9;
    me.y = 80.4;
    me.SetKeys(false, false, false, false, false, false, false, true, false, false);
    me.Move(&run);
    EXPECT_EQ(run.shotsounds.lastsound.index, 2);
    // At distance zero the volume is full and the pan is centred, 255 and 128.
    EXPECT_EQ(run.shotsounds.lastsound.volume, 255);
    EXPECT_EQ(run.shotsounds.lastsound.pan, 128);
}

struct HitCase
{
    int armour, health, kind, damage;
    bool immortal;
    int expectArmour, expectHealth, expectFlags;
    bool expectDead;
    int expectFrozen;
};

// Armour takes damage first and health takes whatever is left: armour 10 against 35 leaves health
// 75. If armour covers all of it, health is unchanged and only the armour flag is set. Health can
// go negative (10 - 590 = -580). HitBy returns true when the soldier is left with no health.
// Immortality cancels all damage and flags, but the freezer (kind 1) still sets the frozen timer
// to 30.
TEST_F(SoldierTest, HitByTakesArmourBeforeHealth)
{
    const HitCase cases[] = {
        {10, 100, 0, 35, false, 0, 75, ANIM_HEALTH_HIT, false, 0},
        {35, 100, 0, 35, false, 0, 100, ANIM_ARMOUR_HIT, false, 0},
        {200, 100, 0, 35, false, 165, 100, ANIM_ARMOUR_HIT, false, 0},
        {0, 35, 0, 35, false, 0, 0, ANIM_HEALTH_HIT, true, 0},
        {0, 10, 8, 590, false, 0, -580, ANIM_HEALTH_HIT, true, 0},
        {50, 100, 1, 70, false, 0, 80, ANIM_HEALTH_HIT, false, 30},
        {50, 100, 1, 70, true, 50, 100, 0, false, 30},
        {50, 100, 0, 500, true, 50, 100, 0, false, 0},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.damage);
        s->armour = c.armour;
        s->health = c.health;
        s->animflags = 0;
        // The frozen timer is cleared on each case, so only this hit can set it.
        s->puptimer[PUP_FROZEN] = 0;
        s->puptimer[PUP_IMMORTAL] = c.immortal ? 7 : 0;
        EXPECT_EQ(s->HitBy(c.kind, c.damage), c.expectDead);
        EXPECT_EQ(s->armour, c.expectArmour);
        EXPECT_EQ(s->health, c.expectHealth);
        EXPECT_EQ(s->animflags, c.expectFlags);
        EXPECT_EQ(s->puptimer[PUP_FROZEN], c.expectFrozen);
    }
}

// A freezer hit sets the timer to 30 even when 12 is already running, rather than adding to it.
TEST_F(SoldierTest, FreezerSetsTimerNotAdds)
{
    s->puptimer[PUP_FROZEN] = 12;
    s->HitBy(1, 1);
    EXPECT_EQ(s->puptimer[PUP_FROZEN], 30);
}

// Replays RaiseFromDead's draws on the open fixture map.
static void expected_rise(unsigned seed, int* dir, int* x, int* y)
{
    srand(seed);
    *dir = rand() % 256;
    do {
        *x = rand() % MAP_W - 80;
        *y = rand() % MAP_H - 80;
    } while (*x < 0 || *y < 0);
}

TEST_F(SoldierTest, DeadSoldierRisesWithHalfAmmunition)
{
    // The ammunition for each shot kind, the same for both characters tested.
    const int expectAmmo[SHOT_KINDS] = {75, 50, 15, 0, 65, 40, 0, 15, 5, 0};
    const int chars[] = {0, 2};
    for (int ch : chars) {
        SCOPED_TRACE(ch);
        s->character = ch;
        s->health = 0;
        s->reload = 4;
        s->puptimer[PUP_SPEED] = 9;
        s->respawn = true;
        int dir, x, y;
        // Each character gets its own seed, and the replay uses the same seed Move will see.
        expected_rise(5 + ch, &dir, &x, &y);
        srand(5 + ch);
        s->Move(&run);
        EXPECT_EQ(s->dir, dir);
        EXPECT_DOUBLE_EQ(s->angle, dir * 6.28 / 255.0);
        EXPECT_DOUBLE_EQ(s->x, x);
        EXPECT_DOUBLE_EQ(s->y, y);
        // Health and armour depend on the character: 100 and 200 for character 0, 300 and 400 for
        // character 2. Rising also clears the power-up timers and the reload.
        EXPECT_EQ(s->health, ch == 0 ? 100 : 300);
        EXPECT_EQ(s->armour, ch == 0 ? 200 : 400);
        for (int k = 0; k < SHOT_KINDS; k++)
            EXPECT_EQ(s->ammo[k], expectAmmo[k]);
        EXPECT_EQ(s->puptimer[PUP_SPEED], 0);
        EXPECT_EQ(s->puptimer[PUP_IMMORTAL], 0);
        EXPECT_EQ(s->reload, 0);
    }
}

TEST_F(SoldierTest, ImmortalSettingGivesTwentyTicksAtRising)
{
    // With the immortal setting on, a soldier at -5 health rises with 20 ticks of immortality.
    ini.immortal = 1;
    s->health = -5;
    s->respawn = true;
    s->Move(&run);
    EXPECT_GT(s->health, 0);
    EXPECT_EQ(s->puptimer[PUP_IMMORTAL], 20);
}

// A dead soldier without the respawn key changes nothing. All other keys are held and the weapon
// is empty, which would otherwise switch it, yet no draw is taken, no shot is fired, and no timer,
// counter, position or flag moves.
TEST_F(SoldierTest, DeadSoldierWithoutRespawnChangesNothing)
{
    s->health = 0;
    s->reload = 4;
    s->switchdelay = 3;
    s->regencount = 2;
    s->armour = 0;
    s->puptimer[PUP_FROZEN] = 8;
    s->puptimer[PUP_SPEED] = 2;
    s->weapon = 5;
    s->ammo[7] = 0;
    Keys(true, false, true, false, true, false, true, true, true, false);
    GSoldier before = *s;

    srand(9);
    int next = rand();
    srand(9);
    s->Move(&run);
    EXPECT_EQ(rand(), next);
    EXPECT_EQ(memcmp(s->puptimer, before.puptimer, sizeof before.puptimer), 0);
    EXPECT_EQ(s->reload, 4);
    EXPECT_EQ(s->switchdelay, 3);
    EXPECT_EQ(s->regencount, 2);
    EXPECT_EQ(s->armour, 0);
    EXPECT_EQ(s->weapon, 5);
    EXPECT_EQ(s->x, before.x);
    EXPECT_EQ(s->angle, before.angle);
    EXPECT_EQ(s->animflags, before.animflags);
    EXPECT_EQ(ActiveShots(), 0);
}

// regencount counts five quiet ticks. The sixth tick adds one point of armour and resets the
// counter. At 200, character 0's full armour, no point is added but the counter still cycles back
// to 0.
TEST_F(SoldierTest, ArmourRegeneratesEverySixTicksUpToMaximum)
{
    Keys(false, false, false, false, false, false, false, false, false, false);
    s->armour = 100;
    s->regencount = 0;
    for (int t = 0; t < 5; t++)
        s->Move(&run);
    EXPECT_EQ(s->armour, 100);
    EXPECT_EQ(s->regencount, 5);
    s->Move(&run);
    EXPECT_EQ(s->armour, 101);
    EXPECT_EQ(s->regencount, 0);

    s->armour = 200;
    for (int t = 0; t < 6; t++)
        s->Move(&run);
    EXPECT_EQ(s->armour, 200);
    EXPECT_EQ(s->regencount, 0);
}

TEST_F(SoldierTest, TimersCountDownWhileAlive)
{
    Keys(false, false, false, false, false, false, false, false, false, false);
    // One value per power-up timer. Each non-zero timer falls by one per tick, and zero stays at
    // zero, never going negative.
    const int start[PUP_TIMERS] = {3, 0, 1, 5, 2};
    memcpy(s->puptimer, start, sizeof start);
    s->Move(&run);
    const int expect[PUP_TIMERS] = {2, 0, 0, 4, 1};
    for (int t = 0; t < PUP_TIMERS; t++)
        EXPECT_EQ(s->puptimer[t], expect[t]);
}

TEST_F(SoldierTest, InitResetsSlotAndKeepsNameAndLevel)
{
    strcpy(s->name, "ALPHA");
    s->ailevel = 2;
    s->turnamount = 33;
    s->frags = 7;
    s->switchdelay = 4;
    s->legframe = 5;
    s->bloodframe = 2;
    s->flashframe = 1;
    s->animflags = ANIM_FIRED;
    s->ai.index = 4;
    // Init resets the slot: index, weapon, score, switch delay, leg frame, blood overlay and
    // controller, plus fresh health 100 and 75 rounds of kind 0. The name, ailevel, turn amount,
    // flash frame and animation bits stay as they were.
    s->Init(1, 3, 50, &run.map);
    EXPECT_EQ(s->index, 1);
    EXPECT_EQ(s->weapon, 3);
    EXPECT_EQ(s->frags, 0);
    EXPECT_EQ(s->switchdelay, 0);
    EXPECT_EQ(s->legframe, 0);
    EXPECT_EQ(s->bloodframe, -1);
    EXPECT_EQ(s->flashframe, 1);
    EXPECT_EQ(s->animflags, ANIM_FIRED);
    EXPECT_EQ(s->ai.index, -1);
    EXPECT_STREQ(s->name, "ALPHA");
    EXPECT_EQ(s->ailevel, 2);
    EXPECT_EQ(s->turnamount, 33);
    EXPECT_EQ(s->health, 100);
    EXPECT_EQ(s->ammo[0], 75);
}

// CompMove resets the turn amount to 10 and binds the controller to this soldier and index 1, even
// for an ailevel the test does not steer.
TEST_F(SoldierTest, CompMoveResetsTurnAmountAndRunsController)
{
    s->turnamount = 40;
    s->ailevel = 7;   // not steered
    s->CompMove(&run, 1);
    EXPECT_EQ(s->turnamount, 10);
    EXPECT_EQ(s->ai.index, 1);
    EXPECT_EQ(s->ai.sold, s);
}


// Animation counters alone, without drawing.
TEST(SoldierAnimate, HitOverlaysStartAtFourUnlessOnLastFrame)
{
    // A hit flag restarts an overlay at frame 4, except one already on frame 0, which keeps it.
    // Without a flag, running overlays keep their frame. Every case ends with the animation bits
    // cleared.
    struct Case { int flags, shield, blood, expectShield, expectBlood; };
    const Case cases[] = {
        {ANIM_ARMOUR_HIT, -1, -1, 4, -1},
        {ANIM_HEALTH_HIT, -1, -1, -1, 4},
        {ANIM_ARMOUR_HIT | ANIM_HEALTH_HIT, 2, 3, 4, 4},
        {ANIM_ARMOUR_HIT | ANIM_HEALTH_HIT, 0, 0, 0, 0},
        {0, 2, 3, 2, 3},
    };
    for (const Case& c : cases) {
        GSoldier s;
        s.animflags = c.flags;
        s.shieldframe = c.shield;
        s.bloodframe = c.blood;
        s.Animate();
        EXPECT_EQ(s.shieldframe, c.expectShield);
        EXPECT_EQ(s.bloodframe, c.expectBlood);
        EXPECT_EQ(s.animflags, 0);
    }
}

TEST(SoldierAnimate, WaterLegsAndWeaponFrames)
{
    // The water flag starts the splash at 0 but leaves one already running. Without the flag the
    // splash is -1. A walking tick moves the legs 3 to 4 or 6 to 7. Leg frame 7 reads 0 after a
    // running tick, and any other tick resets the legs to 0. The weapon flag moves weapon 0 from
    // frame 2 to 3 and from 3 to 0.
    struct Case { int flags, water, leg, weapon, wframe;
                  int expectWater, expectLeg, expectWframe; };
    const Case cases[] = {
        {ANIM_WATER, -1, 0, 0, 0, 0, 0, 0},
        {ANIM_WATER | ANIM_WALKED, 2, 3, 0, 0, 2, 4, 0},
        {ANIM_RAN, 1, 7, 0, 0, -1, 0, 0},
        {ANIM_WALKED, -1, 6, 0, 0, -1, 7, 0},
        {0, -1, 5, 0, 0, -1, 0, 0},
        {ANIM_WEAPON, -1, 0, 0, 2, -1, 0, 3},
        {ANIM_WEAPON, -1, 0, 0, 3, -1, 0, 0},
        // After a switch to a one-frame weapon the frame falls back to 0.
        {0, -1, 0, 2, 3, -1, 0, 0},
        {0, -1, 0, 1, 2, -1, 0, 2},
    };
    for (const Case& c : cases) {
        GSoldier s;
        s.animflags = c.flags;
        s.waterframe = c.water;
        s.legframe = c.leg;
        s.weapon = c.weapon;
        s.weaponframe = c.wframe;
        s.Animate();
        EXPECT_EQ(s.waterframe, c.expectWater);
        EXPECT_EQ(s.legframe, c.expectLeg);
        EXPECT_EQ(s.weaponframe, c.expectWframe);
    }
}

// A firing tick picks the flash frame from exactly one draw, rand() % 3. A tick without firing
// sets it to -1 and takes no draw.
TEST(SoldierAnimate, FlashDrawsOnlyAfterFiring)
{
    GSoldier s;
    srand(31);
    int expect = rand() % 3;
    int after = rand();
    srand(31);
    s.animflags = ANIM_FIRED;
    s.Animate();
    EXPECT_EQ(s.flashframe, expect);
    EXPECT_EQ(rand(), after);

    srand(31);
    int next = rand();
    srand(31);
    s.Animate();
    EXPECT_EQ(s.flashframe, -1);
    EXPECT_EQ(rand(), next);
}

// Tiny sprites of distinct colours, nested so each layer shows as a ring.
class SoldierDrawTest : public ::testing::Test
{
protected:
    // The picture Draw paints into, 64x64 with the soldier's centre at (32, 32).
    BITMAP* pic;
    GSoldier s;
    int oldDFX, oldDFY;
    // owned lists every bitmap Square made, so TearDown destroys them. The global sprite arrays
    // only borrow them and are cleared back to null.
    BITMAP* owned[64];
    int ownedCount;

    // A solid square of one colour. Up to 64 can be owned.
    BITMAP* Square(int size, int r, int g, int b)
    {
        BITMAP* bmp = create_bitmap_ex(32, size, size);
        clear_to_color(bmp, makecol(r, g, b));
        owned[ownedCount++] = bmp;
        return bmp;
    }

    void SetUp() override
    {
        set_color_depth(32);
        ownedCount = 0;
        oldDFX = DF_X;
        oldDFY = DF_Y;
        // The view size Draw culls against, set to the picture's size.
        DF_X = 64;
        DF_Y = 64;
        pic = create_bitmap_ex(32, 64, 64);
        clear_to_color(pic, 0);

        // The sizes nest: water 31, legs 25, weapon 19, body 13, blood 7, shield 3. Centred on the
        // soldier, the pixel 14 to the right lies only in water, 11 in legs, 8 in weapon, 5 in
        // body, 3 in blood and 0 in shield, so each offset shows one layer.
        for (int i = 0; i < 3; i++)
            b_s_water[i] = Square(31, 10, 10, 250);
        for (int i = 0; i < 8; i++) {
            b_s_walk[i] = Square(25, 10, 250, 10);
            b_s_run[i] = Square(25, 10, 250, 250);
        }
        // Weapon frames are at w * 6 + f. Only the frames each weapon has get a sprite, and the
        // rest of its six slots stay null.
        for (int w = 0; w < WEAPON_COUNT; w++)
            for (int f = 0; f < Zparams[w].frames; f++)
                b_zbrane[w * 6 + f] = Square(19, 250, 10, 10);
        for (int c = 0; c < 3; c++)
            b_solds[c] = Square(13, 250, 250, 250);
        for (int i = 0; i < 5; i++) {
            b_krev[i] = Square(7, 120, 0, 0);
            b_stit[i] = Square(3, 0, 0, 120);
        }
        for (int i = 0; i < 3; i++)
            b_zbrane_fire[i] = Square(10, 250, 160, 10);

        s.x = 32;
        s.y = 32;
        s.health = 100;
        s.weapon = 1;
        // Weapon 1 has ammunition in kind 1, which the draw tests need for the weapon to show.
        // Kind 8 is filled as well.
        s.ammo[1] = 10;
        s.ammo[8] = 10;
        s.dir = 0;
        s.angle = 0;
    }

    void TearDown() override
    {
        for (int i = 0; i < 3; i++) {
            b_s_water[i] = 0;
            b_solds[i] = 0;
            b_zbrane_fire[i] = 0;
        }
        for (int i = 0; i < 8; i++) {
            b_s_walk[i] = 0;
            b_s_run[i] = 0;
        }
        for (int i = 0; i < 42; i++)
            b_zbrane[i] = 0;
        for (int i = 0; i < 5; i++) {
            b_krev[i] = 0;
            b_stit[i] = 0;
        }
        for (int i = 0; i < ownedCount; i++)
            destroy_bitmap(owned[i]);
        destroy_bitmap(pic);
        DF_X = oldDFX;
        DF_Y = oldDFY;
    }

    // The colour dx pixels right of the soldier's centre on his row.
    int At(int dx) { return getpixel(pic, 32 + dx, 32); }
};

// From the bottom up: splash, legs, weapon, body, blood, shield. Drawing also advances the
// overlays: the splash goes 0 to 1, and blood and shield go 4 to 3.
TEST_F(SoldierDrawTest, LayersStackInOrder)
{
    s.waterframe = 0;
    s.bloodframe = 4;
    s.shieldframe = 4;
    s.Draw(pic, 32, 32, false, false);
    EXPECT_EQ(At(14), makecol(10, 10, 250));    // splash
    EXPECT_EQ(At(11), makecol(10, 250, 10));    // walking legs
    EXPECT_EQ(At(8), makecol(250, 10, 10));     // weapon under the body
    EXPECT_EQ(At(5), makecol(250, 250, 250));   // body
    EXPECT_EQ(At(3), makecol(120, 0, 0));       // blood
    EXPECT_EQ(At(0), makecol(0, 0, 120));       // shield on top
    EXPECT_EQ(s.waterframe, 1);
    EXPECT_EQ(s.bloodframe, 3);
    EXPECT_EQ(s.shieldframe, 3);
}

TEST_F(SoldierDrawTest, RunningLegsAfterARunningTick)
{
    // After a running tick the legs use the running sprites, in cyan, instead of the walking ones.
    s.animflags = ANIM_RAN;
    s.Draw(pic, 32, 32, false, false);
    EXPECT_EQ(At(11), makecol(10, 250, 250));
}

TEST_F(SoldierDrawTest, RocketLauncherOverBodyOthersUnder)
{
    // The rocket launcher gets a 9-pixel weapon, smaller than the 13-pixel body. It still shows at
    // the centre, so it is drawn over the body. The same square on weapon 1 is hidden by the body.
    for (int f = 0; f < 6; f++)
        b_zbrane[6 * 6 + f] = 0;
    b_zbrane[6 * 6] = Square(9, 250, 10, 10);
    s.weapon = 6;
    s.Draw(pic, 32, 32, false, false);
    EXPECT_EQ(At(0), makecol(250, 10, 10));

    clear_to_color(pic, 0);
    b_zbrane[1 * 6] = Square(9, 250, 10, 10);
    s.weapon = 1;
    s.Draw(pic, 32, 32, false, false);
    EXPECT_EQ(At(0), makecol(250, 250, 250));
}

TEST_F(SoldierDrawTest, NoAmmunitionNoWeaponAndEmptySlotSkipped)
{
    // With no ammunition for the weapon in hand, no weapon is drawn and the legs show through at
    // 8.
    s.ammo[1] = 0;
    s.Draw(pic, 32, 32, false, false);
    EXPECT_EQ(At(8), makecol(10, 250, 10));

    // The grenade launcher has one frame: frame 3 is an empty slot.
    clear_to_color(pic, 0);
    s.weapon = 2;
    s.ammo[2] = 5;
    s.weaponframe = 3;
    s.Draw(pic, 32, 32, false, false);
    EXPECT_EQ(At(8), makecol(10, 250, 10));
}

// Dead or invisible, the soldier draws neither legs nor body, but the shield still shows. The
// shield counter advances from 2 to 1 while the splash stays at 1.
TEST_F(SoldierDrawTest, InvisibleOrDeadShowOnlyOverlays)
{
    const bool invisible[] = {true, false};
    for (bool inv : invisible) {
        clear_to_color(pic, 0);
        s.health = inv ? 100 : 0;
        s.puptimer[PUP_INVISIBLE] = inv ? 5 : 0;
        s.waterframe = 1;
        s.shieldframe = 2;
        s.Draw(pic, 32, 32, false, false);
        EXPECT_EQ(At(11), 0);
        EXPECT_EQ(At(5), 0);
        EXPECT_EQ(At(0), makecol(0, 0, 120));
        EXPECT_EQ(s.waterframe, 1);
        EXPECT_EQ(s.shieldframe, 1);
    }
}

// A running overlay is drawn on frames 4 down to 0 and counts one down on each Draw. It reaches -1
// and is then no longer drawn.
TEST_F(SoldierDrawTest, OverlayRunsFourDownToZeroThenStops)
{
    s.health = 0;
    s.bloodframe = 4;
    for (int frame = 4; frame >= 0; frame--) {
        clear_to_color(pic, 0);
        s.Draw(pic, 32, 32, false, false);
        EXPECT_EQ(At(3), makecol(120, 0, 0));
        EXPECT_EQ(s.bloodframe, frame - 1);
    }
    clear_to_color(pic, 0);
    s.Draw(pic, 32, 32, false, false);
    EXPECT_EQ(At(3), 0);
    EXPECT_EQ(s.bloodframe, -1);
}

// The splash counts 0, 1, 2 and wraps back to 0.
TEST_F(SoldierDrawTest, SplashCyclesThroughThreeFrames)
{
    s.waterframe = 0;
    const int expect[] = {1, 2, 0, 1};
    for (int e : expect) {
        s.Draw(pic, 32, 32, false, false);
        EXPECT_EQ(s.waterframe, e);
    }
}

TEST_F(SoldierDrawTest, CullingAtFortyPixelsOutside)
{
    // Screen position = x - camx + 32 with camx 0.
    struct Case { double x, y; bool drawn; };
    // A soldier is drawn while his screen position lies from 40 before the picture to 40 past its
    // far edge, inclusive. Screen x 104 = 64 + 40 is drawn; 105 is not. A culled soldier's
    // counters stay as they were.
    const Case cases[] = {
        {64 + 40 - 32, 32, true}, {64 + 41 - 32, 32, false},
        {-40 - 32, 32, true}, {-41 - 32, 32, false},
        {32, 64 + 40 - 32, true}, {32, 64 + 41 - 32, false},
        {32, -40 - 32, true}, {32, -41 - 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        s.x = c.x;
        s.y = c.y;
        s.waterframe = 0;
        s.bloodframe = 4;
        s.shieldframe = 4;
        s.Draw(pic, 0, 0, false, false);
        EXPECT_EQ(s.waterframe, c.drawn ? 1 : 0);
        EXPECT_EQ(s.bloodframe, c.drawn ? 3 : 4);
        EXPECT_EQ(s.shieldframe, c.drawn ? 3 : 4);
    }
}

// True if any pixel in rows y1 to y2 inclusive has exactly this colour.
static bool row_band_has(BITMAP* bmp, int y1, int y2, int colour)
{
    for (int y = y1; y <= y2; y++)
        for (int x = 0; x < bmp->w; x++)
            if (getpixel(bmp, x, y) == colour)
                return true;
    return false;
}

TEST_F(SoldierDrawTest, NameAboveTheSoldierDimmedAtNight)
{
    // Only the name: no body sprites in the way.
    for (int c = 0; c < 3; c++)
        b_solds[c] = 0;
    for (int i = 0; i < 8; i++)
        b_s_walk[i] = 0;
    for (int i = 0; i < 42; i++)
        b_zbrane[i] = 0;
    strcpy(s.name, "%s%n");   // data, never a format
    s.Draw(pic, 32, 32, false, false);
    // The name appears in rows 2 to 9, in (200, 200, 0), and nothing above row 2. At night it is
    // drawn in (100, 100, 0) instead.
    EXPECT_TRUE(row_band_has(pic, 2, 9, makecol(200, 200, 0)));
    EXPECT_FALSE(row_band_has(pic, 0, 1, makecol(200, 200, 0)));

    clear_to_color(pic, 0);
    s.Draw(pic, 32, 32, true, false);
    EXPECT_TRUE(row_band_has(pic, 2, 9, makecol(100, 100, 0)));
    EXPECT_FALSE(row_band_has(pic, 2, 9, makecol(200, 200, 0)));
}

TEST_F(SoldierDrawTest, MuzzleFlashOnlyWithFlashesOrLights)
{
    // Machine gun at dir 0: muzzle at 23 pixels along 0.34 radians below the heading.
    s.weapon = 0;
    s.ammo[0] = 10;
    s.flashframe = 1;
    // Screen y grows downward, so the offset of 0.34 puts the muzzle below the heading line when
    // facing east.
    int mx = (int)(32 + cos(0.34) * 23);
    int my = (int)(32 + sin(0.34) * 23);
    int orange = makecol(250, 160, 10);

    // Without the flashes flag or night lights, the flash frame is set but nothing orange is
    // drawn.
    s.Draw(pic, 32, 32, false, false);
    EXPECT_NE(getpixel(pic, mx, my), orange);

    clear_to_color(pic, 0);
    s.Draw(pic, 32, 32, false, true);
    EXPECT_EQ(getpixel(pic, mx, my), orange);

    // A weapon without a flash never shows one.
    clear_to_color(pic, 0);
    s.weapon = 1;
    s.Draw(pic, 32, 32, false, true);
    EXPECT_NE(getpixel(pic, mx, my), orange);
}

using setup::Centroid;

// Only the flash and its light in a 128x128 picture, the soldier at its centre.
class MuzzleFlashTest : public SoldierDrawTest
{
protected:
    // The camera at (500, 700) matches the soldier's position, so in the 128x128 picture he sits
    // at (64, 64). The grey background shows black flash pixels and white light pixels apart.
    BITMAP* big;
    BITMAP* flashlight;
    int grey, black, white;

    void SetUp() override
    {
        SoldierDrawTest::SetUp();
        DF_X = 128;
        DF_Y = 128;
        big = create_bitmap_ex(32, 128, 128);
        for (int i = 0; i < 3; i++) {
            b_s_water[i] = 0;
            b_solds[i] = 0;
        }
        for (int i = 0; i < 8; i++)
            b_s_walk[i] = 0;
        for (int i = 0; i < 42; i++)
            b_zbrane[i] = 0;
        // Black flashes stay black under a light, so the flash shows at night too.
        for (int i = 0; i < 3; i++)
            b_zbrane_fire[i] = Square(10, 0, 0, 0);
        // A full 21x21 light for flash frame 1 alone.
        flashlight = create_bitmap_ex(8, 21, 21);
        clear_to_color(flashlight, 255);
        b_zbrane_fire_l[1] = flashlight;
        grey = makecol(60, 60, 60);
        black = makecol(0, 0, 0);
        white = makecol(255, 255, 255);
        s.x = 500;
        s.y = 700;
        s.flashframe = 1;
    }

    void TearDown() override
    {
        for (int i = 0; i < 3; i++)
            b_zbrane_fire_l[i] = 0;
        destroy_bitmap(flashlight);
        destroy_bitmap(big);
        SoldierDrawTest::TearDown();
    }

    // Aim gives the weapon ammunition so it is drawn, sets angle and dir together (dir truncated),
    // and clears the picture to grey.
    void Aim(int weapon, double angle)
    {
        s.weapon = weapon;
        s.ammo[Zparams[weapon].shot_kind] = 10;
        s.angle = angle;
        s.dir = (int)(255 * angle / 6.28);
        clear_to_color(big, grey);
    }
};

// The centroid of the black flash pixels must lie within 0.75 of the muzzle worked out by hand.
// Without night lights no white light pixel appears.
TEST_F(MuzzleFlashTest, FlashSitsAtTheMuzzleOfTheHeading)
{
    // Soldier on screen at (64, 64); the muzzle is muzzle_dist pixels along
    // the heading turned by muzzle_angle, worked out by hand.
    struct Case { int weapon; double angle; int mx, my; };
    const Case cases[] = {
        {0, 1.57, 71, 42},    // machine gun facing north: right of the barrel
        {0, 3.14, 42, 56},    // facing west
        {0, 4.71, 56, 85},    // facing south
        {5, -1.0, 75, 82},    // shotgun, straight ahead, south-east
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " angle " << c.angle);
        Aim(c.weapon, c.angle);
        s.Draw(big, 500, 700, false, true);
        double cx, cy;
        ASSERT_TRUE(Centroid(big, black, 0, 0, &cx, &cy));
        EXPECT_NEAR(cx, c.mx, 0.75);
        EXPECT_NEAR(cy, c.my, 0.75);
        EXPECT_FALSE(Centroid(big, white, 0, 0, &cx, &cy));
    }
}

// The flash shows when either flag is set. The light shows only at night, and then the flash shows
// even without the flashes flag.
TEST_F(MuzzleFlashTest, NightLightsTheFlashAtTheMuzzle)
{
    // Machine gun facing west: muzzle at (42, 56).
    struct Case { bool lights, flashes, flash, lit; };
    const Case cases[] = {
        {false, false, false, false},
        {false, true, true, false},
        {true, false, true, true},
        {true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lights " << c.lights << " flashes " << c.flashes);
        Aim(0, 3.14);
        s.Draw(big, 500, 700, c.lights, c.flashes);
        double cx, cy;
        EXPECT_EQ(c.flash, Centroid(big, black, 0, 0, &cx, &cy));
        EXPECT_EQ(c.lit, Centroid(big, white, 0, 0, &cx, &cy));
        if (!c.lit)
            continue;
        // The light's 21x21 square around the flash, and nothing beyond it.
        EXPECT_NEAR(cx, 42, 0.75);
        EXPECT_NEAR(cy, 56, 0.75);
        // The 21x21 light reaches 10 pixels from the muzzle but not 11, and the soldier's centre
        // at (64, 64) stays grey.
        EXPECT_EQ(white, getpixel(big, 42 - 10, 56));
        EXPECT_EQ(white, getpixel(big, 42 + 10, 56 + 10));
        EXPECT_EQ(grey, getpixel(big, 42 - 11, 56));
        EXPECT_EQ(grey, getpixel(big, 42, 56 + 11));
        EXPECT_EQ(grey, getpixel(big, 64, 64));
    }
}

// At night, weapon 1 with ammunition lights a 5x5 square centred on the body. The centre changes
// while the pixel 5 to the right keeps the body's grey. By day, or with no ammunition, there is no
// light.
TEST_F(SoldierDrawTest, WeaponLightOnlyAtNightWithAmmunition)
{
    // The freezer carries light map 0; a 5x5 full light centred on the body.
    BITMAP* light = create_bitmap_ex(8, 5, 5);
    clear_to_color(light, 255);
    b_lights_mask[0] = light;
    b_solds[0] = Square(13, 100, 100, 100);
    int grey = makecol(100, 100, 100);

    s.Draw(pic, 32, 32, false, false);
    EXPECT_EQ(At(0), grey);

    clear_to_color(pic, 0);
    s.Draw(pic, 32, 32, true, false);
    EXPECT_NE(At(0), grey);     // lit
    EXPECT_EQ(At(5), grey);     // outside the light map

    clear_to_color(pic, 0);
    s.ammo[1] = 0;
    s.Draw(pic, 32, 32, true, false);
    EXPECT_EQ(At(0), grey);

    b_lights_mask[0] = 0;
    destroy_bitmap(light);
}

} // namespace
