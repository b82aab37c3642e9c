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

// Stands for the game library's emergency handler, which the game's must
// replace.
void LibraryHandler(int)
{
    _exit(99);
}

// The handler only notes the signal and wakes the frame wait, which then ends
// the process by that signal: no timer runs here, so without the wake-up the
// wait would sleep for ever (the alarm ends such a run as a failure).
void WaitFrameWhileSignalled(int sig)
{
    alarm(5);
    note_inherited_signals();
    signal(sig, LibraryHandler);
    install_leave_signals();
    tmr = 5;
    std::thread([sig] {
        usleep(50000);
        kill(getpid(), sig);
    }).detach();
    wait_frame();
    _exit(0);
}

TEST(LeaveSignalsTest, FrameWaitEndsTheGameByTheSignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : { SIGINT, SIGTERM, SIGHUP })
    {
        EXPECT_EXIT(WaitFrameWhileSignalled(sig), testing::KilledBySignal(sig), "") << strsignal(sig);
    }
}

// Started with a signal ignored (nohup, a background job), the game keeps
// ignoring it.
void WaitFrameWithIgnoredSignal(int sig)
{
    signal(sig, SIG_IGN);
    note_inherited_signals();
    signal(sig, LibraryHandler);
    install_leave_signals();
    raise(sig);
    tmr = 0;
    wait_frame();
    _exit(7);
}

TEST(LeaveSignalsTest, SignalIgnoredAtStartStaysIgnored)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : { SIGINT, SIGTERM, SIGHUP })
    {
        EXPECT_EXIT(WaitFrameWithIgnoredSignal(sig), testing::ExitedWithCode(7), "") << strsignal(sig);
    }
}

// The X server going away: the handler may run on the library's background
// thread, which blocks every signal; a leave signal that came first still
// ends the game by itself, and without one the status is 1.
void LoseDisplayOnBlockingThread(int sig)
{
    alarm(5);
    note_inherited_signals();
    install_leave_signals();
    if (sig != 0)
        raise(sig);
    std::thread([] {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, NULL);
        leave_display_lost();
    }).join();
    _exit(0);
}

TEST(LeaveDisplayLostTest, EndsByTheSignalThatCameElseWithStatusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* line = "Lost the connection to the X display";
    EXPECT_EXIT(LoseDisplayOnBlockingThread(0), testing::ExitedWithCode(1), line);
    for (int sig : { SIGINT, SIGTERM, SIGHUP })
    {
        EXPECT_EXIT(LoseDisplayOnBlockingThread(sig), testing::KilledBySignal(sig), line) << strsignal(sig);
    }
}

}  // namespace
