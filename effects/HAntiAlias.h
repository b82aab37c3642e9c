#ifndef HANTIALIAS_H
#define HANTIALIAS_H

#include "stdh.h"

// Enlarges the whole of src 2x into the top-left of dest, filling the new
// pixels with averages of neighbours; at 8 bits a plain masked stretch.
// dest must have src's depth and at least twice its width and height.
void hanti_alias(BITMAP* dest, BITMAP* src);

#endif
