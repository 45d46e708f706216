#pragma once
// One running copy of the program per program folder.

#include <QString>
#include <memory>

class QLockFile;

// The lock a running copy holds on its program folder for the whole run: the
// file "<program name>.lock" beside the executable or, when that folder
// cannot be written (installed read-only), in the database folder, where every
// copy started from that folder looks next. Taking it touches nothing else,
// so a second copy can try before InitializeVars empties the log.
class ProgramLock
{
public:
    enum Outcome {
        Taken,            // this copy holds the lock now
        HeldByRunningCopy, // another copy started from the folder is running
        NoPlace,          // no lock file can be made or opened in either folder
    };
    ProgramLock();
    ~ProgramLock();
    ProgramLock(const ProgramLock &) = delete;
    ProgramLock &operator=(const ProgramLock &) = delete;

    // Takes the lock of the folder of the executable; a lock held already is
    // given up first.
    Outcome take(const QString &executablePath);
    bool isHeld() const;
    // The lock file held; empty when none is.
    QString path() const;

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
};
