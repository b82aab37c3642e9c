// Tells whether another client holds the keyboard and the pointer, as the
// game's fullscreen driver does, without ever taking them itself.
//
//   grab_probe            one look: prints "keyboard grabbed|free pointer
//                         grabbed|free"; status 0 both grabbed, 1 both free,
//                         2 one of them, 3 no display
//   grab_probe TENTHS     looks every 10 ms until both are grabbed (status 0)
//                         or TENTHS tenths of a second have passed (status 1)
//
// A grab asked for with a time later than the server's answers AlreadyGrabbed
// while another client holds the device and GrabInvalidTime otherwise, and in
// neither case grabs: the game's own grab can never meet this one.

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

static const Time AHEAD_MS = 1000000;

// The server's time, from the event of a property change on a window of our own.
static Time server_time(Display* d)
{
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, w, PropertyChangeMask);
    Atom atom = XInternAtom(d, "GRAB_PROBE", False);
    XChangeProperty(d, w, atom, XA_STRING, 8, PropModeAppend, NULL, 0);
    XEvent ev;
    XWindowEvent(d, w, PropertyChangeMask, &ev);
    XDestroyWindow(d, w);
    return ev.xproperty.time;
}

static bool held(int status, bool keyboard, Display* d)
{
    if (status == GrabSuccess)
    {
        // Not meant to happen: let go at once.
        if (keyboard)
            XUngrabKeyboard(d, CurrentTime);
        else
            XUngrabPointer(d, CurrentTime);
        XSync(d, False);
        fprintf(stderr, "grab_probe: the server granted a grab in the future\n");
        exit(3);
    }
    return status == AlreadyGrabbed;
}

// Bit 1: the keyboard is grabbed, bit 2: the pointer is.
static int look(Display* d)
{
    Window root = DefaultRootWindow(d);
    Time later = server_time(d) + AHEAD_MS;
    int k = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, later);
    int p = XGrabPointer(d, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, later);
    return (held(k, true, d) ? 1 : 0) | (held(p, false, d) ? 2 : 0);
}

int main(int argc, char** argv)
{
    Display* d = XOpenDisplay(NULL);
    if (d == NULL)
    {
        fprintf(stderr, "grab_probe: cannot open the display\n");
        return 3;
    }
    if (argc > 1)
    {
        long tenths = atol(argv[1]);
        struct timespec pause = { 0, 10 * 1000 * 1000 };
        for (long i = 0; i <= tenths * 10; i++)
        {
            if (look(d) == 3)
                return 0;
            nanosleep(&pause, NULL);
        }
        return 1;
    }
    int grabs = look(d);
    printf("keyboard %s pointer %s\n", grabs & 1 ? "grabbed" : "free", grabs & 2 ? "grabbed" : "free");
    return grabs == 3 ? 0 : grabs == 0 ? 1 : 2;
}
