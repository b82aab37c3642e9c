/*
 * Exercises GStrela projectiles and the GMap code that moves, hits and bursts them. The fixture is
 * a GRun whose class map is a blank 32-bit bitmap, with a soldier count of four and every soldier
 * far off the map. Tests seed rand() and replay the same draws to predict what Init and a burst
 * take, so they depend on the exact order of rand() calls in that code. Movement is driven through
 * GStrela::Move or GMap::Move, hits through GMap::ShootHits, and drawing through GStrela::Draw
 * into small frames. The sprite globals are set for each drawing test and cleared again before
 * their bitmaps are freed.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "Entry.h"
#include "GMAP.h"
#include "GRUN.h"
#include "GSTRELA.h"
#include "params.h"

namespace {

// These are kind numbers used as Nparams indices and b_strel slots; for the three parents here,
// the fragment kind is the next number.
const int BULLET = 0;
const int GRENADE = 2;
const int GRENADE_FRAGMENT = 3;
const int PLASMA = 5;
const int PLASMA_FRAGMENT = 6;
const int ROCKET = 8;
const int ROCKET_FRAGMENT = 9;

// A GRun whose map is an open class map of the given size.
class Projectiles : public ::testing::Test
{
protected:
    GRun run;

    // Class 0 everywhere leaves every cell open; tests paint walls with other class values.
    void MakeMap(int w, int h)
    {
        set_color_depth(32);
        run.map.classmap = create_bitmap_ex(32, w, h);
        clear_to_color(run.map.classmap, 0);
        run.map.width = w;
        run.map.height = h;
        run.map.pupcountdown = 1000000;
    }
    void SetUp() override
    {
        for (int k = 0; k < MAX_SOLDIERS; k++)
        {
            // Each soldier gets full health and a spot at (-1000, -1000), far from every test
            // position, so only soldiers a test places can be hit; soldier 0 is cursold.
            run.soldiers[k].index = k;
            run.soldiers[k].health = 100;
            run.soldiers[k].x = -1000;
            run.soldiers[k].y = -1000;
        }
        run.soldcount = 4;
        run.cursold = 0;
    }
    void TearDown() override { run.map.Destroy(); }

    GStrela& Slot(int i) { return run.map.strely[i]; }
    int Active()
    {
        int n = 0;
        for (int i = 0; i < MAX_STRELY; i++)
            n += run.map.strely[i].active;
        return n;
    }
    // Moves slot i until it ends; returns the number of moves.
    int Fly(int i)
    {
        int moves = 0;
        // The 1000-move cap stops a projectile that never ends from hanging the test.
        while (Slot(i).active && moves < 1000)
        {
            Slot(i).Move(&run.map, &run);
            moves++;
        }
        return moves;
    }
};

TEST_F(Projectiles, InitMuzzleSpeedAndRangeDraws)
{
    // The same seed is drawn here in Init's order, speed offset first and then range offset, so
    // the two values Init adds can be predicted; after proves Init takes exactly two draws.
    srand(4);
    int sr = rand() % Nparams[GRENADE_FRAGMENT].speed_rand;
    int rr = rand() % Nparams[GRENADE_FRAGMENT].range_rand;
    int after = rand();

    GStrela s;
    srand(4);
    s.Init(100, 100, 0, GRENADE_FRAGMENT, 2, 1.5, 1);
    EXPECT_EQ(after, rand());
    EXPECT_TRUE(s.active);
    EXPECT_FALSE(s.parked);
    // The last Init argument 1 starts the shot 23 pixels along its direction, and at direction 0
    // cos is 1, giving x 123.
    EXPECT_EQ(123, s.x);
    EXPECT_EQ(100, s.y);
    // The expectation is a base speed of 3.0, plus the extra 1.5, plus the speed draw; dx is that
    // speed truncated.
    EXPECT_DOUBLE_EQ(3.0 + 1.5 + sr, s.speed);
    EXPECT_EQ(30 + rr, s.range);
    EXPECT_EQ((int)s.speed, s.dx);
    EXPECT_EQ(0, s.dy);
    EXPECT_EQ(2, s.owner);
    EXPECT_EQ(5, s.margin);

    // A quarter turn: 23 * sin(-1.57) truncates to -22.
    s.Init(100, 100, 64, BULLET, 0, -2.0, 1);
    EXPECT_EQ(100, s.x);
    EXPECT_EQ(77, s.y);
    EXPECT_DOUBLE_EQ(38.0, s.speed);
    EXPECT_DOUBLE_EQ(64 * 6.28 / 256, s.angle);
    // Direction 64 of 256 is an angle of 1.57. 38 * sin 1.57 is just under 38, so dy truncates to
    // 37; 38 * cos 1.57 is about 0.03, so dx truncates to 0.
    EXPECT_EQ(0, s.dx);
    EXPECT_EQ(37, s.dy);

    // A bullet takes one draw only, for a range of 600 to 629, and with a last argument of -1 Init
    // leaves the start position unmoved.
    srand(8);
    int bullet_range = 600 + rand() % 30;
    int next = rand();
    srand(8);
    s.Init(50, 60, 10, BULLET, 0, 0.0, -1);
    EXPECT_EQ(next, rand());
    EXPECT_EQ(50, s.x);
    EXPECT_EQ(60, s.y);
    EXPECT_EQ(bullet_range, s.range);
}

struct RangeCase
{
    double speed;
    int dx;
    int range;
    int moves;
};

// Each move adds dx to x and replaces range with (int)(range - speed); the shot ends on the move
// that leaves range below zero. For speed 38 and range 607, range is 37 after 15 moves and -1 on
// the 16th. For 608 it is 0 after 16 moves, still in range, so a 17th move is made.
const RangeCase range_cases[] = {
    { 38.0, 38, 600, 16 },
    { 38.0, 38, 607, 16 },
    { 38.0, 38, 608, 17 },
    { 38.0, 38, 629, 17 },
    { 38.0, 38, 38, 2 },
    { 38.0, 38, 37, 1 },
    { 2.5, 2, 2, 2 },     // 2 - 2.5 truncates to 0: one more step
    { 2.5, 2, 1, 1 },
    { 2.5, 2, 3, 2 },
    { 2.5, 2, 0, 1 },
};

TEST_F(Projectiles, RangeEdgesAndStepCount)
{
    MakeMap(1000, 40);
    for (const RangeCase& rc : range_cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << rc.speed << " range " << rc.range);
        GStrela& s = Slot(0);
        s.Init(10, 20, 0, BULLET, 0, 0.0, -1);
        s.speed = rc.speed;
        s.dx = rc.dx;
        s.range = rc.range;
        EXPECT_EQ(rc.moves, Fly(0));
        // x grows by dx on every move, including the one that ends the shot.
        EXPECT_EQ(10 + rc.moves * rc.dx, s.x);
    }
}

TEST_F(Projectiles, BlockedStepBurstsAtLastPosition)
{
    MakeMap(400, 40);
    // A wall of class 3 fills columns 100 to 110 across the whole map height.
    rectfill(run.map.classmap, 100, 0, 110, 39, 3);

    Slot(0).Init(50, 20, 0, BULLET, 0, 0.0, -1);
    // The bullet's first step reaches 88, and the second step crosses the wall, so the second move
    // ends it where it stood at 88.
    EXPECT_EQ(2, Fly(0));
    EXPECT_EQ(88, Slot(0).x);

    // Pass level 3 flies over the wall.
    Slot(0).Init(50, 20, 0, GRENADE, 0, 0.0, -1);
    for (int i = 0; i < 4; i++)
        Slot(0).Move(&run.map, &run);
    // The grenade steps 22 per move, through 72, 94, 116 and 138, across columns 100 to 110
    // without ending.
    EXPECT_TRUE(Slot(0).active);
    EXPECT_EQ(138, Slot(0).x);
    Slot(0).active = false;
}

TEST_F(Projectiles, BurstReleasesFragmentsWithThreeDrawsEach)
{
    MakeMap(400, 40);
    // Class 4 stops the grenade: it halts at 94 after two moves and bursts on the third.
    rectfill(run.map.classmap, 100, 0, 110, 39, 4);
    Slot(0).Init(50, 20, 0, GRENADE, 3, 0.0, -1);
    Slot(0).Move(&run.map, &run);
    Slot(0).Move(&run.map, &run);
    ASSERT_EQ(94, Slot(0).x);

    // For each of the 20 fragments the burst draws a direction, a y offset and an x offset, each
    // offset being 0 to 29 less 15 around the burst point (94, 20). The fragment's Init then draws
    // speed and range. Replaying seed 9 in that order predicts every field.
    srand(9);
    const ShotParam& frag = Nparams[GRENADE_FRAGMENT];
    int dir[20], fx[20], fy[20], speed[20], range[20];
    for (int i = 0; i < 20; i++)
    {
        dir[i] = rand() % 256;
        int r2 = rand() % 30;
        int r3 = rand() % 30;
        fx[i] = 94 + r3 - 15;
        fy[i] = 20 + r2 - 15;
        speed[i] = rand() % frag.speed_rand;
        range[i] = frag.range + rand() % frag.range_rand;
    }

    srand(9);
    Slot(0).Move(&run.map, &run);
    EXPECT_FALSE(Slot(0).active);
    // Slot 0 is freed, and the fragments fill slots 1 to 20, each carrying the parent's owner 3.
    EXPECT_EQ(20, Active());
    for (int i = 0; i < 20; i++)
    {
        SCOPED_TRACE(i);
        GStrela& f = Slot(i + 1);
        EXPECT_EQ(GRENADE_FRAGMENT, f.kind);
        EXPECT_EQ(3, f.owner);
        EXPECT_EQ(dir[i], f.dir);
        EXPECT_EQ(fx[i], f.x);
        EXPECT_EQ(fy[i], f.y);
        EXPECT_DOUBLE_EQ(frag.speed + speed[i], f.speed);
        EXPECT_EQ(range[i], f.range);
    }
}

TEST_F(Projectiles, BurstSoundsOfTheKindHeardFromSoldierZero)
{
    // The owner stands on the burst; soldier 0 is 60 pixels right and 60 up.
    MakeMap(300, 300);
    run.soldiers[2].x = 100;
    run.soldiers[2].y = 100;
    // Placement takes burst minus listener, so dx is about -60 and dy about 60. That is a distance
    // of 120, a volume of 255 - 120/4 = 225, and a pan of 128 - 60/2 = 98, to the listener's left.
    run.soldiers[0].x = 160.8;
    run.soldiers[0].y = 40.3;
    struct Case { int kind; int sample; };
    // Rockets use sample 1 and grenades sample 4; bullets and plasma make no burst sound, so
    // lastsound.index keeps the -1 set before each case.
    const Case cases[] = { { ROCKET, 1 }, { GRENADE, 4 }, { BULLET, -1 }, { PLASMA, -1 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        run.map.DestroyArrays();
        run.shotsounds.lastsound.index = -1;
        Slot(0).Init(100, 100, 0, c.kind, 2, 0.0, -1);
        // GetDemage runs the burst directly, without moving the shot.
        Slot(0).GetDemage(&run.map, &run);
        EXPECT_EQ(c.sample, run.shotsounds.lastsound.index);
        if (c.sample == -1)
            continue;
        EXPECT_EQ(255 - 120 / 4, run.shotsounds.lastsound.volume);
        EXPECT_EQ(128 - 60 / 2, run.shotsounds.lastsound.pan);
    }
}

TEST_F(Projectiles, LeavingTheMapEndsSilently)
{
    MakeMap(300, 300);
    // Width and height are set below the bitmap's size, so the map bounds come from these fields.
    run.map.width = 200;
    run.map.height = 200;

    Slot(0).Init(180, 100, 0, ROCKET, 0, 0.0, -1);
    Slot(0).Move(&run.map, &run);
    // The rocket's dx of 25 takes it to 205, past width 200, yet it stays active for that move;
    // the next move ends it without leaving any active fragment.
    EXPECT_TRUE(Slot(0).active);
    EXPECT_EQ(205, Slot(0).x);
    Slot(0).Move(&run.map, &run);
    EXPECT_FALSE(Slot(0).active);
    EXPECT_EQ(0, Active());
}

TEST_F(Projectiles, FullPoolStartsNoFragmentsAndParentKeepsItsSlot)
{
    MakeMap(400, 400);
    Slot(0).Init(50, 50, 0, ROCKET, 0, 0.0, -1);
    // Range -1 makes the next move end the rocket and burst it.
    Slot(0).range = -1;
    for (int i = 1; i < MAX_STRELY; i++)
        run.map.NewNetStrela(300, 300, 0, BULLET, 1);
    Slot(0).Move(&run.map, &run);
    EXPECT_FALSE(Slot(0).active);
    EXPECT_EQ(MAX_STRELY - 1, Active());

    Slot(0).Init(50, 50, 0, ROCKET, 0, 0.0, -1);
    Slot(0).range = -1;
    // Freeing slot 500 leaves room for one rocket fragment; it goes there and not into slot 0,
    // which the ended rocket has just freed.
    Slot(500).active = false;
    Slot(0).Move(&run.map, &run);
    EXPECT_FALSE(Slot(0).active);
    EXPECT_TRUE(Slot(500).active);
    EXPECT_EQ(ROCKET_FRAGMENT, Slot(500).kind);
    EXPECT_EQ(MAX_STRELY - 1, Active());

    // A new shot into a full pool is dropped.
    Slot(0).Init(50, 50, 0, ROCKET, 0, 0.0, -1);
    // With slot 0 active again all MAX_STRELY slots are taken, so the owner-2 shot finds no slot.
    run.map.NewStrela(10, 10, 0, BULLET, 2, 0.0, -1);
    EXPECT_EQ(MAX_STRELY, Active());
    for (int i = 0; i < MAX_STRELY; i++)
        EXPECT_NE(2, Slot(i).owner);
}

TEST_F(Projectiles, FragmentsInLaterSlotsMoveInTheSamePass)
{
    MakeMap(300, 300);
    Slot(3).Init(100, 100, 0, PLASMA, 1, 0.0, -1);
    // Range -100 ends the plasma on its first move, which first steps it to x 129, the burst
    // point.
    Slot(3).range = -100;

    // The burst's first draw, the direction, is not predicted, and the y offset is drawn but not
    // checked.
    srand(5);
    const ShotParam& frag = Nparams[PLASMA_FRAGMENT];
    int fx[8], range[8];
    double speed[8];
    for (int i = 0; i < 8; i++)
    {
        rand();
        int r2 = rand() % 30;
        int r3 = rand() % 30;
        (void)r2;
        fx[i] = 129 + r3 - 15;
        speed[i] = frag.speed + rand() % frag.speed_rand;
        range[i] = frag.range + rand() % frag.range_rand;
    }

    srand(5);
    run.map.Move(&run);
    EXPECT_FALSE(Slot(3).active);
    // Fragments fill the free slots in order, skipping the parent's slot 3. GMap::Move has already
    // passed slots 0 to 2, so those fragments keep their start values. Slots 4 to 8 are reached
    // later in the same pass and each get one move: x grows by dx and range drops by the truncated
    // speed.
    const int slots[8] = { 0, 1, 2, 4, 5, 6, 7, 8 };
    for (int i = 0; i < 8; i++)
    {
        SCOPED_TRACE(slots[i]);
        GStrela& f = Slot(slots[i]);
        EXPECT_TRUE(f.active);
        if (slots[i] < 3)
        {
            EXPECT_EQ(fx[i], f.x);
            EXPECT_EQ(range[i], f.range);
        }
        else
        {
            EXPECT_EQ(fx[i] + f.dx, f.x);
            EXPECT_EQ((int)(range[i] - speed[i]), f.range);
        }
    }
}

// One case: a soldier at (sx, sy), and whether Hit with radius 10 must report a hit for a shot of
// the given speed.
struct ReachCase
{
    double speed;
    int sx, sy;
    bool reaches;
};

// Projectile at (100, 100) heading east; radius 10 plus margin 5: limit 15.
const ReachCase reach_cases[] = {
    { 0.0, 118, 100, true },
    { 0.0, 119, 100, false },
    { 0.0, 82, 82, true },
    { 0.0, 100, 81, false },
    { 38.0, 137, 100, true },   // half a step ahead
    { 38.0, 138, 100, false },
    { 38.0, 63, 118, true },    // half a step behind
    { 38.0, 62, 100, false },
};

TEST_F(Projectiles, HitTestsPositionAndHalfSteps)
{
    for (const ReachCase& rc : reach_cases)
    {
        SCOPED_TRACE(testing::Message() << rc.speed << " " << rc.sx << "," << rc.sy);
        GStrela s;
        s.Init(100, 100, 0, BULLET, 0, 0.0, -1);
        s.speed = rc.speed;
        // The cases describe a square reach, not a circle: (82, 82) reaches although it is about
        // 25 pixels away, while 19 along one axis does not. At speed 38 the reach stretches half a
        // step, 19, along x in both directions, so 137 and 63 reach while 138 and 62 do not.
        EXPECT_EQ(rc.reaches, s.Hit(rc.sx, rc.sy, 10));
    }
}

TEST_F(Projectiles, FirstLivingSoldierOtherThanOwnerIsHit)
{
    MakeMap(300, 300);
    // All four soldiers share the projectile's cell with no armour, so only the order in ShootHits
    // picks the victim. Soldier 0 is the owner and soldier 1 is dead, so soldier 2 takes the full
    // bullet damage and the shot ends before reaching soldier 3.
    for (int k = 0; k < 4; k++)
    {
        run.soldiers[k].x = 100.5;
        run.soldiers[k].y = 100.5;
        run.soldiers[k].armour = 0;
    }
    run.soldiers[1].health = 0;
    Slot(0).Init(100, 100, 0, BULLET, 0, 0.0, -1);

    run.map.ShootHits(&run);
    EXPECT_FALSE(Slot(0).active);
    EXPECT_EQ(100, run.soldiers[0].health);
    EXPECT_EQ(0, run.soldiers[1].health);
    EXPECT_EQ(100 - Nparams[BULLET].damage, run.soldiers[2].health);
    EXPECT_EQ(100, run.soldiers[3].health);
    // A wound that leaves the victim alive adds nothing to deadcount.
    EXPECT_EQ(0, run.map.deadcount);
}

TEST_F(Projectiles, ImmortalSoldierStopsTheProjectile)
{
    MakeMap(300, 300);
    run.soldiers[1].x = 100;
    run.soldiers[1].y = 100;
    run.soldiers[1].health = 1;
    // A running PUP_IMMORTAL timer keeps his health at 1, yet the hit still ends the rocket.
    run.soldiers[1].puptimer[PUP_IMMORTAL] = 50;
    Slot(0).Init(100, 100, 0, ROCKET, 0, 0.0, -1);

    run.map.ShootHits(&run);
    EXPECT_FALSE(Slot(0).active);
    EXPECT_EQ(1, run.soldiers[1].health);
    EXPECT_EQ(0, run.map.deadcount);
    // The rocket's fragments land in later slots and stop on him in the same pass.
    EXPECT_EQ(0, Active());
}

TEST_F(Projectiles, DeadShooterStillGetsTheFrag)
{
    MakeMap(300, 300);
    // The owner is dead before his shot lands; the kill still counts as his frag and in deadcount.
    run.soldiers[1].health = 0;
    run.soldiers[2].x = 100;
    run.soldiers[2].y = 100;
    run.soldiers[2].health = 10;
    run.soldiers[2].armour = 0;
    Slot(0).Init(100, 100, 0, BULLET, 1, 0.0, -1);

    run.map.ShootHits(&run);
    EXPECT_LE(run.soldiers[2].health, 0);
    EXPECT_EQ(1, run.soldiers[1].frags);
    EXPECT_EQ(1, run.map.deadcount);
}

TEST_F(Projectiles, TenthFragOfViewedSoldierAddsMessage)
{
    MakeMap(300, 300);
    // The view follows soldier 0, the bullet's owner; his nine frags plus this kill make ten.
    run.view.Init(&run.soldiers[0]);
    run.soldiers[0].frags = 9;
    run.soldiers[1].x = 100;
    run.soldiers[1].y = 100;
    run.soldiers[1].health = 10;
    run.soldiers[1].armour = 0;
    Slot(0).Init(100, 100, 0, BULLET, 0, 0.0, -1);

    run.map.ShootHits(&run);
    EXPECT_EQ(10, run.soldiers[0].frags);
    bool found = false;
    for (int i = 0; i < MESSAGE_LINES; i++)
        found = found || strcmp(run.view.messages[i], "YOU HAVE 10 FRAGS") == 0;
    EXPECT_TRUE(found);
}

TEST_F(Projectiles, ParkedProjectilesStayAndDelStrelyFromEndsOwners)
{
    MakeMap(300, 300);
    // Net plasma shots start parked, and slot 0's range then holds 50.
    run.map.NewNetStrela(50, 60, 32, PLASMA, 2);
    run.map.NewNetStrela(70, 60, 32, PLASMA, 3);
    EXPECT_TRUE(Slot(0).parked);
    EXPECT_EQ(50, Slot(0).range);
    // A map pass leaves a parked shot where it is.
    run.map.Move(&run);
    EXPECT_EQ(50, Slot(0).x);
    EXPECT_EQ(60, Slot(0).y);
    // DelStrelyFrom ends only owner 2's projectiles; owner 3's stays active.
    run.map.DelStrelyFrom(2);
    EXPECT_FALSE(Slot(0).active);
    EXPECT_TRUE(Slot(1).active);
}

struct CullCase
{
    int sx, sy;   // screen position of the projectile
    bool drawn;
};

const CullCase cull_cases[] = {
    { -40, 240, true },
    { -41, 240, false },
    { 320, -40, true },
    { 320, -41, false },
    { 680, 240, true },
    { 681, 240, false },
    { 320, 520, true },
    { 320, 521, false },
};

TEST_F(Projectiles, DrawCullsBeyondFortyPixels)
{
    set_color_depth(32);
    // DF_X and DF_Y give the frame size; with the camera at (1000, 1000), world point (1000 + sx -
    // 320, 1000 + sy - 240) lands at screen point (sx, sy).
    DF_X = 640;
    DF_Y = 480;
    BITMAP* body = create_bitmap_ex(32, 100, 100);
    clear_to_color(body, makecol(0, 200, 0));
    // The 100x100 green body is large enough that a shot drawn up to 40 pixels off screen still
    // covers the nearest edge pixel. A green edge pixel therefore shows the shot was drawn, and a
    // blank one that it was culled.
    b_strel[BULLET] = body;
    BITMAP* frame = create_bitmap_ex(32, 640, 480);

    for (const CullCase& cc : cull_cases)
    {
        SCOPED_TRACE(testing::Message() << cc.sx << "," << cc.sy);
        clear_to_color(frame, 0);
        GStrela s;
        s.Init(1000 + cc.sx - 320, 1000 + cc.sy - 240, 0, BULLET, 0, 0.0, -1);
        s.Draw(frame, 1000, 1000, false, false);
        // The check pixel is the shot's screen position clamped into the frame.
        int px = cc.sx < 0 ? 0 : (cc.sx > 639 ? 639 : cc.sx);
        int py = cc.sy < 0 ? 0 : (cc.sy > 479 ? 479 : cc.sy);
        EXPECT_EQ(cc.drawn, getpixel(frame, px, py) == makecol(0, 200, 0));
    }

    // The global slot is cleared before the bitmap is freed, so no later test sees a freed sprite.
    b_strel[BULLET] = 0;
    destroy_bitmap(body);
    destroy_bitmap(frame);
}

// Ice has a soft-edge mask and a light; with effects its body is blended
// through a 20x20 pair centred on the projectile.
TEST_F(Projectiles, SoftBodyBlendsThroughItsMask)
{
    set_color_depth(32);
    DF_X = 640;
    DF_Y = 480;
    const int ICE = 1;
    BITMAP* body = create_bitmap_ex(32, 10, 10);
    clear_to_color(body, makecol(0, 200, 0));
    BITMAP* edge = create_bitmap_ex(32, 10, 10);
    clear_to_color(edge, makecol(0, 0, 0));
    b_strel[ICE] = body;
    b_strely_mask[Nparams[ICE].mask] = edge;
    BITMAP* frame = create_bitmap_ex(32, 64, 64);
    clear_to_color(frame, makecol(10, 10, 10));

    GStrela s;
    // The shot lands at frame pixel (32, 32); the last Draw argument turns effects on.
    s.Init(1000 - 320 + 32, 1000 - 240 + 32, 0, ICE, 0, 0.0, -1);
    s.Draw(frame, 1000, 1000, false, true);
    EXPECT_EQ(makecol(0, 200, 0), getpixel(frame, 32, 32));
    // Column 24, 8 pixels to the left, must keep the frame's grey.
    EXPECT_EQ(makecol(10, 10, 10), getpixel(frame, 24, 32));

    b_strel[ICE] = 0;
    b_strely_mask[Nparams[ICE].mask] = 0;
    destroy_bitmap(body);
    destroy_bitmap(edge);
    destroy_bitmap(frame);
}

// A rocket with lights: grey puffs behind it, the flame, the body, the light.
TEST_F(Projectiles, RocketLayersDrawWithLights)
{
    set_color_depth(32);
    DF_X = 640;
    DF_Y = 480;
    // Thirteen bitmaps: eight smoke masks, two flame layers, the body, the light mask and one
    // plain puff; owned keeps them so they can be freed.
    BITMAP* owned[13];
    int n = 0;
    for (int j = 0; j < 8; j++)
    {
        b_kour_mask[j] = owned[n++] = create_bitmap_ex(8, 12, 12);
        clear_to_color(b_kour_mask[j], 0);
    }
    b_plamen[0] = owned[n++] = create_bitmap_ex(32, 20, 20);
    clear_to_color(b_plamen[0], makecol(250, 120, 0));
    b_plamen[1] = owned[n++] = create_bitmap_ex(32, 20, 20);
    clear_to_color(b_plamen[1], makecol(0, 0, 0));
    b_strel[ROCKET] = owned[n++] = create_bitmap_ex(32, 6, 6);
    clear_to_color(b_strel[ROCKET], makecol(0, 0, 200));
    b_lights_mask[Nparams[ROCKET].light] = owned[n++] = create_bitmap_ex(8, 8, 8);
    clear_to_color(b_lights_mask[Nparams[ROCKET].light], 0);
    b_kour[0] = owned[n++] = create_bitmap_ex(32, 12, 12);
    clear_to_color(b_kour[0], makecol(90, 90, 90));
    BITMAP* frame = create_bitmap_ex(32, 200, 100);

    GStrela s;
    s.Init(1000 - 320 + 150, 1000 - 240 + 50, 0, ROCKET, 0, 0.0, -1);
    clear_to_color(frame, 0);
    s.Draw(frame, 1000, 1000, true, false);
    // With lights on, puffs 22 and 88 pixels behind the rocket are drawn in grey 128, with none at
    // 100. The body covers the rocket's own position, and the flame shows 14 pixels left and 8 up.
    EXPECT_EQ(makecol(128, 128, 128), getpixel(frame, 150 - 22, 50));
    EXPECT_EQ(makecol(128, 128, 128), getpixel(frame, 150 - 88, 50));
    EXPECT_EQ(0, getpixel(frame, 150 - 100, 50));
    EXPECT_EQ(makecol(0, 0, 200), getpixel(frame, 150, 50));
    EXPECT_EQ(makecol(250, 120, 0), getpixel(frame, 150 - 14, 42));

    // Without lights and effects: plain puffs, one random angle each.
    clear_to_color(frame, 0);
    // Plain puffs use b_kour[0] at a random angle each, so seeding rand keeps the drawn pixels the
    // same from run to run.
    srand(2);
    s.Draw(frame, 1000, 1000, false, false);
    EXPECT_EQ(makecol(90, 90, 90), getpixel(frame, 150 - 88, 50));

    b_kour[0] = 0;
    b_plamen[0] = b_plamen[1] = 0;
    b_strel[ROCKET] = 0;
    b_lights_mask[Nparams[ROCKET].light] = 0;
    for (int j = 0; j < 8; j++)
        b_kour_mask[j] = 0;
    for (int i = 0; i < n; i++)
        destroy_bitmap(owned[i]);
    destroy_bitmap(frame);
}

// Smoke and flame masks of any size from the player's files: the soft-edged
// puffs and flame are drawn where the masks cover them (under the sanitizers:
// without reading past a mask).
TEST_F(Projectiles, RocketSmokeAndFlameKeepWithinMasksOfAnySize)
{
    struct MaskCase
    {
        const char* what;
        int first;      // size of the first smoke mask (it sizes the grey puff)
        int rest;       // of the other seven
        int flame;      // of the flame mask
    };
    const MaskCase cases[] = {
        { "as drawn", 12, 12, 20 },
        { "smaller", 4, 4, 5 },
        { "larger", 30, 30, 40 },
        { "first larger than the rest", 30, 3, 20 },
    };
    set_color_depth(32);
    DF_X = 640;
    DF_Y = 480;
    for (const MaskCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        BITMAP* owned[12];
        int n = 0;
        for (int j = 0; j < 8; j++)
        {
            // Only the first smoke mask may differ in size, which sets up a larger first mask over
            // smaller others.
            int size = j == 0 ? c.first : c.rest;
            b_kour_mask[j] = owned[n++] = create_bitmap_ex(8, size, size);
            clear_to_color(b_kour_mask[j], 0);
        }
        b_plamen[0] = owned[n++] = create_bitmap_ex(32, 20, 20);
        clear_to_color(b_plamen[0], makecol(250, 120, 0));
        b_plamen[1] = owned[n++] = create_bitmap_ex(32, c.flame, c.flame);
        clear_to_color(b_plamen[1], makecol(0, 0, 0));
        b_strel[ROCKET] = owned[n++] = create_bitmap_ex(32, 6, 6);
        clear_to_color(b_strel[ROCKET], makecol(0, 0, 200));
        BITMAP* frame = create_bitmap_ex(32, 200, 100);
        clear_to_color(frame, 0);

        GStrela s;
        s.Init(1000 - 320 + 150, 1000 - 240 + 50, 0, ROCKET, 0, 0.0, -1);
        s.Draw(frame, 1000, 1000, true, false);
        // The second puff is centred 22 pixels behind the rocket.
        if (c.first == c.rest) {
            EXPECT_EQ(makecol(128, 128, 128), getpixel(frame, 150 - 22, 50));
        }
        // The flame pixel must appear for every flame-mask size, from 5 to 40.
        EXPECT_EQ(makecol(250, 120, 0), getpixel(frame, 150 - 14, 42));
        // Beyond the smaller masks' reach nothing of them is drawn.
        if (c.first == c.rest && c.rest < 12) {
            EXPECT_EQ(0, getpixel(frame, 150 - 22 + c.rest, 50 + c.rest));
        }

        b_plamen[0] = b_plamen[1] = 0;
        b_strel[ROCKET] = 0;
        for (int j = 0; j < 8; j++)
            b_kour_mask[j] = 0;
        for (int i = 0; i < n; i++)
            destroy_bitmap(owned[i]);
        destroy_bitmap(frame);
    }
}

}  // namespace
