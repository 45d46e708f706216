#include "app/StartUp.h"

#include "core/widgets/BusyCursor.h"
#include "core/widgets/ProgressForm.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/ProgramLock.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/db/WriteRefusal.h"
#include "core/options/PasswordForms.h"

#include <QLineEdit>

#include <cstring>
#include <optional>

Database &OpenDatabaseOrEnd(QWidget *owner)
{
    for (;;) {
        std::optional<DbOpenError> failure;
        {
            BusyCursor busy; // the checks of a large file take a while
            TProgressForm progress(owner, QStringLiteral("Проверка целостности базы данных…"));
            try {
                return MainDataModule ? MainDataModule->connection(progress.Callback()) : DB();
            } catch (const DbOpenError &e) {
                failure = e;
            }
        }
        // With the cursor back and the progress gone, so the boxes show the arrow.
        if (failure->kind() != DbOpenError::WrongPassword)
            EndProgramOnOpenError(*failure);
        WriteLog(QStringLiteral("Incorrect database password"));
        ShowMessageDialog(nullptr, mkError, QStringLiteral("Неверный пароль базы данных!"));
        TEnterPasswordForm form(nullptr);
        if (form.exec() != QDialog::Accepted) {
            WriteLog(QStringLiteral("Database password not entered"));
            CloseLogFile(false);
            EndProgram(1);
        }
        MainDataModule->setEnteredPassword(form.ed_Password->text());
    }
}

void EndProgramOnOpenError(const DbOpenError &error)
{
    switch (error.kind()) {
    case DbOpenError::WrongPassword:
        FatalError(QStringLiteral("Incorrect database password"), QStringLiteral("Неверный пароль базы данных!"));
    case DbOpenError::Damaged:
        FatalError(QStringLiteral("Database is corrupt"), QStringLiteral("Целостность базы данных нарушена!"));
    case DbOpenError::Busy:
        FatalError(QStringLiteral("Database is in use by another program"),
                   QStringLiteral("База данных занята другой программой. Повторите попытку позже."));
    case DbOpenError::NotAFile:
        FatalError(QStringLiteral("Database path is not a file"),
                   QStringLiteral("База данных\r\n") + DBFilePath + QStringLiteral("\r\nне является файлом!"));
    case DbOpenError::Unreadable:
        FatalError(QStringLiteral("Database file cannot be read: ") + QString::fromUtf8(error.what()),
                   QStringLiteral("Не удаётся прочитать файл базы данных\r\n") + DBFilePath + QStringLiteral("!"));
    case DbOpenError::CannotOpen:
        break;
    }
    FatalError(QStringLiteral("MainForm: ") + QString::fromUtf8(error.what()),
               WithCause(QStringLiteral("Приложение будет закрыто!"), RefusedWriteCause(error, DBFilePath)));
}

namespace {
// A database that cannot be written is named with its cause now, before
// anything is typed into the program: its first write would end it.
bool DatabaseCanBeWritten()
{
    const std::optional<WriteRefusal> refusal = DatabaseWriteRefusal(DBFilePath);
    if (!refusal)
        return true;
    const QString systemText = QString::fromLocal8Bit(std::strerror(refusal->error));
    WriteLog(QStringLiteral("Can't write ") + refusal->path + QStringLiteral(": ") + systemText);
    CloseLogFile(false);
    const QString cause = WriteErrorCause(refusal->error);
    ShowMessageDialog(nullptr, mkError,
                      WithCause((refusal->folder ? QStringLiteral("Не удаётся записать в папку базы данных\r\n")
                                                 : QStringLiteral("Не удаётся записать в файл базы данных\r\n"))
                                    + refusal->path,
                                cause.isEmpty() ? systemText : cause));
    return false;
}
} // namespace

bool PrepareStart(const QString &executablePath, ProgramLock &lock)
{
    // Before InitializeVars: a second copy must leave the first one's log alone.
    // Where no lock can be made (neither the program folder nor its database
    // folder can be written) no other copy can be told either: the start goes
    // on, and a database folder that cannot be written ends it below.
    if (lock.take(executablePath) == ProgramLock::HeldByRunningCopy) {
        ShowMessageDialog(nullptr, mkError, QStringLiteral("Программа уже запущена из этой папки."));
        return false;
    }
    return InitializeVars(executablePath) && DatabaseCanBeWritten();
}
