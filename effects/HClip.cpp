/*
 * Clips a w x h picture laid at (x, y) to the destination, moving the read origin past whatever
 * hangs off its left or top.
 */
#include "HClip.h"

bool hclip_area(BITMAP* dest, int w, int h, int x, int y, HClipArea* a)
{
    if (x > dest->w || y > dest->h || x < -w || y < -h)
        return false;
    if (x + w > dest->w)
        w = dest->w - x;
    if (y + h > dest->h)
        h = dest->h - y;
    a->sx = 0;
    a->sy = 0;
    if (x < 0) {
        w += x;
        a->sx = -x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        a->sy = -y;
        y = 0;
    }
    a->dx = x;
    a->dy = y;
    a->w = w;
    a->h = h;
    return true;
}
