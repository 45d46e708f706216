// Loaded with LD_PRELOAD into a test's child process, over the calls that
// make a write last on the disk:
// - fdatasync fails with the error number that TRELLUN_FDATASYNC_ERRNO names,
//   and is the system's own call while that is not set;
// - while TRELLUN_DISK_CALLS names a file, every fdatasync, fsync and rename
//   is appended to it as one line, its name and the paths it was made on
//   separated by tabs ("fsync\t/folder", "rename\t/from\t/to").

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The path an open file descriptor stands for.
std::string PathOf(int fd)
{
    char buffer[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, std::size_t(n)) : std::string("?");
}

void Record(const std::string &line)
{
    const char *file = std::getenv("TRELLUN_DISK_CALLS");
    if (!file)
        return;
    const int errorBefore = errno;
    const int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string text = line + "\n";
        (void)!::write(fd, text.data(), text.size());
        ::close(fd);
    }
    errno = errorBefore;
}
} // namespace

extern "C" int fdatasync(int fd)
{
    Record("fdatasync\t" + PathOf(fd));
    if (const char *error = std::getenv("TRELLUN_FDATASYNC_ERRNO")) {
        errno = std::atoi(error);
        return -1;
    }
    return int(::syscall(SYS_fdatasync, fd));
}

extern "C" int fsync(int fd)
{
    Record("fsync\t" + PathOf(fd));
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int rename(const char *from, const char *to)
{
    using Rename = int (*)(const char *, const char *);
    static const auto system = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    const int rc = system(from, to);
    if (rc == 0)
        Record(std::string("rename\t") + from + "\t" + to);
    return rc;
}
