#include "core/base/FileWrites.h"

#include "core/base/Causes.h"
#include "core/base/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kPrefix = QStringLiteral(".trellun-");
const QString kSuffix = QStringLiteral(".tmp");
const QString kJournal = QStringLiteral("-journal");
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
// The links followed in a row before a path counts as a loop, as the system
// counts them.
constexpr int kMaxLinks = 40;

FileCallFault fileCallFault;

// A temporary this process made and has not yet renamed or removed: the file
// it made under that name, and the folder it is in, held with a shared lock
// so that another program's clean-up of leftovers leaves it alone.
struct HeldTemporary {
    dev_t device = 0;
    ino_t inode = 0;
    int folderFd = -1;
};
QHash<QString, HeldTemporary> heldTemporaries;

// The folder open and locked for a temporary about to be made in it; -1 when
// the system gives no such lock there, which leaves things as they were.
int HoldFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && Flock(fd, LOCK_SH) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void Hold(const QString &path, int folderFd, const struct stat &made)
{
    heldTemporaries.insert(path, HeldTemporary{made.st_dev, made.st_ino, folderFd});
}

QString RandomTemporaryName()
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString name = kPrefix;
    for (int i = 0; i < 6; ++i)
        name += letters.at(int(QRandomGenerator::global()->bounded(letters.size())));
    return name + kSuffix;
}

// Makes a temporary under a fresh name in folder with `make`, which gives 0
// with the file made (its identity in *made) or the errno of its refusal; a
// name that is taken (EEXIST) is passed over for another. The folder is held
// from the first try on, and stays held with the temporary made. "" when
// none is made, with the errno in *refused.
QString MakeUnderFreshName(const QString &folder, const std::function<int(const QString &path, struct stat *made)> &make, int *refused)
{
    const int folderFd = HoldFolder(folder);
    *refused = EEXIST; // every name tried was taken
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = folder + QLatin1Char('/') + RandomTemporaryName();
        struct stat made{};
        const int error = make(path, &made);
        if (error == EEXIST)
            continue;
        if (error != 0) {
            *refused = error;
            break;
        }
        Hold(path, folderFd, made);
        return path;
    }
    if (folderFd >= 0)
        ::close(folderFd);
    return {};
}

void Release(const QString &path)
{
    const auto it = heldTemporaries.constFind(path);
    if (it == heldTemporaries.constEnd())
        return;
    if (it->folderFd >= 0)
        ::close(it->folderFd);
    heldTemporaries.erase(it);
}

// The errno a test wants this call to fail with; 0 to make it.
int InjectedError(const char *call, const QString &path)
{
    return fileCallFault ? fileCallFault(call, path) : 0;
}

QString Reason(const QString &what, const QString &path, int error)
{
    return what + QLatin1Char(' ') + path + QStringLiteral(": ") + SystemErrorText(error);
}

void Fail(QString *error, const QString &why, int *errorNumber = nullptr, int code = 0)
{
    if (error)
        *error = why;
    if (errorNumber)
        *errorNumber = code;
}

QByteArray Native(const QString &path) { return QFile::encodeName(path); }

// Writes the whole of data to fd, going on after a partial write.
int WriteAll(int fd, const QByteArray &data, const QString &path)
{
    qsizetype done = 0;
    while (done < data.size()) {
        if (const int injected = InjectedError("write", path))
            return injected;
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

// Closes fd whatever happens; the error of the close, or 0.
int CloseChecked(int fd, const QString &path)
{
    const int injected = InjectedError("close", path);
    const int rc = ::close(fd);
    if (injected)
        return injected;
    return rc == 0 || errno == EINTR ? 0 : errno;
}
} // namespace

FileCallFault SetFileCallFault(FileCallFault fault)
{
    std::swap(fault, fileCallFault);
    return fault;
}

QString CreateProgramTemporary(const QString &dir, QString *error, int *fd, int *errorNumber)
{
    const QString folder = QFileInfo(dir).absoluteFilePath();
    int handle = -1, refused = 0;
    const QString path = MakeUnderFreshName(
        folder,
        [&handle](const QString &path, struct stat *made) {
            // The engine opens a journal beside it by name, following links: a
            // name whose journal is already there (a link put in its place) is
            // not taken.
            struct stat journal;
            if (::lstat(Native(path + kJournal).constData(), &journal) == 0)
                return EEXIST;
            handle = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly);
            if (handle < 0)
                return errno;
            ::fstat(handle, made);
            return 0;
        },
        &refused);
    if (path.isEmpty()) {
        Fail(error, Reason(QStringLiteral("cannot create a temporary file in"), folder, refused), errorNumber, refused);
        return {};
    }
    if (fd)
        *fd = handle;
    else
        ::close(handle);
    return path;
}

bool IsProgramTemporaryName(const QString &fileName)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kPrefix) + QStringLiteral("[A-Za-z0-9]{6}") + QRegularExpression::escape(kSuffix)
        + QStringLiteral("(") + QRegularExpression::escape(kJournal) + QStringLiteral(")?")));
    return pattern.match(fileName).hasMatch();
}

void RemoveProgramTemporary(const QString &path)
{
    RemoveFile(path);
    RemoveFile(path + kJournal);
}

QString LinkProgramTemporary(const QString &file, QString *error)
{
    const QString folder = QFileInfo(file).absolutePath();
    struct stat st;
    if (::stat(Native(file).constData(), &st) != 0) {
        Fail(error, Reason(QStringLiteral("cannot give a second name to"), file, errno));
        return {};
    }
    int refused = 0;
    const QString path = MakeUnderFreshName(
        folder,
        [&](const QString &path, struct stat *made) {
            if (::link(Native(file).constData(), Native(path).constData()) != 0)
                return errno;
            *made = st;
            return 0;
        },
        &refused);
    if (path.isEmpty())
        Fail(error, Reason(QStringLiteral("cannot give a second name to"), file, refused));
    return path;
}

bool ProgramTemporaryLost(const QString &path)
{
    const auto it = heldTemporaries.constFind(path);
    if (it == heldTemporaries.constEnd())
        return false;
    struct stat st;
    return ::lstat(Native(path).constData(), &st) != 0 || st.st_dev != it->device || st.st_ino != it->inode;
}

void ForgetProgramTemporary(const QString &path) { Release(path); }

void RemoveLeftoverTemporaries(const QString &dir)
{
    // A temporary that another program (another copy of this one, on other
    // books in the same folder) is writing now is no leftover: while one is
    // made and used its folder is held, and the clean-up waits for a start
    // when it is not.
    const int folderFd = ::open(Native(QFileInfo(dir).absoluteFilePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto done = qScopeGuard([folderFd] {
        if (folderFd >= 0)
            ::close(folderFd);
    });
    if (folderFd >= 0 && Flock(folderFd, LOCK_EX | LOCK_NB) == EWOULDBLOCK) {
        WriteLog(QStringLiteral("Leftover temporary files not looked for: a program is writing in ") + dir);
        return;
    }
    const QDir folder(dir);
    const QStringList names = folder.entryList({kPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!IsProgramTemporaryName(name))
            continue;
        const QString path = folder.absoluteFilePath(name);
        QString why;
        if (RemoveFile(path, &why))
            WriteLog(QStringLiteral("Leftover temporary file removed: ") + path);
        else
            WriteLog(QStringLiteral("Leftover temporary file cannot be removed: ") + why);
    }
}

QString FinalLinkTarget(const QString &path, int *error)
{
    // Each link's target is read against the folder the link is in, as the
    // system reaches it (that folder's own links followed), never by cutting
    // ".." off the text.
    QString current = QFileInfo(path).absoluteFilePath();
    int rc = ELOOP; // more links than the system itself follows
    for (int links = 0; links <= kMaxLinks; ++links) {
        const qsizetype slash = current.lastIndexOf(QLatin1Char('/'));
        const QString name = current.mid(slash + 1);
        char *real = ::realpath(Native(slash > 0 ? current.left(slash) : QStringLiteral("/")).constData(), nullptr);
        if (!real) {
            rc = errno;
            break;
        }
        QString folder = QFile::decodeName(real);
        std::free(real);
        if (folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        current = folder + QLatin1Char('/') + name;
        struct stat st;
        if (::lstat(Native(current).constData(), &st) != 0) {
            rc = errno == ENOENT ? 0 : errno; // a missing file: the name it would have
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            rc = 0;
            break;
        }
        QByteArray target(qsizetype(st.st_size) + 256, '\0');
        const ssize_t n = ::readlink(Native(current).constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size()) {
            rc = n < 0 ? errno : EIO;
            break;
        }
        target.truncate(n);
        const QString next = QFile::decodeName(target);
        current = next.startsWith(QLatin1Char('/')) ? next : folder + QLatin1Char('/') + next;
    }
    if (error)
        *error = rc;
    return current;
}

bool CanReplaceKeepingOld(const QString &path, QString *error)
{
    const QString probe = CreateProgramTemporary(QFileInfo(FinalLinkTarget(path)).absolutePath(), error);
    if (probe.isEmpty())
        return false;
    // The second name is the one RemoveProgramTemporary removes with it.
    const QString second = probe + kJournal;
    const bool linked = ::link(Native(probe).constData(), Native(second).constData()) == 0;
    if (!linked)
        Fail(error, Reason(QStringLiteral("cannot give a second name to"), probe, errno));
    RemoveProgramTemporary(probe);
    return linked;
}

bool ReplaceFileContents(const QString &path, const QByteArray &data, QString *error, int *errorNumber)
{
    const QString target = FinalLinkTarget(path);
    int fd = -1;
    const QString tmp = CreateProgramTemporary(QFileInfo(target).absolutePath(), error, &fd, errorNumber);
    if (tmp.isEmpty())
        return false;
    int rc = WriteAll(fd, data, tmp);
    QString why = Reason(QStringLiteral("cannot write"), tmp, rc);
    if (rc == 0) {
        rc = InjectedError("sync", tmp);
        if (rc == 0 && ::fdatasync(fd) != 0)
            rc = errno;
        why = Reason(QStringLiteral("cannot flush"), tmp, rc);
    }
    const int closed = CloseChecked(fd, tmp);
    if (rc == 0 && closed != 0) {
        rc = closed;
        why = Reason(QStringLiteral("cannot close"), tmp, rc);
    }
    if (rc != 0) {
        RemoveFile(tmp);
        Fail(error, why, errorNumber, rc);
        return false;
    }
    return RenameIntoPlace(tmp, target, error, errorNumber);
}

bool RenameIntoPlace(const QString &from, const QString &target, QString *error, int *errorNumber)
{
    int rc = InjectedError("rename", from);
    if (rc == 0 && std::rename(Native(from).constData(), Native(target).constData()) != 0)
        rc = errno;
    if (rc != 0) {
        RemoveProgramTemporary(from);
        Fail(error, Reason(QStringLiteral("cannot rename the temporary file to"), target, rc), errorNumber, rc);
        return false;
    }
    Release(from);
    SyncDirectory(QFileInfo(target).absolutePath());
    return true;
}

bool RemoveFile(const QString &path, QString *error)
{
    // A temporary of this process that another program removed or replaced
    // is no longer this process's to remove.
    if (ProgramTemporaryLost(path)) {
        Release(path);
        return true;
    }
    int rc = InjectedError("remove", path);
    if (rc == 0 && ::unlink(Native(path).constData()) != 0 && errno != ENOENT)
        rc = errno;
    // Removed or not, the program is done with it: one it could not remove
    // is a leftover for a later clean-up.
    Release(path);
    if (rc != 0) {
        Fail(error, Reason(QStringLiteral("cannot remove"), path, rc));
        return false;
    }
    return true;
}

bool MakeOwnerOnly(const QString &path, QString *error)
{
    struct stat st;
    if (::stat(Native(path).constData(), &st) != 0 || (st.st_mode & 077) == 0)
        return true;
    if (::chmod(Native(path).constData(), st.st_mode & 07700) != 0) {
        Fail(error, Reason(QStringLiteral("chmod"), path, errno));
        return false;
    }
    return true;
}

bool SameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int Flock(int fd, int operation)
{
    int rc;
    do
        rc = ::flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

void SyncDirectory(const QString &dir)
{
    const int fd = ::open(Native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
