// destroy_window WINDOW: another client destroys a window of the game's, as a
// window manager or a stray tool might; WINDOW is an X window id, decimal or
// 0x-hexadecimal. Exits 0 once the server has done it.
#include <stdio.h>
#include <stdlib.h>

#include <X11/Xlib.h>

static bool failed = false;

static int on_error(Display* display, XErrorEvent* error)
{
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof(text));
    fprintf(stderr, "destroy_window: %s\n", text);
    failed = true;
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: destroy_window WINDOW\n");
        return 2;
    }
    char* end = NULL;
    Window window = strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || window == 0)
    {
        fprintf(stderr, "destroy_window: no window id: %s\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL)
    {
        fprintf(stderr, "destroy_window: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(on_error);
    XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return failed ? 1 : 0;
}
