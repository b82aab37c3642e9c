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
#include "platform/Leave.h"

namespace {

const int LEAVE_SIGNALS[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT };

// SIGQUIT's own default action leaves a core where the limits allow one.
void NoCore()
{
    struct rlimit none = { 0, 0 };
    setrlimit(RLIMIT_CORE, &none);
}

void SignalSoon(int sig)
{
    std::thread([sig] {
        usleep(50000);
        kill(getpid(), sig);
    }).detach();
}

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
    NoCore();
    note_inherited_signals();
    signal(sig, LibraryHandler);
    install_leave_signals();
    leave_at_once(false);
    tmr = 5;
    SignalSoon(sig);
    wait_frame();
    _exit(0);
}

TEST(LeaveSignalsTest, FrameWaitEndsTheGameByTheSignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : LEAVE_SIGNALS)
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
    for (int sig : LEAVE_SIGNALS)
    {
        EXPECT_EXIT(WaitFrameWithIgnoredSignal(sig), testing::ExitedWithCode(7), "") << strsignal(sig);
    }
}

// A signal while the library starts is held back from its handler and ends
// the game by that signal as soon as the game's handlers are in place.
void SignalWhileLibraryStarts(int sig)
{
    NoCore();
    note_inherited_signals();
    block_leave_signals();
    signal(sig, LibraryHandler);
    raise(sig);
    install_leave_signals();
    _exit(0);
}

TEST(LeaveSignalsTest, SignalWhileLibraryStartsEndsTheGameOnceHandlersAreIn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : LEAVE_SIGNALS)
    {
        EXPECT_EXIT(SignalWhileLibraryStarts(sig), testing::KilledBySignal(sig), "") << strsignal(sig);
    }
}

// Outside the frame loops a call that waits for good (here a read from a pipe
// no one writes to, which the handler's restart would resume) ends at the
// signal.
void SignalInWaitingCall(int sig)
{
    alarm(5);
    NoCore();
    note_inherited_signals();
    install_leave_signals();
    int ends[2];
    if (pipe(ends) != 0)
        _exit(3);
    SignalSoon(sig);
    char byte;
    ssize_t got = read(ends[0], &byte, 1);
    _exit(got == 1 ? 4 : 5);
}

TEST(LeaveSignalsTest, SignalInWaitingCallEndsTheGameAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : LEAVE_SIGNALS)
    {
        EXPECT_EXIT(SignalInWaitingCall(sig), testing::KilledBySignal(sig), "") << strsignal(sig);
    }
}

// With leaving at once switched off (the settings write) a signal is only
// noted; switching it on again ends the game by it.
void SignalWhileAtOnceIsOff(int sig)
{
    NoCore();
    note_inherited_signals();
    install_leave_signals();
    leave_at_once(false);
    raise(sig);
    fprintf(stderr, "written whole\n");
    leave_at_once(true);
    _exit(0);
}

TEST(LeaveSignalsTest, SignalWhileAtOnceIsOffEndsTheGameWhenSwitchedOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : LEAVE_SIGNALS)
    {
        EXPECT_EXIT(SignalWhileAtOnceIsOff(sig), testing::KilledBySignal(sig), "written whole")
            << strsignal(sig);
    }
}

// While the library switches the monitor's mode a signal waits for the
// switch to be done; a second one does not wait.
void SignalsWhileTheModeSwitches(int sig, int count)
{
    NoCore();
    note_inherited_signals();
    install_leave_signals();
    mode_switch_begins();
    for (int i = 0; i < count; i++)
        raise(sig);
    fprintf(stderr, "switch done\n");
    mode_switch_ends();
    _exit(0);
}

TEST(LeaveSignalsTest, SignalWhileTheModeSwitchesEndsTheGameOnceTheSwitchIsDone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : LEAVE_SIGNALS)
    {
        EXPECT_EXIT(SignalsWhileTheModeSwitches(sig, 1), testing::KilledBySignal(sig), "switch done")
            << strsignal(sig);
        EXPECT_EXIT(SignalsWhileTheModeSwitches(sig, 2), testing::KilledBySignal(sig), "^$")
            << strsignal(sig);
    }
}

// A signal noted in a frame loop ends the game instead of a message box.
void MessageAfterSignal(int sig)
{
    NoCore();
    note_inherited_signals();
    install_leave_signals();
    leave_at_once(false);
    raise(sig);
    show_message("Unable to open ini file for write!!");
    _exit(0);
}

TEST(LeaveSignalsTest, SignalBeforeMessageEndsTheGameInsteadOfTheBox)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : LEAVE_SIGNALS)
    {
        EXPECT_EXIT(MessageAfterSignal(sig), testing::KilledBySignal(sig), "") << strsignal(sig);
    }
}

// The X server going away: the handler may run on the library's background
// thread, which blocks every signal; a leave signal that came first still
// ends the game by itself, and without one the status is 1.
void LoseDisplayOnBlockingThread(int sig)
{
    alarm(5);
    NoCore();
    note_inherited_signals();
    install_leave_signals();
    // In a frame loop, where a signal is only noted.
    leave_at_once(false);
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
    for (int sig : LEAVE_SIGNALS)
    {
        EXPECT_EXIT(LoseDisplayOnBlockingThread(sig), testing::KilledBySignal(sig), line) << strsignal(sig);
    }
}

}  // namespace
