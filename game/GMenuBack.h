#ifndef GMENUBACK_H
#define GMENUBACK_H

#include <allegro.h>

extern BITMAP* b_menu;

// Motion of the warp square: shared by every background object and kept for
// the whole run, through every menu screen and the credits.
struct MenuWarp
{
    int x;          // horizontal centre of the square, screen pixels
    int y;          // vertical centre
    int dx;         // horizontal target, 100..539
    int dy;         // vertical target, 100..379
    int dist;       // frames left before new targets are drawn
    int counter;    // phase handed to the warp, 0..853
    bool drawn;     // the first targets and countdown have been drawn
};

extern MenuWarp menu_warp;

// The menu samples by their place in the sound datafile.
enum { MENU_SFX_CLICK = 0, MENU_SFX_LOOP = 1, MENU_SFX_SCREEN = 2 };

// When set, told of every menu sample just before it is played (play true)
// or stopped; the mixer is called as always. Lets a test follow the sounds.
typedef void (*MenuSoundWatch)(int sample, bool play, bool loop);
extern MenuSoundWatch menu_sound_watch;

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

    // Advances the warp square by one frame (the steps after the warp itself).
    static void MoveWarp();
};

#endif
