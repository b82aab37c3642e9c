/*
 * Tests how power-ups are picked up, placed on the map and drawn, on a 200x200 map whose class map
 * starts all zero. SetUp puts every soldier far off the map with health 50 and makes three of them
 * active, so only the soldiers a test moves can reach a power-up. Lay allocates a GPowerUp into a
 * map slot. PickPowerUps clears the slot of each power-up taken, and Lying counts the slots still
 * in use. Map messages reach the view, and HasMessage searches its lines.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <string.h>

#include "Entry.h"
#include "GMAP.h"
#include "GPOWERUP.h"
#include "GRUN.h"
#include "params.h"

namespace {

// Power-up kinds. Each is used as an index into Pparams and b_powerups and handed to
// GPowerUp::Init.
const int FIRST_AID = 0;
const int BATTERY = 1;
const int MAGAZINE = 2;
const int ROCKETS = 8;
const int SPEED = 9;

class PowerUps : public ::testing::Test
{
protected:
    GRun run;

    void SetUp() override
    {
        set_color_depth(32);
        run.map.classmap = create_bitmap_ex(32, 200, 200);
        clear_to_color(run.map.classmap, 0);
        run.map.width = 200;
        run.map.height = 200;
        for (int k = 0; k < MAX_SOLDIERS; k++)
        {
            run.soldiers[k].index = k;
            run.soldiers[k].health = 50;
            // Far outside the 24-pixel reach of any power-up a test lays.
            run.soldiers[k].x = -1000;
            run.soldiers[k].y = -1000;
        }
        run.soldcount = 3;
        run.cursold = 0;
    }
    void TearDown() override { run.map.Destroy(); }

    void Lay(int slot, int x, int y, int kind)
    {
        run.map.powerups[slot] = new GPowerUp();
        run.map.powerups[slot]->Init(x, y, kind);
    }
    int Lying()
    {
        int n = 0;
        for (int i = 0; i < MAX_POWERUPS; i++)
            n += run.map.powerups[i] != 0;
        return n;
    }
    bool HasMessage(const char* text)
    {
        for (int i = 0; i < MESSAGE_LINES; i++)
            if (strcmp(run.view.messages[i], text) == 0)
                return true;
        return false;
    }
};

// A soldier placed at this offset from a power-up, and whether it should take it.
struct ReachCase
{
    double dx, dy;   // soldier's offset from the reference point
    bool takes;
};

// Offsets up to 24.9 on both axes take it. 25 on either axis, in either direction, is out of
// reach.
const ReachCase reach_cases[] = {
    { 24.0, 24.0, true },
    { 24.9, 24.9, true },
    { -24.0, -24.0, true },
    { 25.0, 0.0, false },
    { 0.0, 25.0, false },
    { -25.0, 0.0, false },
};

TEST_F(PowerUps, ReachIsASquareOf24Pixels)
{
    for (const ReachCase& rc : reach_cases)
    {
        SCOPED_TRACE(testing::Message() << rc.dx << "," << rc.dy);
        Lay(0, 100, 100, SPEED);
        run.soldiers[1].x = 100 + rc.dx;
        run.soldiers[1].y = 100 + rc.dy;
        // Cleared for each case, so the amount checked comes from this pickup alone.
        run.soldiers[1].puptimer[PUP_SPEED] = 0;
        run.map.PickPowerUps(&run);
        EXPECT_EQ(rc.takes, run.map.powerups[0] == 0);
        // Taking a speed power-up sets the timer to that kind's amount in Pparams.
        EXPECT_EQ(rc.takes ? Pparams[SPEED].amount : 0, run.soldiers[1].puptimer[PUP_SPEED]);
        // Frees the power-up if it was not taken. If it was, the slot is already 0, and deleting 0
        // does nothing.
        delete run.map.powerups[0];
        run.map.powerups[0] = 0;
    }
}

TEST_F(PowerUps, LowestIndexTakesAndOnlyTheViewedSoldierIsTold)
{
    run.view.Init(&run.soldiers[0]);
    Lay(0, 100, 100, SPEED);
    Lay(1, 150, 150, SPEED);
    // Two soldiers stand on power-up 0. Soldier 1 has the lower index, so it takes it and soldier
    // 2 gets nothing.
    run.soldiers[1].x = run.soldiers[2].x = 100;
    run.soldiers[1].y = run.soldiers[2].y = 100;
    run.map.PickPowerUps(&run);
    EXPECT_EQ(400, run.soldiers[1].puptimer[PUP_SPEED]);
    EXPECT_EQ(0, run.soldiers[2].puptimer[PUP_SPEED]);
    EXPECT_EQ(1, Lying());
    // The view follows soldier 0, so another soldier's pickup writes no message line.
    EXPECT_TRUE(run.view.messages[0][0] == 0);

    run.soldiers[0].x = 150;
    run.soldiers[0].y = 150;
    run.map.PickPowerUps(&run);
    EXPECT_EQ(0, Lying());
    // Once the viewed soldier takes the second power-up, a line appears in its view.
    EXPECT_TRUE(HasMessage("SEBRAL JSI STEREOIDY"));
}

TEST_F(PowerUps, DeadSoldierTakesNothing)
{
    Lay(4, 100, 100, FIRST_AID);
    run.soldiers[0].x = 100;
    run.soldiers[0].y = 100;
    run.soldiers[0].health = 0;
    run.map.PickPowerUps(&run);
    // Health 0 keeps the soldier from picking up even a first-aid pack lying under it.
    ASSERT_TRUE(run.map.powerups[4] != 0);
    EXPECT_EQ(0, run.soldiers[0].health);
}

struct PackCase
{
    int kind;
    int character;
    int health, armour, ammo_kind, ammo, timer;   // before
    int e_health, e_armour, e_ammo, e_timer;      // after
};

// Each row is the state before the pickup and the state expected after it. Magazine: 90 goes to
// 140, but 140 stops at 150. Rockets: 2 goes to 7, but 9 stops at 10. Battery: 299 stops at 300.
// The speed timer has no cap: 150 goes to 550. First aid raises 50 to 100 for character 0, and 1
// to 300 for character 2.
const PackCase pack_cases[] = {
    { FIRST_AID, 0, 50, 10, 0, 5, 0, 100, 10, 5, 0 },
    { FIRST_AID, 2, 1, 0, 0, 0, 0, 300, 0, 0, 0 },
    { BATTERY, 1, 50, 299, 0, 0, 0, 50, 300, 0, 0 },
    { MAGAZINE, 0, 50, 0, 0, 90, 0, 50, 0, 140, 0 },
    { MAGAZINE, 0, 50, 0, 0, 140, 0, 50, 0, 150, 0 },
    { ROCKETS, 0, 50, 0, 8, 2, 0, 50, 0, 7, 0 },
    { ROCKETS, 0, 50, 0, 8, 9, 0, 50, 0, 10, 0 },
    { SPEED, 0, 50, 0, 0, 0, 150, 50, 0, 0, 550 },
};

TEST_F(PowerUps, PacksAreCappedAndTimersAreNot)
{
    for (const PackCase& pc : pack_cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << pc.kind << " character " << pc.character);
        GSoldier& s = run.soldiers[0];
        s.character = pc.character;
        s.health = pc.health;
        s.armour = pc.armour;
        // All ammo is cleared, so the only count that moves is the kind under test.
        for (int k = 0; k < SHOT_KINDS; k++)
            s.ammo[k] = 0;
        s.ammo[pc.ammo_kind] = pc.ammo;
        s.puptimer[PUP_SPEED] = pc.timer;
        s.x = 10;
        s.y = 10;
        Lay(0, 10, 10, pc.kind);
        run.map.PickPowerUps(&run);
        EXPECT_TRUE(run.map.powerups[0] == 0);
        EXPECT_EQ(pc.e_health, s.health);
        EXPECT_EQ(pc.e_armour, s.armour);
        EXPECT_EQ(pc.e_ammo, s.ammo[pc.ammo_kind]);
        EXPECT_EQ(pc.e_timer, s.puptimer[PUP_SPEED]);
    }
}

TEST_F(PowerUps, NewPowerUpDrawsPositionKindAndCountdown)
{
    // Class 3 over the top 30 rows. The draw below skips the positions whose y is under 30.
    rectfill(run.map.classmap, 0, 0, 199, 29, 3);
    // Replays NewPowerUp's own draws from seed 17: x and y from rand() % 200 - 80, drawn again
    // while x < 0 or y < 30, then the kind from 0..12 and the next countdown from 5..14.
    srand(17);
    int x, y;
    do
    {
        x = rand() % 200 - 80;
        y = rand() % 200 - 80;
    } while (x < 0 || y < 30);
    int kind = rand() % 13;
    int countdown = rand() % 10 + 5;

    // Slot 0 is taken, so the new power-up must go to slot 1, the first free slot.
    Lay(0, 1, 1, 0);
    srand(17);
    run.map.NewPowerUp();
    ASSERT_TRUE(run.map.powerups[1] != 0);
    EXPECT_EQ(x, run.map.powerups[1]->x);
    EXPECT_EQ(y, run.map.powerups[1]->y);
    EXPECT_EQ(kind, run.map.powerups[1]->kind);
    EXPECT_EQ(countdown, run.map.pupcountdown);
}

TEST_F(PowerUps, FullMapWaitsForAFreeSlot)
{
    for (int i = 0; i < MAX_POWERUPS; i++)
        Lay(i, 20, 20, SPEED);
    run.map.pupcountdown = 1;
    for (int t = 0; t < 3; t++)
        run.map.Move(&run);
    // A countdown of 1 minus three moves gives -2. The count keeps falling, and nothing is placed
    // while no slot is free.
    EXPECT_EQ(-2, run.map.pupcountdown);
    EXPECT_EQ(MAX_POWERUPS, Lying());

    run.soldiers[2].x = 20;
    run.soldiers[2].y = 20;
    run.soldcount = 3;
    run.map.PickPowerUps(&run);    // soldier 2 takes all ten
    EXPECT_EQ(0, Lying());
    Lay(0, 20, 20, SPEED);
    Lay(1, 20, 20, SPEED);
    Lay(3, 20, 20, SPEED);
    run.map.Move(&run);
    // Slots 0, 1 and 3 are in use, so the power-up placed on this move fills slot 2, and the
    // countdown is drawn again in 5..14.
    EXPECT_TRUE(run.map.powerups[2] != 0);
    EXPECT_GE(run.map.pupcountdown, 5);
    EXPECT_LE(run.map.pupcountdown, 14);
}

TEST_F(PowerUps, DrawPlacesReferencePointThreePixelsIn)
{
    int saved_x = DF_X, saved_y = DF_Y;
    BITMAP* sprite = create_bitmap_ex(32, 4, 4);
    clear_to_color(sprite, makecol(0, 0, 250));
    b_powerups[SPEED] = sprite;
    BITMAP* frame = create_bitmap_ex(32, 640, 480);
    GPowerUp pup;
    pup.Init(100, 100, SPEED);

    // Each row is a view size and the top-left pixel expected for a 4x4 sprite. The point sits at
    // the view's centre, 3 pixels up and to the left: 320 - 3 = 317 and 240 - 3 = 237, or 157 and
    // 117 for 320x240.
    const int sizes[2][4] = { { 640, 480, 317, 237 }, { 320, 240, 157, 117 } };
    for (const auto& sz : sizes)
    {
        DF_X = sz[0];
        DF_Y = sz[1];
        clear_to_color(frame, 0);
        pup.Draw(frame, 100, 100);
        EXPECT_EQ(makecol(0, 0, 250), getpixel(frame, sz[2], sz[3]));
        EXPECT_EQ(makecol(0, 0, 250), getpixel(frame, sz[2] + 3, sz[3] + 3));
        EXPECT_EQ(0, getpixel(frame, sz[2] - 1, sz[3]));
        // The columns just left and right of the 4-pixel sprite stay black, so the sprite is
        // neither shifted nor stretched.
        EXPECT_EQ(0, getpixel(frame, sz[2] + 4, sz[3]));
    }

    // b_powerups is global, so the slot is emptied before the sprite is freed.
    b_powerups[SPEED] = 0;
    destroy_bitmap(sprite);
    destroy_bitmap(frame);
    DF_X = saved_x;
    DF_Y = saved_y;
}

}  // namespace
