#ifndef GMENU_H
#define GMENU_H

class GRun;
class GMenuBack;

// The main menu and the credits.
class GMenu
{
public:
    int selected;       // 1..4
    GRun* run;
    GMenuBack* background;

    GMenu();
    virtual ~GMenu();

    bool LoadGFX(GRun* run);
    void Run(GRun* run);
    void Destroy(GRun* run);
    void Draw();
    bool ProccesKeys();
    // Acts on one value returned by readkey; true when the menu is to be left.
    bool HandleKey(int key);
    int Col(int row);
    void RunMenuSingle();
    void RunMenuSet();
    void RunMenuMulti();
    void RunDemo();
    void RunCredits();
    void DrawCredits(int y);
};

#endif
