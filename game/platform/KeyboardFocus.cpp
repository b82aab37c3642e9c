#include "KeyboardFocus.h"

#include <pthread.h>
#include <signal.h>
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

// The library's event thread talks to its connection too; the game's own
// connections need no lock, and outlive the library's at the end.
static void lock(Display* d)
{
    if (d == _xwin.display)
        XLOCK();
}

static void unlock(Display* d)
{
    if (d == _xwin.display)
        XUNLOCK();
}

static Window root_window_property(Display* d, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = NULL;
    Window found = None;
    lock(d);
    if (XGetWindowProperty(d, XDefaultRootWindow(d), XInternAtom(d, name, False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && type == XA_WINDOW && format == 32 && count == 1)
        found = reinterpret_cast<unsigned long*>(data)[0];
    unlock(d);
    if (data != NULL)
        XFree(data);
    return found;
}

// The root window names the manager's check window while one runs, a child
// of the root window; a manager that was killed leaves the name behind. Only
// the root window is asked: another client's window may be gone by the time
// it is read, and an error on the library's connection ends the game.
static Window running_manager(Display* d)
{
    Window check = root_window_property(d, "_NET_SUPPORTING_WM_CHECK");
    Window root, parent;
    Window* children = NULL;
    unsigned int count = 0;
    bool found = false;
    lock(d);
    if (check != None && XQueryTree(d, XDefaultRootWindow(d), &root, &parent, &children, &count))
        for (unsigned int i = 0; i < count && !found; i++)
            found = children[i] == check;
    unlock(d);
    if (children != NULL)
        XFree(children);
    return found ? check : None;
}

// The server's time now: a manager weighs an activation against the player's
// last input, and takes no time at all as a buggy client's. A property change
// is answered with its time; it is made to a window of a connection of the
// game's own, since the library's thread takes every event of its own.
static Time server_time(Display* server)
{
    Display* d = XOpenDisplay(XDisplayString(server));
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

// The manager's window shown and asked to be active, the game's raised over
// it: a manager raises the window it activates, over the game's if it can.
static void show_managed_window(Display* d)
{
    Time now = server_time(d);
    lock(d);
    XMapWindow(d, _xwin.wm_window);
    ask_to_be_active(d, _xwin.wm_window, now);
    XSync(d, False);
    unlock(d);
    for (int tries = 0; tries < 50 && !managed_window_active(d); tries++)
        usleep(10000);
    lock(d);
    XRaiseWindow(d, _xwin.fs_window);
    XSync(d, False);
    unlock(d);
}

// Between take_keyboard_focus and give_up_keyboard_focus the game's window is
// on the screen, and focus_manager names the manager that was asked (None
// where none runs). Both are shared with the watch below.
static pthread_mutex_t focus_lock = PTHREAD_MUTEX_INITIALIZER;
static bool game_shown = false;
static Window focus_manager = None;

// A manager that ends hands the windows it managed back to the server, which
// maps them on top of every other: the manager's window over the game's. One
// that starts later knows nothing of the game. Both are followed on a
// connection of the game's own, whose errors only mean a window is gone.
static Display* watch = NULL;

bool is_keyboard_focus_watch(Display* display)
{
    return display != NULL && display == watch;
}

static void watch_manager_window(Window manager)
{
    if (manager == None)
        return;
    XSelectInput(watch, manager, StructureNotifyMask);
    XSync(watch, False);
}

static bool window_viewable(Display* d, Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

static void keep_managed_window_off()
{
    if (window_viewable(watch, _xwin.wm_window))
        XUnmapWindow(watch, _xwin.wm_window);
    XRaiseWindow(watch, _xwin.fs_window);
    XSync(watch, False);
}

static void follow_manager()
{
    if (!game_shown)
        return;
    Window manager = running_manager(watch);
    if (manager == None)
        keep_managed_window_off();
    else if (manager != focus_manager) {
        watch_manager_window(manager);
        show_managed_window(watch);
    }
    focus_manager = manager;
}

static bool tells_of_manager(const XEvent& e, Atom check)
{
    switch (e.type) {
    case MapNotify:
    case ReparentNotify:
    case DestroyNotify:
        return true;
    case PropertyNotify:
        return e.xproperty.atom == check;
    default:
        return false;
    }
}

static void* watch_managers(void*)
{
    Atom check = XInternAtom(watch, "_NET_SUPPORTING_WM_CHECK", False);
    for (;;) {
        XEvent e;
        XNextEvent(watch, &e);
        if (!tells_of_manager(e, check))
            continue;
        pthread_mutex_lock(&focus_lock);
        follow_manager();
        pthread_mutex_unlock(&focus_lock);
    }
    return NULL;
}

// The leave signals go to the main thread, as from the library's threads.
static void start_watch(Window manager)
{
    if (watch != NULL)
        return;
    watch = XOpenDisplay(XDisplayString(_xwin.display));
    if (watch == NULL)
        return;
    XSelectInput(watch, XDefaultRootWindow(watch), PropertyChangeMask);
    XSelectInput(watch, _xwin.wm_window, StructureNotifyMask);
    watch_manager_window(manager);
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    pthread_t thread;
    if (pthread_create(&thread, NULL, watch_managers, NULL) == 0)
        pthread_detach(thread);
    pthread_sigmask(SIG_SETMASK, &old, NULL);
}

void take_keyboard_focus()
{
    if (!holds_screen())
        return;
    pthread_mutex_lock(&focus_lock);
    game_shown = true;
    focus_manager = running_manager(_xwin.display);
    if (focus_manager != None) {
        show_managed_window(_xwin.display);
        start_watch(focus_manager);
    }
    pthread_mutex_unlock(&focus_lock);
}

void give_up_keyboard_focus()
{
    if (!holds_screen())
        return;
    pthread_mutex_lock(&focus_lock);
    game_shown = false;
    if (focus_manager != None) {
        XLOCK();
        XWithdrawWindow(_xwin.display, _xwin.wm_window, _xwin.screen);
        XSync(_xwin.display, False);
        XUNLOCK();
    }
    pthread_mutex_unlock(&focus_lock);
}
