// Tells what lies over a window in the desktop's stacking order, as the
// monitor shows it.
//
//   box_cover WID   prints what shows of the window with its frame (the
//                   frame a window manager says it drew, else the window's
//                   top-level window), then the window itself, on the
//                   desktop: "X Y WIDTH HEIGHT X Y WIDTH HEIGHT"; status 0
//                   when no other viewable top-level window above its
//                   top-level window overlaps the first, else 1, naming the
//                   one on stderr
//   box_cover top   prints the topmost viewable top-level window on the
//                   desktop as "X Y WIDTH HEIGHT OVERRIDE" (OVERRIDE 1 for
//                   a window no window manager handles)
//
// Status 2 for a window not found or not viewable, 3 without a display.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

struct Rect
{
    int x, y, w, h;
};

static bool viewable_rect(Display* d, Window w, Rect* r, bool* override)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable)
        return false;
    r->x = a.x;
    r->y = a.y;
    r->w = a.width + 2 * a.border_width;
    r->h = a.height + 2 * a.border_width;
    *override = a.override_redirect;
    return true;
}

static bool overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

static Window top_level_of(Display* d, Window w)
{
    Window root, parent;
    Window* children = NULL;
    unsigned int count = 0;
    while (XQueryTree(d, w, &root, &parent, &children, &count))
    {
        if (children != NULL)
            XFree(children);
        if (parent == root)
            return w;
        w = parent;
    }
    return None;
}

// Left, right, top and bottom.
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

// Managers keep windows of their own off the desktop, which show nothing.
static int print_top(Display* d, Window* stack, unsigned int count)
{
    Rect desktop = { 0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)) };
    for (unsigned int i = count; i-- > 0;)
    {
        Rect r;
        bool override;
        if (viewable_rect(d, stack[i], &r, &override) && overlap(r, desktop))
        {
            printf("%d %d %d %d %d\n", r.x, r.y, r.w, r.h, override ? 1 : 0);
            return 0;
        }
    }
    return 2;
}

static int check_cover(Display* d, Window* stack, unsigned int count, Window box)
{
    Window frame = top_level_of(d, box);
    Rect at, inner;
    bool override;
    Window child;
    if (frame == None || !viewable_rect(d, frame, &at, &override)
        || !viewable_rect(d, box, &inner, &override)
        || !XTranslateCoordinates(d, box, DefaultRootWindow(d), 0, 0, &inner.x, &inner.y, &child))
    {
        fprintf(stderr, "box_cover: window 0x%lx is not on screen\n", box);
        return 2;
    }
    long extents[4];
    if (frame_extents(d, box, extents))
    {
        at.x = inner.x - extents[0];
        at.y = inner.y - extents[2];
        at.w = inner.w + extents[0] + extents[1];
        at.h = inner.h + extents[2] + extents[3];
    }
    printf("%d %d %d %d %d %d %d %d\n", at.x, at.y, at.w, at.h, inner.x, inner.y, inner.w, inner.h);
    unsigned int i = 0;
    while (i < count && stack[i] != frame)
        i++;
    // Children come bottom first: every one after the frame lies above it.
    for (i++; i < count; i++)
    {
        Rect r;
        if (viewable_rect(d, stack[i], &r, &override) && overlap(r, at))
        {
            fprintf(stderr, "box_cover: window 0x%lx (%dx%d at %d,%d%s) lies over it\n", stack[i],
                    r.w, r.h, r.x, r.y, override ? ", override-redirect" : "");
            return 1;
        }
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: box_cover WID|top\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (d == NULL)
    {
        fprintf(stderr, "box_cover: cannot open the display\n");
        return 3;
    }
    Window root, parent;
    Window* stack = NULL;
    unsigned int count = 0;
    XGrabServer(d);
    XQueryTree(d, DefaultRootWindow(d), &root, &parent, &stack, &count);
    int status = strcmp(argv[1], "top") == 0
                     ? print_top(d, stack, count)
                     : check_cover(d, stack, count, strtoul(argv[1], NULL, 0));
    XUngrabServer(d);
    if (stack != NULL)
        XFree(stack);
    XCloseDisplay(d);
    return status;
}
