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

// What a caller needs of a datafile before it can use it, such as the
// objects it reads in front.
typedef bool (*DatafileFits)(const DATAFILE* d);

// Loads the first of the count paths that is whole, that the library loads
// and that fits (when fits is not NULL). Every copy that exists but is
// refused is shown as damaged ("Chybny soubor <path>") and the next path is
// tried, so a damaged copy counts as a missing one. NULL when none is taken.
DATAFILE* LoadWholeDatafile(const char* const* paths, int count, DatafileFits fits);

#endif
