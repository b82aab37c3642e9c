#ifndef LIBRARYX_H
#define LIBRARYX_H

// The game library's own X state (_xwin): its display connection, screen and
// game window. The library offers no call that gives them, and the message
// box needs them to let go of the keyboard and pointer the fullscreen driver
// holds.
#include <allegro.h>
#include <xalleg.h>

// True while the game library runs on an X display.
bool on_x_display();
// True while its fullscreen driver holds the screen, the keyboard and the
// pointer.
bool holds_input();

#endif
