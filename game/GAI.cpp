#include <math.h>
#include <stdlib.h>
#include "GAI.h"
#include "GRUN.h"
#include "params.h"

GAI::GAI() : run(0), sold(0), index(-1), strafemode(0), strafetime(0)
{
}

GAI::~GAI()
{
}

// The side-step mode and timer run on across matches.
void GAI::Init()
{
    index = -1;
    run = 0;
    sold = 0;
}

void GAI::Move(GRun* run, int index)
{
    this->run = run;
    this->index = index;
    sold = &run->soldiers[index];

    switch (sold->ailevel) {
    case 0: CompLev1(); break;
    case 1: CompLev2(); break;
    case 2: CompLev3(); break;
    case 3: CompLev4(); break;
    default: break;
    }
}

int GAI::Dts(int x1, int y1, int x2, int y2)
{
    return abs(x1 - x2) + abs(y1 - y2);
}

int GAI::TargetDistance(int e)
{
    GSoldier& t = run->soldiers[e];
    return Dts((int)t.x, (int)t.y, (int)sold->x, (int)sold->y);
}

int GAI::CurrentAmmo()
{
    return sold->ammo[Zparams[sold->weapon].shot_kind];
}

// Without a target nearer than 4000 the answer is slot 0, whatever its state.
int GAI::GetNearestEnemy()
{
    if (run->killme)
        return 0;

    int best = 4000;
    int result = 0;
    for (int j = 0; j < run->soldcount; j++) {
        GSoldier& s = run->soldiers[j];
        if (j == index || s.health <= 0 || s.puptimer[PUP_INVISIBLE] != 0)
            continue;
        int d = TargetDistance(j);
        if (d < best) {
            best = d;
            result = j;
        }
    }
    return result;
}

// Target directions are 256ths of 6.28 while dir is in 255ths; they are
// compared as they stand.
void GAI::Directions(int x, int y, int* w, int* c)
{
    *w = (int)(atan2(sold->y - y, x - sold->x) * 256 / 6.28);
    while (*w < 0)
        *w += 256;

    *c = sold->dir;
    while (*c < 0)
        *c += 256;
    *c = *c % 256;
}

// Returns false when the soldier is on target.
bool GAI::TurnToward(int w, int c)
{
    if (abs(w - c) <= Sparams[sold->character].turn) {
        sold->turnleft = false;
        sold->turnright = false;
        return false;
    }

    // The plain difference decides; exactly half a turn turns neither way.
    int D;
    if (w > c) {
        D = w - c;
        sold->turnleft = D < 256 - D;
        sold->turnright = D > 256 - D;
    } else {
        D = c - w;
        sold->turnleft = D > 256 - D;
        sold->turnright = D < 256 - D;
    }
    return true;
}

void GAI::GotoXY(int x, int y)
{
    int w, c;
    Directions(x, y, &w, &c);
    TurnToward(w, c);
}

void GAI::GotoXYT(int x, int y)
{
    int w, c;
    Directions(x, y, &w, &c);
    if (!TurnToward(w, c))
        return;

    int amount = abs(w - c);
    if (amount > 40)
        amount = 40;
    if (amount < 5)
        amount = 5;
    sold->turnamount = amount;
}

void GAI::TestAllShooting()
{
    sold->firing = rand() % 10 > 6;
}

int GAI::GetNearesHeal()
{
    return -1;
}

int GAI::GetNearestPup()
{
    return -1;
}

// Close in, a soldier turns toward the target's negated coordinates.
void GAI::Steer(int e, int d, bool timed)
{
    GSoldier& t = run->soldiers[e];
    int tx = (int)t.x;
    int ty = (int)t.y;
    if (d <= 20) {
        tx = -tx;
        ty = -ty;
    }
    if (timed)
        GotoXYT(tx, ty);
    else
        GotoXY(tx, ty);
}

// The renewal draws r1, r2, r3 one after the other; their order is fixed.
void GAI::SideStepTimer(int d, int limit)
{
    if (d <= limit && strafemode == 0)
        strafemode = rand() % 2 + 1;

    sold->strafeleft = strafemode == 1;
    sold->straferight = strafemode == 2;

    strafetime -= 1;
    if (strafetime <= 0) {
        int r1 = rand();
        int r2 = rand();
        int r3 = rand();
        strafetime = r1 % 20 + r2 % 20 + r3 % 20 + 20;
        int r4 = rand();
        if (r4 % 5 != 0)
            strafemode = 0;
        else
            strafemode = rand() % 2 + 1;
    }
}

// Level 1 clears running so a slot steered at a higher level before does not
// keep running.
void GAI::CompLev1()
{
    int e = GetNearestEnemy();
    GSoldier& t = run->soldiers[e];
    GotoXY((int)t.x, (int)t.y);

    sold->running = false;
    sold->forward = true;
    sold->backward = false;
    sold->strafeleft = false;
    sold->straferight = false;
    sold->nextweapon = CurrentAmmo() == 1;
    TestAllShooting();
    sold->respawn = rand() % 40 == 0;
}

void GAI::CompLev2()
{
    int e = GetNearestEnemy();
    int d = TargetDistance(e);
    Steer(e, d, false);

    sold->running = d > 200;
    sold->forward = d > 70;
    sold->backward = d <= 39;
    sold->strafeleft = false;
    sold->straferight = false;
    sold->nextweapon = CurrentAmmo() == 0;
    TestAllShooting();
    sold->respawn = rand() % 40 == 0;
}

void GAI::CompLev3()
{
    int e = GetNearestEnemy();
    int d = TargetDistance(e);
    Steer(e, d, false);

    sold->running = d > 200;
    sold->forward = d > 50;
    sold->backward = d <= 29;
    SideStepTimer(d, 49);
    sold->nextweapon = CurrentAmmo() == 0;
    // The firing draw is taken in every tick, near or far.
    bool chance = rand() % 10 > 6;
    sold->firing = chance || d < 200;
    sold->respawn = rand() % 40 == 0;
}

void GAI::CompLev4()
{
    int e = GetNearestEnemy();
    int d = TargetDistance(e);
    Steer(e, d, true);

    sold->running = d > 50;
    sold->forward = d > 60;
    sold->backward = d <= 39;
    SideStepTimer(d, 59);
    if (CurrentAmmo() == 0)
        sold->nextweapon = true;
    else
        sold->nextweapon = rand() % 100 == 0;
    bool chance = rand() % 10 > 6;
    sold->firing = chance || d < 300;
    sold->respawn = rand() % 40 == 0;
}
