#ifndef POINTERINSIDE_H
#define POINTERINSIDE_H

// The library turns the X pointer's motions into the mouse's and sets the
// pointer back to the middle of the game's window after them. Where a Wayland
// compositor neither locks nor confines the pointer for an X program,
// Xwayland moves it by the mouse's motions itself, and places it where the
// compositor's pointer entered the game's picture, clamped to the window the
// fullscreen driver confines it to: at its edge a motion outwards moves it
// nowhere and the library sees none. Once a frame, a pointer on the window's
// edge is set back to the middle, and the library's mouse with it.
void keep_pointer_inside();

#endif
