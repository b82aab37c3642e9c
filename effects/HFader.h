#ifndef HFADER_H
#define HFADER_H

#include "stdh.h"

// Halves the brightness of a memory bitmap in place; mask-colour pixels stay.
void hfade_sprite(BITMAP* bmp);

#endif
