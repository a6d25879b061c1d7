// Finding strings and counting translations at game scale, against a plain
// loop over the same texts in the same run (the floor no query can beat).
//
//   bench_query [--runs N] PROJECT.zes
//       prints a Markdown table: the median of N runs of each query and of a
//       full progress count, with the floor it is compared against. Every
//       query runs on one thread, as the find bar runs it.

#include "BenchTiming.h"
#include "CDataStorage.h"
#include "FileError.h"
#include "StringQuery.h"
#include "TranslationProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

volatile qsizetype sink; // keeps the loops from being optimised away

// Every listed text looked at once with QString::contains, case-insensitive.
void ContainsFloor(const CDataStorage& store, const QString& needle)
{
    qsizetype found = 0;
    for (const SElement* element : store.allElements)
        for (const QString& text : element->texts)
            found += text.contains(needle, Qt::CaseInsensitive) ? 1 : 0;
    sink = found;
}

// Every text's first and last character read once: what walking the store's
// texts costs before any comparison.
void VisitFloor(const CDataStorage& store)
{
    qsizetype total = 0;
    for (const SElement* element : store.allElements)
        for (const QString& text : element->texts)
            total += text.isEmpty() ? 0 : text.front().unicode() + text.back().unicode();
    sink = total;
}

// Every text's emptiness looked at once.
void EmptinessFloor(const CDataStorage& store)
{
    qsizetype filled = 0;
    for (const SElement* element : store.allElements)
        for (const QString& text : element->texts)
            filled += text.isEmpty() ? 0 : 1;
    sink = filled;
}

void RunQuery(const CDataStorage& store, const QString& text, bool regularExpression)
{
    SQuery query;
    query.text = text;
    query.regularExpression = regularExpression;
    sink = CStringQuery(query, store.languages).Run(store.rootGroup).strings.size();
}

struct SRow
{
    const char* name;
    const char* target;
    std::function<void()> work;
    std::function<void()> floor;
    const char* floorName;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    int runs = 0;
    const QStringList arguments = TakeArguments(1, QStringLiteral("bench_query [--runs N] PROJECT.zes"), &runs);
    // Saved and read back first: the editor writes strings in group order, so
    // that is the order in which a real project's strings lie in memory.
    CDataStorage store;
    SFileError error;
    const QString saved = arguments[0] + QStringLiteral(".saved.zes");
    if (!store.OpenProject(arguments[0], &error) || !store.SaveProject(saved, &error)
        || !store.OpenProject(saved, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.ToText()));
        return 2;
    }
    QFile::remove(saved);
    const QString word = QStringLiteral("zzq"); // found nowhere: every text is read to its end
    const std::vector<SRow> rows = {
        {"substring query", "30 ms", [&] { RunQuery(store, word, false); }, [&] { ContainsFloor(store, word); },
         "QString::contains over every text"},
        {"substring query", "30 ms", [&] { RunQuery(store, word, false); }, [&] { VisitFloor(store); },
         "reading every text's ends"},
        {"regular expression query", "150 ms", [&] { RunQuery(store, QStringLiteral("z+q\\d"), true); },
         [&] { ContainsFloor(store, word); }, "QString::contains over every text"},
        {"full progress count", "20 ms", [&] { CTranslationProgress p; p.Recount(store); },
         [&] { EmptinessFloor(store); }, "isEmpty of every text"},
    };
    std::printf("%lld strings x %lld languages, median of %d runs\n\n",
                qlonglong(store.allElements.size()), qlonglong(store.languages.size()), runs);
    std::printf("| operation | time | target (at 100,000 x 10) | floor | floor time | ratio to floor |\n"
                "|---|---|---|---|---|---|\n");
    for (const SRow& row : rows) {
        const double ms = 1000 * MedianSeconds(runs, row.work);
        const double floor = 1000 * MedianSeconds(runs, row.floor);
        std::printf("| %s | %.1f ms | %s | %s | %.1f ms | %.2fx |\n", row.name, ms, row.target, row.floorName, floor,
                    ms / floor);
    }
    return 0;
}
