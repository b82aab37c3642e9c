#ifndef KEYBOARDFOCUS_H
#define KEYBOARDFOCUS_H

#include <X11/Xlib.h>

// Where a window manager runs, it hands the keyboard to the windows it
// manages: a Wayland compositor gives an X program the keyboard that way
// alone, whatever grab the program holds inside the X server. The fullscreen
// driver's window lies outside every manager, and the window the library
// made for a manager stays unmapped; while the game holds the screen, that
// one is shown under the game's and asked to be the active window. From then
// on a manager that ends takes none of the game's windows over its picture,
// and one that starts is asked again.
void take_keyboard_focus();
// Takes it off the screen again, as a box does the game's window.
void give_up_keyboard_focus();
// True for the connection that follows the managers, whose errors only tell
// that a window went.
bool is_keyboard_focus_watch(Display* display);

#endif
