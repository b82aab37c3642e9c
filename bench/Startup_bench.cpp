#include <allegro.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "Entry.h"
#include "GMAP.h"
#include "GMenuBack.h"
#include "GRUN.h"
#include "HGFX.h"

namespace {

// args: depth, daynight. Every sprite set, icon, glyph, picture and font a
// match needs, as the entry routine loads them before the main menu.
void BM_LoadGFX(benchmark::State& state)
{
    const int depth = (int)state.range(0);
    if (!EnterDataDir()) {
        state.SkipWithError("no data tree (set TARVO_DATA)");
        return;
    }
    MemoryDisplay display(depth);
    ini.sound = 0;
    std::unique_ptr<GRun> run(new GRun());
    run->daynight = (int)state.range(1);
    for (auto _ : state) {
        if (!run->LoadGFX()) {
            state.SkipWithError("GRun::LoadGFX failed");
            break;
        }
    }
    run->Destroy();
    ReportDepth(state, depth);
}
BENCHMARK(BM_LoadGFX)
    ->ArgNames({"depth", "daynight"})
    ->Args({32, 1})->Args({32, 2})->Args({16, 1})->Args({16, 2})->Args({8, 1})->Args({8, 2})
    ->Unit(benchmark::kMillisecond);

// args: depth, daynight. The largest map's picture, mask and music.
void BM_LoadLargestMap(benchmark::State& state)
{
    const int depth = (int)state.range(0);
    if (!EnterDataDir()) {
        state.SkipWithError("no data tree (set TARVO_DATA)");
        return;
    }
    MemoryDisplay display(depth);
    std::unique_ptr<GMap> map(new GMap());
    const int n = LargestMapNumber();
    for (auto _ : state) {
        if (!map->LoadMap(n, (int)state.range(1))) {
            state.SkipWithError("GMap::LoadMap failed");
            break;
        }
    }
    size_t pixels = (size_t)map->width * map->height;
    map->Destroy();
    // The bytes of the ground picture and its clean copy.
    ReportBytes(state, depth, 2 * pixels * ((depth + 7) / 8));
}
BENCHMARK(BM_LoadLargestMap)
    ->ArgNames({"depth", "daynight"})
    ->Args({32, 1})->Args({32, 2})->Args({16, 1})->Args({16, 2})->Args({8, 1})->Args({8, 2})
    ->Unit(benchmark::kMillisecond);

// arg: depth. The loads between start and the first menu frame, night
// variant (the slower): loading picture, the game's graphics, the shot
// sounds' datafile and the menu background with its sounds.
void BM_StartupToMenu(benchmark::State& state)
{
    const int depth = (int)state.range(0);
    if (!EnterDataDir()) {
        state.SkipWithError("no data tree (set TARVO_DATA)");
        return;
    }
    MemoryDisplay display(depth);
    ini.sound = 0;
    ini.music = 1;
    std::unique_ptr<GRun> run(new GRun());
    run->daynight = 2;
    GMenuBack menu;
    for (auto _ : state) {
        b_loading = hload_bitmap("gfx/other/loading.bmp");
        bool ok = b_loading && run->LoadGFX();
        DATAFILE* shots = load_datafile("sfx/shoots.dat");
        ok = ok && shots && menu.LoadGFX();
        state.PauseTiming();
        if (shots)
            unload_datafile(shots);
        run->Destroy();
        menu.Destroy();
        if (b_loading)
            destroy_bitmap(b_loading);
        b_loading = NULL;
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("a start-up load failed");
            break;
        }
    }
    ReportDepth(state, depth);
}
BENCHMARK(BM_StartupToMenu)->ArgName("depth")->Arg(32)->Arg(16)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
