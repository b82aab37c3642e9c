#include "params.h"

static_assert(WEAPON_COUNT == 7, "seven weapons");
static_assert(SHOT_KINDS == 10, "ten projectile kinds");
static_assert(CHARACTER_COUNT == 3, "three characters");
static_assert(POWERUP_KINDS == 13, "thirteen power-ups");

// name, reload, shot_kind, spread, muzzle_fwd, muzzle_side, muzzle_angle, muzzle_dist,
// frames, anim_on_fire, over_body, light, flash, sound
const WeaponParam Zparams[] = {
    { "Kulomet",     1, 0, 10, 22, 8, -0.34, 23, 4, true,  false, -1, true,  6 },  // 0: machine gun
    { "Mrazak",      3, 1,  1, 23, 0,  0.0,  23, 4, false, false,  0, false, 7 },  // 1: freezer
    { "Granatomet",  4, 2,  1, 20, 0,  0.0,  20, 1, true,  false, -1, false, 5 },  // 2: grenade launcher
    { "Plamenomet",  1, 4,  6, 30, 0,  0.0,  30, 3, false, false,  0, false, 8 },  // 3: flamethrower
    { "Elimonator",  3, 5,  1, 23, 0,  0.0,  23, 4, false, false,  0, false, 3 },  // 4: plasma gun
    { "Brok",       10, 7, 25, 22, 0,  0.0,  22, 1, false, false, -1, true,  2 },  // 5: shotgun
    { "Raketak",    20, 8,  0, 22, 6, -0.26, 23, 1, false, true,  -1, false, 0 },  // 6: rocket launcher
};
static_assert(sizeof(Zparams) / sizeof(Zparams[0]) == WEAPON_COUNT, "weapon rows");

// name, speed, speed_rand, damage, range, range_rand, reserved1, per_shot, max_ammo,
// reserved2, fragments, reserved3, fragment_kind, dead_kind, level, smoke, light, mask, sound
const ShotParam Nparams[] = {
    { "Kulky",       38.0, 0,  35,  600, 30,  0,  2, 150, 10,  0, 0, 0, 0, 2, 0, -1, -1, -1 },  // 0: bullets
    { "Led",         31.0, 0,  70,  500, 10,  0,  1, 100, 20,  0, 0, 0, 1, 2, 0,  1,  0, -1 },  // 1: ice
    { "Granat",      22.0, 0,   0,  200, 12, 50,  1,  30, 50, 20, 0, 3, 2, 3, 0, -1, -1,  4 },  // 2: grenade
    { "Granat buch",  3.0, 2,  15,   30,  7,  0,  1,   0,  0,  0, 0, 0, 2, 3, 0,  2,  1, -1 },  // 3: grenade fragment
    { "Plamen",      10.0, 0, 100,  200,  5,  0,  1, 130, 45,  0, 0, 0, 3, 2, 0,  2,  2, -1 },  // 4: flame
    { "Plazma",      29.0, 0,  50,  250,  8, 20,  1,  80, 30,  8, 0, 6, 4, 2, 0,  1,  3, -1 },  // 5: plasma ball
    { "Plazma bum",   3.0, 2,  20,   20,  5,  0,  1,   0,  0,  0, 0, 0, 4, 2, 0,  1,  4, -1 },  // 6: plasma fragment
    { "Brok",        40.0, 0,  50,  300, 10,  0, 20,  30, 30,  0, 0, 0, 5, 2, 0, -1, -1, -1 },  // 7: pellets
    { "Raketa",      25.0, 0, 590, 2000, 50, 70,  1,  10, 10, 24, 0, 9, 6, 2, 8,  1, -1,  1 },  // 8: rocket
    { "Raketa buch",  3.0, 4,  25,   40, 15,  0,  1,   0,  0,  0, 0, 0, 6, 2, 0,  2,  5, -1 },  // 9: rocket fragment
};
static_assert(sizeof(Nparams) / sizeof(Nparams[0]) == SHOT_KINDS, "projectile rows");

// speed, reserved, health, armour, regen, turn, body
const SoldierParam Sparams[] = {
    { 8.5, -8.0, 100.0, 200.0, 5, 7.0, 0 },  // 0
    { 7.0, -7.0, 200.0, 300.0, 5, 6.0, 1 },  // 1
    { 5.0, -6.0, 300.0, 400.0, 5, 4.0, 2 },  // 2
};
static_assert(sizeof(Sparams) / sizeof(Sparams[0]) == CHARACTER_COUNT, "character rows");

// name, type, health, armour, ammo_kind, amount
const PowerUpParam Pparams[] = {
    { "LEKARNU",         4, 700,   0, 0,   0 },  // 0: first-aid kit
    { "BATERKU",         4,   0, 700, 0,   0 },  // 1: battery
    { "ZASOBNIK",        5,   0,   0, 0,  50 },  // 2: magazine
    { "FREONY",          5,   0,   0, 1,  20 },  // 3: freon
    { "GRANATY",         5,   0,   0, 2,  10 },  // 4: grenades
    { "KANISTR BENZINU", 5,   0,   0, 4,  40 },  // 5: petrol can
    { "PLAZMA KYSELINU", 5,   0,   0, 5,  20 },  // 6: plasma acid
    { "CHUTNY BROK",     5,   0,   0, 7,  10 },  // 7: pellets
    { "PAR RAKET",       5,   0,   0, 8,   5 },  // 8: a few rockets
    { "STEREOIDY",       0,   0,   0, 0, 400 },  // 9: speed
    { "ZNEVIDITELNOVAC", 1,   0,   0, 0, 200 },  // 10: invisibility
    { "SUPER STIT",      2,   0,   0, 0, 100 },  // 11: immortality
    { "CHLADIC HLAVNE",  3,   0,   0, 0, 400 },  // 12: barrel cooler, double fire
};
static_assert(sizeof(Pparams) / sizeof(Pparams[0]) == POWERUP_KINDS, "power-up rows");
