#ifndef HLOAD_JPG_H
#define HLOAD_JPG_H

#include "stdh.h"

struct jpeg_common_struct;

BITMAP* load_jpg(const char* name, RGB* pal);
BITMAP* load_24BPP_jpg(const char* name, int* width, int* height);
void my_error_exit(jpeg_common_struct* cinfo);

#endif
