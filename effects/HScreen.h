#ifndef HSCREEN_H
#define HSCREEN_H

#include "stdh.h"

// The screen manager: display mode, the bitmap each frame is drawn into,
// the flip of that frame to the display, fades and display-switch recovery.
class HScreen
{
public:
    BITMAP* actual;          // the bitmap the next frame is drawn into
    BITMAP* aaBuf;           // half-size buffer, null when none was asked for
    int modeWidth;           // pixels
    int modeHeight;          // pixels
    int depth;               // bits per pixel: 8, 15, 16, 24 or 32
    int card;                // graphics driver id for set_gfx_mode
    bool showFps;
    bool antiAlias;          // enlarge aaBuf with the anti-aliasing filter
    bool showMouse;          // draw the manager's own pointer (kept false)
    BITMAP** mouseFrames;    // frames of the own pointer; never set
    int mouseCount;
    RGB_MAP rgbTable;        // 8-bit modes: 5-bit rgb -> nearest palette index
    COLOR_MAP transTable;    // 8-bit modes: 50 % blends
    PALETTE palette;         // 8-bit modes: the mode's prepared palette
    bool autoFadeUp;
    bool fadeEnabled;
    int fadeStep;            // level step of the true-colour fades, >= 1
    int fadeSpeed;           // speed of the 8-bit palette fades
    int fadeRest;            // ms rested after each true-colour fade-down step
    BITMAP* page1;
    BITMAP* page2;
    BITMAP* curPage;
    BITMAP* backBuffer;
    int mouseFrame;
    int stav;                // 0 none, 1 memory back buffer, 2 two video pages
    int shotCount;
    int fpsFrames;
    time_t fpsTime;          // whole second of the last frame-rate update
    double fps;
    std::atomic<int> switchDelay;  // frames to skip after a display switch, -1 idle
    bool fadedDown;

    HScreen();
    virtual ~HScreen();

    void Install();
    static void SwitchCallBack();
    bool Init(int width, int height, int depth, int flipMode, int card, bool halfBuffer);
    bool FlipCreateBB();
    bool FlipCreate2P();
    bool FlipCreate2PB();
    void Flip(bool vsync);
    void Repare();
    void ToBack();
    void Destroy();
    BITMAP* GetVisible();
    int GetStav();
    void AcquireBack();
    void ReleaseBack();
    void SaveScreen(const char* name);
    void SetFade(int step, int rest, int speed);
    void UpdateMouse();
    void SetMouse(int n);
    void Set2Pages();
    void SetBBuffer();
    void DFlip();
    void ActualHBitmap();
    void ReleaseHBitmap();

    void FadeDown();
    void FadeUp();
    void FadeDownTruecolor();
    void FadeDown8BPP();
    void FadeUpTruecolor();
    void FadeUp8BPP();

    void AABufToBack();
};

extern HScreen hscreen;
extern HScreen* hscreen_self_pointer;

// Called with the bitmap on display after each frame HScreen::Flip shows;
// null in the game. A test without a display sees every fade step through it.
extern void (*hscreen_frame_shown)(BITMAP* shown);

bool IsOut(int x1, int y1, int x2, int y2, int limit);

#endif
