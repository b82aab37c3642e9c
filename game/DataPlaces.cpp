/*
 * Builds one name's path in every data place by prefixing it; snprintf cuts any path past 255
 * characters.
 */
#include "DataPlaces.h"

#include <stdio.h>

const char* const DATA_PLACES[DATA_PLACE_COUNT] = {
    "",
    "/usr/local/share/tarvo/",
    "/usr/share/tarvo/",
};

DataPlacePaths::DataPlacePaths(const char* name)
{
    for (int i = 0; i < DATA_PLACE_COUNT; i++)
    {
        snprintf(text[i], sizeof(text[i]), "%s%s", DATA_PLACES[i], name);
        list[i] = text[i];
    }
}
