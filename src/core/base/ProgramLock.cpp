#include "core/base/ProgramLock.h"

#include "core/base/Causes.h"
#include "core/base/FileWrites.h"
#include "core/base/Log.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
// The lock this process holds, for the data module to take again on a new
// books file.
ProgramLock *heldLock = nullptr;

LockFileOpenedHook lockFileOpened;

// Opens the lock file, never through a link: the file is made only where
// there is none (O_EXCL), and one that is there is opened only when it is no
// link. A lock file this user may not write (left by another account) is
// opened for reading: the lock needs the file open, not written. Not
// inherited by the programs this one starts, which could outlive it.
int OpenLockFile(const QByteArray &native, bool *made, int *error)
{
    constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    *made = false;
    for (int tries = 0; tries < 100; ++tries) {
        int fd = ::open(native.constData(), O_RDWR | kFlags);
        if (fd >= 0)
            return fd;
        if (errno == ENOENT) {
            fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0644);
            if (fd >= 0) {
                *made = true;
                return fd;
            }
            if (errno == EEXIST)
                continue; // made by another start this instant, or a dangling link
            *error = errno;
            return -1;
        }
        if (errno == ELOOP) {
            *error = ELOOP;
            return -1;
        }
        const int refused = errno;
        fd = ::open(native.constData(), O_RDONLY | kFlags);
        if (fd >= 0)
            return fd;
        *error = errno == ENOENT ? refused : errno;
        if (errno != ENOENT)
            return -1;
    }
    *error = EAGAIN;
    return -1;
}

// Tries of a lock file that another start removed or replaced between its
// opening and its lock, before the start gives up.
constexpr int kLockFileTries = 100;

// Whether the system lists a lock of any process on the file at path.
bool ListedAsLocked(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // "1: FLOCK  ADVISORY  WRITE 4242 fe:00:1133969 0 EOF": the file as
    // major:minor:inode, the device numbers in hexadecimal.
    const QByteArray file = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' + QByteArray::number(quint64(st.st_ino));
    for (const QByteArray &line : locks.readAll().split('\n'))
        if (line.simplified().split(' ').contains(file))
            return true;
    return false;
}
} // namespace

LockFileOpenedHook SetLockFileOpenedHook(LockFileOpenedHook hook)
{
    std::swap(hook, lockFileOpened);
    return hook;
}

ProgramLock::~ProgramLock() { release(); }

void ProgramLock::release()
{
    if (heldLock == this)
        heldLock = nullptr;
    if (m_booksFd >= 0)
        ::close(m_booksFd);
    if (m_fd >= 0)
        ::close(m_fd);
    for (int fd : m_unlockedFds)
        ::close(fd);
    m_unlockedFds.clear();
    m_booksFd = -1;
    m_fd = -1;
    m_error = 0;
    m_madeLockFile = false;
    m_path.clear();
    m_books.clear();
}

QString ProgramLock::lockFileOf(const QString &booksFile)
{
    const QFileInfo books(booksFile);
    return books.absolutePath() + QLatin1Char('/') + books.fileName() + QStringLiteral(".lock");
}

bool ProgramLock::lockedElsewhere(const QString &booksFile)
{
    return ListedAsLocked(lockFileOf(booksFile)) || ListedAsLocked(booksFile);
}

ProgramLock::Outcome ProgramLock::take(const QString &booksFile)
{
    release();
    m_path = lockFileOf(booksFile);
    const QByteArray native = QFile::encodeName(m_path);
    for (int tries = 0; tries < kLockFileTries; ++tries) {
        bool made = false;
        const int fd = OpenLockFile(native, &made, &m_error);
        if (fd < 0)
            return m_error == ELOOP ? Outcome::LinkInPlace : Outcome::NoPlace;
        if (lockFileOpened)
            lockFileOpened(m_path);
        if (const int error = Flock(fd, LOCK_EX | LOCK_NB)) {
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Outcome::HeldByRunningCopy;
            m_error = error; // a file system that keeps no such locks
            return Outcome::NoPlace;
        }
        // The file locked must still be the one under the name: a start that
        // was declined removes its lock file, and a copy that opened it just
        // before would otherwise hold a lock nobody else looks at.
        struct stat locked, named;
        if (::fstat(fd, &locked) == 0 && ::lstat(native.constData(), &named) == 0 && SameFile(locked, named)) {
            m_fd = fd;
            m_madeLockFile = made;
            break;
        }
        ::close(fd);
    }
    if (m_fd < 0) {
        m_error = EAGAIN;
        return Outcome::NoPlace;
    }
    m_error = 0;
    m_books = booksFile;
    // Books that cannot be opened are named by the connection's own check.
    if (lockBooksFile() == EWOULDBLOCK) {
        release();
        m_path = lockFileOf(booksFile);
        return Outcome::HeldByRunningCopy;
    }
    heldLock = this;
    return Outcome::Taken;
}

int ProgramLock::lockBooksFile()
{
    const QByteArray native = QFile::encodeName(m_books);
    struct stat now;
    // No books yet: they are locked once the program has made them.
    if (::stat(native.constData(), &now) != 0 || !S_ISREG(now.st_mode))
        return 0;
    if (m_booksFd >= 0) {
        struct stat held;
        // Still the file locked. A second descriptor on it must not be opened
        // and closed: closing any descriptor of a file ends the locks the
        // database engine holds on it in this process.
        if (::fstat(m_booksFd, &held) == 0 && SameFile(held, now))
            return 0;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    if (const int error = Flock(fd, LOCK_EX | LOCK_NB)) {
        // While the lock is first taken the engine has not opened the file,
        // so closing ends no lock of its; later it may have, and the
        // descriptor stays open until the process ends.
        if (heldLock == this)
            m_unlockedFds.push_back(fd);
        else
            ::close(fd);
        return error;
    }
    // The file that was replaced, which the engine has closed.
    if (m_booksFd >= 0)
        ::close(m_booksFd);
    m_booksFd = fd;
    return 0;
}

bool RetakeBooksFileLock()
{
    if (!heldLock)
        return true;
    const int error = heldLock->lockBooksFile();
    if (error == 0)
        return true;
    WriteLog(QStringLiteral("Database file cannot be locked: ") + heldLock->m_books + QStringLiteral(": ")
             + (error == EWOULDBLOCK ? QStringLiteral("another process holds it") : SystemErrorText(error)));
    return false;
}

void RemoveLockFileOfDeclinedStart()
{
    if (heldLock && heldLock->m_madeLockFile)
        ::unlink(QFile::encodeName(heldLock->m_path).constData());
}
