#ifndef HWARPING_H
#define HWARPING_H

#include "stdh.h"

// Strength and period of the last warp; written by every warp, read by nothing.
extern int b_sila;
extern double b_perioda;

// Redraws the region (x, y, w, h) of dest from the same region of src through
// a three-segment grid per axis, rows first, then columns.
void hwarp2(BITMAP* dest, BITMAP* src, int x, int y, int w, int h, int phase, double perioda, int sila);
void hwarp(BITMAP* dest, BITMAP* src, int x, int y, int w, int h, int phase, double perioda, int sila);

// Source grid line n (0..3) of a span of size pixels.
int getposN(int n, int size);
// Destination grid line n of a span of size pixels.
int getpos(int phase, int perioda, int n, int size, int sila);

#endif
