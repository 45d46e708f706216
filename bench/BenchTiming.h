#pragma once
// Timing helpers of the benchmarks: seconds of one call, and the best of two
// runs, each after an untimed preparation (the limit is the best of its runs too).

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

inline double seconds(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e9;
}

inline double bestOfTwo(const std::function<void()> &prepare, const std::function<void()> &f)
{
    double best = 1e9;
    for (int run = 0; run < 2; ++run) {
        prepare();
        best = std::min(best, seconds(f));
    }
    return best;
}
