#ifndef DATCHECK_H
#define DATCHECK_H

#include <allegro.h>

// True when the datafile at path reads through to its end the way the library
// reads it: every header, property and object size is there in full, and the
// samples, fonts and nested datafiles hold what the library's loaders of those
// kinds will read. The library's own loader trusts all of this. Packed
// files and packed objects are not taken.
bool DatafileIsWhole(const char* path);

// Loads the first of the count paths that exists. A file that exists but is
// not whole, or that the library cannot load, is shown as damaged
// ("Chybny soubor <path>") and gives NULL. *found is the path of the file
// that exists, NULL when none does.
DATAFILE* LoadWholeDatafile(const char* const* paths, int count, const char** found);

#endif
