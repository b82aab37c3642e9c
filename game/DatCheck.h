#ifndef DATCHECK_H
#define DATCHECK_H

#include <allegro.h>

// True when the datafile at path reads through to its end the way the library
// reads it: every header, property and object size is there in full, and each
// object holds what the library's loader of its kind will read: samples their
// sample data, fonts their ranges and glyphs, bitmaps and compiled sprites
// their pixels, RLE sprites lines that end and fill the sprite's width and the
// data size they claim, MIDI objects their 32 tracks, nested datafiles their
// objects. Pixel depths must be ones the loaders know. The library's own
// loader trusts all of this. Palettes, patches and other kinds are kept as
// their bytes. Packed files and packed objects are not taken.
bool DatafileIsWhole(const char* path);

// Loads the first of the count paths that exists. A file that exists but is
// not whole, or that the library cannot load, is shown as damaged
// ("Chybny soubor <path>") and gives NULL. *found is the path of the file
// that exists, NULL when none does.
DATAFILE* LoadWholeDatafile(const char* const* paths, int count, const char** found);

#endif
