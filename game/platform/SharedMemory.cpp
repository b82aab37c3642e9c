#include "SharedMemory.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

#include <X11/extensions/XShm.h>

#include "LibraryX.h"

static Display* trial = NULL;
static volatile bool trial_refused = false;

static const int TRIAL_SIDE = 16;

// Bytes no segment of another program holds by chance.
static void fill_with_own_bytes(char* bytes, size_t size)
{
    unsigned int state = getpid() * 2654435761u ^ time(NULL);
    for (size_t i = 0; i < size; i++)
    {
        state = state * 1103515245u + 12345u;
        bytes[i] = state >> 16;
    }
}

static bool same_pixels(XImage* sent, XImage* back)
{
    unsigned long depth_bits = sent->depth >= 32 ? ~0ul : (1ul << sent->depth) - 1;
    for (int y = 0; y < TRIAL_SIDE; y++)
        for (int x = 0; x < TRIAL_SIDE; x++)
            if ((XGetPixel(sent, x, y) ^ XGetPixel(back, x, y)) & depth_bits)
                return false;
    return true;
}

// The server draws from the segment it attached under the image's id: where
// that is a segment of its own IPC namespace, not the game's, it gives back
// other pixels.
static bool server_draws_image(Display* d, XImage* image)
{
    Pixmap pixmap = XCreatePixmap(d, DefaultRootWindow(d), TRIAL_SIDE, TRIAL_SIDE, image->depth);
    GC gc = XCreateGC(d, pixmap, 0, NULL);
    XShmPutImage(d, pixmap, gc, image, 0, 0, 0, 0, TRIAL_SIDE, TRIAL_SIDE, False);
    XSync(d, False);
    XImage* back = XGetImage(d, pixmap, 0, 0, TRIAL_SIDE, TRIAL_SIDE, AllPlanes, ZPixmap);
    bool same = back != NULL && !trial_refused && same_pixels(image, back);
    if (back != NULL)
        XDestroyImage(back);
    XFreeGC(d, gc);
    XFreePixmap(d, pixmap);
    return same;
}

static bool server_sees_segment(Display* d, XImage* image, XShmSegmentInfo* info)
{
    fill_with_own_bytes(info->shmaddr, image->bytes_per_line * image->height);
    info->readOnly = True;
    trial_refused = false;
    if (!XShmAttach(d, info) || !XSync(d, False) || trial_refused)
        return false;
    bool sees = server_draws_image(d, image);
    XShmDetach(d, info);
    XSync(d, False);
    return sees;
}

// A segment of the game's own, gone with its last detach whatever happens.
static bool make_segment(XShmSegmentInfo* info, size_t size)
{
    info->shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (info->shmid < 0)
        return false;
    info->shmaddr = static_cast<char*>(shmat(info->shmid, NULL, 0));
    shmctl(info->shmid, IPC_RMID, NULL);
    return info->shmaddr != reinterpret_cast<char*>(-1);
}

static bool shared_memory_works(Display* d)
{
    if (!XShmQueryExtension(d))
        return true;
    XShmSegmentInfo info;
    memset(&info, 0, sizeof(info));
    int screen = DefaultScreen(d);
    XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap,
                                    NULL, &info, TRIAL_SIDE, TRIAL_SIDE);
    if (image == NULL)
        return false;
    // A segment that cannot be made here keeps the library from shared memory
    // by itself.
    bool works = true;
    if (make_segment(&info, image->bytes_per_line * image->height))
    {
        image->data = info.shmaddr;
        works = server_sees_segment(d, image, &info);
        shmdt(info.shmaddr);
        image->data = NULL;
    }
    XDestroyImage(image);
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
    bool works = shared_memory_works(trial);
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
