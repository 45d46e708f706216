#pragma once
// Files' modes held for a scope: a test that needs a folder nobody may write
// sees the same refusal as root and as any other user.

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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
    static int modeOf(const QString &p)
    {
        struct stat st;
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    FolderMode(const QString &p, int mode) : path(p), previous(modeOf(p))
    {
        ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
    }
    ~FolderMode() { ::chmod(QFile::encodeName(path).constData(), mode_t(previous)); }
    FolderMode(const FolderMode &) = delete;
    FolderMode &operator=(const FolderMode &) = delete;
};
