#include "Leave.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <allegro.h>
#include <X11/Xlib.h>

#include "DesktopMode.h"
#include "DisplayErrors.h"
#include "Entry.h"
#include "KeyboardFocus.h"
#include "LibraryX.h"
#include "MessageBox.h"
#include "SharedMemory.h"

// Ctrl+C, termination, hang-up and quit. The library's own handler shuts it
// down on whichever thread the signal reaches, while the main thread may be
// drawing or waiting for the retrace with the screen held; in the frame loops
// this one only notes the signal and wakes the frame wait, and the main thread
// leaves at its next wait.
static const int LEAVE_SIGNALS[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT };
static const int LEAVE_SIGNAL_COUNT = sizeof(LEAVE_SIGNALS) / sizeof(LEAVE_SIGNALS[0]);
static bool leave_signal_ignored[LEAVE_SIGNAL_COUNT];
static volatile sig_atomic_t leave_signal = 0;
// When a signal ends the game: noted for the main thread, at once, or at once
// only when a second one comes.
enum
{
    LEAVE_NOTED,
    LEAVE_AT_ONCE,
    LEAVE_AT_SECOND,
};
static volatile sig_atomic_t leave_now = LEAVE_AT_ONCE;
static sig_atomic_t leave_before_switch = LEAVE_AT_ONCE;
// Ended by the signal itself, so that the shell sees what ended the game.
// The calling thread may have it blocked, as the library's threads do. The
// kernel ignores it for pid 1 of a pid namespace (a container's entry
// program), which then ends with the status a shell would show.
[[noreturn]] static void end_by_signal(int sig)
{
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, NULL);
    raise(sig);
    _exit(128 + sig);
}

// Everything an ending at once does before the process goes, from a signal
// handler or whichever thread meets the lost display.
static void before_ending()
{
    close_message_box();
    give_desktop_mode_back();
}

// Only async-signal-safe calls from here on: the signal may have stopped the
// main thread inside malloc or Xlib, holding their locks.
static void on_leave_signal(int sig)
{
    int saved = errno;
    bool second = leave_signal != 0;
    leave_signal = sig;
    if (leave_now == LEAVE_AT_ONCE || (leave_now == LEAVE_AT_SECOND && second))
    {
        before_ending();
        end_by_signal(sig);
    }
    wake_frame_wait();
    errno = saved;
}

void leave_signal_set(sigset_t* set)
{
    sigemptyset(set);
    for (int i = 0; i < LEAVE_SIGNAL_COUNT; i++)
        sigaddset(set, LEAVE_SIGNALS[i]);
}

void note_inherited_signals()
{
    for (int i = 0; i < LEAVE_SIGNAL_COUNT; i++)
    {
        struct sigaction old;
        leave_signal_ignored[i] = sigaction(LEAVE_SIGNALS[i], NULL, &old) == 0
            && old.sa_handler == SIG_IGN;
    }
}

void block_leave_signals()
{
    sigset_t set;
    leave_signal_set(&set);
    pthread_sigmask(SIG_BLOCK, &set, NULL);
}

// The library's threads block every signal themselves, so from here on the
// signals reach the main thread; one that came while they were held back
// arrives now.
void install_leave_signals()
{
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < LEAVE_SIGNAL_COUNT; i++)
    {
        // A signal the game was started to ignore (nohup, a background job)
        // stays ignored.
        action.sa_handler = leave_signal_ignored[i] ? SIG_IGN : on_leave_signal;
        sigaction(LEAVE_SIGNALS[i], &action, NULL);
    }
    sigset_t set;
    leave_signal_set(&set);
    pthread_sigmask(SIG_UNBLOCK, &set, NULL);
}

void leave_if_signalled()
{
    int sig = leave_signal;
    if (sig == 0)
        return;
    allegro_exit();
    end_by_signal(sig);
}

bool leave_pending()
{
    return leave_signal != 0;
}

bool leave_at_once(bool on)
{
    bool was = leave_now != LEAVE_NOTED;
    leave_now = on ? LEAVE_AT_ONCE : LEAVE_NOTED;
    if (on)
        leave_if_signalled();
    return was;
}

void mode_switch_begins()
{
    leave_before_switch = leave_now;
    leave_now = LEAVE_AT_SECOND;
}

void mode_switch_ends()
{
    leave_at_once(leave_before_switch != LEAVE_NOTED);
}

void show_message(const char* format, ...)
{
    char text[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    bool was = leave_at_once(true);
    if (on_x_display())
        run_message_box(text);
    else
        allegro_message("%s", text);
    leave_at_once(was);
}

void show_text_message(const char* text)
{
    show_message("%s", text);
}

static volatile sig_atomic_t settings_writing = 0;

void settings_write_begins()
{
    settings_writing = 1;
}

void settings_write_ends()
{
    settings_writing = 0;
}

// A write of the settings that has begun finishes first: the old file or the
// whole new one, and no temporary file left beside it.
static void wait_for_settings_write()
{
    while (settings_writing)
    {
        struct timespec pause_time = { 0, 10 * 1000 * 1000 };
        nanosleep(&pause_time, NULL);
    }
}

[[noreturn]] static void finish_display_lost()
{
    int sig = leave_signal;
    if (sig != 0)
        end_by_signal(sig);
    _exit(1);
}

// Xlib's own handlers call exit on whichever thread met the fault, often the
// library's background thread holding the display lock; the exit handlers
// then shut the library down beside the main thread, which crashes or hangs.
// _exit ends every thread at once. Another thread may hold stdio's lock, so
// the line goes out through write. The first thread here ends the game;
// another one that meets the fault meanwhile waits for it.
static pthread_t display_lost_thread;
static int display_lost_claimed = 0;

[[noreturn]] static void end_display_lost(const char* line)
{
    if (__sync_lock_test_and_set(&display_lost_claimed, 1) != 0)
    {
        // Giving the desktop mode back met a server that is gone too.
        if (pthread_equal(display_lost_thread, pthread_self()))
            finish_display_lost();
        for (;;)
            pause();
    }
    display_lost_thread = pthread_self();
    ssize_t written = write(STDERR_FILENO, line, strlen(line));
    (void)written;
    close_message_box();
    wait_for_settings_write();
    before_ending();
    finish_display_lost();
}

void leave_display_lost()
{
    end_display_lost("Lost the connection to the X display\n");
}

static int on_display_lost(Display* display)
{
    if (is_desktop_mode_connection(display))
        finish_display_lost();
    leave_display_lost();
}

// Another client destroying the game's window, say: the game cannot go on,
// and Xlib's default handler would call exit where the lost connection does.
static int on_display_error(Display* display, XErrorEvent* error)
{
    if (is_desktop_mode_connection(display) || is_shared_memory_trial(display)
        || is_message_box_watch(display) || is_keyboard_focus_watch(display))
        return 0;
    char line[512];
    describe_display_error(display, error, line, sizeof(line));
    end_display_lost(line);
}

// SIGPIPE's default action would end the game at a write to a server on its
// way out, before Xlib sees the write fail. Caught rather than ignored, so
// that a program the game starts (the box) has it at its default again.
static void on_broken_pipe(int)
{
}

static void let_broken_pipes_fail()
{
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = on_broken_pipe;
    sigaction(SIGPIPE, &action, NULL);
}

void install_display_lost_handler()
{
    let_broken_pipes_fail();
    XSetIOErrorHandler(on_display_lost);
    XSetErrorHandler(on_display_error);
}
