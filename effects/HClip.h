#ifndef HCLIP_H
#define HCLIP_H

#include "stdh.h"

// The block a pixel routine touches when it lays a w x h picture at (x, y):
// w x h pixels at (dx, dy) of the destination, read from (sx, sy) of the
// picture.
struct HClipArea
{
    int dx, dy;
    int sx, sy;
    int w, h;
};

// Clips against the destination's full size, not its clipping rectangle.
// False when the picture lies wholly outside; x equal to the width passes
// and gives an empty block.
bool hclip_area(BITMAP* dest, int w, int h, int x, int y, HClipArea* a);

#endif
