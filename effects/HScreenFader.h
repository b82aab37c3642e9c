/*
 * Declares fade_bitmap, the darkened copy that the screen fades use.
 */
#ifndef HSCREENFADER_H
#define HSCREENFADER_H

#include "stdh.h"
#include "HScreen.h"

void fade_bitmap(BITMAP* dest, BITMAP* src, int x, int y, int level);

#endif
