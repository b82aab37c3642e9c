#include <allegro.h>
#include <gtest/gtest.h>

// Every unit test runs on memory bitmaps: no display, no sound, no timer.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 2;
    return RUN_ALL_TESTS();
}
