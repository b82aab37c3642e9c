#ifndef LEAVE_H
#define LEAVE_H

#include <signal.h>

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
// Ctrl+C, termination, hang-up and quit.
void leave_signal_set(sigset_t* set);
void leave_if_signalled();
// True once a signal has come that the game is to end by.
bool leave_pending();

// Outside the frame loops nothing on the main thread needs protecting, and a
// call there may wait for good (a message box, a FIFO as the settings file, a
// sound device that does not answer). There a signal ends the game at once and
// closes a message box on screen with it: so from install_leave_signals on,
// until main switches it off for the menus and the settings write. Switching
// it on ends the game by a signal that came meanwhile. Returns the previous
// setting.
bool leave_at_once(bool on);
// While the library switches the monitor to the game's mode, the desktop's
// mode sent back on another connection could reach the X server before that
// switch and lose to it. A signal then ends the game as soon as the switch is
// done, through the library's shut-down, which switches back on its own
// connection; a second signal meanwhile ends it at once.
void mode_switch_begins();
void mode_switch_ends();
// allegro_message that no signal waits behind: one that came before ends the
// game instead of the box, one that comes during it ends the game at once.
void show_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Under X the box is the game's own xmessage, which the player can answer
// while the game holds the keyboard and pointer; any ending closes it.
// show_message of a plain text, for the effects library's message hook.
void show_text_message(const char* text);
// The X server going away (a logout), the game's own connection killed, or an
// X protocol error (another client destroying the game's window) ends the
// game at once from whichever thread meets it: by the leave signal that came,
// if one did, else with status 1. A write to a server that has gone fails
// (EPIPE) and ends the game so too, never by SIGPIPE. The handlers can be
// installed before the library opens the display, which keeps handlers
// already set.
void install_display_lost_handler();
[[noreturn]] void leave_display_lost();
// Around the settings write at EXIT: the X server going away meanwhile lets
// the write finish before the game ends.
void settings_write_begins();
void settings_write_ends();

#endif
