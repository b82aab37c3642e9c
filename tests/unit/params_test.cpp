/*
 * Pins the game's parameter tables for weapons, shots, characters and power-ups. Each spot table
 * lists chosen rows with their expected column values, and a test walks it field by field under a
 * SCOPED_TRACE of the row, so a failure names the row it came from. The remaining tests check
 * whole tables rather than chosen rows: every name NUL-padded, every index column within the range
 * its target allows, no weapon sharing a shot kind, and each of the nine shot samples played by
 * exactly one weapon or shot kind. A change to a spot row in params.h must be mirrored here.
 */
#include <gtest/gtest.h>
#include <string.h>

#include "params.h"

namespace {

// Expected values of one Zparams row; row is the index, and the aggregate initialisers below give
// the other fields in this declared order.
struct WeaponSpot
{
    int row;
    const char* name;
    int reload;
    int shot_kind;
    int spread;
    double muzzle_angle;
    int frames;
    bool over_body;
    int light;
    bool flash;
    int sound;
};

// Only rows 0, 3, 5 and 6 are pinned value by value; the other weapon rows are held to the range
// and uniqueness tests further down.
const WeaponSpot weapon_spots[] = {
    { 0, "Kulomet",     1, 0, 10, -0.34, 4, false, -1, true,  6 },
    { 3, "Plamenomet",  1, 4,  6,  0.0,  3, false,  0, false, 8 },
    { 5, "Brok",       10, 7, 25,  0.0,  1, false, -1, true,  2 },
    { 6, "Raketak",    20, 8,  0, -0.26, 1, true,  -1, false, 0 },
};

TEST(ParamsTest, WeaponRowsHoldTheirValues)
{
    for (const WeaponSpot& s : weapon_spots)
    {
        // All rows share one set of EXPECT lines, so the trace is what tells which row a failure
        // belongs to.
        SCOPED_TRACE(s.row);
        const WeaponParam& w = Zparams[s.row];
        EXPECT_STREQ(s.name, w.name);
        EXPECT_EQ(s.reload, w.reload);
        EXPECT_EQ(s.shot_kind, w.shot_kind);
        EXPECT_EQ(s.spread, w.spread);
        // Compared with exact equality, so the table must hold the very double the literal here
        // gives, such as -0.34, and not a nearby computed value.
        EXPECT_EQ(s.muzzle_angle, w.muzzle_angle);
        EXPECT_EQ(s.frames, w.frames);
        EXPECT_EQ(s.over_body, w.over_body);
        EXPECT_EQ(s.light, w.light);
        EXPECT_EQ(s.flash, w.flash);
        EXPECT_EQ(s.sound, w.sound);
    }
    // Columns absent from WeaponSpot are pinned on single rows instead of on every spot.
    EXPECT_TRUE(Zparams[0].anim_on_fire);
    EXPECT_FALSE(Zparams[1].anim_on_fire);
    EXPECT_EQ(8, Zparams[0].muzzle_side);
    EXPECT_EQ(6, Zparams[6].muzzle_side);
    EXPECT_EQ(30, Zparams[3].muzzle_dist);
}

// Expected values of one Nparams row, initialised below in this field order; -1 in light, mask and
// sound stands for none, as the range tests allow.
struct ShotSpot
{
    int row;
    const char* name;
    double speed;
    int speed_rand;
    int damage;
    int range;
    int range_rand;
    int per_shot;
    int max_ammo;
    int fragments;
    int fragment_kind;
    int dead_kind;
    int level;
    int smoke;
    int light;
    int mask;
    int sound;
};

// Row 9 is the only spot with a non-zero speed_rand and a mask other than -1, and row 8 the only
// one with smoke, so each of those columns is pinned at least once.
const ShotSpot shot_spots[] = {
    { 0, "Kulky",       38.0, 0,  35,  600, 30,  2, 150,  0, 0, 0, 2, 0, -1, -1, -1 },
    { 2, "Granat",      22.0, 0,   0,  200, 12,  1,  30, 20, 3, 2, 3, 0, -1, -1,  4 },
    { 7, "Brok",        40.0, 0,  50,  300, 10, 20,  30,  0, 0, 5, 2, 0, -1, -1, -1 },
    { 8, "Raketa",      25.0, 0, 590, 2000, 50,  1,  10, 24, 9, 6, 2, 8,  1, -1,  1 },
    { 9, "Raketa buch",  3.0, 4,  25,   40, 15,  1,   0,  0, 0, 6, 2, 0,  2,  5, -1 },
};

TEST(ParamsTest, ShotRowsHoldTheirValues)
{
    for (const ShotSpot& s : shot_spots)
    {
        SCOPED_TRACE(s.row);
        const ShotParam& n = Nparams[s.row];
        EXPECT_STREQ(s.name, n.name);
        EXPECT_EQ(s.speed, n.speed);
        EXPECT_EQ(s.speed_rand, n.speed_rand);
        EXPECT_EQ(s.damage, n.damage);
        EXPECT_EQ(s.range, n.range);
        EXPECT_EQ(s.range_rand, n.range_rand);
        EXPECT_EQ(s.per_shot, n.per_shot);
        EXPECT_EQ(s.max_ammo, n.max_ammo);
        EXPECT_EQ(s.fragments, n.fragments);
        EXPECT_EQ(s.fragment_kind, n.fragment_kind);
        EXPECT_EQ(s.dead_kind, n.dead_kind);
        EXPECT_EQ(s.level, n.level);
        EXPECT_EQ(s.smoke, n.smoke);
        EXPECT_EQ(s.light, n.light);
        EXPECT_EQ(s.mask, n.mask);
        EXPECT_EQ(s.sound, n.sound);
    }
    // The reserved columns are pinned on three rows, so a change in their values is caught even
    // though nothing else here reads them.
    EXPECT_EQ(50, Nparams[2].reserved1);
    EXPECT_EQ(45, Nparams[4].reserved2);
    EXPECT_EQ(70, Nparams[8].reserved1);
}

TEST(ParamsTest, CharacterRowsHoldTheirValues)
{
    // Braced in SoldierParam's declared field order, so reordering that struct's fields breaks
    // this table; the loop below then compares the columns by name.
    const SoldierParam expected[CHARACTER_COUNT] = {
        { 8.5, -8.0, 100.0, 200.0, 5, 7.0, 0 },
        { 7.0, -7.0, 200.0, 300.0, 5, 6.0, 1 },
        { 5.0, -6.0, 300.0, 400.0, 5, 4.0, 2 },
    };
    // Sized by CHARACTER_COUNT, so every character row is checked, not a sample.
    for (int c = 0; c < CHARACTER_COUNT; c++)
    {
        SCOPED_TRACE(c);
        EXPECT_EQ(expected[c].speed, Sparams[c].speed);
        EXPECT_EQ(expected[c].reserved, Sparams[c].reserved);
        EXPECT_EQ(expected[c].health, Sparams[c].health);
        EXPECT_EQ(expected[c].armour, Sparams[c].armour);
        EXPECT_EQ(expected[c].regen, Sparams[c].regen);
        EXPECT_EQ(expected[c].turn, Sparams[c].turn);
        EXPECT_EQ(expected[c].body, Sparams[c].body);
    }
}

struct PowerUpSpot
{
    int row;
    const char* name;
    int type;
    int health;
    int armour;
    int ammo_kind;
    int amount;
};

// Rows with health or armour set carry type 4, ammunition rows type 5 with the shot kind in
// ammo_kind, and the rest an amount only.
const PowerUpSpot powerup_spots[] = {
    {  0, "LEKARNU",         4, 700,   0, 0,   0 },
    {  1, "BATERKU",         4,   0, 700, 0,   0 },
    {  5, "KANISTR BENZINU", 5,   0,   0, 4,  40 },
    {  8, "PAR RAKET",       5,   0,   0, 8,   5 },
    { 10, "ZNEVIDITELNOVAC", 1,   0,   0, 0, 200 },
    { 12, "CHLADIC HLAVNE",  3,   0,   0, 0, 400 },
};

TEST(ParamsTest, PowerUpRowsHoldTheirValues)
{
    for (const PowerUpSpot& s : powerup_spots)
    {
        SCOPED_TRACE(s.row);
        const PowerUpParam& p = Pparams[s.row];
        EXPECT_STREQ(s.name, p.name);
        EXPECT_EQ(s.type, p.type);
        EXPECT_EQ(s.health, p.health);
        EXPECT_EQ(s.armour, p.armour);
        EXPECT_EQ(s.ammo_kind, p.ammo_kind);
        EXPECT_EQ(s.amount, p.amount);
    }
}

// Names are NUL-padded: every byte after the text is zero.
template <int N>
void ExpectPadded(const char (&name)[N])
{
    // strnlen stops at N, so a name with no NUL anywhere gives len == N and fails the assertion;
    // for a four-letter name in a char[12], bytes 4 to 11 must all be zero, the terminator
    // included.
    size_t len = strnlen(name, N);
    // ASSERT_LT returns from this helper only; the calling test goes on with the next name.
    ASSERT_LT(len, (size_t)N);
    for (int i = (int)len; i < N; i++)
        EXPECT_EQ('\0', name[i]) << "byte " << i << " of " << name;
}

TEST(ParamsTest, NamesAreNulPadded)
{
    // N is deduced from each table's name array, and every row is checked, not only the spot rows.
    for (const WeaponParam& w : Zparams)
        ExpectPadded(w.name);
    for (const ShotParam& n : Nparams)
        ExpectPadded(n.name);
    for (const PowerUpParam& p : Pparams)
        ExpectPadded(p.name);
}

TEST(ParamsTest, WeaponIndexColumnsStayInRange)
{
    // kind_used marks shot kinds already claimed, so a second weapon firing the same kind fails;
    // sound_used does the same for the sample indices 0 to 8.
    bool kind_used[SHOT_KINDS] = {};
    bool sound_used[9] = {};
    for (int w = 0; w < WEAPON_COUNT; w++)
    {
        SCOPED_TRACE(w);
        const WeaponParam& z = Zparams[w];
        // The ASSERTs stop the test before an out-of-range value is used to index kind_used or
        // sound_used.
        ASSERT_GE(z.shot_kind, 0);
        ASSERT_LT(z.shot_kind, SHOT_KINDS);
        EXPECT_FALSE(kind_used[z.shot_kind]) << "two weapons fire one kind";
        kind_used[z.shot_kind] = true;
        EXPECT_GE(z.frames, 1);
        EXPECT_LE(z.frames, 6);
        EXPECT_GE(z.light, -1);
        EXPECT_LE(z.light, 3);
        ASSERT_GE(z.sound, 0);
        ASSERT_LE(z.sound, 8);
        EXPECT_FALSE(sound_used[z.sound]);
        sound_used[z.sound] = true;
    }
    // Fragments only: nobody fires them.
    EXPECT_FALSE(kind_used[3]);
    EXPECT_FALSE(kind_used[6]);
    EXPECT_FALSE(kind_used[9]);
}

TEST(ParamsTest, ShotIndexColumnsStayInRange)
{
    // Walks every shot kind, including the fragment kinds no weapon fires.
    for (int k = 0; k < SHOT_KINDS; k++)
    {
        SCOPED_TRACE(k);
        const ShotParam& n = Nparams[k];
        EXPECT_GE(n.speed_rand, 0);
        EXPECT_GE(n.range_rand, 0);
        EXPECT_GE(n.fragment_kind, 0);
        EXPECT_LT(n.fragment_kind, SHOT_KINDS);
        // A kind that bursts must name a fragment kind that does not burst in turn, so bursting
        // ends after one generation: Granat (row 2) bursts into 20 of kind 3, so row 3 must hold 0
        // fragments.
        if (n.fragments > 0)
            EXPECT_EQ(0, Nparams[n.fragment_kind].fragments) << "fragments burst again";
        EXPECT_GE(n.dead_kind, 0);
        EXPECT_LE(n.dead_kind, 6);
        EXPECT_GE(n.light, -1);
        EXPECT_LE(n.light, 3);
        EXPECT_GE(n.mask, -1);
        EXPECT_LE(n.mask, 5);
        EXPECT_GE(n.smoke, 0);
        EXPECT_LE(n.smoke, 8);
        // -1 means the kind plays no sound; EachShotSampleHasOneUser skips it for that reason.
        EXPECT_GE(n.sound, -1);
        EXPECT_LE(n.sound, 8);
        EXPECT_GE(n.level, 0);
        EXPECT_LE(n.level, 4);
        EXPECT_GE(n.per_shot, 1);
    }
}

// Every one of the nine shot samples is played by exactly one weapon or kind.
TEST(ParamsTest, EachShotSampleHasOneUser)
{
    // Weapon sounds are always counted and shot sounds only when not -1; each of the nine tallies
    // must end at exactly 1, so a sample used twice or left unused fails.
    int users[9] = {};
    for (const WeaponParam& w : Zparams)
        users[w.sound]++;
    for (const ShotParam& n : Nparams)
        if (n.sound != -1)
            users[n.sound]++;
    for (int s = 0; s < 9; s++)
        EXPECT_EQ(1, users[s]) << "sample " << s;
}

TEST(ParamsTest, CharacterAndPowerUpColumnsStayInRange)
{
    // body must stay within 0 to 2, the same span as the character indices pinned above.
    for (const SoldierParam& s : Sparams)
    {
        EXPECT_GE(s.body, 0);
        EXPECT_LE(s.body, 2);
    }
    for (const PowerUpParam& p : Pparams)
    {
        // Traced by name, as power-up rows are walked without an index.
        SCOPED_TRACE(p.name);
        EXPECT_GE(p.type, 0);
        EXPECT_LE(p.type, 5);
        EXPECT_GE(p.ammo_kind, 0);
        // ammo_kind indexes the shot kinds, so it must lie within SHOT_KINDS even on rows that
        // give no ammunition.
        EXPECT_LT(p.ammo_kind, SHOT_KINDS);
    }
}

}  // namespace
