#pragma once
// The program itself run by a test: started, and watched until it ends or
// waits at an error box.

#include <QProcess>
#include <QStringList>
#include <QTest>

#include "TestSupport.h"

// Starts the program (set up by the caller: its path, its child process
// modifier) and waits until it ends, or has closed its log at `log` and
// shows its error box, where it waits; the process is killed then. True in
// the second case; `how` tells how it ended in the first.
[[nodiscard]] inline bool waitsAtItsErrorBox(QProcess &running, const QString &program, const QString &log, QString *how)
{
    running.start(program, {});
    if (!running.waitForStarted())
        return false;
    const bool settled = QTest::qWaitFor(
        [&] { return running.state() == QProcess::NotRunning || logTexts(log).contains(QStringLiteral("LogFile: Close")); }, 120000);
    const bool waits = settled && running.state() == QProcess::Running;
    running.kill();
    running.waitForFinished();
    if (!waits && how)
        *how = settled ? QStringLiteral("ended with status %1, signal or code %2").arg(int(running.exitStatus())).arg(running.exitCode())
                       : QStringLiteral("neither ended nor closed its log");
    return waits;
}
