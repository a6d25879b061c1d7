// The check engine at game scale, against anchors measured in the same run.
//
//   bench_check [--runs N] PROJECT.zes
//   bench_check --only-check PROJECT.zes    the whole check alone, N times, for a profiler
//       prints Markdown tables: the whole check of the project against one
//       pass that reads every character of every text (the floor of any
//       check); re-checking one string after an edit; and a project nested
//       4,000 groups deep against the same strings flat.
//
// Run it on one core (`taskset -c 0`): the check itself uses one thread.

#include "CDataStorage.h"
#include "CheckReport.h"
#include "GroupWalk.h"
#include "ProblemListModel.h"
#include "ProjectCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

volatile size_t sink; // keeps the work from being optimised away

double Seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

double Median(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(Seconds(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Every character of every text, identifier and comment read once.
void ReadEveryText(const CDataStorage& store)
{
    size_t total = 0;
    WalkGroupsPreOrder(store.rootGroup, [&total](SGroup* group) {
        for (const SElement* element : group->elements) {
            for (const QChar c : element->key)
                total += c.unicode();
            for (const QChar c : element->comment)
                total += c.unicode();
            for (const QString& text : element->texts)
                for (const QChar c : text)
                    total += c.unicode();
        }
    });
    sink = total;
}

// What `l10n-tool check` does after loading: the check and every line of its report.
size_t CheckAndReport(const CDataStorage& store)
{
    CProjectCheck check(store);
    const ProblemList problems = check.Run();
    CProblemReport report;
    size_t characters = 0;
    for (const SProblem& problem : problems)
        characters += size_t(report.Line(problem).size());
    sink = characters;
    return size_t(problems.size());
}

void WholeCheck(const CDataStorage& store, int runs)
{
    size_t problems = 0;
    const double floor = Median(runs, [&] { ReadEveryText(store); });
    std::vector<ProblemList> kept; // freed after the timings, as the tool never frees them
    const double engine = Median(runs, [&] {
        CProjectCheck check(store);
        kept.push_back(check.Run());
    });
    problems = size_t(kept.back().size());
    kept.clear();
    const double reported = Median(runs, [&] { CheckAndReport(store); });
    std::printf("| operation | median, s | x floor | target | result |\n|---|---:|---:|---|---|\n");
    std::printf("| floor: read every character of every text | %.3f | 1.00 |  |  |\n", floor);
    std::printf("| whole check (%zu problems) | %.3f | %.2f | <= 0.5 s on one core | %s |\n", problems, engine,
                engine / floor, engine <= 0.5 ? "pass" : "**FAIL**");
    std::printf("| whole check and the lines of its report | %.3f | %.2f |  |  |\n", reported, reported / floor);
}

void RecheckOneString(const CDataStorage& store)
{
    CProjectCheck check(store);
    check.Run();
    std::vector<std::pair<const SGroup*, const SElement*>> strings;
    WalkGroupsPreOrder(store.rootGroup, [&strings](SGroup* group) {
        for (const SElement* element : group->elements)
            strings.emplace_back(group, element);
    });
    std::vector<double> times;
    const size_t step = std::max<size_t>(1, strings.size() / 1000);
    for (size_t i = 0; i < strings.size(); i += step)
        times.push_back(Seconds([&] { sink = size_t(check.CheckString(strings[i].first, strings[i].second).size()); }));
    std::sort(times.begin(), times.end());
    const double worst = times.back();
    std::printf("\n| re-check of one string (%zu strings spread over the project) | ms |\n|---|---:|\n", times.size());
    std::printf("| median | %.4f |\n| slowest | %.4f |\n", times[times.size() / 2] * 1e3, worst * 1e3);
    std::printf("| target: within 1 ms | %s |\n", worst <= 1e-3 ? "pass" : "**FAIL**");
}

// The editor's panel over the whole check: filling its list, a filter change,
// the update of one string's problems after an edit (the list is one of
// problems, not of widgets, so none of this depends on what is on screen).
void PanelList(const CDataStorage& store, int runs)
{
    CProjectCheck check(store);
    const ProblemList problems = check.Run();
    check.IndexForEdits();
    CProblemListModel model;
    const double fill = Median(runs, [&] { model.SetProblems(store, problems); });
    const ESeverity notes = ESeverity::Note;
    const double filter = Median(runs, [&] {
        model.SetFilter(&notes, QStringLiteral("de"));
        model.SetFilter(nullptr, QString());
    }) / 2;
    std::vector<std::pair<const SGroup*, const SElement*>> strings;
    WalkGroupsPreOrder(store.rootGroup, [&strings](SGroup* group) {
        for (const SElement* element : group->elements)
            strings.emplace_back(group, element);
    });
    std::vector<double> times;
    const size_t step = std::max<size_t>(1, strings.size() / 1000);
    for (size_t i = 0; i < strings.size(); i += step)
        times.push_back(Seconds([&] {
            const ProblemList fresh = check.CheckString(strings[i].first, strings[i].second);
            model.ReplaceStringProblems(strings[i].first, strings[i].second, fresh);
        }));
    std::sort(times.begin(), times.end());
    std::printf("\n| the panel's list of %d problems | ms |\n|---|---:|\n", problems.size());
    std::printf("| fill | %.1f |\n| filter change | %.1f |\n", fill * 1e3, filter * 1e3);
    std::printf("| edit: one string checked again and its rows replaced, median / slowest of %zu | %.3f / %.3f |\n",
                times.size(), times[times.size() / 2] * 1e3, times.back() * 1e3);
}

// 20,000 strings, 5 in each of 4,000 groups: one chain of groups 4,000 deep,
// or 4,000 groups side by side. The first string of every group lacks its
// placeholder, so that the report names every group once.
void BuildProject(CDataStorage& store, bool deep)
{
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Игра");
    SGroup* parent = store.rootGroup;
    for (int g = 0; g < 4000; ++g) {
        auto* group = new SGroup;
        group->name = QStringLiteral("Группа %1").arg(g);
        group->parent = parent;
        parent->children.append(group);
        if (deep)
            parent = group;
        for (int s = 0; s < 5; ++s) {
            auto* element = new SElement;
            element->key = QStringLiteral("s_%1_%2").arg(g).arg(s);
            element->texts.insert(QStringLiteral("en"), QStringLiteral("Score: %d"));
            element->texts.insert(QStringLiteral("ru"), s == 0 ? QStringLiteral("Счёт") : QStringLiteral("Счёт: %d"));
            group->elements.append(element);
            store.allElements.append(element);
        }
    }
}

void CleanTexts(CDataStorage& store)
{
    for (SElement* element : store.allElements)
        element->texts[QStringLiteral("ru")] = QStringLiteral("Счёт: %d");
}

void Depth(int runs)
{
    CDataStorage flat;
    CDataStorage deep;
    BuildProject(flat, false);
    BuildProject(deep, true);
    std::printf("\n| 20,000 strings in 4,000 groups | flat, s | 4,000 deep, s | deep / flat | target | result |\n"
                "|---|---:|---:|---:|---|---|\n");
    for (const bool clean : {true, false}) {
        if (clean) {
            CleanTexts(flat);
            CleanTexts(deep);
        }
        const double flatTime = Median(runs, [&] { CheckAndReport(flat); });
        const double deepTime = Median(runs, [&] { CheckAndReport(deep); });
        const double ratio = deepTime / flatTime;
        if (clean)
            std::printf("| check + report, no problem | %.4f | %.4f | %.2f | <= 2x flat | %s |\n", flatTime, deepTime,
                        ratio, ratio <= 2.0 ? "pass" : "**FAIL**");
        else
            std::printf("| check + report, one problem per group (each line names its group) | %.4f | %.4f | %.2f "
                        "| grows with the report, not the strings |  |\n",
                        flatTime, deepTime, ratio);
        if (clean) {
            BuildProject(flat, false); // strings with problems again, in fresh projects
            BuildProject(deep, true);
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 5;
    bool onlyCheck = false;
    if (!arguments.isEmpty() && arguments[0] == QLatin1String("--only-check")) {
        onlyCheck = true;
        arguments.removeFirst();
    }
    if (arguments.size() >= 2 && arguments[0] == QLatin1String("--runs")) {
        runs = std::max(1, arguments[1].toInt());
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: bench_check [--runs N] PROJECT.zes\n");
        return 2;
    }
    CDataStorage store;
    if (!store.OpenProject(arguments[0])) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[0]));
        return 2;
    }
    if (onlyCheck) {
        for (int i = 0; i < runs; ++i)
            sink = size_t(CProjectCheck(store).Run().size());
        return 0;
    }
    std::printf("%d strings x %d languages, median of %d runs\n\n", store.allElements.size(), store.languages.size(),
                runs);
    WholeCheck(store, runs);
    RecheckOneString(store);
    PanelList(store, runs);
    Depth(runs);
    return 0;
}
