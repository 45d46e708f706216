#include "core/db/WriteRefusal.h"

#include "core/base/Causes.h"
#include "core/base/Dialogs.h"
#include "core/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

namespace {
// 0 when this process may write path, else why not. Asked of the system
// with this process's own rights, which also says no for a file system
// mounted read-only or a file marked unchangeable.
int WriteAccessError(const QString &path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0 ? 0 : errno;
}
} // namespace

std::optional<WriteRefusal> DatabaseWriteRefusal(const QString &databasePath)
{
    const QFileInfo file(databasePath);
    const QString folder = file.absolutePath();
    if (file.exists()) {
        if (!file.isFile() || WriteAccessError(databasePath, R_OK) != 0)
            return std::nullopt;
        if (const int error = WriteAccessError(databasePath, W_OK))
            return WriteRefusal{databasePath, WriteTarget::File, error};
    }
    if (const int error = WriteAccessError(folder, W_OK | X_OK))
        return WriteRefusal{QDir::toNativeSeparators(folder) + QDir::separator(), WriteTarget::Folder, error};
    return std::nullopt;
}

namespace {
QString RefusalText(WriteTarget target, const QString &path, const QString &cause)
{
    return WithCause((target == WriteTarget::Folder ? QStringLiteral("Не удаётся записать в папку базы данных\r\n")
                                                    : QStringLiteral("Не удаётся записать в файл базы данных\r\n"))
                         + path,
                     cause);
}

QString CauseLine(const QString &cause) { return QStringLiteral("Причина: ") + cause + QLatin1Char('.'); }
} // namespace

QString WriteRefusalText(const WriteRefusal &refusal) { return RefusalText(refusal.target, refusal.path, ErrorCause(refusal.error)); }

QString RefusedWriteText(const DbError &error, const QString &databasePath)
{
    // The engine refuses to write a file that another program renamed,
    // removed or replaced while it was open: the writes would go where
    // nobody finds them.
    if (error.extendedCode() == SQLITE_READONLY_DBMOVED)
        return RefusalText(WriteTarget::File, QDir::toNativeSeparators(databasePath),
                           QStringLiteral("файл базы данных заменён или перемещён другой программой"));
    switch (error.code() & 0xff) {
    case SQLITE_FULL: // a full disk, or a file-size limit reached
        return CauseLine(ErrorCause(error.systemError() == EFBIG ? EFBIG : ENOSPC));
    case SQLITE_IOERR:
        return CauseLine(ErrorCause(error.systemError() != 0 ? error.systemError() : EIO));
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        if (const std::optional<WriteRefusal> refusal = DatabaseWriteRefusal(databasePath))
            return WriteRefusalText(*refusal);
        return (error.code() & 0xff) == SQLITE_READONLY ? RefusalText(WriteTarget::File, QDir::toNativeSeparators(databasePath), ErrorCause(EACCES))
                                                        : QString();
    default:
        return {};
    }
}
