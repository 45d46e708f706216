/*
 * Turns errno values into short Russian causes for message boxes, and explains why a file cannot
 * be read or why links lead nowhere. FileUnreadableCause and BrokenLinkCause handle a few cases
 * themselves and pass every other errno to ErrorCause. SystemErrorText alone gives the system's
 * own wording, for the log.
 */
#include "core/base/Causes.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

QString ErrorCause(int error, FileUse use)
{
    switch (error) {
    case 0:
        return {};
    case EACCES:
    case EPERM:
        // The same refusal of rights reads differently depending on whether the file was being
        // read or written.
        return use == FileUse::Read ? QStringLiteral("нет прав на чтение") : QStringLiteral("нет прав на запись");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диске нет места");
    case EFBIG:
        return QStringLiteral("файл слишком велик");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case ENOENT:
        return QStringLiteral("файла или папки нет");
    case ENOTDIR:
        return QStringLiteral("на месте папки файл");
    case EISDIR:
        return QStringLiteral("на месте файла папка");
    case ELOOP:
        return QStringLiteral("ссылки ведут по кругу");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя");
    case EEXIST:
        return QStringLiteral("файл с этим именем уже есть");
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return QStringLiteral("файл занят другой программой");
    case ENOLCK:
    case EOPNOTSUPP:
        return QStringLiteral("файловая система этого не позволяет");
    case EXDEV:
        return QStringLiteral("файлы на разных дисках");
    case EMLINK:
        return QStringLiteral("у файла слишком много имён");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ENOMEM:
        return QStringLiteral("не хватает памяти");
    case ESTALE:
    case ENXIO:
    case ENODEV:
        return QStringLiteral("диск недоступен");
    default: {
        // The errno's name is the same in every language; the system's
        // text for it is not.
        const char *name = ::strerrorname_np(error);
        return QStringLiteral("системная ошибка %1").arg(error)
               + (name ? QStringLiteral(" (%1)").arg(QString::fromLatin1(name)) : QString());
    }
    }
}

// The text is decoded from the locale's 8-bit encoding and comes in the system's language.
QString SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString FileUnreadableCause(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // stat follows links, so the checks below concern the file they lead to. A path that is not
    // there gives an empty cause.
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT ? QString() : ErrorCause(errno, FileUse::Read);
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("на его месте папка");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("это не обычный файл");
    // Asked of the system with this process's rights; nothing is opened, so
    // a file the program has open keeps every lock it holds on it.
    // A file that may be read and still is not gave an I/O error.
    const int error = ::faccessat(AT_FDCWD, native.constData(), R_OK, AT_EACCESS) == 0 ? EIO : errno;
    // Only a refusal of rights on a file owned by another uid names the owner. A refusal on the
    // user's own file gets the generic cause.
    if ((error == EACCES || error == EPERM) && st.st_uid != ::geteuid()) {
        // A file another account left (the program once started with sudo,
        // most often): its owner is what the user needs to know.
        return OwnedByAnotherAccountCause(st.st_uid);
    }
    return ErrorCause(error, FileUse::Read);
}

QString OwnedByAnotherAccountCause(unsigned uid, bool folder)
{
    // An owner with no account entry is shown by number; uid 1001, for example, gives "(1001)".
    const struct passwd *owner = ::getpwuid(uid_t(uid));
    const QString name = owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(uid);
    return (folder ? QStringLiteral("папка принадлежит") : QStringLiteral("файл принадлежит")) + QStringLiteral(" другой учётной записи (") + name
           + QLatin1Char(')');
}

QString BrokenLinkCause(int error, const QString &missingFolder, const QString &pronoun)
{
    if (error == 0)
        return {};
    const QString cause = QStringLiteral("\r\nПричина: ");
    // ELOOP, a missing folder along the way and a refused folder each get their own advice. Any
    // other errno gets ErrorCause's reading cause and a closing dot.
    if (error == ELOOP)
        return cause + QStringLiteral("ссылки на ") + pronoun
               + QStringLiteral(" ведут по кругу.\r\nИсправьте ссылку и запустите программу снова.");
    if (error == ENOENT || error == ENOTDIR)
        return cause + QStringLiteral("ссылка ведёт в папку, которой нет:\r\n") + missingFolder
               + QStringLiteral("\r\nПодключите диск с этой папкой или исправьте ссылку и запустите программу снова.");
    if (error == EACCES || error == EPERM)
        return cause + QStringLiteral("нет прав на вход в одну из папок, куда ведёт ссылка.");
    // error is never 0 here, so ErrorCause never gives an empty cause at this point.
    return cause + ErrorCause(error, FileUse::Read) + QLatin1Char('.');
}
