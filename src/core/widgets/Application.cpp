/*
 * Wraps every event delivery in a try block, so an exception thrown by any handler goes to
 * HandleFatalException instead of unwinding through the event loop.
 */
#include "core/widgets/Application.h"

#include "core/base/Dialogs.h"
#include "core/base/Log.h"

#include <exception>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        HandleFatalException(QString::fromUtf8(e.what()));
    } catch (...) {
        HandleFatalException(QStringLiteral("unknown error"));
    }
}

void HandleFatalException(const QString &text)
{
    // A second exception raised while the first is being reported ends the process with code 1
    // without showing another box.
    static bool handling = false;
    if (handling)
        EndProgram(1);
    handling = true;
    FatalError(QStringLiteral("MainForm: ") + text, QStringLiteral("Приложение будет закрыто!"));
}
