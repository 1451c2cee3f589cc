#include "base/regularfile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

int OpenRegularFile(int folder, const char *name, struct stat *info)
{
    // O_NONBLOCK changes nothing for a regular file's reads; it only keeps the open of a
    // pipe or a device from waiting.
    const int fd = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat own;
    struct stat *st = info ? info : &own;
    int code = 0;
    if (::fstat(fd, st) != 0)
        code = errno;
    else if (!S_ISREG(st->st_mode))
        code = S_ISDIR(st->st_mode) ? EISDIR : ENODEV;
    if (code == 0)
        return fd;
    ::close(fd);
    errno = code;
    return -1;
}
