#include "HWarping.h"

int b_sila = 0;
double b_perioda = 0.0;

int getposN(int n, int size)
{
    switch (n) {
        case 0: return 0;
        case 1: return size / 3;
        case 2: return 2 * size / 3;
        case 3: return size;
    }
    return 0;
}

int getpos(int phase, int perioda, int n, int size, int sila)
{
    return n == 3 ? size : 0;
}

// Each source row segment k is stretched over destination row segment k.
static void warp_rows(BITMAP* tmp, BITMAP* src, int x, int y, int w, int h, int phase)
{
    for (int j = 0; j < h; j++)
        for (int k = 0; k < 3; k++) {
            const int s0 = getposN(k, w), s1 = getposN(k + 1, w);
            const int d0 = getpos(phase, 0, k, w, 0), d1 = getpos(phase, 0, k + 1, w, 0);
            stretch_blit(src, tmp, x + s0, y + j, s1 - s0, 1, d0, j, d1 - d0, 1);
        }
}

static void warp_columns(BITMAP* dest, BITMAP* tmp, int x, int y, int w, int h, int phase)
{
    for (int i = 0; i < w; i++)
        for (int k = 0; k < 3; k++) {
            const int s0 = getposN(k, h), s1 = getposN(k + 1, h);
            const int d0 = getpos(phase, 0, k, h, 0), d1 = getpos(phase, 0, k + 1, h, 0);
            stretch_blit(tmp, dest, i, s0, 1, s1 - s0, x + i, y + d0, 1, d1 - d0);
        }
}

void hwarp2(BITMAP* dest, BITMAP* src, int x, int y, int w, int h, int phase, double perioda, int sila)
{
    b_sila = sila;
    b_perioda = perioda;
    BITMAP* tmp = create_bitmap(w, h);
    if (!tmp)
        return;
    warp_rows(tmp, src, x, y, w, h, phase);
    warp_columns(dest, tmp, x, y, w, h, phase);
    destroy_bitmap(tmp);
}

void hwarp(BITMAP* dest, BITMAP* src, int x, int y, int w, int h, int phase, double perioda, int sila)
{
    hwarp2(dest, src, x, y, w, h, phase, perioda, sila);
}
