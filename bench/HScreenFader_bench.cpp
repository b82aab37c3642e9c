/*
 * Compares fading a 640x480 frame with copying it row by row, at each depth. BM_FadeBitmapFrame
 * reports the bytes and the memcpy reference through ReportBytes. BM_MemcpyFrame copies the same
 * rows directly through the line pointers as a second baseline. In 8 bits, the fade first needs
 * the palette and the rgb_map that prepare_eight_bit_tables sets.
 */
#include "HScreenFader.h"

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

namespace {

// A whole 640x480 frame of varied colours in the given depth.
BITMAP* make_frame(int depth)
{
    BITMAP* b = create_bitmap_ex(depth, 640, 480);
    // 8-bit frames hold palette indices that change along diagonals; other depths get colours
    // built with makecol_depth.
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            putpixel(b, x, y, depth == 8 ? (x + y) & 255 : makecol_depth(depth, x & 255, y & 255, (x ^ y) & 255));
    return b;
}

RGB_MAP benchTable;

void prepare_eight_bit_tables()
{
    PALETTE pal;
    for (int i = 0; i < 256; i++) {
        pal[i].r = i & 63;
        pal[i].g = (i >> 2) & 63;
        pal[i].b = (i * 5) & 63;
    }
    set_palette(pal);
    create_rgb_table(&benchTable, pal, NULL);
    rgb_map = &benchTable;
}

void BM_FadeBitmapFrame(benchmark::State& state)
{
    int depth = state.range(0);
    if (depth == 8)
        prepare_eight_bit_tables();
    BITMAP* src = make_frame(depth);
    BITMAP* dest = create_bitmap_ex(depth, 640, 480);
    int level = 0;
    for (auto _ : state) {
        fade_bitmap(dest, src, 0, 0, level);
        // Levels step by 40 and wrap: 0, 40, ..., 240, then 280 % 256 = 24, so the level differs
        // from pass to pass.
        level = (level + 40) % 256;
        benchmark::ClobberMemory();
    }
    ReportBytes(state, depth, (size_t)640 * 480 * ((depth + 7) / 8));
    destroy_bitmap(src);
    destroy_bitmap(dest);
}

void BM_MemcpyFrame(benchmark::State& state)
{
    int depth = state.range(0);
    BITMAP* src = make_frame(depth);
    BITMAP* dest = create_bitmap_ex(depth, 640, 480);
    size_t rowBytes = 640 * ((depth + 7) / 8);
    for (auto _ : state) {
        for (int y = 0; y < 480; y++)
            memcpy(dest->line[y], src->line[y], rowBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640LL * 480 * ((depth + 7) / 8));
    destroy_bitmap(src);
    destroy_bitmap(dest);
}

} // namespace

BENCHMARK(BM_FadeBitmapFrame)->ArgName("depth")->Arg(32)->Arg(16)->Arg(15)->Arg(8);
BENCHMARK(BM_MemcpyFrame)->ArgName("depth")->Arg(32)->Arg(16)->Arg(15)->Arg(8);
