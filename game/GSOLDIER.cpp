#include <math.h>
#include <stdlib.h>
#include "GSOLDIER.h"
#include "GRUN.h"
#include "GMAP.h"
#include "Entry.h"
#include "params.h"
#include "HLIGHTS.h"

GSoldier::GSoldier()
    : dir(0), angle(0.0), x(0.0), y(0.0), speed(0.0), health(0), armour(0), frags(0),
      shieldframe(-1), bloodframe(-1), legframe(0), weaponframe(0), flashframe(-1),
      waterframe(-1), animflags(0), radius(10), weapon(0), switchdelay(0), regencount(0),
      reload(0), forward(false), backward(false), turnleft(false), turnright(false),
      strafeleft(false), straferight(false), running(false), firing(false),
      nextweapon(false), respawn(false), turnamount(0), ailevel(0), character(0), index(0)
{
    for (int k = 0; k < SHOT_KINDS; k++)
        ammo[k] = 0;
    for (int t = 0; t < PUP_TIMERS; t++)
        puptimer[t] = 0;
    name[0] = 0;
}

GSoldier::~GSoldier()
{
}

// Prepares the slot for a match; name, character, turnamount and ailevel
// belong to the caller.
void GSoldier::Init(int index, int weapon, int ammopercent, GMap* map)
{
    this->index = index;
    this->weapon = weapon;
    switchdelay = 0;
    frags = 0;
    weaponframe = 0;
    legframe = 0;
    shieldframe = -1;
    bloodframe = -1;
    waterframe = -1;

    ai.Init();

    RaiseFromDead(map, ammopercent, ini.immortal != 0);
}

void GSoldier::SetKeys(bool forward, bool backward, bool turnleft, bool turnright,
                       bool strafeleft, bool straferight, bool running, bool firing,
                       bool nextweapon, bool respawn)
{
    this->forward = forward;
    this->backward = backward;
    this->turnleft = turnleft;
    this->turnright = turnright;
    this->strafeleft = strafeleft;
    this->straferight = straferight;
    this->running = running;
    this->firing = firing;
    this->nextweapon = nextweapon;
    this->respawn = respawn;
}

// The direction is drawn before the map draws the position.
void GSoldier::RaiseFromDead(GMap* map, int ammopercent, bool immortal)
{
    dir = rand() % 256;
    angle = dir * 6.28 / 255.0;
    speed = 0;

    int px = 0, py = 0;
    map->GetFreePos(&px, &py);
    x = px;
    y = py;

    health = (int)Sparams[character].health;
    armour = (int)Sparams[character].armour;

    for (int k = 0; k < SHOT_KINDS; k++)
        ammo[k] = ammopercent * Nparams[k].max_ammo / 100;

    for (int t = 0; t < PUP_TIMERS; t++)
        puptimer[t] = 0;
    if (immortal)
        puptimer[PUP_IMMORTAL] = 20;

    reload = 0;
}

bool GSoldier::HitBy(int kind, int damage)
{
    // The freezer's ice freezes even an immortal soldier.
    if (kind == 1)
        puptimer[PUP_FROZEN] = 30;

    if (puptimer[PUP_IMMORTAL] != 0)
        return false;

    armour -= damage;

    if (armour < 0) {
        health += armour;
        animflags |= ANIM_HEALTH_HIT;
        armour = 0;
    } else {
        animflags |= ANIM_ARMOUR_HIT;
    }

    return health <= 0;
}

void GSoldier::CompMove(GRun* run, int index)
{
    turnamount = 10;
    ai.Move(run, index);
}

// One tick of the soldier's rules.
void GSoldier::Move(GRun* run)
{
    GMap* map = &run->map;

    // 1. A dead soldier only waits for the respawn control.
    if (health <= 0) {
        if (respawn)
            RaiseFromDead(map, run->respawnammo, ini.immortal != 0);
        return;
    }

    // 2. Walking speed; no side-step yet.
    const SoldierParam& sp = Sparams[character];
    double f = sp.speed;
    double v = 0;

    // 3. Turn of this tick.
    double divisor = (ailevel == -1) ? turnsensitive : 10.0;
    double g = turnamount * sp.turn / divisor * 6.28 / 255;

    // 4. Modifiers.
    if (running)
        f *= 2;
    if (puptimer[PUP_SPEED] != 0)
        f *= 2;
    if (puptimer[PUP_FROZEN] != 0) {
        f /= 3;
        g /= 2;
    }

    // 5. Forward speed.
    if (forward && !backward)
        speed = f;
    else if (backward && !forward)
        speed = -f;
    else
        speed = 0;

    // 6, 7. Heading and integer direction.
    TurnStep(g);

    // 8. Side-step angle.
    if (strafeleft && !straferight)
        v = 1.57;
    else if (straferight && !strafeleft)
        v = -1.57;

    // 9. Walk.
    WalkStep(map, angle, speed);

    // 10. Side-step, always with the positive length.
    if (v != 0)
        WalkStep(map, angle + v, f);

    // 11, 12. Firing and the weapon's animation.
    FireStep(run);
    if (!Zparams[weapon].anim_on_fire)
        animflags |= ANIM_WEAPON;

    // 13. Clamp.
    ClampToMap(map);

    // 14. Armour.
    RegenerateArmour();

    // 15. Reload and switch delay.
    if (reload > 0)
        reload--;
    if (switchdelay > 0)
        switchdelay--;

    // 16. Weapon switch.
    SwitchWeaponStep();

    // 17. Water.
    if (map->IsWater((int)x, (int)y) && (forward || backward))
        animflags |= ANIM_WATER;

    // 18. Effect timers.
    for (int t = 0; t < PUP_TIMERS; t++)
        if (puptimer[t] > 0)
            puptimer[t]--;

    // 19. Legs animate whenever a walking control is held.
    if (forward || backward)
        animflags |= running ? ANIM_RAN : ANIM_WALKED;
}

// The heading stays within -6.28..6.28.
void GSoldier::TurnStep(double g)
{
    if (turnleft && !turnright)
        angle += g;
    else if (turnright && !turnleft)
        angle -= g;

    if (angle > 6.28)
        angle -= 6.28;
    if (angle < -6.28)
        angle += 6.28;
    // A fast mouse at a low sensitivity turns more than a whole circle in a
    // tick, which one correction cannot take back.
    if (fabs(angle) > 6.28)
        angle = fmod(angle, 6.28);

    dir = (int)(255 * angle / 6.28);
}

// The map tells which axes of the step are free; a blocked diagonal slides.
void GSoldier::WalkStep(GMap* map, double a, double dist)
{
    int m = map->CanWalk((int)x, (int)y, a, dist);
    if (m & 1)
        x += cos(a) * dist;
    if (m & 2)
        y -= sin(a) * dist;
}

void GSoldier::FireStep(GRun* run)
{
    const WeaponParam& wp = Zparams[weapon];
    int kind = wp.shot_kind;

    if (!firing || reload != 0 || ammo[kind] <= 0)
        return;

    int n = Nparams[kind].per_shot;
    if (puptimer[PUP_DOUBLEFIRE] != 0 && n >= 2)
        n = 2 * n;

    // Three draws per projectile, in this order: direction, y, x.
    for (int i = 0; i < n; i++) {
        int r1 = rand();
        int d = dir + r1 % (wp.spread + 1) - wp.spread / 2;
        int r2 = rand();
        int sy = (int)(r2 % 6 + y - 3.0);
        int r3 = rand();
        int sx = (int)(r3 % 6 + x - 3.0);
        run->map.NewStrela(sx, sy, d, kind, index, speed, weapon);
    }

    ammo[kind] -= 1;

    reload = wp.reload;
    if (puptimer[PUP_DOUBLEFIRE] != 0)
        reload = reload / 2;

    if (wp.anim_on_fire)
        animflags |= ANIM_WEAPON;
    animflags |= ANIM_FIRED;

    GSoldier& listener = run->soldiers[0];
    run->shotsounds.Play(wp.sound, (int)x, (int)y, (int)listener.x, (int)listener.y);
}

void GSoldier::ClampToMap(GMap* map)
{
    if (x < 10)
        x = 10;
    if (y < 10)
        y = 10;
    if (x > map->width - 10)
        x = map->width - 10;
    if (y > map->height - MAP_BORDER)
        y = map->height - MAP_BORDER;
}

void GSoldier::RegenerateArmour()
{
    regencount += 1;
    if (regencount > Sparams[character].regen) {
        regencount = 0;
        if (armour < Sparams[character].armour)
            armour += 1;
    }
}

// An empty weapon switches regardless of the switch delay.
void GSoldier::SwitchWeaponStep()
{
    int kind = Zparams[weapon].shot_kind;
    if ((nextweapon && switchdelay == 0) || ammo[kind] <= 0) {
        weapon = (weapon + 1) % WEAPON_COUNT;
        switchdelay = 10;
        reload = 0;
    }
}

bool GSoldier::LoadGFX()
{
    Destroy();
    return true;
}

void GSoldier::Destroy()
{
}

// Reduced to one turn first, so that no heading overflows the fixed-point
// angle; a multiplication, since itofix would shift a negative value.
fixed turn_of(int dir)
{
    return (fixed)(-(dir % 256) * 65536);
}

// Draws a sprite centred on (cx, cy), turned by -dir in 256ths of a turn.
static void draw_rotated_centred(BITMAP* bitmap, BITMAP* sprite, int cx, int cy, int dir)
{
    if (!sprite)
        return;
    rotate_sprite(bitmap, sprite, cx - sprite->w / 2, cy - sprite->h / 2, turn_of(dir));
}

static void draw_light_centred(BITMAP* bitmap, BITMAP* light, int cx, int cy)
{
    if (!light)
        return;
    hdraw_light_sprite(bitmap, light, cx - light->w / 2, cy - light->h / 2);
}

void GSoldier::Draw(BITMAP* bitmap, int camx, int camy, bool lights, bool flashes)
{
    // 1. Placement and culling.
    int sx = (int)(x - camx + DF_X / 2);
    int sy = (int)(y - camy + DF_Y / 2);
    if (sx > DF_X + 40 || sx < -40 || sy > DF_Y + 40 || sy < -40)
        return;

    // 2. The soldier itself.
    if (health > 0 && puptimer[PUP_INVISIBLE] == 0)
        DrawBody(bitmap, sx, sy, lights, flashes);

    // 3. Hit overlays, also on the dead and the invisible.
    DrawOverlays(bitmap, sx, sy);
}

void GSoldier::DrawBody(BITMAP* bitmap, int sx, int sy, bool lights, bool flashes)
{
    const WeaponParam& wp = Zparams[weapon];
    bool armed = ammo[wp.shot_kind] > 0;

    if (waterframe != -1) {
        draw_rotated_centred(bitmap, b_s_water[waterframe], sx, sy, dir);
        waterframe += 1;
        if (waterframe > 2)
            waterframe = 0;
    }

    if (animflags & ANIM_RAN)
        draw_rotated_centred(bitmap, b_s_run[legframe], sx, sy, dir);
    else
        draw_rotated_centred(bitmap, b_s_walk[legframe], sx, sy, dir);

    if (!wp.over_body && armed)
        DrawWeapon(bitmap, sx, sy);

    draw_rotated_centred(bitmap, b_solds[Sparams[character].body], sx, sy, dir);

    if (wp.over_body && armed)
        DrawWeapon(bitmap, sx, sy);

    FONT* f = fonts ? (FONT*)fonts[1].dat : font;
    int c = lights ? 100 : 200;
    textout_centre_ex(bitmap, f, name, sx, sy - 30, makecol(c, c, 0), -1);

    if (lights && wp.light != -1 && armed)
        draw_light_centred(bitmap, b_lights_mask[wp.light], sx, sy);

    if (flashframe != -1 && wp.flash && (flashes || lights))
        DrawFlash(bitmap, sx, sy, lights);
}

// A frame beyond the weapon's pictures is an empty slot and is skipped.
void GSoldier::DrawWeapon(BITMAP* bitmap, int sx, int sy)
{
    if (weaponframe < 0 || weaponframe >= 6)
        return;
    draw_rotated_centred(bitmap, b_zbrane[weapon * 6 + weaponframe], sx, sy, dir);
}

void GSoldier::DrawFlash(BITMAP* bitmap, int sx, int sy, bool lights)
{
    const WeaponParam& wp = Zparams[weapon];
    double a = -angle - wp.muzzle_angle;
    int mx = (int)(sx + cos(a) * wp.muzzle_dist);
    int my = (int)(sy + sin(a) * wp.muzzle_dist);

    BITMAP* flash = b_zbrane_fire[flashframe];
    if (flash)
        rotate_sprite(bitmap, flash, mx - 5, my - 5, turn_of(dir));

    if (lights)
        draw_light_centred(bitmap, b_zbrane_fire_l[flashframe], mx, my);
}

void GSoldier::DrawOverlays(BITMAP* bitmap, int sx, int sy)
{
    if (bloodframe >= 0) {
        BITMAP* b = b_krev[bloodframe];
        if (b)
            draw_sprite(bitmap, b, sx - b->w / 2, sy - b->h / 2);
        bloodframe -= 1;
    }
    if (shieldframe >= 0) {
        BITMAP* s = b_stit[shieldframe];
        if (s)
            draw_sprite(bitmap, s, sx - s->w / 2, sy - s->h / 2);
        shieldframe -= 1;
    }
}

// Turns last tick's events into frame counters; the flags are consumed.
void GSoldier::Animate()
{
    int f = animflags;

    if ((f & ANIM_ARMOUR_HIT) && shieldframe != 0)
        shieldframe = 4;

    if ((f & ANIM_HEALTH_HIT) && bloodframe != 0)
        bloodframe = 4;

    if (f & ANIM_WATER) {
        if (waterframe == -1)
            waterframe = 0;
    } else {
        waterframe = -1;
    }

    if (f & ANIM_WEAPON)
        weaponframe += 1;
    if (weaponframe >= Zparams[weapon].frames)
        weaponframe = 0;

    if (f & ANIM_FIRED)
        flashframe = rand() % 3;
    else
        flashframe = -1;

    if (f & (ANIM_WALKED | ANIM_RAN))
        legframe = (legframe > 6) ? 0 : legframe + 1;
    else
        legframe = 0;

    animflags = 0;
}
