#ifndef SHAREDMEMORY_H
#define SHAREDMEMORY_H

#include <X11/Xlib.h>

// The library draws through the X server's shared memory whenever the display
// is named as a local one. A server that cannot reach the game's segments
// (the game in a container with an IPC namespace of its own) refuses the
// attach and the game ends, or, where its own namespace holds a segment of
// the same id, attaches that one and shows its bytes. So a small picture is
// first sent through a segment of the game's own, on a connection of the
// game's own, and read back over the connection; unless the same pixels come
// back, the display is named "unix/:N", the same server through the same
// socket, for which the library sends its pictures over the connection.
// Before the screen is set.
void avoid_unshared_memory();
// True for the trial's connection, whose errors only tell the trial it failed.
bool is_shared_memory_trial(Display* display);

#endif
