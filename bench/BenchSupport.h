#pragma once
// What the benchmarks share: the start of a frame benchmark, timing a step,
// the best of two runs, the plain read that is the limit, and the way a
// failed check ends the program.

#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline double seconds(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e9;
}

// The best of two runs of `f`, each after `prepare` (not timed), as the
// limit is the best of its runs.
inline double bestOfTwo(const std::function<void()> &prepare, const std::function<void()> &f)
{
    double best = 1e9;
    for (int run = 0; run < 2; ++run) {
        prepare();
        best = std::min(best, seconds(f));
    }
    return best;
}

inline std::string text(sqlite3_stmt *s, int i)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
    return p ? std::string(p, size_t(sqlite3_column_bytes(s, i))) : std::string();
}

// What binds the parameters of the plain read's statement, timed with it.
using PlainBind = std::function<void(sqlite3_stmt *)>;

// The limit: `sql` stepped once through the SQLite C API, each row turned
// into a plain struct by `rowOf`; the seconds it took.
template <class Row, class RowOf>
double plainRead(Database &db, const QByteArray &sql, std::vector<Row> &out, RowOf rowOf, const PlainBind &bind = {})
{
    out.clear();
    return seconds([&] {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &s, nullptr);
        if (bind)
            bind(s);
        while (sqlite3_step(s) == SQLITE_ROW)
            out.push_back(rowOf(s));
        sqlite3_finalize(s);
    });
}

// The best of three plain reads.
template <class Row, class RowOf>
double bestPlainRead(Database &db, const QByteArray &sql, std::vector<Row> &out, RowOf rowOf, const PlainBind &bind = {})
{
    double limit = 1e9;
    for (int run = 0; run < 3; ++run)
        limit = std::min(limit, plainRead(db, sql, out, rowOf, bind));
    return limit;
}

// The process's resident memory, from /proc/self/statm.
inline long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

// Paints the widget now and lets queued events run.
inline void draw(QWidget *w)
{
    w->repaint();
    QApplication::processEvents();
}

// A failed check: the message on stderr after the benchmark's name; the
// program's exit code.
inline int fail(const char *bench, const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n", bench, message.c_str());
    return 1;
}

inline int differs(const char *bench, const std::string &what)
{
    return fail(bench, what + " differs from the plain read");
}

// What a frame benchmark starts with: the application (offscreen unless a
// platform is set) in the Russian locale, a fresh settings folder, the data
// module with its connection, and the row count from the first argument
// (raised to the least the bench's data needs, which stderr then says).
class FrameBench {
public:
    // `leastRows`: the fewest rows whose data has every row the bench's
    // checks look at.
    FrameBench(int &argc, char **argv, int leastRows = 1000)
        : app(offscreen(argc), argv)
        , rows(argc > 1 ? std::max(leastRows, std::atoi(argv[1])) : 1000000)
    {
        if (argc > 1 && rows != std::atoi(argv[1]))
            std::fprintf(stderr, "%s rows asked, %d run: with fewer the data lacks the rows the checks look at\n", argv[1], rows);
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        InitializeVars(dir.filePath(QStringLiteral("trellun")));
        module = std::make_unique<TMainDataModule>();
    }
    ~FrameBench() { CloseLogFile(false); }

    Database &db() { return module->connection(); }

    // Opening a frame, best of two: the open one closed first (not timed),
    // then the frame made, sized, shown and `painted` drawn.
    template <class Frame>
    static double openBestOfTwo(Frame *&frame, int width, int height, const std::function<QWidget *(Frame *)> &painted)
    {
        return bestOfTwo([&] {
            if (frame)
                frame->DestroyFrame();
            // The frame is deleted later: now, so that its rows are not held twice.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            frame = nullptr;
        }, [&] {
            frame = Frame::GetInstance();
            frame->resize(width, height);
            frame->show();
            draw(painted(frame));
        });
    }

private:
    static int &offscreen(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    QApplication app;
    QTemporaryDir dir;
    std::unique_ptr<TMainDataModule> module;

public:
    const int rows;
};
