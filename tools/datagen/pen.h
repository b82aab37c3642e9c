// Drawing in an object's own frame: x forward (the heading), y to its right,
// scaled about (cx, cy). An outline pass draws every part grown and in ink.
#pragma once

#include "paint.h"

struct Pen {
    Canvas& c;
    float cx, cy, s;
    float grow;  // > 0: outline pass
    Colour ink = {0.09f, 0.086f, 0.08f, 1.0f};

    Colour pick(Colour col) const { return grow > 0 ? Colour{ink.r, ink.g, ink.b, col.a} : col; }
    void circle(float x, float y, float r, Colour col) const { c.circle(cx + x * s, cy + y * s, r * s + grow, pick(col)); }
    void ellipse(float x, float y, float rx, float ry, Colour col) const
    {
        c.ellipse(cx + x * s, cy + y * s, rx * s + grow, ry * s + grow, 0, pick(col));
    }
    void limb(float x1, float y1, float x2, float y2, float r, Colour col) const
    {
        c.capsule(cx + x1 * s, cy + y1 * s, cx + x2 * s, cy + y2 * s, r * s + grow, pick(col));
    }
    void box(float x, float y, float hw, float hh, Colour col, float corner = 0) const
    {
        c.box(cx + x * s, cy + y * s, hw * s + grow, hh * s + grow, 0, pick(col), corner * s);
    }
    // A box from x1 to x2 along the heading, half thickness hh.
    void bar(float x1, float x2, float y, float hh, Colour col, float corner = 0) const
    {
        box((x1 + x2) / 2, y, (x2 - x1) / 2, hh, col, corner);
    }
};
