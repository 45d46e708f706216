#pragma once
// Files' modes, owners and sizes as a test needs them: a folder made
// read-only for one scope, the test held to the modes even when it runs as
// root, a file given to another account, and a limit on the size of the
// files it writes.

#include <QFile>
#include <QString>

#include <csignal>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// The mode of a file or folder; -1 when it cannot be read.
inline int fileMode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Gives a file or folder (a link itself, not what it names) to the account
// "nobody"; false when there is no such account or this process may not
// (only root may).
inline bool giveToNobody(const QString &path)
{
    const struct passwd *nobody = ::getpwnam("nobody");
    return nobody && ::geteuid() != nobody->pw_uid && ::lchown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

// For one scope the test's thread is held to the files' modes as any user
// is: root's rights to pass over them are off, and come back at the end.
// Does nothing for another user, who is held to them anyway.
struct FileModesApply {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
    bool lowered = false;
    FileModesApply()
    {
        if (::syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct held[2] = {saved[0], saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            held[cap / 32].effective &= ~(1u << (cap % 32));
        lowered = ::syscall(SYS_capset, &header, held) == 0;
    }
    ~FileModesApply()
    {
        if (lowered)
            ::syscall(SYS_capset, &header, saved);
    }
    FileModesApply(const FileModesApply &) = delete;
    FileModesApply &operator=(const FileModesApply &) = delete;
};

// A folder's mode for one scope; the old one comes back at its end.
struct FolderMode {
    QString path;
    int previous;
    FolderMode(const QString &p, int mode) : path(p), previous(fileMode(p))
    {
        ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
    }
    ~FolderMode() { ::chmod(QFile::encodeName(path).constData(), mode_t(previous)); }
    FolderMode(const FolderMode &) = delete;
    FolderMode &operator=(const FolderMode &) = delete;
};

// For a child process about to run a program: that program is held to the
// files' modes even when root runs it, its rights to pass over them being
// taken from all it may ever have. Does nothing for another user.
inline void HoldChildToFileModes()
{
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
}

// For one scope no file of this process may grow past `bytes`; a write past
// that fails instead of ending the process, as in the program.
struct FileSizeLimit {
    struct rlimit previous{};
    void (*previousHandler)(int);
    explicit FileSizeLimit(rlim_t bytes) : previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &previous);
        const struct rlimit limit{bytes, previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
};
