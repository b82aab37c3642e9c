/*
 * Times the pixel routines of the effects code against a plain memcpy of the same byte counts, at
 * each colour depth they support. Each routine benchmark fills synthetic pictures with
 * fill_picture, runs the routine in the timed loop and reports through ReportBytes, whose
 * memcpy_ns counter gives the memory limit for those bytes. The fading and lighting cases call
 * ensure_rgb_map, which sets the palette and the global rgb_map table once for the run.
 */
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <string.h>
#include <vector>

#include "HAntiAlias.h"
#include "HFader.h"
#include "HLIGHTS.h"
#include "HWarping.h"
#include "Hmaskblit.h"

#include "BenchSupport.h"

namespace {

// 15 bits rounds up to 2 bytes and 24 to 3.
int bytes_per_pixel(int depth)
{
    return (depth + 7) / 8;
}

// A picture with some variety in every channel, and a few mask-colour pixels.
void fill_picture(BITMAP* bmp)
{
    // About one pixel in 29, where x*7 + y*13 is a multiple of 29, takes the mask colour; the rest
    // vary per channel with x, y and x^y.
    const int depth = bitmap_color_depth(bmp);
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
            putpixel(bmp, x, y, (x * 7 + y * 13) % 29 == 0 ? bitmap_mask_color(bmp)
                                : makecol_depth(depth, (x * 3) & 255, (y * 5) & 255, (x ^ y) & 255));
}

// 8-bit paths need a colour table; one for the whole run.
void ensure_rgb_map()
{
    static RGB_MAP table;
    static bool made = false;
    // The static flag makes later calls return at once, so every caller shares one palette and one
    // table.
    if (made)
        return;
    PALETTE pal;
    for (int i = 0; i < 256; i++) {
        // Components stay within 0 to 63, the range of an Allegro palette entry.
        pal[i].r = i & 63;
        pal[i].g = (i * 3) & 63;
        pal[i].b = (i * 7) & 63;
    }
    set_palette(pal);
    create_rgb_table(&table, pal, NULL);
    rgb_map = &table;
    made = true;
}

// The baseline: copying the bytes a routine touches.
void BM_Memcpy(benchmark::State& state)
{
    const size_t n = state.range(0);
    std::vector<char> a(n, 1), b(n);
    for (auto _ : state) {
        memcpy(b.data(), a.data(), n);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n);
}
// The sizes are a 2000x1500 map, a 640x480 frame and a 256x256 picture, each at 1 to 4 bytes per
// pixel.
BENCHMARK(BM_Memcpy)
    ->Arg(2000 * 1500)->Arg(2000 * 1500 * 2)->Arg(2000 * 1500 * 3)->Arg(2000 * 1500 * 4)
    ->Arg(640 * 480)->Arg(640 * 480 * 2)->Arg(640 * 480 * 3)->Arg(640 * 480 * 4)
    ->Arg(256 * 256)->Arg(256 * 256 * 2)->Arg(256 * 256 * 3)->Arg(256 * 256 * 4);

// Night darkening of a whole map picture.
void BM_HFadeSprite(benchmark::State& state)
{
    const int depth = state.range(0);
    ensure_rgb_map();
    BITMAP* bmp = create_bitmap_ex(depth, 2000, 1500);
    fill_picture(bmp);
    for (auto _ : state) {
        hfade_sprite(bmp);
        benchmark::ClobberMemory();
    }
    ReportBytes(state, depth, (size_t)2000 * 1500 * bytes_per_pixel(depth));
    destroy_bitmap(bmp);
}
BENCHMARK(BM_HFadeSprite)->Arg(8)->Arg(15)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

// The half-size frame enlarged into the 640x480 drawing bitmap.
void BM_HAntiAlias(benchmark::State& state)
{
    const int depth = state.range(0);
    BITMAP* src = create_bitmap_ex(depth, 320, 240);
    BITMAP* dest = create_bitmap_ex(depth, 640, 480);
    fill_picture(src);
    for (auto _ : state) {
        hanti_alias(dest, src);
        benchmark::ClobberMemory();
    }
    ReportBytes(state, depth, (size_t)640 * 480 * bytes_per_pixel(depth));
    destroy_bitmap(src);
    destroy_bitmap(dest);
}
BENCHMARK(BM_HAntiAlias)->Arg(8)->Arg(15)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

// The largest light map, 160x160, laid twelve times side by side on a frame;
// the frame is restored outside the timing so every pass lights the same
// pixels.
void BM_HDrawLightSprite(benchmark::State& state)
{
    const int depth = state.range(0);
    ensure_rgb_map();
    BITMAP* frame = create_bitmap_ex(depth, 640, 480);
    BITMAP* fresh = create_bitmap_ex(depth, 640, 480);
    const int size = 160, r = size / 2, lights = 12;
    BITMAP* light = create_bitmap_ex(8, size, size);
    fill_picture(fresh);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const int dx = x - r, dy = y - r;
            const int d2 = dx * dx + dy * dy;
            // The light is a disc, 255 at the centre and falling with squared distance to 0 at
            // radius 80; at dx = dy = 40, d2 = 3200 gives 255 - 816000/6400 = 128.
            putpixel(light, x, y, d2 >= r * r ? 0 : 255 - d2 * 255 / (r * r));
        }
    for (auto _ : state) {
        state.PauseTiming();
        blit(fresh, frame, 0, 0, 0, 0, 640, 480);
        state.ResumeTiming();
        // Four columns by three rows of 160-pixel squares cover the 640x480 frame exactly, so the
        // reported bytes equal one full frame.
        for (int k = 0; k < lights; k++)
            hdraw_light_sprite(frame, light, (k % 4) * size, (k / 4) * size);
        benchmark::ClobberMemory();
    }
    ReportBytes(state, depth, (size_t)lights * size * size * bytes_per_pixel(depth));
    destroy_bitmap(frame);
    destroy_bitmap(fresh);
    destroy_bitmap(light);
}
BENCHMARK(BM_HDrawLightSprite)->Arg(8)->Arg(15)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

// Smoke puffs: many 20x20 soft-edged sprites over a frame.
void BM_HMaskedSprite(benchmark::State& state)
{
    const int depth = state.range(0);
    const int count = 500;
    BITMAP* frame = create_bitmap_ex(depth, 640, 480);
    BITMAP* sprite = create_bitmap_ex(depth, 20, 20);
    BITMAP* mask = create_bitmap_ex(8, 20, 20);
    fill_picture(frame);
    fill_picture(sprite);
    // The mask is 0 at the centre and grows with squared distance, reaching 255 at d2 = 200 and
    // clamped there; corner (0,0) has d2 = 200, so it gets 255.
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++)
            putpixel(mask, x, y, ((x - 10) * (x - 10) + (y - 10) * (y - 10)) * 255 / 200 > 255
                                     ? 255 : ((x - 10) * (x - 10) + (y - 10) * (y - 10)) * 255 / 200);
    for (auto _ : state) {
        // x runs from -10 to 629 and y from -10 to 469, so some sprites cross the frame edges.
        for (int i = 0; i < count; i++)
            hmasked_sprite(frame, sprite, mask, (i * 37) % 640 - 10, (i * 91) % 480 - 10);
        benchmark::ClobberMemory();
    }
    ReportBytes(state, depth, (size_t)count * 20 * 20 * bytes_per_pixel(depth));
    destroy_bitmap(frame);
    destroy_bitmap(sprite);
    destroy_bitmap(mask);
}
BENCHMARK(BM_HMaskedSprite)->Arg(15)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

// The menu's moving magnifier: a 200x200 region of the menu picture.
void BM_HWarp(benchmark::State& state)
{
    const int depth = state.range(0);
    // This colour depth is set for the duration and restored at the end.
    const int saved_depth = get_color_depth();
    set_color_depth(depth);
    BITMAP* picture = create_bitmap_ex(depth, 640, 480);
    BITMAP* frame = create_bitmap_ex(depth, 640, 480);
    fill_picture(picture);
    int phase = 0;
    for (auto _ : state) {
        // The 200x200 region at (220,140) is centred on the 640x480 frame; phase advances each
        // pass, so successive calls differ.
        hwarp2(frame, picture, 220, 140, 200, 200, phase++, 0.3, 20);
        benchmark::ClobberMemory();
    }
    ReportBytes(state, depth, (size_t)200 * 200 * bytes_per_pixel(depth));
    destroy_bitmap(picture);
    destroy_bitmap(frame);
    set_color_depth(saved_depth);
}
BENCHMARK(BM_HWarp)->Arg(8)->Arg(15)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
