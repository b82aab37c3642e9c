#ifndef STDH_H
#define STDH_H

#include <allegro.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <math.h>
#include <time.h>
#include <setjmp.h>

#include <atomic>

#endif
