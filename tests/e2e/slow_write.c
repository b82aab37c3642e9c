/* A slow disk for the program it is preloaded into: each fsync, and each
 * pwrite to a regular file other than standard input, output and error (the
 * game writes its settings so; the sound output's plain writes are left
 * alone), first sleeps SLOW_WRITE_SECONDS (a decimal number) and then does the
 * real call. When SLOW_WRITE_MARK names a file, the call's name is added to
 * it as a line as the sleep begins, so that a test knows a write is under
 * way. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static void mark(const char* call)
{
    const char* path = getenv("SLOW_WRITE_MARK");
    if (path == NULL || path[0] == '\0')
        return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0)
        return;
    char line[32];
    int length = snprintf(line, sizeof(line), "%s\n", call);
    ssize_t written = write(fd, line, (size_t)length);
    (void)written;
    close(fd);
}

static void slow_down(const char* call)
{
    const char* text = getenv("SLOW_WRITE_SECONDS");
    double seconds = text != NULL ? atof(text) : 0.0;
    if (seconds <= 0.0)
        return;
    mark(call);
    struct timespec left;
    left.tv_sec = (time_t)seconds;
    left.tv_nsec = (long)((seconds - (double)left.tv_sec) * 1e9);
    while (nanosleep(&left, &left) != 0)
    {
    }
}

int fsync(int fd)
{
    static int (*real_fsync)(int);
    if (real_fsync == NULL)
        real_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    slow_down("fsync");
    return real_fsync(fd);
}

static int on_regular_file(int fd)
{
    struct stat st;
    return fd > STDERR_FILENO && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

ssize_t pwrite(int fd, const void* bytes, size_t size, off_t at)
{
    static ssize_t (*real_pwrite)(int, const void*, size_t, off_t);
    if (real_pwrite == NULL)
        real_pwrite = (ssize_t (*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
    if (on_regular_file(fd))
        slow_down("pwrite");
    return real_pwrite(fd, bytes, size, at);
}

ssize_t pwrite64(int fd, const void* bytes, size_t size, off64_t at)
{
    static ssize_t (*real_pwrite64)(int, const void*, size_t, off64_t);
    if (real_pwrite64 == NULL)
        real_pwrite64 = (ssize_t (*)(int, const void*, size_t, off64_t))dlsym(RTLD_NEXT, "pwrite64");
    if (on_regular_file(fd))
        slow_down("pwrite");
    return real_pwrite64(fd, bytes, size, at);
}
