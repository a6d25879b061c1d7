// Spelling at game scale against the check engine measured in the same run.
//
//   bench_spelling [--runs N] PROJECT.zes
//       prints a Markdown table: the whole check (CProjectCheck, one core) as
//       the anchor; the spelling of every text on all cores (one thread per
//       language), without and with Hunspell's suggestions as
//       `l10n-tool check --spelling` makes them for text and for JSON; and
//       the spelling of one string again after an edit.

#include "CDataStorage.h"
#include "ParallelBlocks.h"
#include "ProjectCheck.h"
#include "SpellingCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

volatile size_t sink; // keeps the work from being optimised away

double Median(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 3;
    if (arguments.size() >= 2 && arguments[0] == QLatin1String("--runs")) {
        runs = std::max(1, arguments[1].toInt());
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: bench_spelling [--runs N] PROJECT.zes\n");
        return 2;
    }
    CDataStorage store;
    if (!store.OpenProject(arguments[0])) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[0]));
        return 2;
    }
    std::printf("%d strings x %d languages, %d cores, median of %d runs\n\n", store.allElements.size(),
                store.languages.size(), AvailableCores(), runs);
    const double anchor = Median(runs, [&] { sink = size_t(CProjectCheck(store).Run().size()); });
    size_t notes = 0;
    const double plain = Median(runs, [&] { notes = size_t(CSpellingCheck(store, {}).Run(false).size()); });
    const double suggested = Median(runs, [&] { sink = size_t(CSpellingCheck(store, {}).Run(true).size()); });
    CSpellingCheck again(store, {});
    again.Run(false);
    const SElement* edited = store.allElements.value(store.allElements.size() / 2);
    double worst = 0;
    for (int i = 0; i < 100 && edited; ++i) {
        QElapsedTimer timer;
        timer.start();
        sink = size_t(again.CheckString(store.rootGroup, edited).size());
        worst = std::max(worst, double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("| operation | s | / whole check | target | result |\n|---|---:|---:|---|---|\n");
    std::printf("| whole check, one core (anchor) | %.3f | 1.00 | | |\n", anchor);
    std::printf("| spelling of every text, %zu notes | %.3f | %.2f | <= 10 s | %s |\n", notes, plain, plain / anchor,
                plain <= 10 ? "pass" : "**FAIL**");
    std::printf("| spelling with suggestions (JSON) | %.3f | %.2f | <= 10 s | %s |\n", suggested, suggested / anchor,
                suggested <= 10 ? "pass" : "**FAIL**");
    std::printf("| one string again after an edit, worst of 100 | %.4f ms | | | |\n", worst);
    return 0;
}
