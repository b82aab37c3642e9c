#include "Leave.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <allegro.h>
#include <X11/Xlib.h>

#include "Entry.h"

// Ctrl+C, termination and hang-up. The library's own handler shuts it down on
// whichever thread the signal reaches, while the main thread may be drawing or
// waiting for the retrace with the screen held; this one only notes the signal
// and wakes the frame wait, and the main thread leaves at its next wait.
static const int LEAVE_SIGNALS[] = { SIGINT, SIGTERM, SIGHUP };
static const int LEAVE_SIGNAL_COUNT = sizeof(LEAVE_SIGNALS) / sizeof(LEAVE_SIGNALS[0]);
static bool leave_signal_ignored[LEAVE_SIGNAL_COUNT];
static volatile sig_atomic_t leave_signal = 0;

static void on_leave_signal(int sig)
{
    int saved = errno;
    leave_signal = sig;
    wake_frame_wait();
    errno = saved;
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
}

void leave_if_signalled()
{
    int sig = leave_signal;
    if (sig == 0)
        return;
    allegro_exit();
    // Ended by the signal itself, so that the shell sees what ended the game.
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, NULL);
    raise(sig);
    _exit(128 + sig);
}


bool leave_pending()
{
    return leave_signal != 0;
}

// Xlib's own handler calls exit on whichever thread met the lost connection,
// often the library's background thread holding the display lock; the exit
// handlers then shut the library down beside the main thread, which crashes
// or hangs. _exit ends every thread at once. Another thread may hold stdio's
// lock, so the line goes out through write.
void leave_display_lost()
{
    static const char line[] = "Lost the connection to the X display\n";
    ssize_t written = write(STDERR_FILENO, line, sizeof(line) - 1);
    (void)written;
    int sig = leave_signal;
    if (sig != 0)
    {
        signal(sig, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, sig);
        pthread_sigmask(SIG_UNBLOCK, &only, NULL);
        raise(sig);
        _exit(128 + sig);
    }
    _exit(1);
}

static int on_display_lost(Display*)
{
    leave_display_lost();
}

void install_display_lost_handler()
{
    XSetIOErrorHandler(on_display_lost);
}
