#include "core/base/ProgramLock.h"

#include "core/base/Vars.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>

namespace {
// How old a lock file that names no running copy must be to be taken for
// the leftover of a copy killed between making it and writing into it, and
// not for one that another copy is writing this moment.
constexpr qint64 kUnnamedLockSeconds = 10;

// Takes the lock at path; a lock file that a killed start left empty (or
// that holds no copy's name) is taken over once it is that old: without a
// name in it, it would refuse every later start.
std::unique_ptr<QLockFile> TryLock(const QString &path, QLockFile::LockError *error)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // a long run is no sign of a dead copy; a dead process is
    bool locked = lock->tryLock(0);
    qint64 pid = 0;
    QString host, application;
    if (!locked && lock->error() == QLockFile::LockFailedError && !lock->getLockInfo(&pid, &host, &application)
        && qAbs(QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime())) > kUnnamedLockSeconds
        && lock->removeStaleLockFile())
        locked = lock->tryLock(0);
    *error = lock->error();
    return locked ? std::move(lock) : nullptr;
}
} // namespace

ProgramLock::ProgramLock() = default;
ProgramLock::~ProgramLock() = default;

ProgramLock::Outcome ProgramLock::take(const QString &executablePath)
{
    m_lock.reset();
    m_path.clear();
    const QFileInfo exe(executablePath);
    const QString name = ChangeFileExt(exe.fileName(), QStringLiteral(".lock"));
    for (const QString &folder : {exe.absolutePath(), exe.absolutePath() + QLatin1Char('/') + kDBFolderName}) {
        QLockFile::LockError why = QLockFile::UnknownError;
        const QString path = folder + QLatin1Char('/') + name;
        m_lock = TryLock(path, &why);
        if (m_lock) {
            m_path = path;
            return Taken;
        }
        if (why == QLockFile::LockFailedError)
            return HeldByRunningCopy;
    }
    return NoPlace;
}

bool ProgramLock::isHeld() const { return bool(m_lock); }

QString ProgramLock::path() const { return m_path; }
