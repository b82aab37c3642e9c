/*
 * Times one world step of a twenty-soldier match on a blank 1024x1024 map built in memory, once
 * with every projectile slot flying and once with none. MatchFixture creates the map bitmaps and
 * the b_deads pictures, starts the match and sets each soldier's keys, which stay held for the
 * whole run. Before every Move, the pool is reset outside the timing, so each pass starts from the
 * same pool state.
 */
#include "GRUN.h"
#include "Entry.h"
#include "params.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>

namespace {

const int MAP_SIZE = 1024;

// A match of twenty walking, firing soldiers on an open 1024x1024 map.
struct MatchFixture
{
    std::unique_ptr<GRun> run;
    MatchFixture()
    {
        set_color_depth(32);
        srand(1);
        run.reset(new GRun());
        GMap& map = run->map;
        map.classmap = create_bitmap_ex(32, MAP_SIZE, MAP_SIZE);
        clear_to_color(map.classmap, 0);
        map.ground = create_bitmap_ex(32, MAP_SIZE, MAP_SIZE);
        map.cleanground = create_bitmap_ex(32, MAP_SIZE, MAP_SIZE);
        clear_to_color(map.ground, makecol32(40, 90, 40));
        blit(map.ground, map.cleanground, 0, 0, 0, 0, MAP_SIZE, MAP_SIZE);
        map.width = MAP_SIZE;
        map.height = MAP_SIZE;
        // b_deads gets CHARACTER_COUNT*7 plain 40x40 bitmaps, and the destructor frees the same
        // count.
        for (int i = 0; i < CHARACTER_COUNT * 7; i++) {
            b_deads[i] = create_bitmap_ex(32, 40, 40);
            clear_to_color(b_deads[i], makecol32(120, 0, 0));
        }
        run->InitSingle(MAX_SOLDIERS);
        run->PrepareSoldiers(0, 3, false);
        for (int j = 0; j < MAX_SOLDIERS; j++)
            run->soldiers[j].SetKeys(true, false, j % 2 == 0, j % 2 == 1, false, false,
                                     false, true, false, true);
    }
    ~MatchFixture()
    {
        run->DestroyBitmaps(b_deads, CHARACTER_COUNT * 7);
        run->map.Destroy();
    }

    // Every slot of the pool flying, spread over the map and the soldiers.
    void FillPool()
    {
        for (int i = 0; i < MAX_STRELY; i++) {
            // Every slot is reinitialised, active or not. Positions stay about 20 pixels in from
            // the left, right and top, and about 100 from the bottom; slot 30 lands at x = 20 +
            // 1110 % 984 = 146, y = 20 + 1590 % 904 = 706.
            int x = 20 + (i * 37) % (MAP_SIZE - 40);
            int y = 20 + (i * 53) % (MAP_SIZE - 120);
            run->map.strely[i].Init(x, y, (i * 13) % 256, i % SHOT_KINDS, i % MAX_SOLDIERS, 0.0, -1);
        }
    }

    void EmptyPool()
    {
        for (int i = 0; i < MAX_STRELY; i++)
            run->map.strely[i].active = false;
    }
};

void BM_WorldStepFullPool(benchmark::State& state)
{
    MatchFixture f;
    for (auto _ : state) {
        state.PauseTiming();
        f.FillPool();
        state.ResumeTiming();
        f.run->Move();
    }
}
BENCHMARK(BM_WorldStepFullPool);

void BM_WorldStepEmptyPool(benchmark::State& state)
{
    MatchFixture f;
    for (auto _ : state) {
        state.PauseTiming();
        f.EmptyPool();
        state.ResumeTiming();
        f.run->Move();
    }
}
BENCHMARK(BM_WorldStepEmptyPool);

}  // namespace
