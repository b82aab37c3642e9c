#include "MessageBox.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <allegro.h>

#include "DesktopMode.h"
#include "Leave.h"
#include "LibraryX.h"

// The game's own child rather than the library's, so that its pid is known
// without /proc (which may be missing, or show another pid namespace).
static volatile pid_t message_box = 0;

bool on_x_display()
{
    return system_driver != NULL && system_driver->id == SYSTEM_XWINDOWS && _xwin.display != NULL;
}

static bool holds_input()
{
    return on_x_display() && gfx_driver != NULL && !gfx_driver->windowed;
}

static void let_go_of_input()
{
    Display* d = _xwin.display;
    XUngrabPointer(d, CurrentTime);
    XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
}

// The same grabs the fullscreen driver takes when it sets the mode.
static void take_input_back()
{
    Display* d = _xwin.display;
    XGrabKeyboard(d, XDefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XGrabPointer(d, _xwin.window, False, PointerMotionMask | ButtonPressMask | ButtonReleaseMask,
                 GrabModeAsync, GrabModeAsync, _xwin.window, None, CurrentTime);
    XSync(d, False);
}

// While the game's own mode is set the monitor shows only the game's window,
// not the whole desktop a centred box is placed on; there the box goes on the
// pointer, brought here. xmessage keeps a box on the screen, so one wider
// than the window starts at its left edge.
static void pointer_to_window_middle()
{
    Display* d = _xwin.display;
    XWarpPointer(d, None, _xwin.window, 0, 0, 0, 0, SCREEN_W / 2, SCREEN_H / 2);
    XSync(d, False);
}

// The leave signals are held back until the pid is noted, so that a signal
// right after the fork still finds the box to close.
static pid_t start_box(const char* text, const char* place)
{
    sigset_t leave, old;
    leave_signal_set(&leave);
    pthread_sigmask(SIG_BLOCK, &leave, &old);
    pid_t pid = fork();
    if (pid == 0)
    {
        pthread_sigmask(SIG_SETMASK, &old, NULL);
        execlp("xmessage", "xmessage", "-buttons", "OK:101", "-default", "OK", place, text,
               (char*)NULL);
        _exit(EXIT_FAILURE);
    }
    if (pid > 0)
        message_box = pid;
    pthread_sigmask(SIG_SETMASK, &old, NULL);
    return pid;
}

// Waits for the box to end and forgets its pid before reaping it, so that an
// ending meanwhile never signals a pid that may have been given to another
// process.
static bool box_answered(pid_t pid)
{
    siginfo_t info;
    memset(&info, 0, sizeof(info));
    while (waitid(P_PID, pid, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR)
    {
    }
    message_box = 0;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 101;
}

void run_message_box(const char* text)
{
    // As the library's box: plain ASCII, ending in a newline, which also keeps
    // xmessage from reading a text that begins with '-' as an option.
    char converted[4096];
    char ascii[sizeof(converted) + 1];
    snprintf(ascii, sizeof(ascii) - 1, "%s",
             uconvert(text, U_CURRENT, converted, U_ASCII, sizeof(converted)));
    size_t length = strlen(ascii);
    if (length == 0 || ascii[length - 1] != '\n')
    {
        ascii[length] = '\n';
        ascii[length + 1] = '\0';
    }
    bool held = holds_input();
    bool own_mode = held && desktop_mode_noted();
    if (held)
        let_go_of_input();
    if (own_mode)
        pointer_to_window_middle();
    pid_t pid = start_box(ascii, own_mode ? "-nearmouse" : "-center");
    if (pid < 0 || !box_answered(pid))
        fputs(ascii, stdout);
    if (held)
        take_input_back();
}

void close_message_box()
{
    pid_t pid = message_box;
    if (pid > 0)
        kill(pid, SIGKILL);
}
