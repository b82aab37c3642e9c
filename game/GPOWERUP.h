#ifndef GPOWERUP_H
#define GPOWERUP_H

#include <allegro.h>

class GSoldier;

// One power-up lying on the map.
class GPowerUp
{
public:
    int x, y;    // map pixels of the reference point
    int kind;    // row of Pparams

    GPowerUp();
    virtual ~GPowerUp();

    void Init(int x, int y, int kind);
    void Draw(BITMAP* bitmap, int camx, int camy);
    bool Picked(GSoldier* soldier, GPowerUp** slot);
};

#endif
