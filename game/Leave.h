#ifndef LEAVE_H
#define LEAVE_H

// Ctrl+C, termination, hang-up and quit end the game from the main thread.
// note_inherited_signals and block_leave_signals run before the library
// starts, install_leave_signals after it has put its own handlers in place;
// leave_if_signalled ends the process by the signal that came, if one did, and
// is called wherever the main thread waits (the frame wait among them).
void note_inherited_signals();
// Holds the signals back while the library starts, so that none reaches its
// handlers or breaks off its start; install_leave_signals lets them through.
void block_leave_signals();
void install_leave_signals();
void leave_if_signalled();
// True once a signal has come that the game is to end by.
bool leave_pending();

#endif
