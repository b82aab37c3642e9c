#ifndef ENTRY_H
#define ENTRY_H

#include <atomic>
#include <allegro.h>

#include "IniFile.h"
#include "platform/Leave.h"

extern std::atomic<int> tmr;
extern int DF_X;
extern int DF_Y;
extern BITMAP* b_loading;
extern char errch[50];

void timer_procedure();
// Sleeps until timer_procedure has counted tmr down to 0; returns at once when
// it is 0 already.
void wait_frame();
// Wakes wait_frame early; safe in a signal handler.
void wake_frame_wait();
void draw_loading();

// Stores at most 49 characters of name into errch.
void set_errch(const char* name);

#endif
