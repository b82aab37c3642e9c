#include <allegro.h>
#include <gtest/gtest.h>

#include <math.h>

#include "Entry.h"
#include "bitmap_fixture.h"
#include "GMAP.h"
#include "GRUN.h"
#include "GSOLDIER.h"
#include "GSTRELA.h"
#include "params.h"

// Soldiers, projectiles and corpses all turn their pictures by -dir in the
// library's 256ths of a turn, which on screen is counter-clockwise: dir 64
// faces north, 192 south. A picture that points east with a notch on its left
// shows both the turn and its sense, and a mirrored picture too.
namespace {

const int ARM = 0xff0000;     // from the centre towards the heading
const int NOTCH = 0x00ff00;   // left of the heading, near the arm's tip
const int CORE = 0x0000ff;

// An n x n picture facing east: the arm runs from three pixels ahead of the
// centre to the edge, the notch sits above its outer end.
BITMAP* MarkedSprite(int n)
{
    BITMAP* bmp = create_bitmap_ex(32, n, n);
    clear_to_color(bmp, bitmap_mask_color(bmp));
    int c = n / 2;
    rectfill(bmp, c - 1, c - 1, c + 1, c + 1, CORE);
    rectfill(bmp, c + 2, c - 1, n - 1, c + 1, ARM);
    rectfill(bmp, n - 3, c - 4, n - 1, c - 2, NOTCH);
    return bmp;
}

using setup::Centroid;

// Where a point (px, py) of a picture, relative to its centre, lands after a
// counter-clockwise turn by dir 256ths on a screen whose y grows downwards.
void Turned(double px, double py, int dir, double* tx, double* ty)
{
    double a = dir * 2 * M_PI / 256;
    *tx = px * cos(a) + py * sin(a);
    *ty = -px * sin(a) + py * cos(a);
}

// Checks that the arm and the notch of sprite, drawn into frame about the
// pivot (ox, oy), show the turn of dir.
void ExpectTurnedBy(BITMAP* frame, BITMAP* sprite, double ox, double oy, int dir)
{
    const int colours[] = {ARM, NOTCH};
    for (int colour : colours) {
        SCOPED_TRACE(colour == ARM ? "arm" : "notch");
        double px, py, ex, ey, ax, ay;
        ASSERT_TRUE(Centroid(sprite, colour, sprite->w / 2.0, sprite->h / 2.0, &px, &py));
        Turned(px, py, dir, &ex, &ey);
        ASSERT_TRUE(Centroid(frame, colour, ox, oy, &ax, &ay));
        EXPECT_NEAR(ax, ex, 1.0);
        EXPECT_NEAR(ay, ey, 1.0);
    }
}

const int TURNS[] = {64, 192, -64};

// Which of the soldier's pictures carries the marked sprite.
enum SoldierLayer { BODY, WALKING_LEGS, RUNNING_LEGS, SPLASH, WEAPON_UNDER, WEAPON_OVER };

struct LayerCase
{
    const char* what;
    SoldierLayer layer;
};

const LayerCase layer_cases[] = {
    {"body", BODY},
    {"walking legs", WALKING_LEGS},
    {"running legs", RUNNING_LEGS},
    {"water splash", SPLASH},
    {"freezer under the body", WEAPON_UNDER},
    {"rocket launcher over the body", WEAPON_OVER},
};

class SpriteTurn : public ::testing::Test
{
protected:
    int oldDFX, oldDFY;
    BITMAP* frame;

    void SetUp() override
    {
        set_color_depth(32);
        oldDFX = DF_X;
        oldDFY = DF_Y;
        DF_X = 64;
        DF_Y = 64;
        frame = create_bitmap_ex(32, 64, 64);
    }

    void TearDown() override
    {
        destroy_bitmap(frame);
        DF_X = oldDFX;
        DF_Y = oldDFY;
    }
};

TEST_F(SpriteTurn, SoldierPicturesTurnCounterClockwiseWithDir)
{
    BITMAP* sprite = MarkedSprite(21);
    for (const LayerCase& lc : layer_cases) {
        for (int dir : TURNS) {
            SCOPED_TRACE(testing::Message() << lc.what << " at dir " << dir);
            GSoldier s;
            s.x = 40;
            s.y = 30;
            s.health = 100;
            s.dir = dir;
            s.angle = dir * 6.28 / 255;
            s.weapon = lc.layer == WEAPON_OVER ? 6 : 1;
            s.ammo[Zparams[s.weapon].shot_kind] = 5;
            BITMAP** slot = 0;
            switch (lc.layer) {
            case BODY:
                slot = &b_solds[Sparams[s.character].body];
                break;
            case WALKING_LEGS:
                s.legframe = 3;
                slot = &b_s_walk[3];
                break;
            case RUNNING_LEGS:
                s.legframe = 5;
                s.animflags = ANIM_RAN;
                slot = &b_s_run[5];
                break;
            case SPLASH:
                s.waterframe = 2;
                slot = &b_s_water[2];
                break;
            case WEAPON_UNDER:
            case WEAPON_OVER:
                slot = &b_zbrane[s.weapon * 6];
                break;
            }
            *slot = sprite;
            clear_to_color(frame, 0);
            // Screen centre: x - camx + 32, y - camy + 32.
            s.Draw(frame, 32, 32, false, false);
            *slot = 0;
            ExpectTurnedBy(frame, sprite, 40 - 21 / 2 + 21 / 2.0, 30 - 21 / 2 + 21 / 2.0, dir);
        }
    }
    destroy_bitmap(sprite);
}

TEST_F(SpriteTurn, MuzzleFlashTurnsWithDir)
{
    // Where the flash lands is the muzzle's business; its turn is read about
    // the centre that its core shows.
    BITMAP* flash = MarkedSprite(10);
    for (int f = 0; f < 3; f++)
        b_zbrane_fire[f] = flash;
    for (int dir : TURNS) {
        SCOPED_TRACE(dir);
        GSoldier s;
        s.x = 32;
        s.y = 32;
        s.health = 100;
        s.dir = dir;
        s.angle = dir * 6.28 / 255;
        s.weapon = 5;
        s.ammo[Zparams[5].shot_kind] = 5;
        s.flashframe = 1;
        clear_to_color(frame, 0);
        s.Draw(frame, 32, 32, false, true);
        double cx, cy, tx, ty, fx, fy;
        ASSERT_TRUE(Centroid(flash, CORE, flash->w / 2.0, flash->h / 2.0, &cx, &cy));
        Turned(cx, cy, dir, &tx, &ty);
        ASSERT_TRUE(Centroid(frame, CORE, 0, 0, &fx, &fy));
        ExpectTurnedBy(frame, flash, fx - tx, fy - ty, dir);
    }
    for (int f = 0; f < 3; f++)
        b_zbrane_fire[f] = 0;
    destroy_bitmap(flash);
}

TEST_F(SpriteTurn, ProjectileTurnsCounterClockwiseWithDir)
{
    // The plain body is drawn as it is; with effects a 10x10 body and its
    // soft-edge mask are turned into 20x20 pictures centred on the projectile.
    const int BULLET = 0;
    const int ICE = 1;
    BITMAP* plain = MarkedSprite(21);
    BITMAP* small = MarkedSprite(10);
    BITMAP* edge = create_bitmap_ex(32, 10, 10);
    clear_to_color(edge, makecol(0, 0, 0));
    b_strely_mask[Nparams[ICE].mask] = edge;

    const bool soft[] = {false, true};
    for (bool effects : soft) {
        for (int dir : TURNS) {
            SCOPED_TRACE(testing::Message() << (effects ? "soft" : "plain") << " at dir " << dir);
            int kind = effects ? ICE : BULLET;
            BITMAP* sprite = effects ? small : plain;
            b_strel[kind] = sprite;
            GStrela p;
            p.Init(500 + 8, 500 - 2, dir, kind, 0, 0.0, -1);
            clear_to_color(frame, 0);
            // Screen position: (8 + 32, -2 + 32).
            p.Draw(frame, 500, 500, false, effects);
            b_strel[kind] = 0;
            double ox = effects ? 40 : 40 - sprite->w / 2 + sprite->w / 2.0;
            double oy = effects ? 30 : 30 - sprite->h / 2 + sprite->h / 2.0;
            ExpectTurnedBy(frame, sprite, ox, oy, dir);
        }
    }

    b_strely_mask[Nparams[ICE].mask] = 0;
    destroy_bitmap(edge);
    destroy_bitmap(small);
    destroy_bitmap(plain);
}

TEST_F(SpriteTurn, CorpseTurnsCounterClockwiseWithDir)
{
    // Character 2 killed by a plasma fragment (corpse column 4).
    BITMAP* corpse = MarkedSprite(40);
    GMap map;
    map.ground = create_bitmap_ex(32, 80, 80);
    for (int dir : TURNS) {
        SCOPED_TRACE(dir);
        b_deads[2 * 7 + 4] = corpse;
        clear_to_color(map.ground, 0);
        map.InsertKilled(45, 35, 2, 4, dir);
        b_deads[2 * 7 + 4] = 0;
        ExpectTurnedBy(map.ground, corpse, 45, 35, dir);
    }
    destroy_bitmap(map.ground);
    map.ground = 0;
    destroy_bitmap(corpse);
}

}  // namespace
