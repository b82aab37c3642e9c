#ifndef GMENUBACKFADING_H
#define GMENUBACKFADING_H

#include "GMenuBack.h"

// The menu background that fades each new screen in over the last one.
class GMenuBackFading : public GMenuBack
{
public:
    bool fadeout;       // Flip lowers alpha instead of raising it
    int alpha;          // 0 only backup shows .. 255 only frame shows
    BITMAP* backup;

    GMenuBackFading();
    void Destroy() override;
    bool LoadGFX() override;
    void FadeOut() override;
    void Flip() override;
    ~GMenuBackFading() override;

    void Zaloha();
};

#endif
