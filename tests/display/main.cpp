#include <allegro.h>
#include <gtest/gtest.h>

// Display tests need a real X server (Xvfb): the game library is started
// with its automatic system driver, as the game starts it. Listing the
// tests (CTest's discovery) must work without one.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0)
        return 2;
    install_keyboard();
    install_timer();
    return RUN_ALL_TESTS();
}
