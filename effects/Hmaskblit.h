#ifndef HMASKBLIT_H
#define HMASKBLIT_H

#include "stdh.h"

// Draws a sprite through a per-pixel blend factor: 0 gives the sprite pixel,
// 255 (nearly) keeps the destination. True-colour destinations only.
// hmasked_sprite reads the factor from an 8-bit mask, hmasked_spritetcm from
// the blue channel of a mask in the destination's depth. Only the part of the
// sprite that the mask covers is drawn.
void hmasked_sprite(BITMAP* dest, BITMAP* sprite, BITMAP* mask, int x, int y);
void hmasked_spritetcm(BITMAP* dest, BITMAP* sprite, BITMAP* mask, int x, int y);

#endif
