// destroy_window WINDOW: another client destroys the game's windows, as a
// stray tool might: WINDOW (an X window id, decimal or 0x-hexadecimal) and
// every other top-level window of the client that made it, the fullscreen
// one the game draws in among them. Exits 0 once the server has done it.
#include <stdio.h>
#include <stdlib.h>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

static bool failed = false;

static int on_error(Display* display, XErrorEvent* error)
{
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof(text));
    fprintf(stderr, "destroy_window: %s\n", text);
    failed = true;
    return 0;
}

static Window parse_window(const char* text)
{
    char* end = NULL;
    Window window = strtoul(text, &end, 0);
    return end != text && *end == '\0' ? window : 0;
}

// Every client's ids share the mask the server gives each connection; the
// bits outside it tell the clients apart. Xlib keeps the mask to itself.
static XID client_id_mask()
{
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    XID mask = xcb_connection_has_error(connection) ? 0 : xcb_get_setup(connection)->resource_id_mask;
    xcb_disconnect(connection);
    return mask;
}

int main(int argc, char** argv)
{
    Window window = argc == 2 ? parse_window(argv[1]) : 0;
    if (window == 0)
    {
        fprintf(stderr, "usage: destroy_window WINDOW\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL)
    {
        fprintf(stderr, "destroy_window: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(on_error);
    XID mask = client_id_mask();
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    if (mask != 0 && XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count; i++)
            if (children[i] != window && (children[i] & ~mask) == (window & ~mask))
                XDestroyWindow(display, children[i]);
        XFree(children);
    }
    XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return failed ? 1 : 0;
}
