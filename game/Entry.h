#ifndef ENTRY_H
#define ENTRY_H

#include <atomic>
#include <allegro.h>

class GRun;

// The settings record, in the order of its fields. Written only by
// load_inifile, save_inifile and the single-player menu.
struct IniData
{
    int bpp;              // colour depth: 8, 15, 16, 24 or 32
    int sound;            // sound effects on
    int soundvolume;      // 0..255, kept in the file only
    int music;            // map music and menu sounds on
    int musicvolume;      // 0..255, kept in the file only
    int controls;         // 0 keyboard, 1 keyboard and mouse
    int playercharacter;  // 0..2
    char playername[60];  // one word, at most 50 characters
    int mapnum;           // 1..mapcount
    int aicount;          // computer opponents, 0..19
    int autorun;
    int director;
    int daynight;         // 1 day, 2 night
    int effects;
    int screeneffects;
    int menueffects;
    int killme;           // never in the file
    int flipmode;         // 0 back buffer, 1 two video pages
    int cleaning;         // corpses before the ground is cleaned, 0 never
    int resolution;       // 0 640x480, 1 320x240 enlarged
    int antialias;
    int immortal;
    int showfps;
    int menufading;
    float mousesen;       // mouse turning divisor
    int levelmin;         // 0..3
    int levelmax;         // 0..3, not below levelmin
    int gamespeed;        // timer period is 10 + gamespeed ms
};

extern IniData ini;
extern double turnsensitive;
extern std::atomic<int> tmr;
extern int DF_X;
extern int DF_Y;
extern BITMAP* b_loading;
extern char errch[50];

void timer_procedure();
// Sleeps until timer_procedure has counted tmr down to 0; returns at once when
// it is 0 already.
void wait_frame();
// Ctrl+C, termination and hang-up end the game from the main thread.
// note_inherited_signals runs before the library starts, install_leave_signals
// after it has put its own handlers in place; leave_if_signalled ends the
// process by the signal that came, if one did, and is called wherever the
// main thread waits (the frame wait among them).
void note_inherited_signals();
void install_leave_signals();
void leave_if_signalled();
void draw_loading();
int load_inifile(GRun* run);
void save_inifile(GRun* run);

// Stores at most 49 characters of name into errch.
void set_errch(const char* name);

#endif
