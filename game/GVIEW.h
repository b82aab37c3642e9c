#ifndef GVIEW_H
#define GVIEW_H

#include <allegro.h>

class GRun;
class GSoldier;

const int MESSAGE_LINES = 6;
const int MESSAGE_LEN = 100;   // 99 characters and the NUL

extern BITMAP* b_gv[11];       // 0 marker, 1 health, 2 armour, 3 frags, 4 + w ammunition of weapon w
extern BITMAP* b_topten[3];    // frag table header, row, footer
extern BITMAP* b_bestsold[4];  // leader marker frames

extern const char u_kill[7][40];
extern const char u_killed[3][60];

int compare(const void* a, const void* b);

// The in-game camera, HUD, message lines and frag table.
class GView
{
public:
    int camx;                   // map point at the picture's centre
    int camy;
    bool director;              // aiming line
    int fragslide;              // pixels the frag table is still pushed apart
    int devilcount;             // frames the 666-frags text may still show
    char messages[MESSAGE_LINES][MESSAGE_LEN];
    GSoldier* sorted[21];       // most frags first

    GView();
    virtual ~GView();

    void Init(GSoldier* soldier);
    bool LoadGFX(GRun* run);
    void Destroy();
    void UpdateCamera(GRun* run);
    void CountFrags(GRun* run);
    void Draw(BITMAP* bitmap, GRun* run, bool lights, bool flashes);
    void DrawAA(GRun* run, bool lights, bool flashes);
    void DrawBestSold(BITMAP* bitmap);

    // HUD, messages and frag table.
    void DrawCurSold(BITMAP* bitmap, GRun* run);
    void DrawMenu(BITMAP* bitmap, GRun* run);
    void DrawFrags(GRun* run);
    void AddMessage(const char* text);
    void AddBonMessage(int kind);
    void AddKillMessage(int killer, int victim, GRun* run);
    void AddFragsMess(int index, GRun* run);

    static bool EffectIconVisible(int timer);
    static int Percent(int value, double maximum);

private:
    void DrawWorld(BITMAP* bitmap, GRun* run, bool lights, bool flashes);
    void DrawHud(GRun* run);
    void DrawAimLine(BITMAP* bitmap, const GSoldier& s, int sx, int sy);
};

#endif
