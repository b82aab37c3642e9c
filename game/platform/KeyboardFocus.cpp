#include "KeyboardFocus.h"

#include <string.h>
#include <unistd.h>

#include <allegro.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "LibraryX.h"

static bool holds_screen()
{
    return holds_input() && _xwin.wm_window != None && _xwin.fs_window != None;
}

static Window root_window_property(Display* d, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = NULL;
    Window found = None;
    XLOCK();
    if (XGetWindowProperty(d, XDefaultRootWindow(d), XInternAtom(d, name, False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && type == XA_WINDOW && format == 32 && count == 1)
        found = reinterpret_cast<unsigned long*>(data)[0];
    XUNLOCK();
    if (data != NULL)
        XFree(data);
    return found;
}

// The root window names the manager's check window while one runs. Only the
// root window is asked: another client's window may be gone by the time it
// is read, and an error on the library's connection ends the game.
static bool window_manager_runs(Display* d)
{
    return root_window_property(d, "_NET_SUPPORTING_WM_CHECK") != None;
}

// The server's time now: a manager weighs an activation against the player's
// last input, and takes no time at all as a buggy client's. A property change
// is answered with its time; it is made to a window of a connection of the
// game's own, since the library's thread takes every event of its own.
static Time server_time()
{
    Display* d = XOpenDisplay(XDisplayString(_xwin.display));
    if (d == NULL)
        return CurrentTime;
    XSetWindowAttributes attributes;
    attributes.event_mask = PropertyChangeMask;
    Window w = XCreateWindow(d, XDefaultRootWindow(d), -1, -1, 1, 1, 0, 0, InputOnly,
                             CopyFromParent, CWEventMask, &attributes);
    XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeAppend, NULL, 0);
    XSync(d, False);
    XEvent e;
    Time now = CurrentTime;
    if (XCheckTypedWindowEvent(d, w, PropertyNotify, &e))
        now = e.xproperty.time;
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    return now;
}

static void ask_to_be_active(Display* d, Window w, Time now)
{
    XEvent e;
    memset(&e, 0, sizeof(e));
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1; // asked by the application itself
    e.xclient.data.l[1] = now;
    XSendEvent(d, XDefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &e);
}

static bool managed_window_active(Display* d)
{
    return root_window_property(d, "_NET_ACTIVE_WINDOW") == _xwin.wm_window;
}

void take_keyboard_focus()
{
    if (!holds_screen())
        return;
    Display* d = _xwin.display;
    if (!window_manager_runs(d))
        return;
    Time now = server_time();
    XLOCK();
    XMapWindow(d, _xwin.wm_window);
    ask_to_be_active(d, _xwin.wm_window, now);
    XSync(d, False);
    XUNLOCK();
    // A manager raises the window it activates, over the game's if it can.
    for (int tries = 0; tries < 50 && !managed_window_active(d); tries++)
        usleep(10000);
    XLOCK();
    XRaiseWindow(d, _xwin.fs_window);
    XSync(d, False);
    XUNLOCK();
}

void give_up_keyboard_focus()
{
    if (!holds_screen() || !window_manager_runs(_xwin.display))
        return;
    XLOCK();
    XWithdrawWindow(_xwin.display, _xwin.wm_window, _xwin.screen);
    XSync(_xwin.display, False);
    XUNLOCK();
}
