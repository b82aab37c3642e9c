#ifndef GMENUSINGLE_H
#define GMENUSINGLE_H

class GRun;
class GMenuBack;

// The single-player menu: opponents, level range, KILL ME or ALL VS ALL.
class GMenuSingle
{
public:
    GRun* run;
    GMenuBack* background;
    int selected;       // 0..4
    int aicount;        // 0..19

    GMenuSingle();
    virtual ~GMenuSingle();

    void Run(GRun* run, GMenuBack* background);
    void Draw();
    bool ProcessKeys();
    // Acts on one value returned by readkey; true when the menu is to be left.
    bool HandleKey(int key);
    int Col(int row);
    void RunSingle(bool killme);
    bool LoadGfx();
    void Destroy();
};

#endif
