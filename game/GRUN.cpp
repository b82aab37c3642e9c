/*
 * Loads and frees the global sprite arrays, fonts and shot sounds a match uses, and runs
 * single-player matches and the demo. gfxstate records which variant of the run sets is in memory:
 * LightGFX loads the day pictures from disk, DarkGFX darkens them in place, and UpdateGFX chooses
 * by daynight. A match needs InitSingle, then Init for sprites, map, soldiers and power-ups, then
 * Run, whose loop draws, animates, steers the AI, reads input, steps the world and waits a frame
 * until Escape. Demo does the same with slot 0 steered by the AI and stops at any key.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "GRUN.h"
#include "DatCheck.h"
#include "DataPlaces.h"
#include "Entry.h"
#include "GFONT.h"
#include "params.h"
#include "HScreen.h"
#include "HGFX.h"
#include "HFader.h"
#include "platform/PointerInside.h"

BITMAP* b_solds[3];
BITMAP* b_s_run[8];
BITMAP* b_s_walk[8];
BITMAP* b_s_water[3];
BITMAP* b_strel[10];
BITMAP* b_kour[1];
BITMAP* b_krev[5];
BITMAP* b_stit[5];
BITMAP* b_powerups[13];
BITMAP* b_zbraneB[7];
BITMAP* b_s_bonus[5];
BITMAP* b_zbrane_fire[3];
BITMAP* b_plamen[2];
BITMAP* b_zbrane[42];
BITMAP* b_deads[21];
BITMAP* b_lights_mask[4];
BITMAP* b_zbrane_fire_l[3];
BITMAP* b_strely_mask[6];
BITMAP* b_kour_mask[8];
BITMAP* b_solds_big[3];
BITMAP* b_pause;
DATAFILE* fonts;

const int NAME_BUF = 76;        // a formatted sprite file name, 75 characters at most
const int WEAPON_SLOTS = 6;     // slots of one weapon in b_zbrane
const int DEAD_SLOTS = 7;       // corpses of one character in b_deads

// The run sets that load from one pattern, in load order.
// Columns: array, slots, first number, pattern, darkened at night.
struct RunSet
{
    BITMAP** array;
    int count;
    // Number given to the pattern for slot 0: b_s_run has first 0 and "%.2d", so it loads sr00.bmp
    // up to sr07.bmp.
    int first;
    const char* pattern;
    // Only sets marked true go through hfade_sprite in DarkGFX; the others look the same by day
    // and by night.
    bool darkened;
};

// Every array listed here must also be freed in DestroyRunBitmaps, since LightGFX frees before
// loading and LoadSet overwrites each pointer it fills.
static const RunSet run_sets[] = {
    { b_solds,        3, 1, "gfx/sold/sold%d.bmp",       true  },
    { b_s_run,        8, 0, "gfx/anim/sr%.2d.bmp",       true  },
    { b_s_walk,       8, 0, "gfx/anim/s%d.bmp",          true  },
    { b_s_water,      3, 1, "gfx/anim/awoda%d.bmp",      true  },
    { b_strel,       10, 1, "gfx/shoots/GSTRELA%d.BMP",  false },
    { b_kour,         1, 1, "gfx/shoots/GKOUR%d.BMP",    true  },
    { b_krev,         5, 1, "gfx/anim/akrev%d.bmp",      true  },
    { b_stit,         5, 1, "gfx/anim/astit%d.bmp",      false },
    { b_powerups,    13, 1, "gfx/pup/PUP%d.BMP",         true  },
    { b_zbraneB,      7, 1, "gfx/gun/GZBRANB%d.BMP",     false },
    { b_s_bonus,      5, 1, "gfx/pup/BON_%d.BMP",        false },
    { b_zbrane_fire,  3, 0, "gfx/gun/FIRE%d.BMP",        false },
    { b_plamen,       2, 0, "gfx/shoots/FIRE%d.BMP",     false },
};
static const int RUN_SET_COUNT = sizeof(run_sets) / sizeof(run_sets[0]);
static_assert(sizeof(run_sets) / sizeof(run_sets[0]) == 13, "thirteen patterned run sets");


// The HUD numbers and the soldiers' names are drawn from the first two objects.
static bool HoldsFonts(const DATAFILE* d)
{
    // Both of the first two objects must be fonts with data, as GSoldier::DrawBody reads
    // fonts[1].dat as a FONT; either one failing refuses the file.
    for (int i = 0; i < 2; i++)
        if (d[i].type != DAT_FONT || !d[i].dat)
            return false;
    return true;
}

DATAFILE* LoadFontDatafile()
{
    DataPlacePaths paths("gfx/view/fonts.dat");
    return LoadWholeDatafile(paths.list, DATA_PLACE_COUNT, HoldsFonts);
}

// Frames of weapon w in b_zbrane, kept within its six slots.
static int WeaponFrames(int w)
{
    int frames = Zparams[w].frames;
    if (frames < 0)
        return 0;
    // A weapon with 8 frames loads 6, so w * 6 + 5 stays the last slot weapon w can fill; a
    // negative count loads none.
    return frames > WEAPON_SLOTS ? WEAPON_SLOTS : frames;
}

// Fills slot j of array from pattern with number first + j, stopping at the
// first missing file.
static bool LoadSet(BITMAP** array, int count, int first, const char* pattern,
                    BITMAP* (*loader)(const char*))
{
    for (int j = 0; j < count; j++) {
        char name[NAME_BUF];
        // Names over 75 characters are cut short by snprintf instead of overrunning name.
        snprintf(name, sizeof(name), pattern, first + j);
        array[j] = loader(name);
        // Slots already filled keep their bitmaps and later ones are left as they were;
        // DestroyBitmaps frees such a partial set.
        if (!array[j]) {
            show_message("Chybi %s", name);
            set_errch(name);
            return false;
        }
    }
    return true;
}

GRun::GRun()
    : soldcount(0), cursold(0), autorun(false), killme(false), gfxstate(0),
      mapnum(0), mapcount(0), daynight(0), dayeffects(false),
      nighteffects(false), respawnammo(50)
{
}

GRun::~GRun()
{
}

// Number of complete numbered maps (picture and mask) under prefix.
int GRun::SearchForMaps(const char* prefix)
{
    // n counts up from 1 until map n lacks its picture or its mask; with map1 and map2 complete
    // and map3 missing, the loop breaks at 3 and 2 is returned. A gap ends the count, so map5
    // after a missing map4 is not counted.
    int n = 1;
    for (;; n++) {
        char name[NAME_BUF];
        snprintf(name, sizeof(name), "%smaps/map%d.jpg", prefix, n);
        FILE* f = fopen(name, "rb");
        if (!f)
            break;
        fclose(f);
        snprintf(name, sizeof(name), "%smaps/map%db.pcx", prefix, n);
        f = fopen(name, "rb");
        if (!f)
            break;
        fclose(f);
    }
    return n - 1;
}

bool GRun::LoadBitmaps(BITMAP** array, int count, int first, const char* pattern)
{
    return LoadSet(array, count, first, pattern, hload_bitmap);
}

bool GRun::LoadMasksBitmaps(BITMAP** array, int count, int first, const char* pattern)
{
    return LoadSet(array, count, first, pattern, hload_shadow_bitmap);
}

void GRun::DestroyBitmaps(BITMAP** array, int count)
{
    for (int j = 0; j < count; j++) {
        // Null entries are skipped and freed ones reset to NULL, so a second call, or one on a
        // never-loaded array, frees nothing.
        if (array[j]) {
            destroy_bitmap(array[j]);
            array[j] = NULL;
        }
    }
}

void GRun::DarkBitmaps(BITMAP** array, int count)
{
    draw_loading();
    for (int j = 0; j < count; j++) {
        // hfade_sprite changes the bitmap in place, so a second pass would darken it again;
        // DarkGFX guards against this with gfxstate 2.
        if (array[j])
            hfade_sprite(array[j]);
    }
}

// Loads the day variant of every run set from disk.
bool GRun::LightGFX()
{
    if (gfxstate == 1)
        return true;
    draw_loading();
    // Night pictures are freed too: darkening cannot be undone, so the day look comes back only
    // from disk.
    DestroyRunBitmaps();

    for (int i = 0; i < RUN_SET_COUNT; i++) {
        const RunSet& set = run_sets[i];
        if (!LoadBitmaps(set.array, set.count, set.first, set.pattern))
            return false;
    }
    for (int w = 0; w < WEAPON_COUNT; w++) {
        char pattern[NAME_BUF];
        // %%d leaves a %d for LoadSet, so weapon 0 yields gfx/gun/GZBRAN1%d.BMP, with frames
        // numbered from 0.
        snprintf(pattern, sizeof(pattern), "gfx/gun/GZBRAN%d%%d.BMP", w + 1);
        if (!LoadBitmaps(&b_zbrane[w * WEAPON_SLOTS], WeaponFrames(w), 0, pattern))
            return false;
    }
    for (int c = 0; c < CHARACTER_COUNT; c++) {
        char pattern[NAME_BUF];
        snprintf(pattern, sizeof(pattern), "gfx/deads/DEAD%d%%d.BMP", c + 1);
        // Corpse files are numbered from 1 and fill the seven-slot block of character c.
        if (!LoadBitmaps(&b_deads[c * DEAD_SLOTS], DEAD_SLOTS, 1, pattern))
            return false;
    }

    // Reached only after every set has loaded; a failure leaves gfxstate at 0 from
    // DestroyRunBitmaps, with whatever had loaded so far.
    gfxstate = 1;
    return true;
}

// Darkens the day pictures in place; loads them first when none are held.
bool GRun::DarkGFX()
{
    if (gfxstate == 2)
        return true;
    // From state 1 the day pictures are darkened in place; from 0 they are loaded first, and a
    // failed load stops here.
    if (gfxstate == 0 && !LightGFX())
        return false;

    for (int i = 0; i < RUN_SET_COUNT; i++) {
        if (run_sets[i].darkened)
            DarkBitmaps(run_sets[i].array, run_sets[i].count);
    }
    for (int w = 0; w < WEAPON_COUNT; w++)
        DarkBitmaps(&b_zbrane[w * WEAPON_SLOTS], WeaponFrames(w));
    for (int c = 0; c < CHARACTER_COUNT; c++)
        DarkBitmaps(&b_deads[c * DEAD_SLOTS], DEAD_SLOTS);

    gfxstate = 2;
    return true;
}

bool GRun::UpdateGFX(int daynight)
{
    // Any value but 2 selects the day pictures, including the 0 a new GRun holds.
    if (daynight == 2)
        return DarkGFX();
    return LightGFX();
}

void GRun::DestroyRunBitmaps()
{
    DestroyBitmaps(b_solds, 3);
    DestroyBitmaps(b_s_bonus, 5);
    DestroyBitmaps(b_deads, CHARACTER_COUNT * DEAD_SLOTS);
    DestroyBitmaps(b_s_run, 8);
    DestroyBitmaps(b_s_walk, 8);
    DestroyBitmaps(b_s_water, 3);
    DestroyBitmaps(b_strel, 10);
    DestroyBitmaps(b_kour, 1);
    DestroyBitmaps(b_zbraneB, 7);
    DestroyBitmaps(b_zbrane_fire, 3);
    DestroyBitmaps(b_plamen, 2);
    DestroyBitmaps(b_zbrane, WEAPON_COUNT * WEAPON_SLOTS);
    DestroyBitmaps(b_powerups, 13);
    DestroyBitmaps(b_krev, 5);
    DestroyBitmaps(b_stit, 5);
    // Zero makes the next LightGFX or DarkGFX load from disk instead of returning early.
    gfxstate = 0;
}

// Start-up load of every picture, font and sound a match needs.
bool GRun::LoadGFX()
{
    draw_loading();
    // Frees everything first, so LoadGFX can be repeated; this also sets gfxstate to 0, so
    // UpdateGFX reloads the run sets.
    Destroy();

    if (!UpdateGFX(daynight))
        return false;
    if (!view.LoadGFX(this))
        return false;
    if (!LoadMasksBitmaps(b_lights_mask, 4, 0, "gfx/lights/LMASK%d.BMP"))
        return false;
    if (!LoadMasksBitmaps(b_zbrane_fire_l, 3, 0, "gfx/gun/FMASK%d.BMP"))
        return false;
    if (!LoadBitmaps(b_strely_mask, 6, 0, "gfx/shoots/SMASK%d.BMP"))
        return false;
    if (!LoadMasksBitmaps(b_kour_mask, 8, 1, "gfx/fog/KOUR%dM.BMP"))
        return false;
    if (!LoadBitmaps(b_solds_big, 3, 1, "gfx/sold/sold%dm.bmp"))
        return false;
    if (!LoadFontGFX())
        return false;

    b_pause = hload_bitmap("gfx/other/pause.bmp");
    if (!b_pause) {
        show_message("Chybi soubor : gfx/other/pause.bmp");
        set_errch("gfx/other/pause.bmp");
        return false;
    }

    fonts = LoadFontDatafile();
    if (!fonts) {
        show_message("chybi fonts.dat");
        set_errch("gfx/view/fonts.dat");
        return false;
    }

    // A missing or damaged shoots.dat gives silent shots; this fails only when
    // the mixer has no voice left for a sample, which LoadSFX has named.
    if (!shotsounds.LoadSFX()) {
        set_errch("");
        return false;
    }
    return true;
}

void GRun::Destroy()
{
    // The bitmap arrays, b_pause and fonts are reset to NULL as they are freed, so a later call
    // skips them.
    DestroyRunBitmaps();
    view.Destroy();
    map.Destroy();
    DestroyBitmaps(b_lights_mask, 4);
    DestroyBitmaps(b_strely_mask, 6);
    DestroyBitmaps(b_zbrane_fire_l, 3);
    DestroyBitmaps(b_kour_mask, 8);
    DestroyBitmaps(b_solds_big, 3);
    DestroyFont();
    if (b_pause) {
        destroy_bitmap(b_pause);
        b_pause = NULL;
    }
    shotsounds.DestroySFX();
    if (fonts) {
        unload_datafile(fonts);
        fonts = NULL;
    }
}

void GRun::InitSingle(int count)
{
    soldcount = count;
    // ailevel -1 marks the player: GSoldier::Move then divides its turn by turnsensitive instead
    // of 10. The menu passes count as opponents plus one.
    soldiers[0].ailevel = -1;
}

// Draws a free nickname row for soldier and marks it taken.
void GRun::GiveNickname(GSoldier* soldier, bool* taken)
{
    int k;
    do {
        // Draws again until a free row comes up; at most 19 names are given out of 299 rows, so
        // one always exists.
        k = rand() % AI_NAME_ROWS;
    } while (taken[k]);
    snprintf(soldier->name, sizeof(soldier->name), "%s", ai_names[k]);
    taken[k] = true;
}

// Prepares all twenty slots. The order of the random draws is fixed: tests
// and replays depend on it. playerlevel: slot 0 draws a level too (demo).
void GRun::PrepareSoldiers(int levelmin, int levelmax, bool playerlevel)
{
    bool taken[AI_NAME_ROWS];
    memset(taken, 0, sizeof(taken));
    // levelmin 1 and levelmax 3 give span 3 and levels 1 to 3; a reversed range falls back to span
    // 1, always levelmin.
    int span = levelmax - levelmin + 1;
    if (span < 1)
        span = 1;

    // All twenty slots are prepared whatever soldcount is. Each slot draws its character, its
    // weapon, the draws inside Init such as the direction, then its level and nickname.
    for (int j = 0; j < MAX_SOLDIERS; j++) {
        GSoldier& s = soldiers[j];
        if (j > 0)
            s.character = rand() % CHARACTER_COUNT;
        int weapon = rand() % WEAPON_COUNT;
        s.Init(j, weapon, 50, &map);
        s.turnamount = 10;
        if (j > 0 || playerlevel)
            s.ailevel = levelmin + rand() % span;
        if (j > 0)
            GiveNickname(&s, taken);
    }
}

bool GRun::Init(int levelmin, int levelmax)
{
    if (!UpdateGFX(daynight))
        return false;
    if (!map.LoadMap(mapnum, daynight)) {
        show_message("Nepodarilo se nacist mapu. ");
        return false;
    }
    PrepareSoldiers(levelmin, levelmax, false);
    map.InitDone();
    // PrepareSoldiers left slot 0's level as it was, for instance 3 after a demo, so it is made
    // the player again here.
    soldiers[0].ailevel = -1;
    view.Init(&soldiers[0]);
    for (int i = 0; i < 3; i++)
        map.NewPowerUp();
    return true;
}

void GRun::InitDemo()
{
    PrepareSoldiers(0, 3, true);
    // The level drawn for slot 0 is replaced: in the demo it always plays at level 3.
    soldiers[0].ailevel = 3;
    // 10 to 19 soldiers take part in the demo.
    soldcount = rand() % 10 + 10;
    for (int i = 0; i < 3; i++)
        map.NewPowerUp();
    view.Init(&soldiers[0]);
}

void GRun::Run()
{
    // Drops keys typed in the menu so they do not reach ProcessKeys.
    clear_keybuf();
    hscreen.showMouse = false;
    cursold = 0;
    StartEffect();
    map.StartGame();
    tmr = 5;
    for (;;) {
        Draw();
        Animate();
        CompMove();
        // Input is polled before ProcessKeys and SetCurPlCtrl read it, and the controls are set
        // before Move uses them.
        UpdateInput();
        ProcessKeys();
        SetCurPlCtrl();
        Move();
        Crash();
        wait_frame();
        tmr = 5;
        if (key[KEY_ESC])
            break;
    }
    map.StopGame();
    hscreen.FadeDown();
}

void GRun::Demo()
{
    // killme is saved and cleared so the demo plays without KILL ME, and it is restored on both
    // exits, the early return included.
    bool savedkillme = killme;
    killme = false;
    if (!UpdateGFX(daynight) || !map.LoadMap(mapnum, daynight)) {
        killme = savedkillme;
        return;
    }
    InitDemo();

    tmr = 5;
    cursold = 0;
    clear_keybuf();
    map.StartGame();
    for (;;) {
        Draw();
        Animate();
        CompMove();
        // CompMove starts at slot 1, so the demo steers slot 0 by the AI here.
        soldiers[0].CompMove(this, 0);
        UpdateInput();
        Move();
        Crash();
        wait_frame();
        tmr = 5;
        if (keypressed())
            break;
    }

    killme = savedkillme;
    map.StopGame();
    hscreen.FadeDown();
}

// Night lights and day effects handed to the view.
void GRun::ViewFlags(bool* lights, bool* flashes)
{
    // Day gives no lights and flashes if dayeffects is on; any other daynight gives lights if
    // nighteffects is on and no flashes.
    if (daynight == 1) {
        *lights = false;
        *flashes = dayeffects;
    } else {
        *lights = nighteffects;
        *flashes = false;
    }
}

void GRun::Draw()
{
    hscreen.AcquireBack();
    bool lights, flashes;
    ViewFlags(&lights, &flashes);
    // DF_X and DF_Y are globals that GSoldier::Draw and GPowerUp::Draw use to centre on the
    // camera, so they are set before every frame; a nonzero resolution draws 320x240 through
    // DrawAA.
    if (ini.resolution != 0) {
        DF_X = 320;
        DF_Y = 240;
        view.UpdateCamera(this);
        view.DrawAA(this, lights, flashes);
    } else {
        DF_X = 640;
        DF_Y = 480;
        view.UpdateCamera(this);
        view.Draw(hscreen.actual, this, lights, flashes);
    }
    hscreen.ReleaseBack();
    hscreen.Flip(true);
}

void GRun::Animate()
{
    for (int j = 0; j < soldcount; j++)
        soldiers[j].Animate();
}

void GRun::CompMove()
{
    for (int j = 1; j < soldcount; j++)
        soldiers[j].CompMove(this, j);
}

void GRun::UpdateInput()
{
    poll_keyboard();
    poll_mouse();
}

void GRun::ProcessKeys()
{
    // Drains the whole buffer, so two presses of F or R in one frame cancel out; only the scancode
    // counts.
    while (keypressed()) {
        int scancode = readkey() >> 8;
        switch (scancode) {
        case KEY_F:
            view.director = !view.director;
            view.AddMessage(view.director ? "DIRECTOR ON" : "DIRECTOR OFF");
            break;
        case KEY_P:
            Pause();
            break;
        case KEY_R:
            autorun = !autorun;
            view.AddMessage(autorun ? "AUTORUN ON" : "AUTORUN OFF");
            break;
        case KEY_F3:
            map.ClearGround();
            view.AddMessage("CLEANING GROUND");
            break;
        case KEY_F5:
            map.ground_mode = 0;
            view.AddMessage("STANDART GROUND");
            break;
        case KEY_F6:
            map.ground_mode = 1;
            view.AddMessage("WALK GROUND");
            break;
        default:
            break;
        }
    }
}

// Shows the pause picture over the last frame until Enter is held.
void GRun::Pause()
{
    if (b_pause) {
        masked_blit(b_pause, hscreen.GetVisible(), 0, 0,
                    320 - b_pause->w / 2, 240 - b_pause->h / 2,
                    b_pause->w, b_pause->h);
    }
    clear_keybuf();
    // Checks about ten times a second; Enter must be held, as the key buffer is not read here.
    while (!key[KEY_ENTER]) {
        UpdateInput();
        rest(100);
        leave_if_signalled();
    }
}

void GRun::SetCurPlCtrl()
{
    GSoldier& s = soldiers[0];
    bool running = key[KEY_LSHIFT] || key[KEY_RSHIFT] || autorun;
    bool firing = key[KEY_LCONTROL] || key[KEY_RCONTROL];
    bool respawn = key[KEY_ENTER] || key[KEY_SPACE];

    if (ini.controls == 0) {
        s.SetKeys(key[KEY_UP] || key[KEY_8_PAD],
                  key[KEY_DOWN] || key[KEY_2_PAD],
                  key[KEY_LEFT] || key[KEY_4_PAD],
                  key[KEY_RIGHT] || key[KEY_6_PAD],
                  key[KEY_A] || key[KEY_J],
                  key[KEY_S] || key[KEY_K],
                  running,
                  firing,
                  key[KEY_L] || key[KEY_X],
                  respawn);
        s.turnamount = 10;
    } else if (ini.controls == 1) {
        // Mouse mode: the arrows and A/D side-step, and the mouse's distance from x 320 is the
        // turn, so at x 350 the soldier turns right by 30.
        int dx = mouse_x - 320;
        s.SetKeys(key[KEY_UP] || key[KEY_8_PAD] || key[KEY_W],
                  key[KEY_DOWN] || key[KEY_2_PAD] || key[KEY_S],
                  false,
                  false,
                  key[KEY_LEFT] || key[KEY_4_PAD] || key[KEY_A] || key[KEY_J],
                  key[KEY_RIGHT] || key[KEY_6_PAD] || key[KEY_D] || key[KEY_K],
                  running,
                  firing || (mouse_b & 1),
                  key[KEY_L] || key[KEY_X] || key[KEY_Q] || key[KEY_E] || (mouse_b & 4),
                  respawn || (mouse_b & 2));
        // SetKeys has just cleared both turn flags, so only the sign of dx sets one; the mouse is
        // then put back in the middle, so the next frame measures only new movement.
        if (dx > 0)
            s.turnright = true;
        if (dx < 0)
            s.turnleft = true;
        s.turnamount = abs(dx);
        position_mouse(320, 240);
        keep_pointer_inside();
    }
}

// One world step, always in this order.
void GRun::Move()
{
    // Shots and pick-ups are resolved before any soldier moves, and the player moves after every
    // AI soldier.
    map.Move(this);
    map.ShootHits(this);
    map.PickPowerUps(this);
    for (int j = 1; j < soldcount; j++)
        soldiers[j].Move(this);
    soldiers[0].Move(this);
}

void GRun::Crash()
{
}

// Frame sizes of the zoom, widest first, down to just above endwidth.
int GRun::ZoomSizes(int endwidth, int* widths, int* heights, int max)
{
    int n = 0;
    // Each step takes off 20 by 15, keeping 4:3; for endwidth 640 the widths run 1280 down to 660,
    // 32 frames, and for 320 down to 340, 48 frames, both within ZOOM_MAX_FRAMES.
    for (int w = 1280, h = 960; w > endwidth && n < max; w -= 20, h -= 15) {
        widths[n] = w;
        heights[n] = h;
        n++;
    }
    return n;
}

void GRun::ZoomFrame(BITMAP* big, int w, int h)
{
    bool lights, flashes;
    ViewFlags(&lights, &flashes);
    // The view draws a w by h area of the map into big, which is then stretched to the full
    // 640x480; the next Draw sets DF_X and DF_Y back.
    DF_X = w;
    DF_Y = h;
    tmr = 5;
    view.UpdateCamera(this);
    view.Draw(big, this, lights, flashes);
    hscreen.AcquireBack();
    stretch_blit(big, hscreen.actual, 0, 0, w, h, 0, 0, 640, 480);
    hscreen.ReleaseBack();
    hscreen.Flip(false);
    wait_frame();
}

// The zoom at match start: the still match from 1280x960 down to the normal view.
void GRun::StartEffect()
{
    // Runs only when dayeffects is on, whatever daynight is.
    if (!dayeffects)
        return;
    BITMAP* big = create_bitmap(1280, 960);
    // Without memory for the big bitmap the match starts without the zoom.
    if (!big)
        return;

    int widths[ZOOM_MAX_FRAMES], heights[ZOOM_MAX_FRAMES];
    int endwidth = ini.resolution != 0 ? 320 : 640;
    int frames = ZoomSizes(endwidth, widths, heights, ZOOM_MAX_FRAMES);
    for (int i = 0; i < frames; i++)
        ZoomFrame(big, widths[i], heights[i]);

    destroy_bitmap(big);
}
