#pragma once
// What the benchmarks share: timing a step, the best of two runs, and a text
// column read as the plain limit reads it.

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <string>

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
