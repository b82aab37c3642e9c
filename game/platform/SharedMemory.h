#ifndef SHAREDMEMORY_H
#define SHAREDMEMORY_H

#include <X11/Xlib.h>

// The library draws through the X server's shared memory whenever the display
// is named as a local one, and an attach the server refuses (the game in a
// container with an IPC namespace of its own) ends the game. The attach is
// tried first on a connection of the game's own; where it fails, the display
// is named "unix/:N", the same server through the same socket, for which the
// library sends its pictures over the connection. Before the screen is set.
void avoid_unshared_memory();
// True for the trial's connection, whose errors only tell the trial it failed.
bool is_shared_memory_trial(Display* display);

#endif
