/*
 * Holds one power-up on the map, drawn relative to the camera and given to a living soldier who
 * comes close enough. Picked applies the row Pparams[kind], clears the caller's slot and deletes
 * the object itself, so after a true result neither the pointer nor the slot may be used.
 */
#include "GPOWERUP.h"

#include "Entry.h"
#include "GRUN.h"
#include "GSOLDIER.h"
#include "HScreen.h"
#include "params.h"

// A soldier takes a power-up within 1.25 times this many pixels on each axis.
static const int PICK_LIMIT = 20;

GPowerUp::GPowerUp()
{
    x = 0;
    y = 0;
    kind = 0;
}

GPowerUp::~GPowerUp()
{
}

void GPowerUp::Init(int x, int y, int kind)
{
    this->x = x;
    this->y = y;
    this->kind = kind;
}

void GPowerUp::Draw(BITMAP* bitmap, int camx, int camy)
{
    BITMAP* sprite = b_powerups[kind];
    if (sprite)
        draw_sprite(bitmap, sprite, x - camx + (DF_X - 5) / 2, y - camy + (DF_Y - 5) / 2);
}

bool GPowerUp::Picked(GSoldier* soldier, GPowerUp** slot)
{
    if (IsOut(x, y, (int)soldier->x, (int)soldier->y, PICK_LIMIT))
        return false;
    if (soldier->health <= 0)
        return false;

    const PowerUpParam& p = Pparams[kind];
    // Types 0 to 3 index a timer in puptimer; any other type adds health, armour and ammo, each
    // capped at the character's or shot kind's maximum.
    if (p.type >= 0 && p.type <= 3)
    {
        soldier->puptimer[p.type] += p.amount;
    }
    else
    {
        const SoldierParam& sp = Sparams[soldier->character];
        soldier->health += p.health;
        if (soldier->health > sp.health)
            soldier->health = (int)sp.health;
        soldier->armour += p.armour;
        if (soldier->armour > sp.armour)
            soldier->armour = (int)sp.armour;
        soldier->ammo[p.ammo_kind] += p.amount;
        if (soldier->ammo[p.ammo_kind] > Nparams[p.ammo_kind].max_ammo)
            soldier->ammo[p.ammo_kind] = Nparams[p.ammo_kind].max_ammo;
    }

    *slot = 0;
    delete this;
    return true;
}
