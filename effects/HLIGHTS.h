#ifndef HLIGHTS_H
#define HLIGHTS_H

#include "stdh.h"

// Brighten (light) or darken (shadow) the rectangle of dest under a light map
// whose top-left pixel lies at (x, y). Level 0 leaves a pixel unchanged.
// The plain forms take an 8-bit map, the tcm forms a map in dest's depth.
void hdraw_light_sprite(BITMAP* dest, BITMAP* map, int x, int y);
void hdraw_light_spritetcm(BITMAP* dest, BITMAP* map, int x, int y);
void hdraw_shadow_sprite(BITMAP* dest, BITMAP* map, int x, int y);
void hdraw_shadow_spritetcm(BITMAP* dest, BITMAP* map, int x, int y);

#endif
