#ifndef BENCH_SUPPORT_H
#define BENCH_SUPPORT_H

#include <allegro.h>
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "HGFX.h"
#include "HScreen.h"

// Nanoseconds one memcpy of `bytes` takes here: the memory limit a pixel
// routine touching as many bytes is compared with. Measured once per size,
// best of a few runs, with buffers already touched so page faults don't count.
inline double MemcpyNanoseconds(size_t bytes)
{
    static std::map<size_t, double> known;
    auto found = known.find(bytes);
    if (found != known.end())
        return found->second;
    std::vector<char> from(bytes, 1), to(bytes, 2);
    double best = 1e300;
    int runs = bytes > (1u << 22) ? 10 : 50;
    for (int r = 0; r < runs; r++) {
        auto start = std::chrono::steady_clock::now();
        memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
        auto stop = std::chrono::steady_clock::now();
        double ns = std::chrono::duration<double, std::nano>(stop - start).count();
        if (ns < best)
            best = ns;
    }
    benchmark::DoNotOptimize(to.data());
    known[bytes] = best;
    return best;
}

// Counters the table script reads: colour depth, bytes one iteration
// touches and the memcpy of those bytes.
inline void ReportBytes(benchmark::State& state, int depth, size_t bytes)
{
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
    state.counters["depth"] = depth;
    state.counters["bytes"] = (double)bytes;
    state.counters["memcpy_ns"] = MemcpyNanoseconds(bytes);
}

inline void ReportDepth(benchmark::State& state, int depth)
{
    state.counters["depth"] = depth;
}

// Makes the generated data tree the working directory: TARVO_DATA, else the
// data directory of the build this program belongs to. False when neither
// holds the maps.
inline bool EnterDataDir()
{
    static int entered = -1;
    if (entered >= 0)
        return entered == 1;
    std::string dir;
    const char* env = getenv("TARVO_DATA");
    if (env && *env) {
        dir = env;
    } else {
        char exe[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        if (n > 0) {
            exe[n] = '\0';
            std::string path(exe);
            std::string bin = path.substr(0, path.rfind('/'));
            dir = bin.substr(0, bin.rfind('/')) + "/data";
        }
    }
    entered = (!dir.empty() && chdir(dir.c_str()) == 0 && access("maps/map1.jpg", R_OK) == 0) ? 1 : 0;
    return entered == 1;
}

// Number of the largest map in the working directory, by picture area.
inline int LargestMapNumber()
{
    static int best = 0;
    if (best > 0)
        return best;
    best = 1;
    long area = 0;
    for (int n = 1; n < 100; n++) {
        char name[64];
        snprintf(name, sizeof(name), "maps/map%d.jpg", n);
        if (access(name, R_OK) != 0)
            break;
        BITMAP* picture = load_bitmap(name, NULL);
        if (!picture)
            break;
        if ((long)picture->w * picture->h > area) {
            area = (long)picture->w * picture->h;
            best = n;
        }
        destroy_bitmap(picture);
    }
    return best;
}

// Stands in for the display in the given depth: a memory bitmap in `screen`
// (so the loaders convert to its depth), memory drawing and half-size
// bitmaps in `hscreen`, and in 8 bits the palette and tables Init prepares.
struct MemoryDisplay
{
    BITMAP* savedScreen;
    BITMAP* fakeScreen;
    BITMAP* back;
    BITMAP* half;

    explicit MemoryDisplay(int depth) : savedScreen(screen)
    {
        set_color_depth(depth);
        set_color_conversion(0xFFFFFF);
        hscreen.Install();
        fakeScreen = create_bitmap_ex(depth, 640, 480);
        screen = fakeScreen;
        if (depth == 8)
            PrepareEightBit();
        back = create_bitmap_ex(depth, 640, 480);
        half = create_bitmap_ex(depth, 320, 240);
        clear_to_color(back, 0);
        clear_to_color(half, 0);
        hscreen.depth = depth;
        hscreen.modeWidth = 640;
        hscreen.modeHeight = 480;
        hscreen.actual = back;
        hscreen.aaBuf = half;
        hscreen.antiAlias = true;
    }

    ~MemoryDisplay()
    {
        hscreen.actual = NULL;
        hscreen.aaBuf = NULL;
        screen = savedScreen;
        destroy_bitmap(fakeScreen);
        destroy_bitmap(back);
        destroy_bitmap(half);
    }

    static void PrepareEightBit()
    {
        PALETTE pal;
        for (int i = 0; i < 256; i++) {
            pal[i].r = (i >> 5) * 9;
            pal[i].g = ((i >> 2) & 7) * 9;
            pal[i].b = (i & 3) * 21;
        }
        set_palette(pal);
        hprepare_pal();
        get_palette(hscreen.palette);
        create_rgb_table(&hscreen.rgbTable, hscreen.palette, NULL);
        rgb_map = &hscreen.rgbTable;
        set_trans_blender(0, 0, 0, 128);
        create_blender_table(&hscreen.transTable, hscreen.palette, NULL);
        color_map = &hscreen.transTable;
    }
};

#endif
