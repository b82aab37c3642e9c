#include "DesktopMode.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <X11/Xproto.h>
#include <X11/extensions/xf86vmode.h>
#include <X11/extensions/xf86vmproto.h>

#include "LibraryX.h"

// The requests that give the desktop its mode and viewport back, and one
// that has a reply, so that the ending knows the server has done the others.
// They are laid out when the mode is noted and sent with send(2) on the
// game's own connection: a signal handler may interrupt a thread that holds
// malloc's lock or Xlib's, and must take neither.
struct RestoreRequests
{
    xXF86VidModeSwitchToModeReq mode;
    xXF86VidModeSetViewPortReq viewport;
    xReq round_trip;
};

static Display* connection = NULL;
static int connection_fd = -1;
static RestoreRequests requests;
static volatile sig_atomic_t mode_noted = 0;

static void lay_out_mode_request(int major_opcode, int screen, const XF86VidModeModeInfo& m)
{
    xXF86VidModeSwitchToModeReq& r = requests.mode;
    r.reqType = major_opcode;
    r.xf86vidmodeReqType = X_XF86VidModeSwitchToMode;
    r.length = sz_xXF86VidModeSwitchToModeReq / 4;
    r.screen = screen;
    r.dotclock = m.dotclock;
    r.hdisplay = m.hdisplay;
    r.hsyncstart = m.hsyncstart;
    r.hsyncend = m.hsyncend;
    r.htotal = m.htotal;
    r.hskew = m.hskew;
    r.vdisplay = m.vdisplay;
    r.vsyncstart = m.vsyncstart;
    r.vsyncend = m.vsyncend;
    r.vtotal = m.vtotal;
    r.flags = m.flags;
    r.privsize = 0;
}

static void lay_out_viewport_request(int major_opcode, int screen, int x, int y)
{
    xXF86VidModeSetViewPortReq& r = requests.viewport;
    r.reqType = major_opcode;
    r.xf86vidmodeReqType = X_XF86VidModeSetViewPort;
    r.length = sz_xXF86VidModeSetViewPortReq / 4;
    r.screen = screen;
    r.x = x;
    r.y = y;
}

// The mode in use, its viewport and the extension's opcode, as the server
// tells them now. The request is laid out as version 2 of the protocol has
// it (XFree86 4 and every Xorg); an older server is left as one without it.
static bool read_desktop_mode(Display* d, int screen)
{
    int opcode, event_base, error_base, major = 0, minor = 0, count = 0, x = 0, y = 0;
    XF86VidModeModeInfo** modes = NULL;
    if (!XQueryExtension(d, XF86VIDMODENAME, &opcode, &event_base, &error_base)
        || !XF86VidModeQueryVersion(d, &major, &minor) || major < 2
        || !XF86VidModeGetAllModeLines(d, screen, &count, &modes))
        return false;
    // The mode in use comes first in the list.
    bool found = count >= 1;
    if (found)
        lay_out_mode_request(opcode, screen, *modes[0]);
    XFree(modes);
    if (!XF86VidModeGetViewPort(d, screen, &x, &y))
        x = y = 0;
    lay_out_viewport_request(opcode, screen, x, y);
    requests.round_trip.reqType = X_GetInputFocus;
    requests.round_trip.length = sz_xReq / 4;
    return found;
}

void note_desktop_mode()
{
    if (!on_x_display() || connection != NULL)
        return;
    Display* d = XOpenDisplay(XDisplayString(_xwin.display));
    if (d == NULL)
        return;
    if (!read_desktop_mode(d, _xwin.screen))
    {
        XCloseDisplay(d);
        return;
    }
    // Nothing is left in Xlib's buffer, so the bytes sent later begin a
    // request of their own.
    XSync(d, False);
    connection = d;
    connection_fd = ConnectionNumber(d);
    mode_noted = 1;
}

static bool send_all(const char* bytes, size_t size)
{
    while (size > 0)
    {
        // A server that has gone answers EPIPE, not a SIGPIPE that would end
        // the game by the wrong cause.
        ssize_t n = send(connection_fd, bytes, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= n;
    }
    return true;
}

// Waits at most a second for the reply to the round trip: every message from
// the server is 32 bytes, and the reply is the one that begins with X_Reply.
static void wait_for_round_trip()
{
    const int LIMIT_MS = 1000;
    unsigned char message[32];
    size_t have = 0;
    for (int waited = 0; waited < LIMIT_MS; waited += 10)
    {
        struct pollfd p = { connection_fd, POLLIN, 0 };
        int ready = poll(&p, 1, 10);
        if (ready < 0 && errno != EINTR)
            return;
        if (ready <= 0)
            continue;
        ssize_t n = read(connection_fd, message + have, sizeof(message) - have);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            return;
        if (n > 0)
            have += n;
        if (have < sizeof(message))
            continue;
        if (message[0] == X_Reply)
            return;
        have = 0;
    }
}

void give_desktop_mode_back()
{
    if (!mode_noted)
        return;
    mode_noted = 0;
    int saved = errno;
    if (send_all(reinterpret_cast<const char*>(&requests.mode), sz_xXF86VidModeSwitchToModeReq)
        && send_all(reinterpret_cast<const char*>(&requests.viewport), sz_xXF86VidModeSetViewPortReq)
        && send_all(reinterpret_cast<const char*>(&requests.round_trip), sz_xReq))
        wait_for_round_trip();
    errno = saved;
}

bool desktop_mode_noted()
{
    return mode_noted != 0;
}

bool is_desktop_mode_connection(Display* display)
{
    return display != NULL && display == connection;
}
