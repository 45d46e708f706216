#pragma once
// A private X server for the tests of keys that must go through the
// platform's key mapping: Xvfb on a display it finds free, with the openbox
// window manager, and keys sent to the focused window by xdotool (XTest), as
// from a real keyboard. Started from main() before the application object,
// which it points at the server (DISPLAY, QT_QPA_PLATFORM=xcb). The server
// belongs to the test process alone: no authority file is shared, and both
// children end with it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

class RealXServer
{
public:
    RealXServer() = default;
    RealXServer(const RealXServer &) = delete;
    RealXServer &operator=(const RealXServer &) = delete;
    ~RealXServer()
    {
        stop(m_windowManager);
        stop(m_server);
    }

    // Starts the server and the window manager; an empty text when both run,
    // else why not (a missing program is a reason to skip).
    QString start()
    {
        for (const char *program : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QLatin1String(program));
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");

        // Xvfb writes the number of the display it took to the descriptor given.
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return QStringLiteral("no pipe");
        m_server = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, pipeFds[1]);
        close(pipeFds[1]);
        QByteArray number;
        const bool read = readLine(pipeFds[0], &number, 30000);
        close(pipeFds[0]);
        if (m_server <= 0 || !read || number.trimmed().isEmpty())
            return QStringLiteral("Xvfb did not start");
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        qputenv("DISPLAY", m_display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");

        // openbox runs its start-up command once it manages the screen.
        const QByteArray ready = QFile::encodeName(m_dir.filePath(QStringLiteral("wm-ready")));
        const QByteArray startup = "touch " + ready;
        m_windowManager = spawn({"openbox", "--sm-disable", "--startup", startup.constData()}, -1);
        if (m_windowManager <= 0 || !waitFor([&] { return QFile::exists(QFile::decodeName(ready)); }, 30000))
            return QStringLiteral("openbox did not start on %1").arg(m_display);
        return {};
    }

    QString display() const { return m_display; }

    // Sends keys to the focused window as xdotool names them ("ctrl+KP_Add");
    // true when xdotool ran them.
    static bool keys(const QStringList &names)
    {
        return run(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")} + names);
    }

    // Types an ASCII text into the focused window, key by key; true when
    // xdotool ran them.
    static bool type(const QString &text)
    {
        return run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }

    // A click of the left button at a point of the screen. The server takes
    // the move before the click; xdotool's --sync is not asked, since it
    // waits for a move, which never comes when the pointer is there already.
    static bool click(const QPoint &global)
    {
        return run({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()), QStringLiteral("click"),
                    QStringLiteral("1")});
    }

private:
    static bool run(const QStringList &arguments)
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), arguments);
        return xdotool.waitForFinished(30000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
    }

    // Starts a child that ends with this process; `fd3` becomes its descriptor 3.
    static pid_t spawn(const std::vector<const char *> &argv, int fd3)
    {
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid != 0)
            return pid;
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        if (fd3 >= 0 && fd3 != 3) {
            dup2(fd3, 3);
            close(fd3);
        }
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        std::vector<char *> args;
        for (const char *a : argv)
            args.push_back(const_cast<char *>(a));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }

    static void stop(pid_t &pid)
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = 0;
    }

    static qint64 nowMs()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }

    // Reads up to a line break from `fd`, waiting at most `timeoutMs`.
    static bool readLine(int fd, QByteArray *line, int timeoutMs)
    {
        const qint64 end = nowMs() + timeoutMs;
        while (!line->contains('\n')) {
            pollfd p{fd, POLLIN, 0};
            const int left = int(end - nowMs());
            if (left <= 0 || poll(&p, 1, left) <= 0)
                return false;
            char buffer[64];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            line->append(buffer, n);
        }
        return true;
    }

    template <class Done> static bool waitFor(Done done, int timeoutMs)
    {
        const qint64 end = nowMs() + timeoutMs;
        while (!done()) {
            if (nowMs() > end)
                return false;
            poll(nullptr, 0, 10);
        }
        return true;
    }

    QTemporaryDir m_dir;
    pid_t m_server = 0;
    pid_t m_windowManager = 0;
    QString m_display;
};
