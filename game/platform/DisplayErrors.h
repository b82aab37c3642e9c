#ifndef DISPLAYERRORS_H
#define DISPLAYERRORS_H

#include <stddef.h>

#include <X11/Xlib.h>

// The server's extensions, so that an error can name the request it came
// from; once the library has opened the display.
void note_display_extensions();
// The error as lines that end in a newline, in the words of Xlib's own report.
void describe_display_error(Display* display, const XErrorEvent* error, char* line, size_t size);

#endif
