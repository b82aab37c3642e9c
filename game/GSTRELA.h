#ifndef GSTRELA_H
#define GSTRELA_H

#include <allegro.h>

class GMap;
class GRun;

// One slot of the map's projectile pool.
class GStrela
{
public:
    bool active;
    int x, y;          // map pixels
    int dx, dy;        // step per tick: x += dx, y -= dy
    double angle;      // dir * 6.28 / 256
    int dir;           // 256ths of a turn
    int kind;          // row of Nparams
    int owner;         // soldier slot of the shooter
    double speed;      // pixels per tick
    int range;         // pixels left
    bool parked;       // never moves
    int margin;        // added to a soldier's hit radius

    GStrela();
    virtual ~GStrela();

    void Init(int x, int y, int dir, int kind, int owner, double bonus, int weapon);
    void InitMulti(int x, int y, int dir, int kind, int owner);
    void Move(GMap* map, GRun* run);
    int GetDemage(GMap* map, GRun* run);
    bool Hit(int sx, int sy, int radius);
    void Draw(BITMAP* bitmap, int camx, int camy, bool lights, bool effects);

private:
    void Burst(GMap* map, GRun* run);
    void DrawSmoke(BITMAP* bitmap, int sx, int sy, double c, double s, bool soft);
    void DrawBody(BITMAP* bitmap, int sx, int sy, bool soft);
};

#endif
