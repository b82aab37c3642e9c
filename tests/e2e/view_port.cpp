// Prints what the monitor shows of the screen: the viewport's place and the
// size of the mode in use, as "X Y WIDTH HEIGHT". Status 1 without the video
// mode extension, 3 without a display.

#include <stdio.h>

#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>

int main()
{
    Display* d = XOpenDisplay(NULL);
    if (d == NULL)
    {
        fprintf(stderr, "view_port: cannot open the display\n");
        return 3;
    }
    int screen = DefaultScreen(d);
    int event_base, error_base, dot_clock, x, y;
    XF86VidModeModeLine mode;
    if (!XF86VidModeQueryExtension(d, &event_base, &error_base)
        || !XF86VidModeGetModeLine(d, screen, &dot_clock, &mode)
        || !XF86VidModeGetViewPort(d, screen, &x, &y))
    {
        fprintf(stderr, "view_port: no video mode extension\n");
        return 1;
    }
    if (mode.privsize != 0)
        XFree(mode.c_private);
    printf("%d %d %d %d\n", x, y, mode.hdisplay, mode.vdisplay);
    XCloseDisplay(d);
    return 0;
}
