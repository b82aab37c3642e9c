#ifndef TESTS_UNIT_LIBRARY_SETUP_H
#define TESTS_UNIT_LIBRARY_SETUP_H

// The library set-up that the pixel, loader and screen tests share: channel
// orders, raw pixels, a memory screen, the back-buffer state and 8-bit
// colour tables. Each piece puts back what it changed when it ends.

#include <allegro.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "HScreen.h"

namespace setup {

// Red, green and blue shift of 15, 16, 24 and 32 bits, in that order.
int* const channel_shifts[12] = {
    &_rgb_r_shift_15, &_rgb_g_shift_15, &_rgb_b_shift_15,
    &_rgb_r_shift_16, &_rgb_g_shift_16, &_rgb_b_shift_16,
    &_rgb_r_shift_24, &_rgb_g_shift_24, &_rgb_b_shift_24,
    &_rgb_r_shift_32, &_rgb_g_shift_32, &_rgb_b_shift_32,
};
// The library's defaults without a display, and what the X11 driver sets.
const int red_lowest_shifts[12] = { 0, 5, 10, 0, 5, 11, 0, 8, 16, 0, 8, 16 };
const int blue_lowest_shifts[12] = { 10, 5, 0, 11, 5, 0, 16, 8, 0, 16, 8, 0 };

struct ChannelOrderScope
{
    int saved[12];
    ChannelOrderScope()
    {
        for (int i = 0; i < 12; i++)
            saved[i] = *channel_shifts[i];
    }
    ~ChannelOrderScope()
    {
        for (int i = 0; i < 12; i++)
            *channel_shifts[i] = saved[i];
    }
    void apply(bool blueLowest)
    {
        const int* s = blueLowest ? blue_lowest_shifts : red_lowest_shifts;
        for (int i = 0; i < 12; i++)
            *channel_shifts[i] = s[i];
    }
};

// A test run once in each channel order; the parameter is true for blue lowest.
class BothChannelOrders : public ::testing::TestWithParam<bool>
{
protected:
    ChannelOrderScope order;
    void SetUp() override { order.apply(GetParam()); }
};

inline std::string channel_order_name(const ::testing::TestParamInfo<bool>& i)
{
    return i.param ? "X11" : "SystemNone";
}

// A pixel from channels in the depth's own widths (5, 5-6-5 or 8 bits),
// placed by the current shifts.
inline int raw(int depth, int r, int g, int b)
{
    switch (depth) {
        case 15: return (r << _rgb_r_shift_15) | (g << _rgb_g_shift_15) | (b << _rgb_b_shift_15);
        case 16: return (r << _rgb_r_shift_16) | (g << _rgb_g_shift_16) | (b << _rgb_b_shift_16);
        case 24: return (r << _rgb_r_shift_24) | (g << _rgb_g_shift_24) | (b << _rgb_b_shift_24);
        default: return (r << _rgb_r_shift_32) | (g << _rgb_g_shift_32) | (b << _rgb_b_shift_32);
    }
}

// Full red or blue in the depth's width.
inline int full(int depth)
{
    return depth <= 16 ? 31 : 255;
}

inline int mask_colour(int depth)
{
    return raw(depth, full(depth), 0, full(depth));
}

struct ColourDepthScope
{
    int saved;
    explicit ColourDepthScope(int depth) : saved(get_color_depth()) { set_color_depth(depth); }
    ~ColourDepthScope() { set_color_depth(saved); }
};

// Stands in for the display: a memory bitmap in the global `screen`, made
// in the given colour depth, which stays current while it lives.
struct MemoryScreen
{
    ColourDepthScope depth;
    BITMAP* saved;
    explicit MemoryScreen(int d, int w = 640, int h = 480) : depth(d), saved(screen)
    {
        screen = create_bitmap(w, h);
    }
    ~MemoryScreen()
    {
        destroy_bitmap(screen);
        screen = saved;
    }
};

// The back-buffer state as Init leaves it, without a graphics mode; the
// frame-rate count never resets, so fpsFrames counts the flips.
inline void enter_back_buffer_state(HScreen& s, int depth)
{
    s.modeWidth = 640;
    s.modeHeight = 480;
    s.depth = depth;
    s.showFps = false;
    ASSERT_TRUE(s.FlipCreateBB());
    s.fpsTime = time(NULL) + 100000;
}

// An 8-bit palette in force and a colour table built from it. With
// `screenTable` the table is the screen manager's and rgb_map is left null,
// as the 8-bit routines find it before their first call; otherwise rgb_map
// points at a table of its own.
struct EightBitColours
{
    PALETTE savedPalette;
    RGB_MAP* savedMap;
    HScreen* savedSelf;
    RGB_MAP own;
    RGB_MAP* table;
    explicit EightBitColours(const RGB* pal, bool screenTable = false)
        : savedMap(rgb_map), savedSelf(hscreen_self_pointer), table(screenTable ? &hscreen.rgbTable : &own)
    {
        get_palette(savedPalette);
        set_palette(pal);
        create_rgb_table(table, pal, NULL);
        if (screenTable) {
            hscreen_self_pointer = &hscreen;
            rgb_map = NULL;
        } else {
            rgb_map = table;
        }
    }
    ~EightBitColours()
    {
        rgb_map = savedMap;
        hscreen_self_pointer = savedSelf;
        set_palette(savedPalette);
    }
};

// What a call prints on standard output (allegro_message without a display).
inline std::string captured_messages(std::function<void()> run)
{
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    run();
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// A fresh directory that is the working directory and HOME while it lives.
class ScratchDir
{
public:
    ScratchDir()
    {
        char tmpl[] = "/tmp/tarvo_scratch_XXXXXX";
        path = mkdtemp(tmpl) ? tmpl : "";
        oldcwd = getcwd(NULL, 0);
        const char* home = getenv("HOME");
        hadhome = home != NULL;
        if (hadhome)
            oldhome = home;
        if (!path.empty() && chdir(path.c_str()) == 0)
            setenv("HOME", path.c_str(), 1);
    }
    ~ScratchDir()
    {
        if (oldcwd)
        {
            if (chdir(oldcwd) != 0)
                perror("chdir");
            free(oldcwd);
        }
        if (hadhome)
            setenv("HOME", oldhome.c_str(), 1);
        else
            unsetenv("HOME");
        if (!path.empty())
            system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;

private:
    char* oldcwd;
    bool hadhome;
    std::string oldhome;
};

} // namespace setup

#endif
