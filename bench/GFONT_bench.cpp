/*
 * Times five centred menu lines drawn with the bitmap font into a 640x480 memory frame at each
 * colour depth, using synthetic 8-bit glyphs; afterwards the frame is freed, the glyphs are handed
 * to DestroyFont and hscreen.depth is restored.
 */
#include <allegro.h>
#include <benchmark/benchmark.h>

#include "GFONT.h"
#include "HScreen.h"

#include <string.h>

#include "BenchSupport.h"

// Five menu lines on a 640x480 frame, glyphs 30x40 with soft edges.
static void BM_MenuFontFiveRows(benchmark::State& state)
{
    int depth = (int)state.range(0);
    set_color_depth(depth);
    if (depth == 8)
        MemoryDisplay::PrepareEightBit();
    int saved_depth = hscreen.depth;
    hscreen.depth = depth;
    // Each glyph gets a wrapping ramp of 8-bit values, so no glyph is one flat value.
    for (int i = 0; i < FONT_GLYPHS; i++)
    {
        my_font[i] = create_bitmap_ex(8, 30, 40);
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 30; x++)
                putpixel(my_font[i], x, y, (x * 8 + y * 3) & 255);
    }
    BITMAP* frame = create_bitmap_ex(depth, 640, 480);
    clear_to_color(frame, makecol(40, 60, 80));
    const char* rows[5] = {"SINGLE PLAYER", "SETTINGS", "< MAPA 3 >", "DEMO", "EXIT"};
    int colour = makecol(250, 200, 0);
    for (auto _ : state)
    {
        for (int r = 0; r < 5; r++)
            DrawMyFontCenter(frame, 320, 100 + 60 * r, colour, rows[r]);
        benchmark::ClobberMemory();
    }
    // Every character counts as a glyph, spaces included: 39 in all, so 39*30*40*4 = 187200 bytes
    // at 32 bits.
    size_t glyphs = 0;
    for (int r = 0; r < 5; r++)
        glyphs += strlen(rows[r]);
    ReportBytes(state, depth, glyphs * 30 * 40 * ((depth + 7) / 8));
    destroy_bitmap(frame);
    DestroyFont();
    hscreen.depth = saved_depth;
}
BENCHMARK(BM_MenuFontFiveRows)->Arg(8)->Arg(16)->Arg(24)->Arg(32);
