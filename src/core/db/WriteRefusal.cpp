#include "core/db/WriteRefusal.h"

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

QString WriteErrorCause(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диске нет места");
    case EFBIG:
        return QStringLiteral("файл слишком велик");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    default:
        return {};
    }
}

QString RefusedWriteCause(const DbError &error, const QString &databasePath)
{
    // The engine refuses to write a file that another program renamed,
    // removed or replaced while it was open: the writes would go where
    // nobody finds them.
    if (error.extendedCode() == SQLITE_READONLY_DBMOVED)
        return QStringLiteral("файл базы данных заменён или перемещён другой программой");
    switch (error.code() & 0xff) {
    case SQLITE_FULL:
        return WriteErrorCause(ENOSPC);
    case SQLITE_IOERR: {
        const QString cause = WriteErrorCause(error.systemError());
        return cause.isEmpty() ? WriteErrorCause(EIO) : cause;
    }
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        if (const std::optional<WriteRefusal> refusal = DatabaseWriteRefusal(databasePath))
            return WriteErrorCause(refusal->error);
        return (error.code() & 0xff) == SQLITE_READONLY ? WriteErrorCause(EACCES) : QString();
    default:
        return {};
    }
}

