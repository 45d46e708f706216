/*
 * Opens the database or ends the program with a message naming the kind of open failure. The open
 * runs under a busy cursor. The failure is kept in an optional so the message box shows only after
 * that cursor is restored.
 */
#include "core/widgets/StartUp.h"

#include "core/base/BusyCursor.h"
#include "core/base/Dialogs.h"
#include "core/db/DataModule.h"

#include <optional>

Database &OpenDatabaseOrEnd()
{
    std::optional<DbOpenError> failure;
    {
        BusyCursor busy; // the checks of a large file take a while
        try {
            return DB();
        } catch (const DbOpenError &e) {
            // Copied out of the catch so the busy scope can close before the fatal path.
            failure = e;
        }
    }
    EndProgramOnOpenError(*failure); // with the cursor back, so the box shows the arrow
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
    case DbOpenError::CannotOpen:
        break;
    }
    // Reached for CannotOpen; the error's own text is added to the first message.
    FatalError(QStringLiteral("MainForm: ") + QString::fromUtf8(error.what()), QStringLiteral("Приложение будет закрыто!"));
}
