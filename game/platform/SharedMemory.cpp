#include "SharedMemory.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/extensions/XShm.h>

#include "LibraryX.h"

static Display* trial = NULL;
static volatile bool trial_refused = false;

// A segment that cannot be made here keeps the library from shared memory by
// itself.
static bool attach_works(Display* d)
{
    if (!XShmQueryExtension(d))
        return true;
    XShmSegmentInfo info;
    memset(&info, 0, sizeof(info));
    info.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    if (info.shmid < 0)
        return true;
    info.shmaddr = static_cast<char*>(shmat(info.shmid, NULL, 0));
    // Gone with the last detach, whatever happens from here on.
    shmctl(info.shmid, IPC_RMID, NULL);
    if (info.shmaddr == reinterpret_cast<char*>(-1))
        return true;
    info.readOnly = True;
    trial_refused = false;
    bool works = XShmAttach(d, &info) && XSync(d, False) && !trial_refused;
    if (works)
    {
        XShmDetach(d, &info);
        XSync(d, False);
    }
    shmdt(info.shmaddr);
    return works;
}

// ":N" and "unix:N" are the names the library takes for a local display.
static const char* local_display_part(const char* name)
{
    if (name[0] == ':')
        return name;
    if (strncmp(name, "unix:", 5) == 0)
        return name + 4;
    return NULL;
}

void avoid_unshared_memory()
{
    if (!on_x_display())
        return;
    const char* name = XDisplayString(_xwin.display);
    const char* local = local_display_part(name);
    if (local == NULL)
        return;
    trial = XOpenDisplay(name);
    if (trial == NULL)
        return;
    bool works = attach_works(trial);
    XCloseDisplay(trial);
    trial = NULL;
    char renamed[256];
    if (!works && snprintf(renamed, sizeof(renamed), "unix/%s", local) < (int)sizeof(renamed))
        setenv("DISPLAY", renamed, 1);
}

bool is_shared_memory_trial(Display* display)
{
    if (display == NULL || display != trial)
        return false;
    trial_refused = true;
    return true;
}
