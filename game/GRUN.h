#ifndef GRUN_H
#define GRUN_H

#include <allegro.h>
#include "GVIEW.h"
#include "GSOLDIER.h"
#include "GMAP.h"
#include "GSShoots.h"

const int MAX_SOLDIERS = 20;
const int AI_NAME_ROWS = 299;

extern const char ai_names[AI_NAME_ROWS][40];

// Sprite sets: global arrays, null until loaded.
extern BITMAP* b_solds[3];
extern BITMAP* b_s_run[8];
extern BITMAP* b_s_walk[8];
extern BITMAP* b_s_water[3];
extern BITMAP* b_strel[10];
extern BITMAP* b_kour[1];
extern BITMAP* b_krev[5];
extern BITMAP* b_stit[5];
extern BITMAP* b_powerups[13];
extern BITMAP* b_zbraneB[7];
extern BITMAP* b_s_bonus[5];
extern BITMAP* b_zbrane_fire[3];
extern BITMAP* b_plamen[2];
extern BITMAP* b_zbrane[42];       // weapon w frame f at w * 6 + f
extern BITMAP* b_deads[21];        // character c corpse k at c * 7 + k
extern BITMAP* b_lights_mask[4];
extern BITMAP* b_zbrane_fire_l[3];
extern BITMAP* b_strely_mask[6];
extern BITMAP* b_kour_mask[8];
extern BITMAP* b_solds_big[3];
extern BITMAP* b_pause;
extern DATAFILE* fonts;            // 0 HUD numbers, 1 soldiers' names

// The first fonts.dat of the data places that is whole and holds the two
// fonts in front; each copy refused on the way is named. NULL when none is.
DATAFILE* LoadFontDatafile();

// The match controller: owns the view, the soldiers, the map and the shot
// sounds, and runs matches and the demo.
class GRun
{
public:
    GView view;
    GSoldier soldiers[MAX_SOLDIERS];
    GMap map;
    GSShoots shotsounds;
    int soldcount;      // 1..20 taking part
    int cursold;        // the viewed soldier, always 0
    bool autorun;
    bool killme;        // KILL ME when true, ALL VS ALL when false
    int gfxstate;       // 0 none, 1 day, 2 night sprites in memory
    int mapnum;         // 1..mapcount
    int mapcount;
    int daynight;       // 1 day, 2 night
    bool dayeffects;
    bool nighteffects;
    int respawnammo;    // per cent of max_ammo at rising

    GRun();
    virtual ~GRun();

    int SearchForMaps(const char* prefix);

    // Sprite sets.
    bool LoadBitmaps(BITMAP** array, int count, int first, const char* pattern);
    bool LoadMasksBitmaps(BITMAP** array, int count, int first, const char* pattern);
    void DestroyBitmaps(BITMAP** array, int count);
    void DarkBitmaps(BITMAP** array, int count);
    bool LightGFX();
    bool DarkGFX();
    bool UpdateGFX(int daynight);
    void DestroyRunBitmaps();
    bool LoadGFX();
    void Destroy();

    // Matches and the demo.
    void InitSingle(int count);
    bool Init(int levelmin, int levelmax);
    void Run();
    void Demo();
    void InitDemo();
    void Draw();
    void Animate();
    void CompMove();
    void UpdateInput();
    void ProcessKeys();
    void SetCurPlCtrl();
    void Move();
    void Crash();
    void StartEffect();

    // Helpers of the operations above.
    void PrepareSoldiers(int levelmin, int levelmax, bool playerlevel);
    void GiveNickname(GSoldier* soldier, bool* taken);
    void ViewFlags(bool* lights, bool* flashes);
    void Pause();
    void ZoomFrame(BITMAP* big, int w, int h);
    static int ZoomSizes(int endwidth, int* widths, int* heights, int max);
};

const int ZOOM_MAX_FRAMES = 64;

#endif
