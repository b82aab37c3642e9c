#include "Entry.h"

#include <semaphore.h>
#include <stdio.h>

#include "HScreen.h"
#include "platform/Leave.h"

std::atomic<int> tmr(0);
int DF_X = 640;
int DF_Y = 480;
BITMAP* b_loading = NULL;
char errch[50] = "";

// Posted by the timer callback each time it brings tmr to 0, so that a frame
// sleeps through its wait instead of spinning on tmr. sem_post takes no lock
// and may be called from the library's timer thread (or from a signal
// handler, where the library runs its timer on one).
struct FrameEnd
{
    sem_t posted;
    FrameEnd() { sem_init(&posted, 0, 0); }
};

static FrameEnd frame_end;

void wake_frame_wait()
{
    sem_post(&frame_end.posted);
}

void timer_procedure()
{
    int value = tmr.load();
    // A store of 5 by the main thread between the load and the exchange makes
    // the exchange fail, so the decrement is recomputed from the new value.
    while (value > 0 && !tmr.compare_exchange_weak(value, value - 1))
    {
    }
    if (value == 1)
        sem_post(&frame_end.posted);
}

// A late frame finds tmr at 0 and returns without taking the post its end
// left behind; the next wait then takes that one and sleeps again, since
// only tmr at 0 ends a frame.
void wait_frame()
{
    while (tmr.load() > 0 && !leave_pending())
        sem_wait(&frame_end.posted);
    leave_if_signalled();
}

void draw_loading()
{
    leave_if_signalled();
    if (b_loading == NULL)
        return;
    BITMAP* visible = hscreen.GetVisible();
    if (visible == NULL)
        return;
    masked_blit(b_loading, visible, 0, 0, 640 - b_loading->w, 480 - b_loading->h,
                b_loading->w, b_loading->h);
}

void set_errch(const char* name)
{
    snprintf(errch, sizeof(errch), "%s", name);
}

