#ifndef GSOLDIER_H
#define GSOLDIER_H

#include <allegro.h>
#include "GAI.h"

class GRun;
class GMap;

// Bits of GSoldier::animflags: events of a tick, consumed by Animate.
const int ANIM_ARMOUR_HIT = 1;
const int ANIM_HEALTH_HIT = 2;
const int ANIM_WATER = 4;
const int ANIM_WEAPON = 8;
const int ANIM_WALKED = 16;
const int ANIM_RAN = 32;
const int ANIM_FIRED = 64;

// Slots of GSoldier::puptimer.
const int PUP_SPEED = 0;
const int PUP_INVISIBLE = 1;
const int PUP_IMMORTAL = 2;
const int PUP_DOUBLEFIRE = 3;
const int PUP_FROZEN = 4;
const int PUP_TIMERS = 5;

const int SOLDIER_NAME_LEN = 50;

// The library's angle for drawing a sprite turned by -dir in 256ths of a turn.
fixed turn_of(int dir);

class GSoldier
{
public:
    int dir;              // trunc(255 * angle / 6.28)
    double angle;         // radians, 6.28 a full turn
    double x;             // map pixels
    double y;
    double speed;         // signed forward speed of the last tick
    int health;           // dead while <= 0
    int armour;
    int frags;
    int shieldframe;      // -1 none
    int bloodframe;       // -1 none
    int legframe;         // 0..7
    int weaponframe;
    int flashframe;       // -1 none, else 0..2
    int waterframe;       // -1 none, else 0..2
    unsigned char animflags;
    int radius;           // hit radius, pixels
    int weapon;           // 0..6
    int switchdelay;      // ticks
    int regencount;       // ticks
    int reload;           // ticks
    bool forward;
    bool backward;
    bool turnleft;
    bool turnright;
    bool strafeleft;
    bool straferight;
    bool running;
    bool firing;
    bool nextweapon;
    bool respawn;
    int turnamount;
    int ailevel;          // -1 the player, 0..3 the computer's level
    GAI ai;
    int ammo[10];         // per projectile kind
    int puptimer[PUP_TIMERS];
    char name[SOLDIER_NAME_LEN + 1];
    int character;        // 0..2
    int index;            // slot in GRun::soldiers

    GSoldier();
    virtual ~GSoldier();

    void Init(int index, int weapon, int ammopercent, GMap* map);
    void SetKeys(bool forward, bool backward, bool turnleft, bool turnright,
                 bool strafeleft, bool straferight, bool running, bool firing,
                 bool nextweapon, bool respawn);
    void Move(GRun* run);
    void RaiseFromDead(GMap* map, int ammopercent, bool immortal);
    bool HitBy(int kind, int damage);
    void CompMove(GRun* run, int index);
    bool LoadGFX();
    void Destroy();

    void Draw(BITMAP* bitmap, int camx, int camy, bool lights, bool flashes);
    void Animate();

private:
    void TurnStep(double g);
    void WalkStep(GMap* map, double a, double dist);
    void FireStep(GRun* run);
    void ClampToMap(GMap* map);
    void RegenerateArmour();
    void SwitchWeaponStep();
    void DrawBody(BITMAP* bitmap, int sx, int sy, bool lights, bool flashes);
    void DrawWeapon(BITMAP* bitmap, int sx, int sy);
    void DrawFlash(BITMAP* bitmap, int sx, int sy, bool lights);
    void DrawOverlays(BITMAP* bitmap, int sx, int sy);
};

#endif
