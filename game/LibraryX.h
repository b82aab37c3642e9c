#ifndef LIBRARYX_H
#define LIBRARYX_H

#include <X11/Xlib.h>

// The leading fields of the game library's own X state, as the library lays
// them out: its display connection, screen and game window. The library offers
// no call that gives them, and the message box needs them to let go of the
// keyboard and pointer the fullscreen driver holds.
struct LibraryXState
{
    Display* display;
    volatile int lock_count;
    int screen;
    Window window;
};

extern "C" LibraryXState _xwin;

// True while the game library runs on an X display.
bool on_x_display();

#endif
