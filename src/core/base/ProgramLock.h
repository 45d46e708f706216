#pragma once
// One running copy of the program per program folder.

#include <QString>

// The lock a running copy holds on its program folder for the whole run: a
// lock the operating system keeps on the open file "<program name>.lock"
// beside the executable or, when that folder cannot be written (installed
// read-only), in the database folder, where every copy started from that
// folder looks next. It ends with the process however that ends, so a file
// left behind refuses no start, whatever it holds or however old it is; the
// file's contents play no part, and it is never written or removed. Taking
// the lock touches nothing else, so a second copy can try before
// InitializeVars empties the log.
class ProgramLock
{
public:
    enum Outcome {
        Taken,             // this copy holds the lock now
        HeldByRunningCopy, // another copy started from the folder is running
        NoPlace,           // no lock file can be made or opened in either folder
    };
    ProgramLock() = default;
    ~ProgramLock();
    ProgramLock(const ProgramLock &) = delete;
    ProgramLock &operator=(const ProgramLock &) = delete;

    // Takes the lock of the folder of the executable; a lock held already is
    // given up first.
    Outcome take(const QString &executablePath);
    bool isHeld() const { return m_fd >= 0; }
    // The lock file held; empty when none is.
    QString path() const { return m_path; }

private:
    void release();

    int m_fd = -1;
    QString m_path;
};
