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
    int Col(int row);
    bool LoadGfx();
    void Destroy();
};

#endif
