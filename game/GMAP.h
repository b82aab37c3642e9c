#ifndef GMAP_H
#define GMAP_H

#include <allegro.h>
#include "GSTRELA.h"

class GRun;
class GPowerUp;
class GSoldier;

const int MAX_STRELY = 1000;
const int MAX_POWERUPS = 10;
const int MAP_BORDER = 95;   // bottom rows where soldiers may not walk

// The map of a match: ground, terrain classes, corpses, projectiles,
// power-ups and music.
class GMap
{
public:
    BITMAP* ground;        // shown; corpses are stamped into it
    BITMAP* cleanground;   // the ground as loaded
    BITMAP* classmap;      // terrain class 0..4 per pixel
    int ground_mode;       // 0 ground, 1 class map
    int deadcount;         // corpses since the last cleaning
    int width;             // pixels
    int height;
    GPowerUp* powerups[MAX_POWERUPS];
    int pupcountdown;      // ticks
    GStrela strely[MAX_STRELY];
    SAMPLE* mapmusic;

    GMap();
    virtual ~GMap();

    void Destroy();
    void DestroyArrays();
    void Reset(int width, int height);
    bool LoadMap(int n, int daynight);
    void InitDone();
    void FillLargeGround();
    void Draw(BITMAP* bitmap, int camx, int camy);
    void Move(GRun* run);
    void InsertKilled(int x, int y, int character, int dead_kind, int dir);
    void ClearGround();
    void GetFreePos(int* x, int* y);
    bool CanMove(int x, int y, int level);
    int CanWalk(int x, int y, double angle, double dist);
    bool CanShoot(int x, int y, double angle, double dist, int level);
    bool IsWater(int x, int y);
    void StartGame();
    void StopGame();

    // Projectiles.
    void NewStrela(int x, int y, int dir, int kind, int owner, double bonus, int weapon);
    void NewNetStrela(int x, int y, int dir, int kind, int owner);
    void DelStrelyFrom(int owner);
    void ShootHits(GRun* run);
    bool Hit(GSoldier* soldier, GStrela* strela, GRun* run);
    void DrawStrely(BITMAP* bitmap, int camx, int camy, bool lights, bool effects);

    // Power-ups.
    void NewPowerUp();
    void PickPowerUps(GRun* run);

    // Rewrites classmap from mask colours to terrain classes over
    // width x height and records the water points.
    void ConvertClassMap();
    // First point of 0..width-81 x 0..height-81 in reading order that a
    // soldier may enter; false when there is none.
    bool FindFreePos(int* x, int* y);

private:
    unsigned char* water;  // one bit per point: pure blue in the mask above the border
    int waterwidth;
    int waterheight;

    void DestroyWater();
};

#endif
