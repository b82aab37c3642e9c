#ifndef DATAPLACES_H
#define DATAPLACES_H

// Where the game looks for its data, in this order: the working directory,
// then the two places an installed game keeps it in. Each is a prefix of a
// data file's relative name.
static const int DATA_PLACE_COUNT = 3;
extern const char* const DATA_PLACES[DATA_PLACE_COUNT];

// One data file's name in every data place, in the order they are searched.
struct DataPlacePaths
{
    char text[DATA_PLACE_COUNT][256];
    const char* list[DATA_PLACE_COUNT];

    explicit DataPlacePaths(const char* name);
};

#endif
