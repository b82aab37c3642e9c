/*
 * Records the X video mode and viewport in use on the first successful call, over a display
 * connection of its own opened to the same display, and switches back to them on request.
 * note_desktop_mode does its work only once, and give_desktop_mode_back acts only after a
 * successful note and only once, since it clears the flag before switching.
 */
#include "DesktopMode.h"

#include <signal.h>
#include <string.h>

#include <X11/extensions/xf86vmode.h>

#include "LibraryX.h"

static Display* connection = NULL;
static int mode_screen = 0;
static XF86VidModeModeInfo desktop_mode;
static int desktop_x = 0;
static int desktop_y = 0;
static volatile sig_atomic_t mode_noted = 0;

void note_desktop_mode()
{
    if (!on_x_display() || connection != NULL)
        return;
    Display* d = XOpenDisplay(XDisplayString(_xwin.display));
    if (d == NULL)
        return;
    int event_base, error_base, count = 0;
    XF86VidModeModeInfo** modes = NULL;
    int screen = _xwin.screen;
    // The mode in use comes first in the list.
    if (!XF86VidModeQueryExtension(d, &event_base, &error_base)
        || !XF86VidModeGetAllModeLines(d, screen, &count, &modes) || count < 1)
    {
        XCloseDisplay(d);
        return;
    }
    desktop_mode = *modes[0];
    // The copy keeps no pointer into the mode list freed just below.
    desktop_mode.privsize = 0;
    desktop_mode.c_private = NULL;
    XFree(modes);
    if (!XF86VidModeGetViewPort(d, screen, &desktop_x, &desktop_y))
        desktop_x = desktop_y = 0;
    connection = d;
    mode_screen = screen;
    mode_noted = 1;
}

void give_desktop_mode_back()
{
    if (!mode_noted)
        return;
    mode_noted = 0;
    XF86VidModeSwitchToMode(connection, mode_screen, &desktop_mode);
    XF86VidModeSetViewPort(connection, mode_screen, desktop_x, desktop_y);
    XSync(connection, False);
}

bool desktop_mode_noted()
{
    return mode_noted != 0;
}

// Lets other code tell this file's own connection from the library's.
bool is_desktop_mode_connection(Display* display)
{
    return display != NULL && display == connection;
}
