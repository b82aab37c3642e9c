#ifndef MESSAGEBOX_H
#define MESSAGEBOX_H

#include <X11/Xlib.h>

// Shows the text in an xmessage box on the X display and waits until the
// player closes it; the text goes to standard output when no box can be shown
// or it is closed without its button, as the game library's box does. While
// it waits, the keyboard and pointer the fullscreen driver holds are let go
// and the game's window, which no window manager stacks, is taken off the
// screen, so that the box can be seen and answered; while the game's own
// video mode is set, the box is kept in the picture the monitor shows.
void run_message_box(const char* text);
// True for the connection that watches where the box is, whose errors only
// tell that a window went.
bool is_message_box_watch(Display* display);
// Ends a box on screen, from a signal handler or any thread: no box outlives
// the game, whatever the box inherited (an ignored SIGTERM among others).
void close_message_box();

#endif
