/*
 * Runs the display mode and the bitmap a frame is drawn into, held in actual, and presents that
 * bitmap on Flip. The value stav picks how: 1 draws into a memory back buffer that Flip copies to
 * the screen, 2 alternates two video pages, and 0 draws straight to the display with nothing to
 * present. Install registers the instance in hscreen_self_pointer, through which the effects code
 * borrows its colour table, and hooks the display-switch callback. That callback starts a
 * countdown in switchDelay; Flip swallows frames while it runs and rebuilds the lost bitmaps when
 * it reaches zero. Init calls Destroy before setting a mode, so it can be called again.
 */
#include "HScreen.h"
#include "HGFX.h"
#include "Hload_JPG.h"

HScreen hscreen;
HScreen* hscreen_self_pointer = NULL;
// Optional hook, called with whichever bitmap Flip has just put on display.
void (*hscreen_frame_shown)(BITMAP* shown) = NULL;

HScreen::HScreen()
    : actual(NULL), aaBuf(NULL), modeWidth(0), modeHeight(0), depth(0), card(0),
      showFps(true), antiAlias(false), showMouse(false), mouseFrames(NULL), mouseCount(0),
      autoFadeUp(true), fadeEnabled(true), fadeStep(40), fadeSpeed(4), fadeRest(0),
      page1(NULL), page2(NULL), curPage(NULL), backBuffer(NULL), mouseFrame(0), stav(0),
      shotCount(0), fpsFrames(1), fpsTime(time(NULL)), fps(0.0), switchDelay(-1),
      fadedDown(false)
{
    memset(&rgbTable, 0, sizeof(rgbTable));
    memset(&transTable, 0, sizeof(transTable));
    memset(palette, 0, sizeof(palette));
}

HScreen::~HScreen()
{
}

void HScreen::Install()
{
    hscreen_self_pointer = this;
    set_display_switch_callback(SWITCH_IN, SwitchCallBack);
    register_bitmap_file_type("JPG", load_jpg, NULL);
}

void HScreen::SwitchCallBack()
{
    if (hscreen_self_pointer)
        hscreen_self_pointer->switchDelay.store(10);
}

bool HScreen::Init(int width, int height, int depth, int flipMode, int card, bool halfBuffer)
{
    Destroy();
    set_color_depth(depth);
    this->card = card;
    if (set_gfx_mode(card, width, height, 0, 0) != 0)
        return false;
    this->depth = depth;
    modeWidth = width;
    modeHeight = height;

    if (flipMode == 2)
        FlipCreate2P();
    else if (flipMode == 3)
        FlipCreate2PB();
    else
        FlipCreateBB();
    // Each creator sets stav only on success, so stav 0 here means the chosen mode failed and a
    // plain back buffer is tried.
    if (stav == 0 && !FlipCreateBB())
        return false;

    set_color_conversion(0xFFFFFF);

    if (depth == 8) {
        hprepare_pal();
        get_palette(palette);
        // At 8 bits the rgb table and a half-translucency table are built from the prepared
        // palette and installed as Allegro's global rgb_map and color_map.
        create_rgb_table(&rgbTable, palette, NULL);
        rgb_map = &rgbTable;
        set_trans_blender(0, 0, 0, 128);
        create_blender_table(&transTable, palette, NULL);
        color_map = &transTable;
    }

    // The window taking the focus counts as a display switch, whose countdown
    // swallows this flip; the display is cleared by hand as well, since in 8
    // bits its colour 0 is the mask colour.
    clear_to_color(actual, makecol(0, 0, 0));
    Flip(false);
    clear_to_color(actual, makecol(0, 0, 0));
    clear_to_color(GetVisible(), makecol(0, 0, 0));
    fadedDown = false;

    if (halfBuffer) {
        // Half the mode's size in each direction, at the depth set above.
        aaBuf = create_bitmap(width / 2, height / 2);
        if (!aaBuf)
            return false;
    } else {
        aaBuf = NULL;
    }
    return true;
}

bool HScreen::FlipCreateBB()
{
    backBuffer = create_bitmap(modeWidth, modeHeight);
    if (!backBuffer)
        return false;
    actual = backBuffer;
    stav = 1;
    return true;
}

bool HScreen::FlipCreate2P()
{
    page1 = create_video_bitmap(modeWidth, modeHeight);
    page2 = create_video_bitmap(modeWidth, modeHeight);
    if (!page1 || !page2)
        return false;
    actual = page2;
    stav = 2;
    return true;
}

// Flip mode 3 works as the back-buffer state: the pages are made but stay idle.
// On failure nothing is kept, so the fallback back buffer does not leak this one.
bool HScreen::FlipCreate2PB()
{
    page1 = create_video_bitmap(modeWidth, modeHeight);
    page2 = create_video_bitmap(modeWidth, modeHeight);
    backBuffer = create_bitmap(modeWidth, modeHeight);
    if (!page1 || !page2 || !backBuffer) {
        if (backBuffer)
            destroy_bitmap(backBuffer);
        if (page2)
            destroy_bitmap(page2);
        if (page1)
            destroy_bitmap(page1);
        page1 = page2 = backBuffer = NULL;
        return false;
    }
    actual = backBuffer;
    curPage = page2;
    stav = 1;
    return true;
}

void HScreen::Flip(bool vsync)
{
    // The rebuild happens on the flip that finds 0; that flip still counts down to -1 and returns,
    // so counting from 10, a switch swallows eleven flips.
    if (switchDelay.load() == 0) {
        if (stav == 2)
            Repare();
        else
            ToBack();
    }
    // A 10 stored by the callback meanwhile must survive the decrement.
    int delay = switchDelay.load();
    if (delay >= 0) {
        // compare_exchange_weak reloads delay on failure, and the loop ends once the store
        // succeeds or a value below 0 is seen.
        while (delay >= 0 && !switchDelay.compare_exchange_weak(delay, delay - 1)) {
        }
        return;
    }

    if (stav == 0)
        return;

    // A pending fade-up takes the place of this frame's presentation.
    if (fadedDown && autoFadeUp && fadeEnabled) {
        FadeUp();
        return;
    }

    if (showMouse && mouseFrames && mouseFrame >= 0 && mouseFrame < mouseCount)
        draw_sprite(actual, mouseFrames[mouseFrame], mouse_x, mouse_y);

    fpsFrames++;
    time_t now = time(NULL);
    if (now > fpsTime) {
        // The division is between integers, so fps holds whole frames per second over the seconds
        // that passed.
        fps = (double)(fpsFrames / (int)(now - fpsTime));
        fpsTime = now;
        fpsFrames = 0;
    }

    if (showFps)
        textprintf_ex(actual, font, modeWidth - 80, 25, makecol(200, 200, 200), -1, "%.2f FPS", fps);

    BITMAP* shown = NULL;
    if (stav == 1) {
        acquire_bitmap(screen);
        if (vsync)
            ::vsync();
        // draw_sprite skips mask-colour pixels of the back buffer, so those spots keep what the
        // screen already showed.
        draw_sprite(screen, backBuffer, 0, 0);
        release_bitmap(screen);
        shown = screen;
    } else if (stav == 2) {
        if (vsync)
            ::vsync();
        show_video_bitmap(actual);
        shown = actual;
        // The page just shown stays on display and the other becomes the drawing target.
        actual = (actual == page1) ? page2 : page1;
    }
    if (hscreen_frame_shown && shown)
        hscreen_frame_shown(shown);

    show_mouse(NULL);
}

void HScreen::Repare()
{
    if (page1) {
        destroy_bitmap(page1);
        page1 = NULL;
    }
    if (page2) {
        destroy_bitmap(page2);
        page2 = NULL;
    }
    // Both pages are made anew and drawing resumes on page1; if either is missing, ToBack takes
    // over with a memory buffer.
    page1 = create_video_bitmap(modeWidth, modeHeight);
    page2 = create_video_bitmap(modeWidth, modeHeight);
    actual = page1;
    if (!page1 || !page2)
        ToBack();
    switchDelay.store(0);
}

// With no memory for a new buffer the old one is kept; with no buffer at all
// frames are drawn straight onto the display and Flip shows nothing.
void HScreen::ToBack()
{
    BITMAP* fresh = create_bitmap(modeWidth, modeHeight);
    if (fresh) {
        if (backBuffer)
            destroy_bitmap(backBuffer);
        backBuffer = fresh;
    }
    if (backBuffer) {
        stav = 1;
        actual = backBuffer;
    } else {
        stav = 0;
        actual = screen;
    }
    switchDelay.store(0);
}

void HScreen::Destroy()
{
    if (page1) {
        destroy_bitmap(page1);
        page1 = NULL;
    }
    if (page2) {
        destroy_bitmap(page2);
        page2 = NULL;
    }
    if (backBuffer) {
        destroy_bitmap(backBuffer);
        backBuffer = NULL;
    }
    if (aaBuf) {
        destroy_bitmap(aaBuf);
        aaBuf = NULL;
    }
    actual = NULL;
    curPage = NULL;
    stav = 0;
}

BITMAP* HScreen::GetVisible()
{
    // In page mode, the page not being drawn into is the one on display.
    if (stav == 2)
        return (actual == page1) ? page2 : page1;
    return screen;
}

int HScreen::GetStav()
{
    return stav;
}

void HScreen::AcquireBack()
{
}

void HScreen::ReleaseBack()
{
}

void HScreen::SaveScreen(const char* name)
{
    char fileName[64];
    if (name) {
        snprintf(fileName, sizeof(fileName), "%s", name);
    } else {
        // Numbered names run myal0000.bmp, myal0001.bmp and on, counted per object.
        snprintf(fileName, sizeof(fileName), "myal%.4d.bmp", shotCount);
        shotCount++;
    }
    PALETTE pal;
    get_palette(pal);
    // The display itself is saved, not the bitmap being drawn into.
    save_bitmap(fileName, screen, pal);
}

void HScreen::SetFade(int step, int rest, int speed)
{
    fadeStep = step;
    fadeRest = rest;
    fadeSpeed = speed;
}

void HScreen::UpdateMouse()
{
    mouseFrame++;
    if (mouseFrame >= mouseCount)
        mouseFrame = 0;
}

void HScreen::SetMouse(int n)
{
    // A frame number outside the loaded frames falls back to 0.
    mouseFrame = (n >= 0 && n < mouseCount) ? n : 0;
}

// Switching to a state whose bitmaps were never made would leave actual null.
void HScreen::Set2Pages()
{
    if (stav == 2 || !page1 || !page2)
        return;
    stav = 2;
    actual = (page1 == screen) ? page2 : page1;
}

void HScreen::SetBBuffer()
{
    if (stav == 1 || !backBuffer)
        return;
    if (actual == screen) {
        bool mouseWasShown = showMouse;
        // The pointer is kept out of the flip made while still drawing to the display, then
        // restored.
        showMouse = false;
        Flip(false);
        showMouse = mouseWasShown;
    }
    stav = 1;
    actual = backBuffer;
}

void HScreen::DFlip()
{
}

void HScreen::ActualHBitmap()
{
}

void HScreen::ReleaseHBitmap()
{
}

// 0.8 as a double lies just above 4/5, so the exact product exceeds the limit
// also at exactly five quarters of it; whole numbers give that without rounding.
bool IsOut(int x1, int y1, int x2, int y2, int limit)
{
    long long dx = llabs((long long)x1 - x2);
    long long dy = llabs((long long)y1 - y2);
    long long bound = 5LL * limit;
    // Either axis farther than 1.25 times limit is out: limit 8 gives a bound of 40, so a distance
    // of 10 is out and 9 is not; with limit 0 a zero distance stays in.
    if (4 * dx > bound || (4 * dx == bound && dx != 0))
        return true;
    if (4 * dy > bound || (4 * dy == bound && dy != 0))
        return true;
    return false;
}
