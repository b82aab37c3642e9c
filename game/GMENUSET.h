#ifndef GMENUSET_H
#define GMENUSET_H

class GRun;
class GMenuBack;

// The settings menu: name, character, map, day or night.
class GMenuSet
{
public:
    GRun* run;
    GMenuBack* background;
    int selected;       // 0..4

    GMenuSet();
    virtual ~GMenuSet();

    void Run(GRun* run, GMenuBack* background);
    void Draw();
    bool ProcessKeys();
    // Acts on one value returned by readkey; true when the menu is to be left.
    bool HandleKey(int key);
    // Types one character code into the player's name.
    void TypeKey(int c);
    int Col(int row);
    bool LoadGfx();
    void Destroy();
};

#endif
