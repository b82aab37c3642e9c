#ifndef MESSAGEBOX_H
#define MESSAGEBOX_H

// Shows the text in an xmessage box on the X display and waits until the
// player closes it; the text goes to standard output when no box can be shown
// or it is closed without its button, as the game library's box does. While
// it waits, the keyboard and pointer the fullscreen driver holds are let go,
// so that the box can be answered; while the game's own video mode is set,
// the box lies in the picture the monitor shows.
void run_message_box(const char* text);
// Ends a box on screen, from a signal handler or any thread: no box outlives
// the game, whatever the box inherited (an ignored SIGTERM among others).
void close_message_box();

#endif
