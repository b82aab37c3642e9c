#ifndef LEAVE_H
#define LEAVE_H

// Ctrl+C, termination and hang-up end the game from the main thread.
// note_inherited_signals runs before the library starts, install_leave_signals
// after it has put its own handlers in place; leave_if_signalled ends the
// process by the signal that came, if one did, and is called wherever the
// main thread waits (the frame wait among them).
void note_inherited_signals();
void install_leave_signals();
void leave_if_signalled();
// True once a signal has come that the game is to end by.
bool leave_pending();

// The X server going away (a logout) ends the game at once from whichever
// thread meets it: by the leave signal that came, if one did, else with
// status 1. The handler can be installed before the library opens the
// display, which keeps a handler already set.
void install_display_lost_handler();
[[noreturn]] void leave_display_lost();

#endif
