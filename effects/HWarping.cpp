#include "HWarping.h"

#include <stdint.h>
#include <string.h>

#include <vector>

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

// Which source pixel the library's stretch_blit puts at every destination
// pixel of a stretch of `from` pixels over `to` along one axis, in one depth.
// Read back from two stretches of a numbered line (low and high byte of the
// number, so every depth holds it), so copying through it gives exactly the
// library's pixels. Kept for the last sizes asked: the menu asks the same
// sizes every frame.
struct StretchMap {
    int depth, from, to;
    bool vertical;
    std::vector<int> source;
};

static bool read_stretch(BITMAP* line, BITMAP* out, int from, int to, bool vertical, int shift, std::vector<int>& source)
{
    for (int i = 0; i < from; i++)
        putpixel(line, vertical ? 0 : i, vertical ? i : 0, (i >> shift) & 255);
    clear_to_color(out, 0);
    stretch_blit(line, out, 0, 0, vertical ? 1 : from, vertical ? from : 1,
                 0, 0, vertical ? 1 : to, vertical ? to : 1);
    for (int i = 0; i < to; i++)
        source[i] |= getpixel(out, vertical ? 0 : i, vertical ? i : 0) << shift;
    return true;
}

static const std::vector<int>* stretch_map(StretchMap& m, int depth, int from, int to, bool vertical)
{
    if (m.depth == depth && m.from == from && m.to == to && m.vertical == vertical && (int)m.source.size() == to)
        return &m.source;
    m.source.assign(to, 0);
    m.depth = 0;
    BITMAP* line = create_bitmap_ex(depth, vertical ? 1 : from, vertical ? from : 1);
    BITMAP* out = create_bitmap_ex(depth, vertical ? 1 : to, vertical ? to : 1);
    bool ok = line && out;
    if (ok) {
        read_stretch(line, out, from, to, vertical, 0, m.source);
        read_stretch(line, out, from, to, vertical, 8, m.source);
        for (int i = 0; i < to && ok; i++)
            ok = m.source[i] >= 0 && m.source[i] < from;
    }
    if (line)
        destroy_bitmap(line);
    if (out)
        destroy_bitmap(out);
    if (!ok)
        return NULL;
    m.depth = depth;
    m.from = from;
    m.to = to;
    m.vertical = vertical;
    return &m.source;
}

static StretchMap row_map = { 0, 0, 0, false, std::vector<int>() };
static StretchMap column_map = { 0, 0, 0, true, std::vector<int>() };

static bool inside(BITMAP* b, int x, int y, int w, int h)
{
    return x >= 0 && y >= 0 && x + w <= b->w && y + h <= b->h;
}

// Copies through a stretch map: count pixels into dest from src, the n-th
// from src + source[n] * step; step and pitch in pixels.
template <typename Pixel>
static void copy_mapped(Pixel* dest, int dest_step, const Pixel* src, int src_step, const std::vector<int>& source)
{
    for (size_t n = 0; n < source.size(); n++)
        dest[n * dest_step] = src[source[n] * src_step];
}

static void copy_mapped24(uint8_t* dest, int dest_step, const uint8_t* src, int src_step, const std::vector<int>& source)
{
    for (size_t n = 0; n < source.size(); n++) {
        const uint8_t* s = src + 3 * source[n] * src_step;
        uint8_t* d = dest + 3 * n * dest_step;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

// One stretched span, as stretch_blit(src, dest, sx, sy, sw or 1, ..., dx,
// dy, dw or 1, ...) would draw it: through a stretch map where the bitmaps
// are plain memory bitmaps of one depth and the span lies wholly inside
// both (and the destination's clipping), otherwise by the library itself.
static void stretch_span(BITMAP* src, BITMAP* dest, int sx, int sy, int from, int dx, int dy, int to, bool vertical)
{
    if (from <= 0 || to <= 0)
        return;
    const int sw = vertical ? 1 : from, sh = vertical ? from : 1;
    const int dw = vertical ? 1 : to, dh = vertical ? to : 1;
    const int depth = bitmap_color_depth(dest);
    const bool plain = is_memory_bitmap(src) && is_memory_bitmap(dest) && !is_sub_bitmap(src) && !is_sub_bitmap(dest)
                    && bitmap_color_depth(src) == depth && inside(src, sx, sy, sw, sh) && inside(dest, dx, dy, dw, dh)
                    && (!dest->clip || (dx >= dest->cl && dy >= dest->ct && dx + dw <= dest->cr && dy + dh <= dest->cb));
    const std::vector<int>* map = plain ? stretch_map(vertical ? column_map : row_map, depth, from, to, vertical) : NULL;
    if (!map) {
        stretch_blit(src, dest, sx, sy, sw, sh, dx, dy, dw, dh);
        return;
    }
    const std::vector<int>& source = *map;
    // Steps between neighbours along the span, in pixels (rows hold whole pixels).
    const int src_pitch = (int)(src->line[1 < src->h ? 1 : 0] - src->line[0]);
    const int dest_pitch = (int)(dest->line[1 < dest->h ? 1 : 0] - dest->line[0]);
    const int bpp = (depth + 7) / 8;
    const int src_step = vertical ? src_pitch / bpp : 1;
    const int dest_step = vertical ? dest_pitch / bpp : 1;
    uint8_t* d = dest->line[dy] + dx * bpp;
    const uint8_t* s = src->line[sy] + sx * bpp;
    switch (depth) {
        case 8:  copy_mapped<uint8_t>(d, dest_step, s, src_step, source); break;
        case 15:
        case 16: copy_mapped<uint16_t>((uint16_t*)d, dest_step, (const uint16_t*)s, src_step, source); break;
        case 24: copy_mapped24(d, dest_step, s, src_step, source); break;
        case 32: copy_mapped<uint32_t>((uint32_t*)d, dest_step, (const uint32_t*)s, src_step, source); break;
        default: stretch_blit(src, dest, sx, sy, sw, sh, dx, dy, dw, dh); break;
    }
}

// Each source row segment k is stretched over destination row segment k.
static void warp_rows(BITMAP* tmp, BITMAP* src, int x, int y, int w, int h, int phase)
{
    for (int j = 0; j < h; j++)
        for (int k = 0; k < 3; k++) {
            const int s0 = getposN(k, w), s1 = getposN(k + 1, w);
            const int d0 = getpos(phase, 0, k, w, 0), d1 = getpos(phase, 0, k + 1, w, 0);
            stretch_span(src, tmp, x + s0, y + j, s1 - s0, d0, j, d1 - d0, false);
        }
}

// Every column of a segment is stretched alike, so where the whole block
// can go through the stretch map, each destination row is one source row.
static bool stretch_block(BITMAP* dest, BITMAP* tmp, int s0, int from, int x, int y, int w, int to)
{
    const int depth = bitmap_color_depth(dest);
    const bool plain = is_memory_bitmap(tmp) && is_memory_bitmap(dest) && !is_sub_bitmap(tmp) && !is_sub_bitmap(dest)
                    && bitmap_color_depth(tmp) == depth && depth >= 8 && depth <= 32
                    && inside(tmp, 0, s0, w, from) && inside(dest, x, y, w, to)
                    && (!dest->clip || (x >= dest->cl && y >= dest->ct && x + w <= dest->cr && y + to <= dest->cb));
    const std::vector<int>* map = plain ? stretch_map(column_map, depth, from, to, true) : NULL;
    if (!map)
        return false;
    const int bytes = w * ((depth + 7) / 8);
    const int left = x * ((depth + 7) / 8);
    for (int r = 0; r < to; r++)
        memcpy(dest->line[y + r] + left, tmp->line[s0 + (*map)[r]], bytes);
    return true;
}

static void warp_columns(BITMAP* dest, BITMAP* tmp, int x, int y, int w, int h, int phase)
{
    for (int k = 0; k < 3; k++) {
        const int s0 = getposN(k, h), s1 = getposN(k + 1, h);
        const int d0 = getpos(phase, 0, k, h, 0), d1 = getpos(phase, 0, k + 1, h, 0);
        if (w <= 0 || s1 - s0 <= 0 || d1 - d0 <= 0)
            continue;
        if (stretch_block(dest, tmp, s0, s1 - s0, x, y + d0, w, d1 - d0))
            continue;
        for (int i = 0; i < w; i++)
            stretch_span(tmp, dest, i, s0, s1 - s0, x + i, y + d0, d1 - d0, true);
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
