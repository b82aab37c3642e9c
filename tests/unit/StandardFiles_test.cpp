#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/StandardFiles.h"

namespace {

struct ClosedCase
{
    const char* what;
    bool closed[3];   // standard input, output, error closed at the start
    const char* seen; // what each of the three is afterwards
};

// Closed ones must end on /dev/null, readable and writable; open ones (pipe
// ends here, so never /dev/null) must be the very files they were.
const ClosedCase CLOSED_CASES[] = {
    // what        0      1      2       afterwards
    { "none",     { false, false, false }, "0 kept, 1 kept, 2 kept" },
    { "input",    { true,  false, false }, "0 null, 1 kept, 2 kept" },
    { "output",   { false, true,  false }, "0 kept, 1 null, 2 kept" },
    { "error",    { false, false, true  }, "0 kept, 1 kept, 2 null" },
    { "out+err",  { false, true,  true  }, "0 kept, 1 null, 2 null" },
    { "all",      { true,  true,  true  }, "0 null, 1 null, 2 null" },
};

std::string Describe(int fd, const struct stat& before)
{
    struct stat now, null_device;
    if (fcntl(fd, F_GETFD) == -1 || fstat(fd, &now) != 0)
        return "closed";
    if (now.st_dev == before.st_dev && now.st_ino == before.st_ino)
        return "kept";
    if (stat("/dev/null", &null_device) != 0 || !S_ISCHR(now.st_mode) ||
        now.st_rdev != null_device.st_rdev)
        return "other";
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDWR)
        return "null, not for reading and writing";
    return "null";
}

// The lowest number a new descriptor would get above the standard three.
int NextFree(int open_fd)
{
    int next = fcntl(open_fd, F_DUPFD, STDERR_FILENO + 1);
    close(next);
    return next;
}

// In a child whose standard descriptors are pipe ends, those of the case
// closed: what each is after the call, and whether a descriptor was left over.
std::string SeenInChild(const ClosedCase& c)
{
    int report[2];
    if (pipe(report) != 0)
        return "no pipe";
    pid_t pid = fork();
    if (pid == 0)
    {
        close(report[0]);
        int held[2];
        if (pipe(held) != 0)
            _exit(3);
        dup2(held[0], STDIN_FILENO);
        dup2(held[1], STDOUT_FILENO);
        dup2(held[1], STDERR_FILENO);
        struct stat before[3];
        for (int fd = 0; fd < 3; fd++)
        {
            fstat(fd, &before[fd]);
            if (c.closed[fd])
                close(fd);
        }
        int next = NextFree(report[1]);
        open_closed_standard_files();
        std::string seen;
        for (int fd = 0; fd < 3; fd++)
            seen += std::string(fd > 0 ? ", " : "") + std::to_string(fd) + " " + Describe(fd, before[fd]);
        if (NextFree(report[1]) != next)
            seen += "; a descriptor was left open";
        _exit(write(report[1], seen.data(), seen.size()) == (ssize_t)seen.size() ? 0 : 3);
    }
    close(report[1]);
    std::string seen;
    char buffer[256];
    for (ssize_t n; (n = read(report[0], buffer, sizeof(buffer))) > 0;)
        seen.append(buffer, n);
    close(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        seen += " (the child failed)";
    return seen;
}

} // namespace

TEST(StandardFilesTest, ClosedOnesAreOpenedOnDevNullAndOpenOnesKept)
{
    for (const ClosedCase& c : CLOSED_CASES)
        EXPECT_EQ(SeenInChild(c), c.seen) << "closed: " << c.what;
}
