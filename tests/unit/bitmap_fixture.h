#ifndef TESTS_UNIT_BITMAP_FIXTURE_H
#define TESTS_UNIT_BITMAP_FIXTURE_H

// Small pictures for the drawing tests and what to measure in them.

#include <allegro.h>

namespace setup {

// A 32-bit picture of one colour.
inline BITMAP* Solid(int w, int h, int colour)
{
    BITMAP* bmp = create_bitmap_ex(32, w, h);
    clear_to_color(bmp, colour);
    return bmp;
}

// Destroys the pictures of an array and leaves it empty.
inline void FreeArray(BITMAP** array, int count)
{
    for (int i = 0; i < count; i++)
    {
        if (array[i])
            destroy_bitmap(array[i]);
        array[i] = NULL;
    }
}

// Mean of the pixel centres holding colour, relative to (ox, oy); false when
// there are none.
inline bool Centroid(BITMAP* bmp, int colour, double ox, double oy, double* mx, double* my)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
            if (getpixel(bmp, x, y) == colour) {
                sx += x + 0.5;
                sy += y + 0.5;
                n++;
            }
    if (n == 0)
        return false;
    *mx = sx / n - ox;
    *my = sy / n - oy;
    return true;
}

} // namespace setup

#endif
