#ifndef INIFILE_H
#define INIFILE_H

#include <stddef.h>
#include <stdio.h>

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

// Reads ~/.tarvo into ini (the defaults for what it does not give), keeps every
// value within what the game's tables allow and hands the settings to run.
int load_inifile(GRun* run);
// The same from an open file, or none (NULL).
void load_inifile_from(GRun* run, FILE* f);
// Takes the player's choices back from run and writes ~/.tarvo; a failure
// is shown in a message box. An ordinary file of the player's is replaced
// whole; anything else (a device, a second hard link, an ACL or attributes
// of its own, a file in a closed or mounted-over place) is written in place.
// Either way a failure leaves a regular file the game may read as it was.
void save_inifile(GRun* run);

// Whether extended attributes with these names (each ending in '\0', as
// listxattr gives them, size bytes in all) are the file's own, which a new
// file would not get: security labels and the NFSv4 client's ACL name alone
// are not.
bool attributes_of_its_own(const char* names, size_t size);

#endif
