// An X display in front of the real one ($DISPLAY) that goes deaf on SIGUSR1:
// from then on it reads nothing its clients send, their connections closed
// for reading, while it still hands them what the server sends. The next
// request a client writes fails with EPIPE, and raises SIGPIPE in it, as a
// write to a server on its way out does; the client sees no end of its
// connection first.
//
//   deaf_display FD [setup]
//
// Takes the first free display number by its lock file, as an X server does,
// and writes the number to FD (as -displayfd); prints "deaf" once it has gone
// deaf. With "setup" each connection goes deaf as soon as the server has begun
// to answer its set-up: the client's first request after it fails. SIGTERM
// ends it, lock and socket gone.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

enum { MAX_PAIRS = 64, LISTENERS = 2 };

struct pair
{
    int client;
    int server;
    int deaf;
};

static struct pair pairs[MAX_PAIRS];
static int pair_count = 0;
static int listeners[LISTENERS] = { -1, -1 };
static volatile sig_atomic_t deaf = 0;
static int deaf_after_setup = 0;
static volatile sig_atomic_t ending = 0;
static char lock_path[64];
static char socket_path[64];

static void on_deaf(int sig)
{
    (void)sig;
    deaf = 1;
}

static void on_end(int sig)
{
    (void)sig;
    ending = 1;
}

static socklen_t unix_address(struct sockaddr_un* address, const char* path, int abstract)
{
    memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    snprintf(address->sun_path + abstract, sizeof(address->sun_path) - abstract, "%s", path);
    return offsetof(struct sockaddr_un, sun_path) + abstract + strlen(path) + !abstract;
}

static int listen_on(const char* path, int abstract)
{
    struct sockaddr_un address;
    socklen_t length = unix_address(&address, path, abstract);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && bind(fd, (struct sockaddr*)&address, length) == 0 && listen(fd, 16) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

static int connect_to(const char* path, int abstract)
{
    struct sockaddr_un address;
    socklen_t length = unix_address(&address, path, abstract);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, (struct sockaddr*)&address, length) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

static int lock_is_ours(void)
{
    int owner = 0;
    FILE* lock = fopen(lock_path, "r");
    if (lock != NULL && fscanf(lock, "%d", &owner) != 1)
        owner = 0;
    if (lock != NULL)
        fclose(lock);
    return owner == (int)getpid();
}

// Lock and socket go only while the lock still names this process.
static void give_display_back(void)
{
    for (int i = 0; i < LISTENERS; i++)
        if (listeners[i] >= 0)
            close(listeners[i]);
    if (!lock_is_ours())
        return;
    unlink(socket_path);
    unlink(lock_path);
}

// The lock file first, as an X server takes it: no server starting meanwhile
// takes the number then.
static int take_display(void)
{
    mkdir("/tmp/.X11-unix", 01777);
    for (int n = 0; n < 1000; n++)
    {
        snprintf(lock_path, sizeof(lock_path), "/tmp/.X%d-lock", n);
        int lock = open(lock_path, O_WRONLY | O_CREAT | O_EXCL, 0444);
        if (lock < 0)
            continue;
        dprintf(lock, "%10d\n", (int)getpid());
        close(lock);
        snprintf(socket_path, sizeof(socket_path), "/tmp/.X11-unix/X%d", n);
        // A server whose lock someone removed still holds its sockets.
        listeners[1] = listen_on(socket_path, 1);
        int live = connect_to(socket_path, 0);
        if (live < 0 && listeners[1] >= 0)
        {
            unlink(socket_path);
            listeners[0] = listen_on(socket_path, 0);
            if (listeners[0] >= 0)
                return n;
        }
        if (live >= 0)
            close(live);
        if (listeners[1] >= 0)
            close(listeners[1]);
        listeners[1] = -1;
        unlink(lock_path);
    }
    return -1;
}

// The abstract socket first, as Xlib tries it.
static int connect_to_server(void)
{
    const char* display = getenv("DISPLAY");
    if (display == NULL || display[0] != ':')
        return -1;
    char path[64];
    snprintf(path, sizeof(path), "/tmp/.X11-unix/X%d", atoi(display + 1));
    int fd = connect_to(path, 1);
    return fd >= 0 ? fd : connect_to(path, 0);
}

static void stop_reading(struct pair* pair)
{
    shutdown(pair->client, SHUT_RD);
    pair->deaf = 1;
}

static void accept_client(int listener)
{
    int client = accept4(listener, NULL, NULL, SOCK_CLOEXEC);
    if (client < 0)
        return;
    int server = pair_count < MAX_PAIRS ? connect_to_server() : -1;
    if (server < 0)
    {
        close(client);
        return;
    }
    struct pair* pair = &pairs[pair_count++];
    pair->client = client;
    pair->server = server;
    pair->deaf = 0;
    if (deaf)
        stop_reading(pair);
}

static void drop_pair(int i)
{
    close(pairs[i].client);
    close(pairs[i].server);
    pairs[i] = pairs[--pair_count];
}

// False when the connection has ended.
static int pass_on(int from, int to)
{
    char buffer[65536];
    ssize_t got = read(from, buffer, sizeof(buffer));
    if (got <= 0)
        return got < 0 && errno == EINTR;
    for (ssize_t sent = 0; sent < got;)
    {
        ssize_t n = write(to, buffer + sent, got - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        sent += n;
    }
    return 1;
}

static void go_deaf(void)
{
    for (int i = 0; i < pair_count; i++)
        stop_reading(&pairs[i]);
    printf("deaf\n");
    fflush(stdout);
}

static void serve(void)
{
    int was_deaf = 0;
    while (!ending)
    {
        if (deaf && !was_deaf)
            go_deaf();
        was_deaf = deaf;
        struct pollfd fds[LISTENERS + 2 * MAX_PAIRS];
        int count = 0;
        for (int i = 0; i < LISTENERS; i++)
            fds[count++] = (struct pollfd){ listeners[i], POLLIN, 0 };
        for (int i = 0; i < pair_count; i++)
        {
            fds[count++] = (struct pollfd){ pairs[i].server, POLLIN, 0 };
            fds[count++] = (struct pollfd){ pairs[i].deaf ? -1 : pairs[i].client, POLLIN, 0 };
        }
        if (poll(fds, count, 100) <= 0)
            continue;
        for (int i = 0; i < LISTENERS; i++)
            if (fds[i].revents & POLLIN)
                accept_client(listeners[i]);
        // Backwards, so that a dropped pair's place takes one already served.
        for (int i = (count - LISTENERS) / 2 - 1; i >= 0; i--)
        {
            struct pollfd* server = &fds[LISTENERS + 2 * i];
            struct pollfd* client = server + 1;
            int open = 1;
            if (server->revents & (POLLIN | POLLHUP | POLLERR))
            {
                open = pass_on(pairs[i].server, pairs[i].client);
                if (open && deaf_after_setup && !pairs[i].deaf)
                    stop_reading(&pairs[i]);
            }
            if (open && !pairs[i].deaf && (client->revents & (POLLIN | POLLHUP | POLLERR)))
                open = pass_on(pairs[i].client, pairs[i].server);
            if (!open)
                drop_pair(i);
        }
    }
}

int main(int argc, char** argv)
{
    deaf_after_setup = argc == 3 && strcmp(argv[2], "setup") == 0;
    if (argc != 2 && !deaf_after_setup)
    {
        fprintf(stderr, "usage: deaf_display FD [setup]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_deaf;
    sigaction(SIGUSR1, &action, NULL);
    action.sa_handler = on_end;
    sigaction(SIGTERM, &action, NULL);
    sigaction(SIGINT, &action, NULL);
    int probe = connect_to_server();
    if (probe < 0)
    {
        fprintf(stderr, "deaf_display: no X server on %s\n", getenv("DISPLAY"));
        return 1;
    }
    close(probe);
    int n = take_display();
    if (n < 0)
    {
        fprintf(stderr, "deaf_display: no free display number\n");
        return 1;
    }
    dprintf(atoi(argv[1]), "%d\n", n);
    close(atoi(argv[1]));
    serve();
    give_display_back();
    return 0;
}
