// Stands for a host whose X server's IPC namespace already holds segments:
//   host_segments SIZE... -- PROGRAM ARG...
// makes segments 0, 1, ... of the sizes given, every byte 0xff, in the IPC
// namespace it runs in, then runs PROGRAM there. The segments outlive it: they
// go with the namespace, when its last process ends.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

static bool make_segment(int id, size_t size)
{
    FILE* next = fopen("/proc/sys/kernel/shm_next_id", "w");
    if (next == NULL || fprintf(next, "%d\n", id) < 0 || fclose(next) != 0)
    {
        perror("host_segments: shm_next_id");
        return false;
    }
    int made = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (made != id)
    {
        fprintf(stderr, "host_segments: segment %d of %zu bytes came as %d\n", id, size, made);
        return false;
    }
    void* bytes = shmat(made, NULL, 0);
    if (bytes == reinterpret_cast<void*>(-1))
    {
        perror("host_segments: shmat");
        return false;
    }
    memset(bytes, 0xff, size);
    shmdt(bytes);
    return true;
}

int main(int argc, char** argv)
{
    int i = 1;
    for (int id = 0; i < argc && strcmp(argv[i], "--") != 0; i++, id++)
        if (!make_segment(id, strtoul(argv[i], NULL, 10)))
            return 1;
    if (i + 1 >= argc)
    {
        fprintf(stderr, "usage: host_segments SIZE... -- PROGRAM ARG...\n");
        return 2;
    }
    execvp(argv[i + 1], argv + i + 1);
    perror("host_segments: exec");
    return 1;
}
