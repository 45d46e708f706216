#include "app/StartUp.h"

#include "app/Application.h"

#include "core/widgets/BusyCursor.h"
#include "core/widgets/ProgressForm.h"
#include "core/base/Causes.h"
#include "core/base/Dialogs.h"
#include "core/base/FileWrites.h"
#include "core/base/Log.h"
#include "core/base/ProgramLock.h"
#include "core/base/Vars.h"
#include "core/base/Options.h"
#include "core/base/Passwords.h"
#include "core/db/DataModule.h"
#include "core/db/MissingDatabase.h"
#include "core/db/WriteRefusal.h"
#include "core/options/PasswordForms.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// The file that the question names and the log line that goes with it.
struct MissingBooks {
    QString question, log;
};

// Paths stand on lines of their own, so a long one keeps the box narrow.
std::optional<MissingBooks> DescribeMissingBooks(const DatabaseFileState &state)
{
    const QString path = QDir::toNativeSeparators(DBFilePath);
    const auto quoted = [](const QString &p, const QString &after = {}) {
        return QStringLiteral("\r\n\"") + p + QLatin1Char('"') + after + QStringLiteral("\r\n");
    };
    const QString create = QStringLiteral(" Создать новую пустую базу данных?");
    switch (state.kind) {
    case DatabaseFileState::Kind::Present:
        break;
    case DatabaseFileState::Kind::Missing:
        return MissingBooks{QStringLiteral("Файл базы данных") + quoted(path) + QStringLiteral("не найден.") + create,
                            QStringLiteral("Database file not found: ") + path};
    case DatabaseFileState::Kind::LinkToMissing:
        return MissingBooks{QStringLiteral("Файл базы данных") + quoted(QDir::toNativeSeparators(state.target), QStringLiteral(","))
                                + QStringLiteral("на который указывает ссылка") + quoted(path, QStringLiteral(",")) + QStringLiteral("не найден.") + create,
                            QStringLiteral("Database file not found: ") + path + QStringLiteral(" is a link to the missing ") + state.target};
    case DatabaseFileState::Kind::EmptyFile:
        return MissingBooks{QStringLiteral("Файл базы данных") + quoted(path) + QStringLiteral("пуст.") + create,
                            QStringLiteral("Database file is empty: ") + path};
    case DatabaseFileState::Kind::NoTables:
        return MissingBooks{QStringLiteral("В файле базы данных") + quoted(path) + QStringLiteral("нет ни одной таблицы.") + create,
                            QStringLiteral("Database file holds no tables: ") + path};
    }
    return std::nullopt;
}

// The start of a folder in which the program has run (its settings say so)
// would otherwise make new empty books in place of the missing ones without
// a word. Asked before anything is written; "Нет" ends the program leaving
// the folder as it was. A link to a missing file is not followed until the
// user agrees: then the data module makes the new file where the link leads.
void ConfirmNewDatabaseOrEnd(QWidget *owner)
{
    if (!MainDataModule || MainDataModule->isConnected() || !SettingsShowEarlierUse(IniFilePath))
        return;
    const DatabaseFileState state = InspectDatabaseFile(DBFilePath, DBFileTarget);
    const std::optional<MissingBooks> missing = DescribeMissingBooks(state);
    if (!missing)
        return;
    if (ShowQuestionDialog(owner, MessageKind::Question, missing->question, QuestionAnswer::No) != QuestionAnswer::Yes) {
        WriteLog(missing->log + QStringLiteral(", a new database declined"));
        CloseLogFile(false);
        RemoveLockFileOfDeclinedStart();
        if (DBDirectoryMadeAtStart)
            QDir().rmdir(DBDirectory); // only when nothing else is in it
        EndProgram(0);
    }
    WriteLog(missing->log + QStringLiteral(", a new database accepted"));
}

// A stored setting the program cannot use has gone from the settings file
// (`dropped`), or only from this run when the file cannot be written (its own
// warning came first): one log line, and one warning saying which, then what
// to do.
void TellStoredSettingDropped(QWidget *owner, bool dropped, const QString &setting, const QString &told, const QString &advice)
{
    WriteLog(setting + (dropped ? QStringLiteral(" dropped from the settings") : QStringLiteral(" cannot be dropped from the settings")));
    ShowMessageDialog(owner, MessageKind::Warning,
                      told + (dropped ? QStringLiteral(" и удалён.") : QStringLiteral(" и не используется.")) + QStringLiteral("\r\n") + advice);
}

// A plain file opened while the settings keep a database password: a backup
// made before the encryption was restored, most likely. The password opens
// nothing, so it goes from the settings, and the user learns that the books
// are not encrypted now.
void DropUnusedStoredPassword(QWidget *owner)
{
    if (!MainDataModule || !MainDataModule->isConnected() || DatabasePassword.isEmpty()
        || !MainDataModule->connectionPassword().isEmpty())
        return;
    DatabasePassword.clear();
    const bool dropped = SaveDatabasePassword(QString()); // a failure is reported by the settings file
    TellStoredSettingDropped(owner, dropped, QStringLiteral("Stored database password"),
                             QStringLiteral("База данных не зашифрована: сохранённый в настройках пароль ей не нужен"),
                             QStringLiteral("Чтобы зашифровать её, задайте пароль: Файл → Настройки → База данных → Зашифровать."));
}

// How a damaged database file is put back, for the boxes that name one; the
// message box does not wrap its lines.
QString RestoreFromBackupText()
{
    return QStringLiteral("1. Скопируйте на место этого файла, под его именем, резервную копию\r\n"
                          "    (Trellun_ГГГГММДД.sdb, сделанную командой «Файл → Сохранить БД»).\r\n"
                          "2. Запустите программу снова.\r\n"
                          "Зашифрованная копия открывается паролем, который был у базы данных\r\n"
                          "в день копирования.");
}
} // namespace

std::optional<QString> StoredLogonPasswordOrLogonOff(QWidget *owner)
{
    if (std::optional<QString> password = UnscrambledPassword(StoredLogonUserPassword(), 2))
        return password;
    LogonUserID = 0;
    const bool dropped = SaveAutomaticLogonOff(); // a failure is reported by the settings file
    TellStoredSettingDropped(owner, dropped, QStringLiteral("Damaged automatic logon password"),
                             QStringLiteral("Сохранённый в настройках пароль автоматического входа повреждён"),
                             QStringLiteral("Автоматический вход отключён: войдите в программу сами.\r\n"
                                            "Чтобы включить его снова: Файл → Настройки → Общие → Запускать программу от имени."));
    return std::nullopt;
}

namespace {
// The books file as a box names it: the file itself, and under it the path
// the program reaches it by when that path goes through a link.
QString BooksFileLines()
{
    const QString file = QDir::cleanPath(DBFileTarget.isEmpty() ? DBFilePath : DBFileTarget);
    const QString lines = QDir::toNativeSeparators(file);
    if (file == QDir::cleanPath(DBFilePath))
        return lines;
    return lines + QStringLiteral("\r\n(по ссылке ") + QDir::toNativeSeparators(DBFilePath) + QLatin1Char(')');
}

// The headline, the damaged file, and how to put it back.
QString DamagedFileText(const QString &headline)
{
    return headline + QStringLiteral("\r\n") + BooksFileLines() + QStringLiteral("\r\n\r\nВосстановите базу данных из резервной копии:\r\n")
           + RestoreFromBackupText();
}
} // namespace

QString DamagedDatabaseText() { return DamagedFileText(QStringLiteral("Файл базы данных повреждён и не может быть открыт:")); }

QString IntegrityFailedText() { return DamagedFileText(QStringLiteral("Целостность базы данных нарушена!\r\nФайл базы данных:")); }

QString WrongPasswordOrDamagedText()
{
    return QStringLiteral("Пароль неверен, или файл базы данных повреждён:\r\n") + BooksFileLines()
           + QStringLiteral("\r\n\r\nЕсли пароль введён верно, нажмите «Отмена» в окне пароля\r\n"
                            "и восстановите базу данных из резервной копии:\r\n")
           + RestoreFromBackupText();
}

Database &OpenDatabaseOrEnd(QWidget *owner)
{
    ConfirmNewDatabaseOrEnd(owner);
    // Passwords typed so far; back here, the file has refused each. Past one,
    // a mistyping is unlikely, and where the file's bytes cannot tell a wrong
    // password from damage (its salt overwritten) the box says both.
    int typed = 0;
    for (;;) {
        std::optional<DbOpenError> failure;
        Database *db = nullptr;
        {
            BusyCursor busy; // the checks of a large file take a while
            TProgressForm progress(owner, QStringLiteral("Проверка целостности базы данных…"));
            try {
                db = MainDataModule ? &MainDataModule->connection(progress.Callback()) : &DB();
            } catch (const DbOpenError &e) {
                failure = e;
            }
        }
        // With the cursor back and the progress gone, so the boxes show the arrow.
        if (db) {
            DropUnusedStoredPassword(owner);
            return *db;
        }
        if (failure->kind() != DbOpenError::Kind::WrongPassword)
            EndProgramOnOpenError(*failure);
        WriteLog(QStringLiteral("Incorrect database password"));
        ShowMessageDialog(nullptr, MessageKind::Error,
                          typed >= 2 ? WrongPasswordOrDamagedText() : QStringLiteral("Неверный пароль базы данных!"));
        TEnterPasswordForm form(nullptr);
        if (form.exec() != QDialog::Accepted) {
            WriteLog(QStringLiteral("Database password not entered"));
            CloseLogFile(false);
            EndProgram(1);
        }
        MainDataModule->setEnteredPassword(form.ed_Password->text());
        ++typed;
    }
}

void EndProgramOnOpenError(const DbOpenError &error)
{
    switch (error.kind()) {
    case DbOpenError::Kind::WrongPassword:
        FatalError(QStringLiteral("Incorrect database password"), QStringLiteral("Неверный пароль базы данных!"));
    case DbOpenError::Kind::Damaged:
        FatalError(QStringLiteral("Database is corrupt"), IntegrityFailedText());
    case DbOpenError::Kind::DamagedFirstPage:
        FatalError(QStringLiteral("Database file is damaged and cannot be opened"), DamagedDatabaseText());
    case DbOpenError::Kind::Busy:
        FatalError(QStringLiteral("Database is in use by another program"),
                   QStringLiteral("База данных занята другой программой. Повторите попытку позже."));
    case DbOpenError::Kind::NotAFile:
        FatalError(QStringLiteral("Database path is not a file"),
                   QStringLiteral("База данных\r\n") + BooksFileLines() + QStringLiteral("\r\nне является файлом!"));
    case DbOpenError::Kind::Unreadable:
        FatalError(QStringLiteral("Database file cannot be read: ") + QString::fromUtf8(error.what()),
                   WithCause(QStringLiteral("Не удаётся прочитать файл базы данных\r\n") + BooksFileLines() + QStringLiteral("!"),
                             FileUnreadableCause(DBFileTarget)));
    case DbOpenError::Kind::CannotOpen:
        break;
    }
    FatalError(QStringLiteral("MainForm: ") + QString::fromUtf8(error.what()), ClosingText(RefusedWriteText(error, DBFileTarget)));
}

namespace {
// The links of the database path name no file: a loop of links, or a link
// into a folder that is gone (a disk not connected). Named in a box alone,
// before the log is opened, with the path; nothing is made where the links
// lead.
bool BooksCanBeFound()
{
    if (DBFileTargetError == 0)
        return true;
    const QString folder = QDir::toNativeSeparators(QFileInfo(QDir::cleanPath(DBFileTarget)).absolutePath());
    ShowMessageDialog(nullptr, MessageKind::Error,
                      QStringLiteral("Не удаётся найти файл базы данных\r\n") + QDir::toNativeSeparators(DBFilePath)
                          + BrokenLinkCause(DBFileTargetError, folder, QStringLiteral("него")));
    return false;
}

// A database that cannot be written is named with its cause now, before
// anything is typed into the program: its first write would end it.
bool DatabaseCanBeWritten()
{
    const std::optional<WriteRefusal> refusal = DatabaseWriteRefusal(DBFileTarget);
    if (!refusal)
        return true;
    return RefuseStart(QStringLiteral("Can't write ") + refusal->path + QStringLiteral(": ") + SystemErrorText(refusal->error),
                       WriteRefusalText(*refusal));
}

// The lock file cannot be opened or keeps no lock (one made by another
// account that this one may not open, a file system without locks): no
// other copy could be told, so none is started, told in a box alone before
// the log is opened. Its owner is named where that is the cause, not the
// folder, which can be written.
bool LockIsHeld(const ProgramLock &lock)
{
    if (lock.isHeld())
        return true;
    QString message, cause;
    if (QFileInfo::exists(lock.path()) && (lock.error() == EACCES || lock.error() == EPERM)) {
        message = QStringLiteral("Не удаётся открыть файл блокировки\r\n") + QDir::toNativeSeparators(lock.path());
        cause = FileUnreadableCause(lock.path());
        if (cause.isEmpty())
            cause = ErrorCause(lock.error(), FileUse::Read);
    } else {
        message = QStringLiteral("Не удаётся создать файл блокировки в папке базы данных\r\n")
                  + QDir::toNativeSeparators(QFileInfo(lock.path()).absolutePath()) + QDir::separator();
        cause = ErrorCause(lock.error());
    }
    ShowMessageDialog(nullptr, MessageKind::Error, WithCause(message, cause));
    return false;
}

// The lock, taken before the log is opened: a start that does not hold it
// says why in its box alone and touches nothing of a copy that may run.
bool TakeLock(ProgramLock &lock)
{
    switch (lock.take(DBFileTarget)) {
    case ProgramLock::Outcome::Taken:
        return true;
    case ProgramLock::Outcome::HeldByRunningCopy:
        break;
    case ProgramLock::Outcome::LinkInPlace:
        ShowMessageDialog(nullptr, MessageKind::Error,
                          QStringLiteral("На месте файла блокировки ссылка:\r\n") + QDir::toNativeSeparators(lock.path())
                              + QStringLiteral("\r\nПрограмма не открывает файл блокировки через ссылку.\r\n"
                                               "Удалите ссылку и запустите программу снова."));
        return false;
    case ProgramLock::Outcome::NoPlace:
        // A copy of another account may hold a lock file this one cannot open.
        if (ProgramLock::lockedElsewhere(DBFileTarget))
            break;
        return DatabaseCanBeWritten() && LockIsHeld(lock);
    }
    ShowMessageDialog(nullptr, MessageKind::Error, RunningCopyText(DBFileTarget));
    return false;
}

// A journal beside the books that is a link: the engine would write its
// journal through it, and as root give the file it names the books' owner.
bool NoJournalLinkBesideBooks()
{
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString journal = DBFileTarget + QLatin1String(suffix);
        struct stat st;
        if (::lstat(QFile::encodeName(journal).constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return RefuseStart(QStringLiteral("Database journal is a link: ") + journal,
                               QStringLiteral("Рядом с файлом базы данных на месте журнала ссылка:\r\n") + QDir::toNativeSeparators(journal)
                                   + QStringLiteral("\r\nПрограмма не пишет журнал через ссылку.\r\n"
                                                    "Удалите ссылку и запустите программу снова."));
    }
    return true;
}

// A start as root on books that another account owns or can write would
// leave root's files among them and write where that account's links lead
// (the engine gives a journal the owner of the books file, through a link
// planted in the journal's place). Refused before anything is made or
// written, naming the file or folder and its owner; a link's target counts,
// not the link.
bool RootStartsOnRootsOwnFiles()
{
    if (::geteuid() != 0)
        return true;
    struct Checked {
        QString what, path;
        bool folder;
    };
    std::vector<Checked> checked{{QStringLiteral("Папка программы"), ProgramDirectory, true},
                                 {QStringLiteral("Файл настроек"), IniFilePath, false},
                                 {QStringLiteral("Папка файла настроек"), QFileInfo(FinalLinkTarget(IniFilePath)).absolutePath(), true},
                                 {QStringLiteral("Папка базы данных"), DBDirectory, true}};
    if (!DBFileTarget.isEmpty()) {
        checked.push_back({QStringLiteral("Папка файла базы данных"), QFileInfo(DBFileTarget).absolutePath(), true});
        checked.push_back({QStringLiteral("Файл базы данных"), DBFileTarget, false});
    }
    for (const Checked &c : checked) {
        struct stat st;
        if (::stat(QFile::encodeName(c.path).constData(), &st) != 0)
            continue; // not there yet: made by root
        QString cause, advice;
        if (st.st_uid != 0) {
            cause = OwnedByAnotherAccountCause(st.st_uid, c.folder);
            advice = QStringLiteral("Запустите программу из этой учётной записи, не от имени root.");
        } else if (st.st_mode & (S_IWGRP | S_IWOTH)) {
            cause = c.folder ? QStringLiteral("в неё могут записывать другие учётные записи")
                             : QStringLiteral("в него могут записывать другие учётные записи");
            advice = QStringLiteral("Запретите им запись (chmod go-w) и запустите программу снова.");
        } else {
            continue;
        }
        ShowMessageDialog(nullptr, MessageKind::Error,
                          WithCause(QStringLiteral("Программа запущена от имени root и не работает с файлами других учётных записей.\r\n")
                                        + c.what + QStringLiteral(":\r\n") + QDir::toNativeSeparators(c.path),
                                    cause)
                              + QStringLiteral("\r\n") + advice);
        return false;
    }
    return true;
}
} // namespace

QString RunningCopyText(const QString &booksFile)
{
    return QStringLiteral("Программа уже запущена с этой базой данных:\r\n") + QDir::toNativeSeparators(booksFile)
           + QStringLiteral("\r\nПерейдите в её окно (она может быть запущена и из другой папки).");
}

bool PrepareStart(const QString &executablePath, ProgramLock &lock)
{
    // The books are found and the lock taken before the log is opened: a
    // start that does not hold the lock leaves a running copy's log, lock
    // file and temporaries alone, and says why in its box alone.
    StartChecks checks;
    checks.beforeWrite = RootStartsOnRootsOwnFiles;
    checks.beforeLog = [&lock] { return BooksCanBeFound() && TakeLock(lock); };
    return InitializeVars(executablePath, checks) && DatabaseCanBeWritten() && NoJournalLinkBesideBooks();
}
