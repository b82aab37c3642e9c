#ifndef PARAMS_H
#define PARAMS_H

// The constant tables that tell weapons, projectile kinds, soldier
// characters and power-ups apart. Indices: weapon 0..6, kind 0..9,
// character 0..2, power-up 0..12. -1 in an index column means none.

struct WeaponParam
{
    char name[16];
    int reload;          // ticks before the next shot
    int shot_kind;       // projectile kind fired, also the ammunition slot
    int spread;          // random deviation, 256ths of a turn
    int muzzle_fwd;      // pixels forward of the centre (aiming line)
    int muzzle_side;     // pixels to the right (aiming line)
    double muzzle_angle; // radians (projectile start, flash)
    int muzzle_dist;     // pixels (projectile start, flash)
    int frames;          // weapon sprite frames, 1..6
    bool anim_on_fire;   // animates only in ticks it fires
    bool over_body;      // drawn over the body
    int light;           // light map at night, -1 none
    bool flash;          // muzzle flash
    int sound;           // shot sample
};

struct ShotParam
{
    char name[16];
    double speed;        // pixels per tick
    int speed_rand;      // + rand() % speed_rand, 0 none
    int damage;
    int range;           // pixels
    int range_rand;      // + rand() % range_rand, 0 none
    int reserved1;
    int per_shot;        // projectiles per shot
    int max_ammo;
    int reserved2;
    int fragments;       // released on a burst, 0 none
    int reserved3;
    int fragment_kind;
    int dead_kind;       // corpse picture 0..6
    int level;           // highest terrain class flown over
    int smoke;           // smoke puffs behind it, 0 none
    int light;           // light map at night, -1 none
    int mask;            // soft-edge mask, -1 none
    int sound;           // impact sample, -1 none
};

struct SoldierParam
{
    double speed;        // pixels per tick walking
    double reserved;
    double health;       // at rising and maximum
    double armour;       // at rising and maximum
    int regen;           // one armour point every regen + 1 ticks
    double turn;         // turn rate, also the computer's aiming tolerance
    int body;            // body sprite
};

struct PowerUpParam
{
    char name[20];       // shown in the pick-up message
    int type;            // 0..3 effect timer, 4 and 5 packs
    int health;
    int armour;
    int ammo_kind;
    int amount;          // ticks (effects) or ammunition (packs)
};

const int WEAPON_COUNT = 7;
const int SHOT_KINDS = 10;
const int CHARACTER_COUNT = 3;
const int POWERUP_KINDS = 13;

extern const WeaponParam Zparams[WEAPON_COUNT];
extern const ShotParam Nparams[SHOT_KINDS];
extern const SoldierParam Sparams[CHARACTER_COUNT];
extern const PowerUpParam Pparams[POWERUP_KINDS];

#endif
