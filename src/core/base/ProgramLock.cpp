#include "core/base/ProgramLock.h"

#include "core/base/Vars.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ProgramLock::~ProgramLock() { release(); }

void ProgramLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

ProgramLock::Outcome ProgramLock::take(const QString &executablePath)
{
    release();
    const QFileInfo exe(executablePath);
    const QString name = ChangeFileExt(exe.fileName(), QStringLiteral(".lock"));
    for (const QString &folder : {exe.absolutePath(), exe.absolutePath() + QLatin1Char('/') + kDBFolderName}) {
        const QString path = folder + QLatin1Char('/') + name;
        const QByteArray native = QFile::encodeName(path);
        // The first folder where the file is or can be made is the one every
        // copy uses. A file this user may not write is locked all the same:
        // the lock needs the file open, not written. Not inherited by the
        // programs this one starts, which could outlive it.
        int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        int rc;
        do
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        if (rc == 0) {
            m_fd = fd;
            m_path = path;
            return Taken;
        }
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return HeldByRunningCopy;
        // A file system that keeps no such locks: the next folder may.
    }
    return NoPlace;
}
