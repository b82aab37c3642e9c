/*
 * Declares picture loaders for sprites and shadow maps, plus palette setup.
 */
#ifndef HGFX_H
#define HGFX_H

#include "stdh.h"

BITMAP* hload_bitmap(const char* name);
BITMAP* hload_shadow_bitmap(const char* name);
void hprepare_pal();

#endif
