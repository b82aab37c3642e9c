/*
 * Opens /dev/null on each of standard input, output and error that is closed, so no file opened
 * later can take those numbers.
 */
#include "StandardFiles.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

static bool is_closed(int fd)
{
    return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

void open_closed_standard_files()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++)
    {
        if (!is_closed(fd))
            continue;
        int opened = open("/dev/null", O_RDWR);
        // Where /dev/null cannot be opened, this number and any later closed one stay closed.
        if (opened < 0)
            return;
        if (opened != fd)
        {
            dup2(opened, fd);
            close(opened);
        }
    }
}
