#include <allegro.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <locale.h>
#include <memory>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <vector>

#include "Entry.h"
#include "GRUN.h"
#include "HScreen.h"

namespace {

TEST(EntryTest, TimerCountsDownToZeroAndStops)
{
    const int steps[][2] = { { 5, 4 }, { 1, 0 }, { 0, 0 }, { -3, -3 } };
    for (const auto& s : steps)
    {
        tmr = s[0];
        timer_procedure();
        EXPECT_EQ(s[1], tmr.load()) << "from " << s[0];
    }
    tmr = 5;
    for (int i = 0; i < 7; i++)
        timer_procedure();
    EXPECT_EQ(0, tmr.load());
}

// A frame whose work outlasted its five periods: the callback brought tmr to
// 0 before the frame began to wait.
void LateFrame()
{
    tmr = 5;
    for (int i = 0; i < 5; i++)
        timer_procedure();
    wait_frame();
}

// The frame's wait sleeps until the callback brings tmr to 0: not before,
// whatever wake-ups earlier late frames left behind, and not later. The
// callback runs on a thread of its own here, as the library runs it.
TEST(EntryTest, FrameWaitEndsWhenTheTimerBringsTheCounterToZero)
{
    const int late_frames_before[] = { 0, 1, 3 };
    for (int late : late_frames_before)
    {
        for (int i = 0; i < late; i++)
            LateFrame();
        tmr = 5;
        std::atomic<bool> returned(false);
        std::thread frame([&returned] {
            wait_frame();
            returned = true;
        });
        bool early = false;
        for (int i = 0; i < 5; i++)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            early = early || returned.load();
            timer_procedure();
        }
        // Only a wait that is never woken gets near this bound.
        for (int i = 0; i < 5000 && !returned.load(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(early) << "after " << late << " late frames";
        if (!returned.load())
        {
            frame.detach();
            FAIL() << "the wait was not woken, after " << late << " late frames";
        }
        frame.join();
        EXPECT_EQ(0, tmr.load());
    }
}

TEST(EntryTest, ErrchKeepsAtMost49Characters)
{
    set_errch("gfx/sold/sold1.bmp");
    EXPECT_STREQ("gfx/sold/sold1.bmp", errch);
    std::string longname(80, 'x');
    set_errch(longname.c_str());
    EXPECT_EQ(std::string(49, 'x'), errch);
}

// The loading picture lands with its bottom-right corner at (640, 480) of the
// page on display; mask-coloured pixels leave the page as it was.
TEST(EntryTest, LoadingPictureSitsInTheBottomRightCorner)
{
    set_color_depth(32);
    BITMAP* page1 = create_bitmap_ex(32, 640, 480);
    BITMAP* page2 = create_bitmap_ex(32, 640, 480);
    BITMAP* picture = create_bitmap_ex(32, 4, 3);
    ASSERT_TRUE(page1 && page2 && picture);
    const int grey = makecol32(50, 60, 70);
    const int white = makecol32(255, 255, 255);
    clear_to_color(page1, grey);
    clear_to_color(page2, grey);
    clear_to_color(picture, white);
    putpixel(picture, 0, 0, bitmap_mask_color(picture));

    int saved_stav = hscreen.stav;
    BITMAP* saved_actual = hscreen.actual;
    BITMAP* saved_page1 = hscreen.page1;
    BITMAP* saved_page2 = hscreen.page2;
    hscreen.stav = 2;
    hscreen.page1 = page1;
    hscreen.page2 = page2;
    hscreen.actual = page1;  // drawing into page 1, page 2 on display
    BITMAP* saved_loading = b_loading;
    b_loading = picture;

    draw_loading();

    EXPECT_EQ(white, getpixel(page2, 639, 479));
    EXPECT_EQ(white, getpixel(page2, 637, 477));
    EXPECT_EQ(grey, getpixel(page2, 636, 477));  // the mask-coloured corner
    EXPECT_EQ(white, getpixel(page2, 637, 478));
    EXPECT_EQ(grey, getpixel(page2, 635, 479));
    EXPECT_EQ(grey, getpixel(page2, 639, 476));
    EXPECT_EQ(grey, getpixel(page1, 639, 479));

    b_loading = saved_loading;
    hscreen.stav = saved_stav;
    hscreen.actual = saved_actual;
    hscreen.page1 = saved_page1;
    hscreen.page2 = saved_page2;
    destroy_bitmap(picture);
    destroy_bitmap(page2);
    destroy_bitmap(page1);
}

}  // namespace
