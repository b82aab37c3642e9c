/*
 * Draws the menu picture with a 200 by 200 warp square drifting over it, and plays the three menu
 * samples. The picture and the warp motion are globals, so the square keeps moving across every
 * background object and menu screen. Each sound method returns at once when sfx is null, that is
 * when music is off or no datafile was returned.
 */
#include "GMenuBack.h"
#include "DatCheck.h"
#include "DataPlaces.h"
#include "Entry.h"
#include "HGFX.h"
#include "HScreen.h"
#include "HWarping.h"

BITMAP* b_menu = NULL;

// Starts at the screen centre; the targets stay zero until the first Clear draws them.
MenuWarp menu_warp = { 320, 240, 0, 0, 0, 0, false };

MenuSoundWatch menu_sound_watch = NULL;


static SAMPLE* menu_sample(DATAFILE* sfx, int index)
{
    // This reads the entry at that index directly, which is only sound once holds_menu_samples has
    // accepted the datafile.
    return (SAMPLE*)sfx[index].dat;
}

static void play_menu_sample(DATAFILE* sfx, int index, bool loop)
{
    if (menu_sound_watch)
        menu_sound_watch(index, true, loop);
    // The watcher is told before the mixer is called. Volume 255, centre pan 128 and frequency
    // 1000 play the sample at full volume and its own pitch.
    play_sample(menu_sample(sfx, index), 255, 128, 1000, loop ? 1 : 0);
}

static void stop_menu_sample(DATAFILE* sfx, int index)
{
    if (menu_sound_watch)
        menu_sound_watch(index, false, false);
    stop_sample(menu_sample(sfx, index));
}

// A datafile without the three samples in front is treated as missing:
// playing from it would read past its end.
static bool holds_menu_samples(const DATAFILE* sfx)
{
    for (int i = 0; i <= MENU_SFX_SCREEN; i++)
        if (sfx[i].type == DAT_END || sfx[i].type != DAT_SAMPLE || !sfx[i].dat)
            return false;
    return true;
}

GMenuBack::GMenuBack()
    : frame(NULL), sfx(NULL)
{
}

GMenuBack::~GMenuBack()
{
}

bool GMenuBack::LoadGFX()
{
    b_menu = hload_bitmap("gfx/other/menu.jpg");
    if (!b_menu) {
        show_message("Missing file gfx/other/menu.jpg");
        return false;
    }
    if (ini.music == 0)
        return true;
    DataPlacePaths paths("sfx/menu.dat");
    // A failed sound load is not an error: LoadGFX still returns true, and the sound methods
    // return early while sfx is null.
    sfx = LoadWholeDatafile(paths.list, DATA_PLACE_COUNT, holds_menu_samples);
    return true;
}

void GMenuBack::Destroy()
{
    if (b_menu)
        destroy_bitmap(b_menu);
    b_menu = NULL;
    if (sfx)
        unload_datafile(sfx);
    sfx = NULL;
}

void GMenuBack::Clear()
{
    MenuWarp& w = menu_warp;
    // The first frame draws its three numbers even with the effects off.
    if (!w.drawn) {
        // dx falls in 100..539, dy in 100..379 and dist in 70..219.
        w.dx = rand() % 440 + 100;
        w.dy = rand() % 280 + 100;
        w.dist = rand() % 150 + 70;
        w.drawn = true;
    }
    draw_sprite(hscreen.actual, b_menu, 0, 0);
    if (ini.menueffects == 0)
        return;
    // The clamps in MoveWarp keep x in 100..539 and y in 100..379. The square, drawn from x - 100,
    // then stays within 0..639 by 0..479.
    hwarp2(hscreen.actual, b_menu, w.x - 100, w.y - 100, 200, 200, w.counter, 0.3, 20);
    MoveWarp();
}

void GMenuBack::MoveWarp()
{
    MenuWarp& w = menu_warp;
    w.counter += 15;
    // For example, 850 + 15 = 865 wraps to 12.
    if (w.counter > 853)
        w.counter -= 853;

    // Up then down with the new value: an odd distance leaves it one short.
    if (w.x < w.dx)
        w.x += 2;
    if (w.x > w.dx)
        w.x -= 2;
    if (w.y < w.dy)
        w.y += 2;
    if (w.y > w.dy)
        w.y -= 2;

    if (w.y > 379)
        w.y = 379;
    if (w.y < 100)
        w.y = 100;
    if (w.x > 539)
        w.x = 539;
    if (w.x < 100)
        w.x = 100;

    int before = w.dist;
    w.dist -= 1;
    // New targets are drawn on the call where dist was already 0, so a dist of 70 lasts 71 frames.
    if (before == 0) {
        w.dist = rand() % 150 + 70;
        w.dx = rand() % 440 + 100;
        w.dy = rand() % 280 + 100;
    }
}

// The plain background has no fade; GMenuBackFading overrides this method.
void GMenuBack::FadeOut()
{
}

void GMenuBack::Flip()
{
    hscreen.Flip(false);
}

void GMenuBack::Acquire()
{
}

void GMenuBack::Release()
{
}

void GMenuBack::Start()
{
    if (!sfx)
        return;
    play_menu_sample(sfx, MENU_SFX_LOOP, true);
}

void GMenuBack::Stop()
{
    if (!sfx)
        return;
    stop_menu_sample(sfx, MENU_SFX_LOOP);
    stop_menu_sample(sfx, MENU_SFX_CLICK);
    stop_menu_sample(sfx, MENU_SFX_SCREEN);
}

void GMenuBack::Click()
{
    if (!sfx)
        return;
    // Stopping the click first lets quick key presses restart the sound from its beginning.
    stop_menu_sample(sfx, MENU_SFX_CLICK);
    play_menu_sample(sfx, MENU_SFX_CLICK, false);
}

void GMenuBack::Screen()
{
    if (!sfx)
        return;
    stop_menu_sample(sfx, MENU_SFX_SCREEN);
    play_menu_sample(sfx, MENU_SFX_SCREEN, false);
}
