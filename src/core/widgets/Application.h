#pragma once
// The application object: no exception crosses the event loop. One that
// reaches it is logged, reported as "Приложение будет закрыто!" and ends the
// program at once.

#include <QApplication>

class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Logs the error text under the main window's name, closes the log (keeping
// it), shows the error box and ends the process.
[[noreturn]] void HandleFatalException(const QString &text);
