// Loaded with LD_PRELOAD into a test's child process: fdatasync fails with
// the error number that TRELLUN_FDATASYNC_ERRNO names, and is the system's
// own call while that is not set.

#include <cerrno>
#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int fdatasync(int fd)
{
    if (const char *error = std::getenv("TRELLUN_FDATASYNC_ERRNO")) {
        errno = std::atoi(error);
        return -1;
    }
    return int(::syscall(SYS_fdatasync, fd));
}
