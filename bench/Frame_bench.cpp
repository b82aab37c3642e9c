#include <allegro.h>
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <memory>

#include "BenchSupport.h"
#include "Entry.h"
#include "GMAP.h"
#include "GRUN.h"
#include "HGFX.h"
#include "HScreen.h"
#include "params.h"

namespace {

const int ROCKET = 8;   // row of the rocket in the projectile table

// The worst match from the generated data: twenty soldiers on the largest
// map, every effect on, drawn into memory bitmaps that stand in for the
// display (a memory `screen` makes the loaders convert to its depth).
struct WorstMatch
{
    std::unique_ptr<MemoryDisplay> display;
    std::unique_ptr<GRun> run;
    bool ready;
    const char* failure;
    int fillCount;

    WorstMatch(int depth, int daynight, bool halfSize)
        : ready(false), failure("no data tree (set TARVO_DATA)"), fillCount(0)
    {
        if (!EnterDataDir())
            return;
        display.reset(new MemoryDisplay(depth));

        ini.sound = 0;
        ini.music = 0;
        ini.effects = 1;
        ini.resolution = halfSize ? 1 : 0;
        ini.antialias = 1;
        DF_X = halfSize ? 320 : 640;
        DF_Y = halfSize ? 240 : 480;

        run.reset(new GRun());
        run->daynight = daynight;
        run->dayeffects = depth != 8;
        run->nighteffects = true;
        run->mapnum = LargestMapNumber();
        failure = "GRun::LoadGFX failed";
        if (!run->LoadGFX())
            return;
        failure = "GMap::LoadMap failed";
        if (!run->map.LoadMap(run->mapnum, daynight))
            return;
        srand(11);
        run->InitDemo();
        run->soldcount = MAX_SOLDIERS;
        run->cursold = 0;
        run->view.UpdateCamera(run.get());
        ready = true;
    }

    ~WorstMatch()
    {
        if (run)
            run->Destroy();
    }

    // Every free slot of the pool gets a projectile somewhere in the view:
    // every other one a rocket with its smoke and light, the rest going
    // through all kinds, so the soft-edged bodies are drawn too.
    void FillPool()
    {
        GMap& map = run->map;
        const GView& view = run->view;
        for (int i = 0; i < MAX_STRELY; i++) {
            if (map.strely[i].active)
                continue;
            int k = fillCount++;
            int x = view.camx - DF_X / 2 + (k * 37) % DF_X;
            int y = view.camy - DF_Y / 2 + (k * 53) % DF_Y;
            int kind = k % 2 == 0 ? ROCKET : (k / 2) % SHOT_KINDS;
            map.strely[i].Init(x, y, (k * 13) % 256, kind, k % MAX_SOLDIERS, 0.0, -1);
        }
    }

    void EmptyPool()
    {
        for (int i = 0; i < MAX_STRELY; i++)
            run->map.strely[i].active = false;
    }

    // What a match frame does besides waiting and reading the input:
    // draw the picture, animate, let the computer decide, move the world.
    void Frame()
    {
        GRun& r = *run;
        bool lights, flashes;
        r.ViewFlags(&lights, &flashes);
        r.view.UpdateCamera(&r);
        if (ini.resolution != 0)
            r.view.DrawAA(&r, lights, flashes);
        else
            r.view.Draw(hscreen.actual, &r, lights, flashes);
        r.Animate();
        r.CompMove();
        r.soldiers[0].CompMove(&r, 0);
        r.Move();
    }
};

int BytesPerPixel(int depth)
{
    return (depth + 7) / 8;
}

// args: depth, daynight (1 day, 2 night), half size with anti-alias.
void BM_WorstFrame(benchmark::State& state)
{
    const int depth = (int)state.range(0);
    const int daynight = (int)state.range(1);
    const bool halfSize = state.range(2) != 0;
    WorstMatch m(depth, daynight, halfSize);
    if (!m.ready) {
        state.SkipWithError(m.failure);
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        m.FillPool();
        state.ResumeTiming();
        m.Frame();
        benchmark::ClobberMemory();
    }
    ReportBytes(state, depth, (size_t)640 * 480 * BytesPerPixel(depth));
}
BENCHMARK(BM_WorstFrame)
    ->ArgNames({"depth", "daynight", "half"})
    ->Args({32, 2, 0})->Args({16, 2, 0})->Args({8, 2, 0})
    ->Args({32, 1, 0})->Args({16, 1, 0})->Args({8, 1, 0})
    ->Args({32, 2, 1})->Args({16, 2, 1})->Args({8, 2, 1})
    ->Args({32, 1, 1})->Args({16, 1, 1})->Args({8, 1, 1})
    ->Unit(benchmark::kMillisecond);

// The world step of that match alone: arg 1 keeps the pool full, 0 empty.
void BM_WorstWorldStep(benchmark::State& state)
{
    const bool full = state.range(0) != 0;
    WorstMatch m(32, 2, false);
    if (!m.ready) {
        state.SkipWithError(m.failure);
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (full)
            m.FillPool();
        else
            m.EmptyPool();
        state.ResumeTiming();
        m.run->Move();
    }
    ReportDepth(state, 32);
}
BENCHMARK(BM_WorstWorldStep)->ArgName("full")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
