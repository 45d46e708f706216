#include "app/StartUp.h"

#include "core/widgets/BusyCursor.h"
#include "core/widgets/ProgressForm.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/options/PasswordForms.h"

#include <QLineEdit>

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
        if (failure->kind() != DbOpenError::Kind::WrongPassword)
            EndProgramOnOpenError(*failure);
        WriteLog(QStringLiteral("Incorrect database password"));
        ShowMessageDialog(nullptr, MessageKind::Error, QStringLiteral("Неверный пароль базы данных!"));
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
    case DbOpenError::Kind::WrongPassword:
        FatalError(QStringLiteral("Incorrect database password"), QStringLiteral("Неверный пароль базы данных!"));
    case DbOpenError::Kind::Damaged:
        FatalError(QStringLiteral("Database is corrupt"), QStringLiteral("Целостность базы данных нарушена!"));
    case DbOpenError::Kind::Busy:
        FatalError(QStringLiteral("Database is in use by another program"),
                   QStringLiteral("База данных занята другой программой. Повторите попытку позже."));
    case DbOpenError::Kind::NotAFile:
        FatalError(QStringLiteral("Database path is not a file"),
                   QStringLiteral("База данных\r\n") + DBFilePath + QStringLiteral("\r\nне является файлом!"));
    case DbOpenError::Kind::Unreadable:
        FatalError(QStringLiteral("Database file cannot be read: ") + QString::fromUtf8(error.what()),
                   QStringLiteral("Не удаётся прочитать файл базы данных\r\n") + DBFilePath + QStringLiteral("!"));
    case DbOpenError::Kind::CannotOpen:
        break;
    }
    FatalError(QStringLiteral("MainForm: ") + QString::fromUtf8(error.what()), QStringLiteral("Приложение будет закрыто!"));
}
