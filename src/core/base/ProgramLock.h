#pragma once
// One running copy of the program per books file.

#include <QString>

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
// lock file, so a second copy can try before InitializeVars empties the log.
class ProgramLock
{
public:
    enum class Outcome {
        Taken,             // this copy holds the lock now
        HeldByRunningCopy, // another copy runs with these books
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
    // The errno of NoPlace.
    int error() const { return m_error; }

    // The name of the lock file of a books file.
    static QString lockFileOf(const QString &booksFile);

private:
    friend void RetakeBooksFileLock();
    friend void RemoveLockFileOfDeclinedStart();
    void release();
    // Locks the books file as it is now; false when another copy holds it.
    bool lockBooksFile();

    int m_fd = -1;
    int m_booksFd = -1;
    int m_error = 0;
    QString m_path;
    QString m_books;
};

// Locks the books file again after the program has made it or renamed a new
// one over it: the lock on the file that was there went with that file.
// Does nothing while the process holds no lock.
void RetakeBooksFileLock();
// A start that was declined before the books were made: the lock file goes,
// so that the database folder made at this start can go too. The lock holds
// until the process ends.
void RemoveLockFileOfDeclinedStart();
