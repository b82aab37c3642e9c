#include "PointerInside.h"

#include <allegro.h>
#include <X11/Xlib.h>

#include "LibraryX.h"

static bool on_edge(int x, int y)
{
    return x <= 0 || y <= 0 || x >= _xwin.window_width - 1 || y >= _xwin.window_height - 1;
}

// True when the pointer was on the edge and is now in the middle.
static bool warp_from_edge()
{
    Display* d = _xwin.display;
    Window root, child;
    int root_x, root_y, x, y;
    unsigned int buttons;
    bool moved = false;
    XLOCK();
    if (XQueryPointer(d, _xwin.window, &root, &child, &root_x, &root_y, &x, &y, &buttons)
        && on_edge(x, y)) {
        XWarpPointer(d, None, _xwin.window, 0, 0, 0, 0, _xwin.window_width / 2,
                     _xwin.window_height / 2);
        XSync(d, False);
        moved = true;
    }
    XUNLOCK();
    return moved;
}

void keep_pointer_inside()
{
    if (!holds_input() || !warp_from_edge())
        return;
    // The warp's motion is no motion of the mouse.
    _xwin_handle_input();
    position_mouse(320, 240);
}
