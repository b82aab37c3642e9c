/*
 * Moves, collides and draws the projectiles of the map's pool, one GStrela per slot. Init or
 * InitMulti fills a slot from the Nparams row of its kind. Move advances the slot each tick by its
 * truncated dx, dy while map->CanShoot allows and range lasts. Burst ends it by spawning fragments
 * through map->NewStrela and playing the kind's sound. Hit is the per-soldier collision test, and
 * GetDemage bursts the shot and returns its damage. Draw turns map pixels into picture pixels
 * around the camera and layers smoke, body and light.
 */
#include "GSTRELA.h"

#include <math.h>
#include <stdlib.h>

#include "Entry.h"
#include "GMAP.h"
#include "GRUN.h"
#include "HLIGHTS.h"
#include "HScreen.h"
#include "Hmaskblit.h"
#include "params.h"

// Beyond this many pixels outside the drawn area a projectile is not drawn.
static const int DRAW_MARGIN = 40;
// Beyond this many pixels outside the map a projectile disappears.
static const int MAP_MARGIN = 10;

GStrela::GStrela()
{
    active = false;
    x = 0;
    y = 0;
    dx = 0;
    dy = 0;
    angle = 0.0;
    dir = 0;
    kind = 0;
    owner = 0;
    speed = 0.0;
    range = 0;
    parked = false;
    // margin is set only here, not by Init or InitMulti, so it keeps its value each time the slot
    // is reused.
    margin = 5;
}

GStrela::~GStrela()
{
}

void GStrela::Init(int x, int y, int dir, int kind, int owner, double bonus, int weapon)
{
    const ShotParam& np = Nparams[kind];

    active = true;
    this->dir = dir;
    // 256ths of a turn to radians with 6.28 as the full turn: dir 64 gives 1.57.
    angle = dir * 6.28 / 256;

    if (weapon == -1)
    {
        this->x = x;
        this->y = y;
    }
    else
    {
        // The shot starts at the weapon's muzzle, d pixels out at the heading turned by the muzzle
        // angle; the heading is negated because map y grows downward. Fragments pass weapon -1 and
        // start at the given point.
        double o = Zparams[weapon].muzzle_angle;
        int d = Zparams[weapon].muzzle_dist;
        this->x = (int)(x + d * cos(-angle - o));
        this->y = (int)(y + d * sin(-angle - o));
    }

    this->kind = kind;
    // The speed's draw comes before the range's.
    speed = np.speed;
    // Only a positive bonus adds to the speed.
    if (bonus > 0)
        speed += bonus;
    if (np.speed_rand != 0)
        speed += rand() % np.speed_rand;

    range = np.range;
    if (np.range_rand != 0)
        range += rand() % np.range_rand;

    // The steps are truncated once, here: speed 10 at dir 64 gives dx 0 and dy 9, so the shot
    // moves 9 pixels a tick while Move takes 10 off range.
    dx = (int)(cos(angle) * speed);
    dy = (int)(sin(angle) * speed);

    this->owner = owner;
    parked = false;
}

void GStrela::InitMulti(int x, int y, int dir, int kind, int owner)
{
    active = true;
    // With parked set and dx, dy 0, Move returns at once, so this shot neither travels nor bursts
    // by range; it still answers Hit and can burst through GetDemage.
    parked = true;
    this->x = x;
    this->y = y;
    this->dir = dir;
    angle = dir * 6.28 / 256;
    this->kind = kind;
    this->owner = owner;
    speed = Nparams[kind].speed;
    range = 50;
    dx = 0;
    dy = 0;
}

void GStrela::Move(GMap* map, GRun* run)
{
    if (parked)
        return;

    // A blocked step leaves position and range as they were and leads to the burst below.
    bool ok = map->CanShoot(x, y, angle, speed, Nparams[kind].level);
    if (ok)
    {
        range = (int)(range - speed);
        x += dx;
        y -= dy;
    }

    // Leaving the map by more than MAP_MARGIN ends the shot silently, with no fragments or sound.
    if (x < -MAP_MARGIN || y < -MAP_MARGIN ||
        x > map->width + MAP_MARGIN || y > map->height + MAP_MARGIN)
    {
        active = false;
        return;
    }
    // Bursts when blocked or when range has dropped below zero; a range of exactly 0 flies one
    // more tick.
    if (ok && range >= 0)
        return;
    Burst(map, run);
}

// The fragments start while this slot is still active, so none takes it.
void GStrela::Burst(GMap* map, GRun* run)
{
    const ShotParam& np = Nparams[kind];
    for (int i = 0; i < np.fragments; i++)
    {
        // Each fragment gets a random direction 0..255 and starts -15..14 pixels off the centre on
        // each axis.
        int r1 = rand() % 256;
        int r2 = rand() % 30;
        int r3 = rand() % 30;
        map->NewStrela(x + r3 - 15, y + r2 - 15, r1, np.fragment_kind, owner, 0.0, -1);
    }
    // Volume and pan are measured from soldier slot 0, whichever soldier is being viewed.
    run->shotsounds.Play(np.sound, x, y, (int)run->soldiers[0].x, (int)run->soldiers[0].y);
    active = false;
}

int GStrela::GetDemage(GMap* map, GRun* run)
{
    // The impact spawns the fragments, plays the sound and frees the slot before the damage is
    // returned.
    Burst(map, run);
    return Nparams[kind].damage;
}

bool GStrela::Hit(int sx, int sy, int radius)
{
    // With radius 10, r is 15; at speed 8 apart is 18.75 + 4 + 2 = 24.75, so a soldier 30 pixels
    // away on either axis is rejected without trigonometry.
    int r = radius + margin;
    double v = speed;

    // Every pool slot is tested against every soldier each tick. On an axis
    // where the centre lies farther than the limit plus half a step (and a
    // pixel for each truncation) all three points are apart: no trigonometry.
    double apart = 1.25 * r + fabs(v) * 0.5 + 2.0;
    if (fabs((double)sx - x) > apart || fabs((double)sy - y) > apart)
        return false;

    double c = cos(angle);
    double s = sin(angle);
    // Three samples: the centre and half a step ahead and behind; ahead subtracts s from y, as
    // Move does.
    if (!IsOut(sx, sy, x, y, r))
        return true;
    if (!IsOut(sx, sy, (int)(x + c * v * 0.5), (int)(y - s * v * 0.5), r))
        return true;
    return !IsOut(sx, sy, (int)(x - c * v * 0.5), (int)(y + s * v * 0.5), r);
}

void GStrela::Draw(BITMAP* bitmap, int camx, int camy, bool lights, bool effects)
{
    // camx, camy are the centre of the picture, so a map x equal to camx lands at DF_X / 2.
    int sx = x - camx + DF_X / 2;
    int sy = y - camy + DF_Y / 2;
    if (sx < -DRAW_MARGIN || sx > DF_X + DRAW_MARGIN ||
        sy < -DRAW_MARGIN || sy > DF_Y + DRAW_MARGIN)
        return;

    const ShotParam& np = Nparams[kind];
    double c = cos(angle);
    double s = sin(angle);

    // Smoke is drawn first so that body and light cover it; the soft version is used when lights
    // or effects are on.
    if (np.smoke != 0)
        DrawSmoke(bitmap, sx, sy, c, s, lights || effects);

    // The soft body needs both effects and a mask row for the kind.
    DrawBody(bitmap, sx, sy, effects && np.mask != -1);

    if (lights && np.light != -1)
    {
        BITMAP* light = b_lights_mask[np.light];
        if (light)
            hdraw_light_sprite(bitmap, light, sx - light->w / 2, sy - light->h / 2);
    }
}

// Puffs trail at 11, 22, ... pixels behind the centre, the flame 5 behind.
void GStrela::DrawSmoke(BITMAP* bitmap, int sx, int sy, double c, double s, bool soft)
{
    int n = Nparams[kind].smoke;
    int depth = bitmap_color_depth(bitmap);
    // The flame's 20 by 20 square is placed by its top-left corner, its centre 5 pixels behind the
    // shot along the heading.
    int fx = (int)((sx - 10) - c * 5);
    int fy = (int)((sy - 10) + s * 5);

    if (!soft)
    {
        BITMAP* puff = b_kour[0];
        if (puff)
        {
            for (int j = 1; j <= n; j++)
            {
                int px = (int)((sx - puff->w / 2) - c * j * 11);
                int py = (int)((sy - puff->h / 2) + s * j * 11);
                // On this path every puff gets a new random rotation each frame.
                rotate_sprite(bitmap, puff, px, py, itofix(rand() % 255));
            }
        }
        if (b_plamen[0])
            rotate_sprite(bitmap, b_plamen[0], fx, fy, turn_of(dir));
        return;
    }

    BITMAP* first = b_kour_mask[0];
    // Soft puffs: a grey square the size of the first mask, cut by b_kour_mask[j - 1] for puff j;
    // the square is created and destroyed on every call.
    BITMAP* grey = first ? create_bitmap_ex(depth, first->w, first->h) : 0;
    if (grey)
    {
        clear_to_color(grey, makecol_depth(depth, 128, 128, 128));
        for (int j = 1; j <= n; j++)
        {
            int px = (int)((sx - first->w / 2) - c * j * 11);
            int py = (int)((sy - first->h / 2) + s * j * 11);
            if (b_kour_mask[j - 1])
                hmasked_sprite(bitmap, grey, b_kour_mask[j - 1], px, py);
        }
        destroy_bitmap(grey);
    }

    // The flame is rotated into a mask-coloured 20 by 20 scratch bitmap, then composed through
    // b_plamen[1].
    BITMAP* flame = (b_plamen[0] && b_plamen[1]) ? create_bitmap_ex(depth, 20, 20) : 0;
    if (flame)
    {
        clear_to_color(flame, bitmap_mask_color(flame));
        rotate_sprite(flame, b_plamen[0], 0, 0, turn_of(dir));
        hmasked_spritetcm(bitmap, flame, b_plamen[1], fx, fy);
        destroy_bitmap(flame);
    }
}

void GStrela::DrawBody(BITMAP* bitmap, int sx, int sy, bool soft)
{
    BITMAP* body = b_strel[kind];
    if (!body)
        return;

    if (!soft)
    {
        rotate_sprite(bitmap, body, sx - body->w / 2, sy - body->h / 2, turn_of(dir));
        return;
    }

    BITMAP* edge = b_strely_mask[Nparams[kind].mask];
    if (!edge)
        return;
    int depth = bitmap_color_depth(bitmap);
    // a holds the body rotated on magenta, the library's mask colour in true colour, and b the
    // edge rotated on white; both sit at (5, 5) and are composed centred at sx - 10, sy - 10.
    BITMAP* a = create_bitmap_ex(depth, 20, 20);
    BITMAP* b = create_bitmap_ex(depth, 20, 20);
    if (a && b)
    {
        clear_to_color(a, makecol_depth(depth, 255, 0, 255));
        rotate_sprite(a, body, 5, 5, turn_of(dir));
        clear_to_color(b, makecol_depth(depth, 255, 255, 255));
        rotate_sprite(b, edge, 5, 5, turn_of(dir));
        hmasked_spritetcm(bitmap, a, b, sx - 10, sy - 10);
    }
    if (a)
        destroy_bitmap(a);
    if (b)
        destroy_bitmap(b);
}
