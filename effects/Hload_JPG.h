#ifndef HLOAD_JPG_H
#define HLOAD_JPG_H

#include "stdh.h"

struct jpeg_common_struct;

BITMAP* load_jpg(const char* name, RGB* pal);
BITMAP* load_24BPP_jpg(const char* name, int* width, int* height);
void my_error_exit(jpeg_common_struct* cinfo);

// Shows the reader's messages (a file it cannot open, the decoder's own
// complaint); NULL shows them in the library's message box. A program that
// must stay in charge of its message boxes puts its own here.
extern void (*hjpg_message)(const char* text);

#endif
