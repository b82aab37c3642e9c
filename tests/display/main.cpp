#include <allegro.h>
#include <gtest/gtest.h>

// Display tests need a real X server (Xvfb): the game library is started
// with its automatic system driver, as the game starts it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0)
        return 2;
    install_keyboard();
    install_timer();
    return RUN_ALL_TESTS();
}
