/*
 * Unit tests for the soldier AI: each test builds a GRun, steers soldier 1 through its ai member
 * and checks the controls and side-step state one decision leaves behind. The fixture parks every
 * soldier far away at full health, so a test only places the soldiers it needs. DecideAt puts
 * soldier 0 due east at a chosen distance and runs one Move at a given level. Random behaviour is
 * checked by seeding rand, replaying the expected draws, reseeding, deciding, and then comparing
 * the outcome and the next rand() value, which pins both the number and the order of draws.
 */
#include <allegro.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include "GRUN.h"
#include "GAI.h"
#include "params.h"

namespace {

// Soldier 1 is steered; the others stand where each test puts them.
class AITest : public ::testing::Test
{
protected:
    // Built fresh for every test; SetUp fills the fields these tests depend on.
    GRun run;
    GSoldier* me;

    void SetUp() override
    {
        // Slots 0 to 3 take part. Every slot up to MAX_SOLDIERS is still initialised, so a slot 4
        // placed nearby can show that it is ignored.
        run.soldcount = 4;
        run.killme = false;
        for (int i = 0; i < MAX_SOLDIERS; i++) {
            run.soldiers[i].index = i;
            run.soldiers[i].health = 100;
            // (5000, 5000) is 4000 + 4000 = 8000 from the steered soldier by axis-sum distance,
            // past the 4000 limit tested below, so no soldier that is left unplaced is ever
            // picked.
            run.soldiers[i].x = 5000;
            run.soldiers[i].y = 5000;
        }
        me = &run.soldiers[1];
        me->x = 1000;
        me->y = 1000;
        me->dir = 0;
        me->character = 0;
        me->weapon = 0;
        // Plenty of ammo keeps the empty-weapon rule quiet except where NextWeaponRules sets the
        // ammo itself.
        me->ammo[0] = 50;
        me->turnamount = 10;
        // The ai links back to the run and its own soldier. Index 1 matches the slot, so the
        // soldier at distance 0 is never returned as its own enemy.
        me->ai.run = &run;
        me->ai.sold = me;
        me->ai.index = 1;
    }

    void Place(int slot, double x, double y)
    {
        run.soldiers[slot].x = x;
        run.soldiers[slot].y = y;
    }

    // One decision at `level` with the target soldier 0 at distance d east.
    void DecideAt(int level, int d)
    {
        // Soldier 0 at (1000 + d, 1000) is at axis-sum distance exactly d. turnamount is reset so
        // every decision starts from 10.
        Place(0, 1000 + d, 1000);
        me->ailevel = level;
        me->turnamount = 10;
        me->ai.Move(&run, 1);
    }
};

TEST_F(AITest, DistanceIsSumOfAxisDistances)
{
    // Dts is |dx| + |dy|: 3 + 4 = 7, and |-3 - 2| + |10 - (-4)| = 5 + 14 = 19.
    EXPECT_EQ(me->ai.Dts(3, 4, 0, 0), 7);
    EXPECT_EQ(me->ai.Dts(-3, 10, 2, -4), 19);
}

TEST_F(AITest, KillMeAlwaysTargetsSoldierZero)
{
    // With killme set, slot 0 wins even though it is dead, invisible and farther away than slot 2,
    // which is at distance 1.
    run.killme = true;
    run.soldiers[0].health = 0;
    run.soldiers[0].puptimer[PUP_INVISIBLE] = 10;
    Place(2, 1001, 1000);
    EXPECT_EQ(me->ai.GetNearestEnemy(), 0);
}

TEST_F(AITest, NearestLivingVisibleOtherSoldier)
{
    Place(0, 1300, 1000);
    Place(2, 1100, 1000);
    Place(3, 1050, 1000);
    // The distances are 300, 100 and 50, so slot 3 is nearest. Killing it leaves slot 2, and
    // hiding slot 2 leaves slot 0.
    EXPECT_EQ(me->ai.GetNearestEnemy(), 3);

    run.soldiers[3].health = 0;
    EXPECT_EQ(me->ai.GetNearestEnemy(), 2);

    run.soldiers[2].puptimer[PUP_INVISIBLE] = 1;
    EXPECT_EQ(me->ai.GetNearestEnemy(), 0);

    // Slots beyond soldcount do not take part.
    Place(4, 1001, 1000);
    EXPECT_EQ(me->ai.GetNearestEnemy(), 0);
}

TEST_F(AITest, TiesGoToTheLowestSlot)
{
    Place(0, 1500, 1000);
    Place(2, 1000, 1040);
    Place(3, 960, 1000);
    // Slots 2 and 3 are both 40 away (one south, one west) and slot 0 is 500 away. The tie goes to
    // slot 2.
    EXPECT_EQ(me->ai.GetNearestEnemy(), 2);
}

TEST_F(AITest, NothingNearerThan4000GivesSlotZero)
{
    run.soldiers[0].health = 0;
    Place(2, 1000 + 4000, 1000);
    Place(3, 1000 + 3999, 1000);
    // A distance of exactly 4000 is skipped but 3999 is taken. Moving slot 3 to 2000 + 2000 is
    // again 4000 and is skipped, and the dead slot 0 comes back as the default.
    EXPECT_EQ(me->ai.GetNearestEnemy(), 3);
    Place(3, 1000 + 2000, 1000 + 2000);
    EXPECT_EQ(me->ai.GetNearestEnemy(), 0);
}

// One GotoXY case: target offset, starting heading and character, and the turn flags expected
// afterwards.
struct TurnCase
{
    int tx, ty;     // target relative to the soldier
    // Heading in steps of a 256-step full turn; it may be negative.
    int dir;
    int character;
    bool left, right;
};

// Within the character's tolerance (7 for character 0, 4 for character 2) neither flag is set, and
// exactly half a turn also sets neither.
TEST_F(AITest, GotoXYTurnsTheShorterWay)
{
    // Target directions: east 0, north 64, west 128, (989, 150) below east 250.
    const TurnCase cases[] = {
        {100, 0, 7, 0, false, false},     // exactly the tolerance
        {100, 0, 8, 0, false, true},      // one more turns back right
        {100, 0, -7, 0, true, false},     // -7 is 249: the plain difference 249 makes it turn
        {0, -100, 0, 0, true, false},
        {0, -100, 128, 0, false, true},
        {-100, 0, 0, 0, false, false},    // exactly half a turn
        {989, 150, 3, 0, false, true},    // 250 against 3
        {100, 0, 5, 2, false, true},      // character 2 tolerance 4
        {100, 0, 4, 2, false, false},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.dir);
        me->dir = c.dir;
        me->character = c.character;
        // Each flag starts opposite to its expected value, so a GotoXY that leaves a flag
        // untouched fails.
        me->turnleft = !c.left;
        me->turnright = !c.right;
        me->ai.GotoXY(1000 + c.tx, 1000 + c.ty);
        EXPECT_EQ(me->turnleft, c.left);
        EXPECT_EQ(me->turnright, c.right);
    }
}

TEST_F(AITest, NegativeDirIsTakenModuloFullTurn)
{
    // dir -4 is 252; target north (64): D = 188 > 68, so the soldier turns left.
    me->dir = -4;
    me->ai.GotoXY(1000, 900);
    EXPECT_TRUE(me->turnleft);
    EXPECT_FALSE(me->turnright);
}

// One GotoXYT case: target offset, heading, character and the turnamount expected after the call,
// which starts at 10.
struct AmountCase
{
    int tx, ty, dir, character, amount;
};

TEST_F(AITest, GotoXYTSetsTurnAmountFromTheDifference)
{
    // The amount equals the heading difference when it is small (6, 5, 24) and is 40 for the large
    // differences tried (247, 128). Within tolerance it stays at 10.
    const AmountCase cases[] = {
        {989, 150, 3, 0, 40},
        {100, 0, 6, 2, 6},
        {100, 0, 5, 2, 5},
        {100, 0, 4, 2, 10},     // on target: stays at 10
        {0, -100, 40, 0, 24},
        {-100, 0, 0, 0, 40},    // half a turn: no turn, the amount still set
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.dir);
        me->dir = c.dir;
        me->character = c.character;
        me->turnamount = 10;
        me->ai.GotoXYT(1000 + c.tx, 1000 + c.ty);
        EXPECT_EQ(me->turnamount, c.amount);
    }
}

// One Move case: level, eastward distance to soldier 0, and the expected running, forward and
// backward controls.
struct BandCase
{
    int level, d;
    bool running, forward, backward;
};

TEST_F(AITest, DistanceBandsOfEachLevel)
{
    // Level 0 always walks forward. At level 1, above 200 it runs, 71 to 200 walks, 40 to 70
    // stands and below 40 backs off. Level 2 uses 200, 51 and 30 as its bounds. At level 3, above
    // 60 it runs forward, 51 to 60 it runs without forward, 40 to 50 it stands and below 40 it
    // backs off.
    const BandCase cases[] = {
        {0, 10, false, true, false}, {0, 900, false, true, false},
        {1, 200, false, true, false}, {1, 201, true, true, false},
        {1, 70, false, false, false}, {1, 71, false, true, false},
        {1, 39, false, false, true}, {1, 40, false, false, false},
        {1, 55, false, false, false},
        {2, 200, false, true, false}, {2, 201, true, true, false},
        {2, 50, false, false, false}, {2, 51, false, true, false},
        {2, 29, false, false, true}, {2, 30, false, false, false},
        {3, 50, false, false, false}, {3, 51, true, false, false},
        {3, 60, true, false, false}, {3, 61, true, true, false},
        {3, 39, false, false, true}, {3, 40, false, false, false},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.level * 1000 + c.d);
        // Running starts opposite to its expected value, so a decision that leaves it alone cannot
        // pass.
        me->running = !c.running;
        DecideAt(c.level, c.d);
        EXPECT_EQ(me->running, c.running);
        EXPECT_EQ(me->forward, c.forward);
        EXPECT_EQ(me->backward, c.backward);
    }
}

TEST_F(AITest, VeryCloseTurnsTowardTheNegatedPoint)
{
    // At 20 the point (-1020, -1000) lies up and to the left: turn left.
    // At 21 the target itself lies straight ahead.
    const int levels[] = {1, 2, 3};
    // The distance-20 threshold is the same at levels 1, 2 and 3.
    for (int level : levels) {
        SCOPED_TRACE(level);
        me->dir = 0;
        DecideAt(level, 20);
        EXPECT_TRUE(me->turnleft);
        EXPECT_FALSE(me->turnright);
        DecideAt(level, 21);
        EXPECT_FALSE(me->turnleft);
        EXPECT_FALSE(me->turnright);
    }
}

TEST_F(AITest, LevelOneAndTwoDrawFiringThenRespawn)
{
    const int levels[] = {0, 1};
    for (int level : levels) {
        for (unsigned seed = 1; seed < 40; seed++) {
            // One draw decides firing (above 6 out of 0 to 9, so 3 in 10) and the next decides
            // respawn (1 in 40). Matching the following rand() proves these two were the only
            // draws, and no side-step is set.
            srand(seed);
            bool firing = rand() % 10 > 6;
            bool respawn = rand() % 40 == 0;
            int next = rand();
            srand(seed);
            DecideAt(level, 500);
            EXPECT_EQ(me->firing, firing);
            EXPECT_EQ(me->respawn, respawn);
            EXPECT_FALSE(me->strafeleft);
            EXPECT_FALSE(me->straferight);
            EXPECT_EQ(rand(), next);
        }
    }
}

TEST_F(AITest, NextWeaponRules)
{
    struct Case { int level, ammo; bool next; };
    // Level 0 asks for the next weapon only when ammo is exactly 1. Levels 1 to 3 ask for it when
    // ammo is 0.
    const Case cases[] = {
        {0, 1, true}, {0, 0, false}, {0, 2, false},
        {1, 0, true}, {1, 1, false},
        {2, 0, true}, {2, 1, false},
        {3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level * 100 + c.ammo);
        me->ammo[0] = c.ammo;
        // Preset opposite, so an untouched flag fails.
        me->nextweapon = !c.next;
        DecideAt(c.level, 500);
        EXPECT_EQ(me->nextweapon, c.next);
    }
}

// Replays one level 3 or 4 decision's draws with the target far away.
struct StrafeDraws
{
    // Timer and mode expected after the decision.
    int strafetime, strafemode;
    bool next, firing, respawn;
    // The rand() value expected right after the decision's last draw.
    int after;
};

// The draw order expected of Move. When side is set, a side is drawn first. The timer then counts
// down by one, and on reaching 0 it is renewed with a 1-in-5 chance of a side-step. Next come the
// next-weapon draw (level 3 only), the firing draw and the respawn draw. Firing is forced when d
// is below 300 at level 3 or below 200 at other levels.
static StrafeDraws replay_far(unsigned seed, int level, int mode, int time, bool side, int d)
{
    StrafeDraws e;
    srand(seed);
    e.strafemode = mode;
    if (side)
        e.strafemode = rand() % 2 + 1;
    e.strafetime = time - 1;
    if (e.strafetime <= 0) {
        int r1 = rand();
        int r2 = rand();
        int r3 = rand();
        // Renewed timers fall in 20 to 77. For example, remainders 3, 19 and 0 give 3 + 19 + 0 +
        // 20 = 42.
        e.strafetime = r1 % 20 + r2 % 20 + r3 % 20 + 20;
        if (rand() % 5 != 0)
            e.strafemode = 0;
        else
            e.strafemode = rand() % 2 + 1;
    }
    e.next = level == 3 ? rand() % 100 == 0 : false;
    bool chance = rand() % 10 > 6;
    e.firing = chance || d < (level == 3 ? 300 : 200);
    e.respawn = rand() % 40 == 0;
    e.after = rand();
    return e;
}

TEST_F(AITest, SideStepTimerRenewalAndDrawOrder)
{
    struct Case { int level, d, mode, time; bool side; };
    const Case cases[] = {
        {2, 500, 0, 0, false},   // first decision renews the timer at once
        {3, 500, 0, 0, false},
        {2, 49, 0, 1, true},     // close: the side is drawn first
        {3, 59, 0, 1, true},
        {3, 60, 0, 5, false},
        {2, 40, 2, 5, false},    // a running side-step is kept
        {3, 250, 1, 1, false},
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed < 60; seed++) {
            SCOPED_TRACE(c.level * 100000 + c.d * 100 + seed);
            // The expectation is replayed from the same seed before reseeding for the real
            // decision.
            StrafeDraws e = replay_far(seed, c.level, c.mode, c.time, c.side, c.d);
            me->ai.strafemode = c.mode;
            me->ai.strafetime = c.time;
            me->ammo[0] = 50;
            srand(seed);
            DecideAt(c.level, c.d);
            EXPECT_EQ(me->ai.strafetime, e.strafetime);
            EXPECT_EQ(me->ai.strafemode, e.strafemode);
            EXPECT_EQ(me->nextweapon, e.next);
            EXPECT_EQ(me->firing, e.firing);
            EXPECT_EQ(me->respawn, e.respawn);
            EXPECT_EQ(rand(), e.after);
            // A timer that starts at 0 or 1 reaches 0 on this decision, so it must have been
            // renewed into range.
            if (c.time <= 1) {
                EXPECT_GE(me->ai.strafetime, 20);
                EXPECT_LE(me->ai.strafetime, 77);
            }
        }
    }
}

TEST_F(AITest, SideStepControlsFollowTheModeBeforeRenewal)
{
    // With timer 10 nothing is renewed, so mode 1 means strafe left and mode 2 (set before the
    // second call) means strafe right.
    me->ai.strafemode = 1;
    me->ai.strafetime = 10;
    DecideAt(2, 500);
    EXPECT_TRUE(me->strafeleft);
    EXPECT_FALSE(me->straferight);

    me->ai.strafemode = 2;
    DecideAt(3, 500);
    EXPECT_FALSE(me->strafeleft);
    EXPECT_TRUE(me->straferight);
}

TEST_F(AITest, UpperLevelsFireAlwaysWhenClose)
{
    // Levels 2 and 3 fire regardless of the draw within 200 and 300 respectively; 199 and 299 sit
    // just inside those limits.
    for (unsigned seed = 1; seed < 30; seed++) {
        srand(seed);
        DecideAt(2, 199);
        EXPECT_TRUE(me->firing);
        DecideAt(3, 299);
        EXPECT_TRUE(me->firing);
    }
}

TEST_F(AITest, LevelOutsideRangeIsNotSteered)
{
    me->forward = false;
    me->firing = true;
    // Level 4 makes no draw, leaves the preset controls as they were and keeps the AI links.
    srand(4);
    int next = rand();
    srand(4);
    DecideAt(4, 500);
    EXPECT_FALSE(me->forward);
    EXPECT_TRUE(me->firing);
    EXPECT_EQ(rand(), next);
    EXPECT_EQ(me->ai.sold, me);
    EXPECT_EQ(me->ai.index, 1);
}

TEST_F(AITest, InitKeepsTheSideStep)
{
    me->ai.strafemode = 2;
    me->ai.strafetime = 33;
    // Init clears index, run and sold but keeps the side-step state, and both searches then return
    // -1.
    me->ai.Init();
    EXPECT_EQ(me->ai.index, -1);
    EXPECT_EQ(me->ai.run, nullptr);
    EXPECT_EQ(me->ai.sold, nullptr);
    EXPECT_EQ(me->ai.strafemode, 2);
    EXPECT_EQ(me->ai.strafetime, 33);
    EXPECT_EQ(me->ai.GetNearesHeal(), -1);
    EXPECT_EQ(me->ai.GetNearestPup(), -1);
}

} // namespace
