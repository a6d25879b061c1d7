#pragma once

// What the benchmark programs share: the median of timed runs, each after an
// untimed preparation, and leaving with the reason when a run cannot go on.

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

inline double MedianSeconds(int runs, const std::function<void()>& prepare, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline double MedianSeconds(int runs, const std::function<void()>& work)
{
    return MedianSeconds(runs, [] {}, work);
}

[[noreturn]] inline void Die(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::exit(2);
}
