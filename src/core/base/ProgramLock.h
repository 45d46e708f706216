#pragma once
// One running copy of the program per books file.

#include <QString>
#include <functional>
#include <vector>

// The lock a running copy holds on its books for the whole run, wherever it
// was started from: two program folders whose database is a link to one file
// share it, and the folder that happens to be writable plays no part. It is
// a lock the operating system keeps on an open file and ends with the process
// however that ends, so a file left behind refuses no start, whatever it
// holds or however old it is; the file's contents play no part, and it is
// never written.
//
// Two locks are taken. The lock file "<books file name>.lock" beside the
// books file (the file at the end of the links) names the books by their
// place, and outlasts the moments when a password change renames a new
// books file over the old one. The books file itself is locked too, so that
// another name of the same file (a hard link) is refused as well; that lock
// is taken again on the new file when the program makes or replaces the
// books (RetakeBooksFileLock). Taking the locks touches nothing else but the
// lock file, so a second copy can try before the log is opened. The lock
// file is never reached through a link: a link in its place is refused, and
// nothing is made where it leads.
class ProgramLock
{
public:
    enum class Outcome {
        Taken,             // this copy holds the lock now
        HeldByRunningCopy, // another copy runs with these books
        LinkInPlace,       // the lock file's name is a symbolic link
        NoPlace,           // the lock file cannot be made or opened, or the system keeps no lock on it (error())
    };
    ProgramLock() = default;
    ~ProgramLock();
    ProgramLock(const ProgramLock &) = delete;
    ProgramLock &operator=(const ProgramLock &) = delete;

    // Takes the lock of the books file `booksFile`, named as FinalLinkTarget
    // names it; a lock held already is given up first.
    Outcome take(const QString &booksFile);
    bool isHeld() const { return m_fd >= 0; }
    // The lock file held or tried; empty before take().
    QString path() const { return m_path; }
    // The errno of NoPlace (ELOOP for LinkInPlace).
    int error() const { return m_error; }

    // The name of the lock file of a books file.
    static QString lockFileOf(const QString &booksFile);
    // Whether some process (of any account) holds a lock on the lock file of
    // booksFile or on the books file itself, as the system lists its locks:
    // for a lock file this process may not open.
    static bool lockedElsewhere(const QString &booksFile);

private:
    friend bool RetakeBooksFileLock();
    friend void RemoveLockFileOfDeclinedStart();
    void release();
    // Locks the books file as it is now: 0 when it is locked (or not made
    // yet), EWOULDBLOCK when another process holds it, else why it cannot
    // be opened.
    int lockBooksFile();

    int m_fd = -1;
    int m_booksFd = -1;
    // Descriptors of books files this process could not lock: never closed
    // before the process ends, as the engine may hold the file.
    std::vector<int> m_unlockedFds;
    int m_error = 0;
    bool m_madeLockFile = false;
    QString m_path;
    QString m_books;
};

// Locks the books file again after the program has made it or renamed a new
// one over it: the lock on the file that was there went with that file.
// True while the process holds no lock. When the new file cannot be locked
// (another process holds it, or it cannot be opened) the log says so and
// false comes back: the program must not write to it as if it held it.
bool RetakeBooksFileLock();
// A start that was declined before the books were made: the lock file goes
// when this start made it. The lock holds until the process ends.
void RemoveLockFileOfDeclinedStart();

// Called by take() between the opening of the lock file and its lock, with
// its path; a test uses it to replace or remove the file at that moment.
// Returns the hook it replaces.
using LockFileOpenedHook = std::function<void(const QString &lockFile)>;
LockFileOpenedHook SetLockFileOpenedHook(LockFileOpenedHook hook);
