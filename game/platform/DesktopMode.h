#ifndef DESKTOPMODE_H
#define DESKTOPMODE_H

#include <X11/Xlib.h>

// On an X server with the video mode extension the fullscreen driver switches
// the monitor to the game's mode, and only the library's shut-down switches it
// back. An ending that skips the shut-down (a signal that ends the game at
// once, the game's X connection lost) gives the desktop its mode back through
// a connection of the game's own, opened before the switch and used for
// nothing else, so that no other thread can be holding it then.
void note_desktop_mode();
// Once only; safe in a signal handler as long as nothing else uses the
// connection, which nothing does.
void give_desktop_mode_back();
// True once the desktop's mode is noted: the server can switch modes, and
// the fullscreen driver shows the game in a mode of its own.
bool desktop_mode_noted();
// True for the game's own connection: errors on it never end the game.
bool is_desktop_mode_connection(Display* display);

#endif
