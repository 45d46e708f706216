#include "core/base/ProgramLock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The lock this process holds, for the data module to take again on a new
// books file.
ProgramLock *heldLock = nullptr;

bool SameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// flock without waiting; 0 or the errno.
int LockNow(int fd)
{
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

// Tries of a lock file that another start removed or replaced between its
// opening and its lock, before the start gives up.
constexpr int kLockFileTries = 100;
} // namespace

ProgramLock::~ProgramLock() { release(); }

void ProgramLock::release()
{
    if (heldLock == this)
        heldLock = nullptr;
    if (m_booksFd >= 0)
        ::close(m_booksFd);
    if (m_fd >= 0)
        ::close(m_fd);
    m_booksFd = -1;
    m_fd = -1;
    m_error = 0;
    m_path.clear();
    m_books.clear();
}

QString ProgramLock::lockFileOf(const QString &booksFile)
{
    const QFileInfo books(booksFile);
    return books.absolutePath() + QLatin1Char('/') + books.fileName() + QStringLiteral(".lock");
}

ProgramLock::Outcome ProgramLock::take(const QString &booksFile)
{
    release();
    m_path = lockFileOf(booksFile);
    const QByteArray native = QFile::encodeName(m_path);
    for (int tries = 0; tries < kLockFileTries; ++tries) {
        // A lock file this user may not write (left by another account) is
        // locked all the same: the lock needs the file open, not written. Not
        // inherited by the programs this one starts, which could outlive it.
        int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
        if (fd < 0) {
            const int refused = errno;
            fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) {
                // No file and none can be made: the folder's refusal is the cause.
                m_error = errno == ENOENT ? refused : errno;
                return Outcome::NoPlace;
            }
        }
        if (const int error = LockNow(fd)) {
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
        if (::fstat(fd, &locked) == 0 && ::stat(native.constData(), &named) == 0 && SameFile(locked, named)) {
            m_fd = fd;
            break;
        }
        ::close(fd);
    }
    if (m_fd < 0) {
        m_error = EAGAIN;
        return Outcome::NoPlace;
    }
    m_books = booksFile;
    if (!lockBooksFile()) {
        release();
        m_path = lockFileOf(booksFile);
        return Outcome::HeldByRunningCopy;
    }
    heldLock = this;
    return Outcome::Taken;
}

bool ProgramLock::lockBooksFile()
{
    const QByteArray native = QFile::encodeName(m_books);
    struct stat now;
    // No books yet: they are locked once the program has made them.
    if (::stat(native.constData(), &now) != 0 || !S_ISREG(now.st_mode))
        return true;
    if (m_booksFd >= 0) {
        struct stat held;
        // Still the file locked. A second descriptor on it must not be opened
        // and closed: closing any descriptor of a file ends the locks the
        // database engine holds on it in this process.
        if (::fstat(m_booksFd, &held) == 0 && SameFile(held, now))
            return true;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return true; // a file that cannot be read: the opening says so
    const int error = LockNow(fd);
    if (error == EWOULDBLOCK && m_booksFd < 0 && heldLock != this) {
        // Only while the lock is being taken, before the engine opens the
        // file, so closing ends no lock of its.
        ::close(fd);
        return false;
    }
    // Kept open even unlocked, as the engine may have it open already.
    if (m_booksFd >= 0)
        ::close(m_booksFd); // the file that was replaced
    m_booksFd = fd;
    return true;
}

void RetakeBooksFileLock()
{
    if (heldLock)
        heldLock->lockBooksFile();
}

void RemoveLockFileOfDeclinedStart()
{
    if (heldLock)
        ::unlink(QFile::encodeName(heldLock->m_path).constData());
}
