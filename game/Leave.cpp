#include "Leave.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <allegro.h>
#include <X11/Xlib.h>

#include "Entry.h"

// Ctrl+C, termination, hang-up and quit. The library's own handler shuts it
// down on whichever thread the signal reaches, while the main thread may be
// drawing or waiting for the retrace with the screen held; in the frame loops
// this one only notes the signal and wakes the frame wait, and the main thread
// leaves at its next wait.
static const int LEAVE_SIGNALS[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT };
static const int LEAVE_SIGNAL_COUNT = sizeof(LEAVE_SIGNALS) / sizeof(LEAVE_SIGNALS[0]);
static bool leave_signal_ignored[LEAVE_SIGNAL_COUNT];
static volatile sig_atomic_t leave_signal = 0;
static volatile sig_atomic_t leave_now = 1;
// The game's only children are its message boxes: the library's xmessage,
// started by the main thread, whose thread id is the process id.
static char message_boxes_path[64] = "";

static void close_message_boxes()
{
    int fd = open(message_boxes_path, O_RDONLY);
    if (fd < 0)
        return;
    char text[256];
    ssize_t length = read(fd, text, sizeof(text));
    close(fd);
    pid_t pid = 0;
    for (ssize_t i = 0; i < length; i++)
    {
        if (text[i] >= '0' && text[i] <= '9')
        {
            pid = pid * 10 + (text[i] - '0');
            continue;
        }
        if (pid > 0)
            kill(pid, SIGTERM);
        pid = 0;
    }
}

// The signal is held back while its handler runs, so raised here it ends the
// process as the handler returns, by its default action.
static void end_from_handler(int sig)
{
    close_message_boxes();
    struct sigaction fallback;
    memset(&fallback, 0, sizeof(fallback));
    sigemptyset(&fallback.sa_mask);
    fallback.sa_handler = SIG_DFL;
    sigaction(sig, &fallback, NULL);
    raise(sig);
}

static void on_leave_signal(int sig)
{
    int saved = errno;
    leave_signal = sig;
    if (leave_now)
        end_from_handler(sig);
    wake_frame_wait();
    errno = saved;
}

static void leave_signal_set(sigset_t* set)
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
    snprintf(message_boxes_path, sizeof(message_boxes_path), "/proc/self/task/%d/children",
             (int)getpid());
    sigset_t set;
    leave_signal_set(&set);
    pthread_sigmask(SIG_UNBLOCK, &set, NULL);
}

// Ended by the signal itself, so that the shell sees what ended the game.
// The calling thread may have it blocked, as the library's threads do.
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
    bool was = leave_now != 0;
    leave_now = on;
    if (on)
        leave_if_signalled();
    return was;
}

void show_message(const char* format, ...)
{
    char text[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    bool was = leave_at_once(true);
    allegro_message("%s", text);
    leave_at_once(was);
}

void show_text_message(const char* text)
{
    show_message("%s", text);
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
        end_by_signal(sig);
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
