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
#include <allegro/platform/aintunix.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>

#include "DesktopMode.h"
#include "KeyboardFocus.h"
#include "Leave.h"
#include "LibraryX.h"

// The game's own child rather than the library's, so that its pid is known
// without /proc (which may be missing, or show another pid namespace).
static volatile pid_t message_box = 0;

bool on_x_display()
{
    return system_driver != NULL && system_driver->id == SYSTEM_XWINDOWS && _xwin.display != NULL;
}

bool holds_input()
{
    return on_x_display() && gfx_driver != NULL && !gfx_driver->windowed;
}

// The library's event thread talks to the same connection.
static void let_go_of_input()
{
    Display* d = _xwin.display;
    XLOCK();
    XUngrabPointer(d, CurrentTime);
    XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    XUNLOCK();
}

// The fullscreen driver draws in a window within one of the whole desktop's
// size, which lies outside any window manager's stacking: a managed box
// would stay under it. Lowered and unmapped it is out of every manager's way,
// compositing ones included.
static Window desktop_window()
{
    return _xwin.fs_window != None ? _xwin.fs_window : _xwin.window;
}

static void hide_game_window()
{
    Display* d = _xwin.display;
    XLOCK();
    XLowerWindow(d, desktop_window());
    XUnmapWindow(d, desktop_window());
    XSync(d, False);
    XUNLOCK();
}

static bool game_window_viewable()
{
    XWindowAttributes a;
    XLOCK();
    bool viewable =
        XGetWindowAttributes(_xwin.display, _xwin.window, &a) && a.map_state == IsViewable;
    XUNLOCK();
    return viewable;
}

// A pointer grab confined to the window fails until the window shows.
static void show_game_window()
{
    XLOCK();
    XMapRaised(_xwin.display, desktop_window());
    XSync(_xwin.display, False);
    XUNLOCK();
    for (int tries = 0; tries < 200 && !game_window_viewable(); tries++)
        usleep(10000);
}

// The same grabs the fullscreen driver takes when it sets the mode.
static void take_input_back()
{
    Display* d = _xwin.display;
    XLOCK();
    XGrabKeyboard(d, XDefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XGrabPointer(d, _xwin.window, False, PointerMotionMask | ButtonPressMask | ButtonReleaseMask,
                 GrabModeAsync, GrabModeAsync, _xwin.window, None, CurrentTime);
    XSync(d, False);
    XUNLOCK();
}

// What the monitor shows of the desktop while the game's own mode is set.
struct View
{
    int x, y, w, h;
};

static bool read_view(View* view)
{
    Display* d = _xwin.display;
    int dot_clock = 0;
    XF86VidModeModeLine mode;
    memset(&mode, 0, sizeof(mode));
    XLOCK();
    bool known = XF86VidModeGetModeLine(d, _xwin.screen, &dot_clock, &mode)
                 && XF86VidModeGetViewPort(d, _xwin.screen, &view->x, &view->y);
    XUNLOCK();
    if (mode.privsize != 0)
        XFree(mode.c_private);
    view->w = mode.hdisplay;
    view->h = mode.vdisplay;
    return known && view->w > 0 && view->h > 0;
}

static void pointer_to(int x, int y)
{
    Display* d = _xwin.display;
    XLOCK();
    XWarpPointer(d, None, XDefaultRootWindow(d), 0, 0, 0, 0, x, y);
    XSync(d, False);
    XUNLOCK();
}

// The box is told from every other window by the instance name it is given.
static void box_name(char* name, size_t size)
{
    snprintf(name, size, "tarvo-box-%d", (int)getpid());
}

static bool has_instance_name(Display* d, Window w, const char* name)
{
    XClassHint hint = { NULL, NULL };
    if (!XGetClassHint(d, w, &hint))
        return false;
    bool same = hint.res_name != NULL && strcmp(hint.res_name, name) == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return same;
}

// Window managers put a box in a frame, or a frame within a frame.
static Window find_named(Display* d, Window w, const char* name, int depth)
{
    if (has_instance_name(d, w, name))
        return w;
    Window root, parent, found = None;
    Window* children = NULL;
    unsigned int count = 0;
    if (depth == 0 || !XQueryTree(d, w, &root, &parent, &children, &count))
        return None;
    for (unsigned int i = count; i-- > 0 && found == None;)
        found = find_named(d, children[i], name, depth - 1);
    if (children != NULL)
        XFree(children);
    return found;
}

// The window that holds the box among the desktop's top-level windows: its
// frame where a manager gave it one.
static Window top_level_of(Display* d, Window w)
{
    Window root, parent;
    Window* children = NULL;
    unsigned int count = 0;
    while (XQueryTree(d, w, &root, &parent, &children, &count))
    {
        if (children != NULL)
            XFree(children);
        if (parent == root || parent == None)
            return w;
        w = parent;
    }
    return None;
}

static bool place_of(Display* d, Window w, View* place)
{
    XWindowAttributes a;
    Window child;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable
        || !XTranslateCoordinates(d, w, a.root, -a.border_width, -a.border_width, &place->x,
                                  &place->y, &child))
        return false;
    place->w = a.width + 2 * a.border_width;
    place->h = a.height + 2 * a.border_width;
    return true;
}

static bool span_in(int start, int length, int view_start, int view_length)
{
    if (length > view_length)
        return start == view_start;
    return start >= view_start && start + length <= view_start + view_length;
}

// Centred where it fits, else from the view's left or top edge.
static int centred(int length, int view_start, int view_length)
{
    return length > view_length ? view_start : view_start + (view_length - length) / 2;
}

// Left, right, top and bottom, as a manager says it framed the window.
static bool frame_extents(Display* d, Window w, long extents[4])
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = NULL;
    bool known = XGetWindowProperty(d, w, XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                                    XA_CARDINAL, &type, &format, &count, &after, &data)
                     == Success
                 && type == XA_CARDINAL && format == 32 && count == 4;
    for (int i = 0; known && i < 4; i++)
        extents[i] = reinterpret_cast<long*>(data)[i];
    if (data != NULL)
        XFree(data);
    return known;
}

// What the monitor shows of the box: the box and the frame its manager says
// it drew (some draw wider borders that cannot be seen), else the top-level
// window that holds the box.
static bool outline_of(Display* d, Window box, const View& inner, View* outline)
{
    long extents[4];
    if (frame_extents(d, box, extents))
    {
        outline->x = inner.x - extents[0];
        outline->y = inner.y - extents[2];
        outline->w = inner.w + extents[0] + extents[1];
        outline->h = inner.h + extents[2] + extents[3];
        return true;
    }
    Window frame = top_level_of(d, box);
    return frame != None && place_of(d, frame, outline);
}

// A manager that places windows itself may put the box anywhere on the
// desktop, and may do so after it first showed the box where it asked to be.
// Asked to move the box, a manager moves its frame to that place.
static bool box_in_view(Display* d, Window box, const View& view, View* inner)
{
    View at;
    if (!place_of(d, box, inner) || !outline_of(d, box, *inner, &at))
        return false;
    if (span_in(at.x, at.w, view.x, view.w) && span_in(at.y, at.h, view.y, view.h))
        return true;
    XMoveWindow(d, box, centred(at.w, view.x, view.w), centred(at.h, view.y, view.h));
    XSync(d, False);
    return false;
}

static bool box_running(pid_t pid)
{
    siginfo_t info;
    memset(&info, 0, sizeof(info));
    return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Other clients' windows, the box's among them, may go at any moment: they
// are watched on a connection of the game's own, whose errors only mean the
// window is gone, and not on the library's, where an error ends the game.
static Display* watch = NULL;

bool is_message_box_watch(Display* display)
{
    return display != NULL && display == watch;
}

// While the box runs. Each time it comes into sight the pointer goes to it:
// Return typed without a manager goes to the window under the pointer.
static void keep_box_in_view(pid_t pid, const View& view)
{
    char name[64];
    box_name(name, sizeof(name));
    watch = XOpenDisplay(XDisplayString(_xwin.display));
    if (watch == NULL)
        return;
    Window root = XDefaultRootWindow(watch), box = None;
    bool seen = false;
    while (box_running(pid))
    {
        if (box == None)
            box = find_named(watch, root, name, 4);
        View inner;
        bool in_view = box != None && box_in_view(watch, box, view, &inner);
        if (in_view && !seen)
        {
            XWarpPointer(watch, None, root, 0, 0, 0, 0, inner.x + inner.w / 2,
                         inner.y + inner.h / 2);
            XSync(watch, False);
        }
        seen = in_view;
        usleep(10000);
    }
    XCloseDisplay(watch);
    watch = NULL;
}

// The box as the library starts it; one kept in the view is placed at the
// pointer, and named so that it can be found, under the title it would have.
static void exec_box(const char* text, const char* name, bool kept_in_view)
{
    if (kept_in_view)
        execlp("xmessage", "xmessage", "-name", name, "-title", "xmessage", "-buttons", "OK:101",
               "-default", "OK", "-nearmouse", text, (char*)NULL);
    else
        execlp("xmessage", "xmessage", "-buttons", "OK:101", "-default", "OK", "-center", text,
               (char*)NULL);
}

// The leave signals are held back until the pid is noted, so that a signal
// right after the fork still finds the box to close.
static pid_t start_box(const char* text, bool kept_in_view)
{
    // Made before the fork: the child of a process with threads only execs.
    char name[64];
    box_name(name, sizeof(name));
    sigset_t leave, old;
    leave_signal_set(&leave);
    pthread_sigmask(SIG_BLOCK, &leave, &old);
    pid_t pid = fork();
    if (pid == 0)
    {
        pthread_sigmask(SIG_SETMASK, &old, NULL);
        exec_box(text, name, kept_in_view);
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
    View view;
    bool in_view = held && desktop_mode_noted() && read_view(&view);
    if (held)
    {
        let_go_of_input();
        hide_game_window();
        give_up_keyboard_focus();
    }
    // The monitor shows only the view, not the whole desktop a centred box
    // is placed on; there the box starts at the pointer, and is brought into
    // the view where a manager places it elsewhere.
    if (in_view)
        pointer_to(view.x + view.w / 2, view.y + view.h / 2);
    pid_t pid = start_box(ascii, in_view);
    if (pid > 0 && in_view)
        keep_box_in_view(pid, view);
    if (pid < 0 || !box_answered(pid))
        fputs(ascii, stdout);
    if (held)
    {
        show_game_window();
        take_input_back();
        take_keyboard_focus();
    }
}

void close_message_box()
{
    pid_t pid = message_box;
    if (pid > 0)
        kill(pid, SIGKILL);
}
