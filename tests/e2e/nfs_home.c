/* An NFSv4 home for the program it is preloaded into. listxattr, llistxattr
 * and flistxattr list system.nfs4_acl after a file's own names, as the NFSv4
 * client does on every file of a server with ACLs. When NFS_HOME_FULL is set,
 * the server's disk is full for the regular files whose path begins with it
 * (the settings file and the temporary files beside it): write and pwrite on
 * them may go over the bytes a file has, but a write that reaches past its end
 * writes only what fits and the next one fails with ENOSPC. The C library's
 * streams write through calls of their own, which this does not see. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

static const char NFS4_ACL[] = "system.nfs4_acl";

/* own: what the real call gave for a list of size bytes. */
static ssize_t with_nfs4_acl(ssize_t own, char* list, size_t size)
{
    if (own < 0 && errno != ENOTSUP)
        return own;
    if (own < 0)
        own = 0;
    if (size == 0)
        return own + (ssize_t)sizeof(NFS4_ACL);
    if ((size_t)own + sizeof(NFS4_ACL) > size)
    {
        errno = ERANGE;
        return -1;
    }
    memcpy(list + own, NFS4_ACL, sizeof(NFS4_ACL));
    return own + (ssize_t)sizeof(NFS4_ACL);
}

ssize_t listxattr(const char* path, char* list, size_t size)
{
    static ssize_t (*real)(const char*, char*, size_t);
    if (real == NULL)
        real = (ssize_t (*)(const char*, char*, size_t))dlsym(RTLD_NEXT, "listxattr");
    return with_nfs4_acl(real(path, list, size), list, size);
}

ssize_t llistxattr(const char* path, char* list, size_t size)
{
    static ssize_t (*real)(const char*, char*, size_t);
    if (real == NULL)
        real = (ssize_t (*)(const char*, char*, size_t))dlsym(RTLD_NEXT, "llistxattr");
    return with_nfs4_acl(real(path, list, size), list, size);
}

ssize_t flistxattr(int fd, char* list, size_t size)
{
    static ssize_t (*real)(int, char*, size_t);
    if (real == NULL)
        real = (ssize_t (*)(int, char*, size_t))dlsym(RTLD_NEXT, "flistxattr");
    return with_nfs4_acl(real(fd, list, size), list, size);
}

/* Whether fd is a regular file on the full disk; end receives its length. */
static int on_full_disk(int fd, off_t* end)
{
    const char* prefix = getenv("NFS_HOME_FULL");
    if (prefix == NULL || prefix[0] == '\0' || fd <= STDERR_FILENO)
        return 0;
    char link[64];
    char name[4096];
    snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, name, sizeof(name) - 1);
    if (n < 0)
        return 0;
    name[n] = '\0';
    struct stat st;
    if (strncmp(name, prefix, strlen(prefix)) != 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    *end = st.st_size;
    return 1;
}

/* How much of a write of size bytes at offset at (NULL: the file's own
 * offset) the full disk takes: 0 with errno ENOSPC when none of it fits.
 * errno is kept otherwise. */
static size_t room(int fd, size_t size, const off_t* at)
{
    int saved = errno;
    off_t end;
    if (size == 0 || !on_full_disk(fd, &end))
    {
        errno = saved;
        return size;
    }
    off_t from = at != NULL ? *at : lseek(fd, 0, SEEK_CUR);
    errno = saved;
    if (from < 0)
        return size;
    if (from >= end)
    {
        errno = ENOSPC;
        return 0;
    }
    return (size_t)(end - from) < size ? (size_t)(end - from) : size;
}

ssize_t write(int fd, const void* bytes, size_t size)
{
    static ssize_t (*real)(int, const void*, size_t);
    if (real == NULL)
        real = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    size_t fits = room(fd, size, NULL);
    if (size > 0 && fits == 0)
        return -1;
    return real(fd, bytes, fits);
}

ssize_t pwrite(int fd, const void* bytes, size_t size, off_t at)
{
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (real == NULL)
        real = (ssize_t (*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
    size_t fits = room(fd, size, &at);
    if (size > 0 && fits == 0)
        return -1;
    return real(fd, bytes, fits, at);
}

ssize_t pwrite64(int fd, const void* bytes, size_t size, off64_t at)
{
    static ssize_t (*real)(int, const void*, size_t, off64_t);
    if (real == NULL)
        real = (ssize_t (*)(int, const void*, size_t, off64_t))dlsym(RTLD_NEXT, "pwrite64");
    off_t from = (off_t)at;
    size_t fits = room(fd, size, &from);
    if (size > 0 && fits == 0)
        return -1;
    return real(fd, bytes, fits, at);
}
