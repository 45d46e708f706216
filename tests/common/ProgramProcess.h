#pragma once
// The program itself run by a test: started, and watched until it ends or
// waits at an error box.

#include <QProcess>
#include <QStringList>
#include <QTest>

#include <functional>

#include "RealXServer.h"
#include "TestSupport.h"

// Starts the program (set up by the caller: its path, its environment, its
// child process modifier) and waits until it ends, or `waits` tells that it
// waits at its error box; the process is killed then. Empty in the second
// case; else how it ended, or `never` when it did neither.
[[nodiscard]] inline QString runUntilItWaits(QProcess &running, const QString &program, const std::function<bool()> &waits,
                                             const QString &never)
{
    running.start(program, {});
    if (!running.waitForStarted())
        return QStringLiteral("did not start");
    const bool settled = QTest::qWaitFor([&] { return running.state() == QProcess::NotRunning || waits(); }, 120000);
    const bool waited = settled && running.state() == QProcess::Running;
    running.kill();
    running.waitForFinished();
    if (waited)
        return {};
    return settled ? QStringLiteral("ended with status %1, signal or code %2").arg(int(running.exitStatus())).arg(running.exitCode())
                   : never;
}

// Starts the program and waits until it ends, or has closed its log at `log`
// and shows its error box, where it waits; the process is killed then. True
// in the second case; `how` tells how it ended in the first.
[[nodiscard]] inline bool waitsAtItsErrorBox(QProcess &running, const QString &program, const QString &log, QString *how)
{
    const QString why = runUntilItWaits(
        running, program, [&] { return logTexts(log).contains(QStringLiteral("LogFile: Close")); },
        QStringLiteral("neither ended nor closed its log"));
    if (how)
        *how = why;
    return why.isEmpty();
}

// Starts the program on a private X server and waits until it shows its
// error box ("Ошибка!"), as a start refused before its log is opened does;
// the process is killed then. Empty when it did; else why not, beginning
// with "skip: " when no X server can be had here.
[[nodiscard]] inline QString waitForErrorBoxOnScreen(QProcess &running, const QString &program)
{
    RealXServer x;
    const QByteArray display = qgetenv("DISPLAY"), platform = qgetenv("QT_QPA_PLATFORM");
    const QString why = x.start();
    // The server is for the program alone; this process keeps its own.
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", platform);
    if (!why.isEmpty())
        return QStringLiteral("skip: ") + why;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    running.setProcessEnvironment(env);
    const auto boxShown = [&] {
        QProcess search;
        search.setProcessEnvironment(env);
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                                 QString::number(running.processId()), QStringLiteral("--name"), QStringLiteral("^Ошибка!$")});
        return search.waitForFinished(30000) && search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
    };
    return runUntilItWaits(running, program, boxShown, QStringLiteral("showed no error box"));
}
