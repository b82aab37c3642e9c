#ifndef GMENUBACK_H
#define GMENUBACK_H

#include <allegro.h>

extern BITMAP* b_menu;

// The menu background (picture with a wandering warp square) and the menu
// sounds. The virtual operations keep this slot order.
class GMenuBack
{
public:
    BITMAP* frame;      // the fading variant's picture of the current frame
    DATAFILE* sfx;      // 0 click, 1 loop, 2 screen

    GMenuBack();
    virtual void Clear();
    virtual void Destroy();
    virtual bool LoadGFX();
    virtual void FadeOut();
    virtual void Flip();
    virtual ~GMenuBack();

    void Acquire();
    void Release();
    void Start();
    void Stop();
    void Click();
    void Screen();
};

#endif
