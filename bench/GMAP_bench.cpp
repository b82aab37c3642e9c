/*
 * Times loading the largest map of the data tree, and one world step of a map crowded with
 * projectiles. LargestMap finds and caches the map number; on the way it enters the data directory
 * and registers the JPG loader that LoadMap relies on. BM_LoadMap then reloads that map into the
 * same GMap on every pass. BM_MapMoveFullPool needs no data, because it builds a blank 2048x2048
 * map by hand.
 */
#include "Entry.h"
#include "GMAP.h"
#include "GRUN.h"
#include "Hload_JPG.h"
#include "params.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>

namespace {

// Number of the largest map of the data tree named by TARVO_DATA, made the
// working directory; 0 when there is no data.
int LargestMap()
{
    // -1 means not yet searched and 0 means no usable map; either way, later calls return the
    // cached value.
    static int best = -1;
    if (best >= 0)
        return best;
    best = 0;
    if (!EnterDataDir())
        return best;
    set_color_depth(32);
    register_bitmap_file_type("JPG", load_jpg, NULL);
    std::unique_ptr<GMap> map(new GMap());
    long area = 0;
    for (int n = 1; n < 100; n++)
    {
        char name[64];
        snprintf(name, sizeof(name), "maps/map%d.jpg", n);
        if (access(name, R_OK) != 0)
            break;
        // A map that fails to load is passed over; the search ends at the first missing file
        // number.
        if (map->LoadMap(n, 1) && (long)map->width * map->height > area)
        {
            area = (long)map->width * map->height;
            best = n;
        }
    }
    map->Destroy();
    return best;
}

void BM_LoadMap(benchmark::State& state)
{
    int n = LargestMap();
    if (n == 0)
    {
        state.SkipWithError("no map data (set TARVO_DATA)");
        return;
    }
    std::unique_ptr<GMap> map(new GMap());
    int daynight = (int)state.range(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(map->LoadMap(n, daynight));
    state.counters["pixels"] = (double)map->width * map->height;
    map->Destroy();
}
BENCHMARK(BM_LoadMap)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A full pool of bullets and rockets crossing an open 2048x2048 map.
void BM_MapMoveFullPool(benchmark::State& state)
{
    const int size = 2048;
    set_color_depth(32);
    std::unique_ptr<GRun> run(new GRun());
    GMap& map = run->map;
    map.classmap = create_bitmap_ex(32, size, size);
    clear_to_color(map.classmap, 0);
    map.width = size;
    map.height = size;
    map.pupcountdown = 1 << 30;
    run->soldcount = 1;
    srand(3);

    for (auto _ : state)
    {
        state.PauseTiming();
        // Only inactive slots are refilled, outside the timing; one slot in ten gets kind 8 and
        // the rest kind 0.
        for (int i = 0; i < MAX_STRELY; i++)
            if (!map.strely[i].active)
                map.strely[i].Init(rand() % size, rand() % size, rand() % 256,
                                   i % 10 == 0 ? 8 : 0, 0, 0.0, -1);
        state.ResumeTiming();
        map.Move(run.get());
    }
    map.Destroy();
}
BENCHMARK(BM_MapMoveFullPool);

}  // namespace
