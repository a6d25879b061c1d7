#pragma once

// What the benchmark programs share: the median of timed runs, each after an
// untimed preparation, and leaving with the reason when a run cannot go on.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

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

// The benchmark's arguments after a leading "--runs N" (5 runs without it);
// leaves with `usage` unless `count` arguments remain and N is at least 1.
inline QStringList TakeArguments(int count, const QString& usage, int* runs)
{
    QStringList arguments = QCoreApplication::arguments().mid(1);
    *runs = 5;
    if (arguments.size() == count + 2 && arguments[0] == QLatin1String("--runs")) {
        *runs = arguments[1].toInt();
        arguments = arguments.mid(2);
    }
    if (arguments.size() != count || *runs < 1)
        Die(QStringLiteral("usage: ") + usage);
    return arguments;
}
