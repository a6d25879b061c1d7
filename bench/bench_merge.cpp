// The three-way merge of project files at game scale, timed against its
// anchor in the same run: loading the three projects and saving one, the file
// work any merge must do.
//
//   bench_merge [--runs N] BASE.zes
//
// Makes two branches of BASE beside it (OURS.zes, THEIRS.zes: changed texts
// on different strings, strings added and deleted, a group renamed, a
// language filled, one text changed on both) and prints a Markdown table of
// the median of N runs of each operation.

#include "CDataStorage.h"
#include "FileError.h"
#include "ProjectMerge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void Die(const QString& why)
{
    std::fprintf(stderr, "bench_merge: %s\n", qPrintable(why));
    std::exit(2);
}

void Load(CDataStorage& store, const QString& path)
{
    SFileError error;
    if (!store.OpenProject(path, &error))
        Die(error.ToText());
}

void Save(CDataStorage& store, const QString& path)
{
    SFileError error;
    if (!store.SaveProject(path, &error))
        Die(error.ToText());
}

SElement* NewString(const QString& key, const QString& language)
{
    auto* element = new SElement;
    element->key = key;
    element->texts.insert(language, QStringLiteral("added on a branch"));
    return element;
}

// Ours: every 50th string's first language changed, a group renamed, 1,000 strings added.
void MakeOurs(const QString& base, const QString& path)
{
    CDataStorage store;
    Load(store, base);
    const QString language = store.languages.value(0);
    for (int i = 0; i < store.allElements.size(); i += 50)
        store.allElements[i]->texts[language] += QStringLiteral(" (ours)");
    store.rootGroup->children.first()->name += QStringLiteral(" (renamed)");
    SGroup* group = store.rootGroup->children.last();
    for (int i = 0; i < 1000; ++i)
        group->elements.append(NewString(QStringLiteral("ours_added_%1").arg(i), language));
    Save(store, path);
}

// Theirs: other strings' first language changed, the last language filled,
// 1,000 strings deleted, 1,000 added, and one text ours changed too.
void MakeTheirs(const QString& base, const QString& path)
{
    CDataStorage store;
    Load(store, base);
    const QString language = store.languages.value(0);
    const QString last = store.languages.value(store.languages.size() - 1);
    for (int i = 25; i < store.allElements.size(); i += 50)
        store.allElements[i]->texts[language] += QStringLiteral(" (theirs)");
    for (SElement* element : store.allElements)
        if (element->texts.value(last).isEmpty())
            element->texts[last] = QStringLiteral("filled");
    store.allElements[0]->texts[language] += QStringLiteral(" (theirs)");
    QVector<SGroup*> groups{store.rootGroup};
    for (int i = 0; i < groups.size(); ++i)
        groups += groups[i]->children;
    int deleted = 0;
    for (SGroup* group : groups)
        for (int i = group->elements.size() - 1; i >= 0 && deleted < 1000; i -= 7, ++deleted)
            delete group->elements.takeAt(i);
    for (int i = 0; i < 1000; ++i)
        store.rootGroup->elements.append(NewString(QStringLiteral("theirs_added_%1").arg(i), language));
    Save(store, path);
}

using Projects = std::vector<std::unique_ptr<CDataStorage>>;

Projects NewProjects(int count)
{
    Projects projects;
    for (int i = 0; i < count; ++i)
        projects.push_back(std::make_unique<CDataStorage>());
    return projects;
}

// The projects an operation returns are freed after its time is taken, as
// l10n-tool leaves them to the system at exit.
double Median(int runs, const std::function<Projects()>& operation)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const Projects kept = operation();
        times.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 5;
    if (arguments.size() == 3 && arguments[0] == QLatin1String("--runs")) {
        runs = arguments[1].toInt();
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 1 || runs < 1)
        Die(QStringLiteral("usage: bench_merge [--runs N] BASE.zes"));
    const QString base = arguments[0];
    const QString dir = QFileInfo(base).absolutePath() + QLatin1Char('/');
    const QString ours = dir + QStringLiteral("merge-ours.zes");
    const QString theirs = dir + QStringLiteral("merge-theirs.zes");
    const QString output = dir + QStringLiteral("merge-out.zes");
    MakeOurs(base, ours);
    MakeTheirs(base, theirs);

    int conflicts = 0;
    int merged = 0;
    const double anchor = Median(runs, [&] {
        Projects p = NewProjects(3);
        Load(*p[0], base);
        Load(*p[1], ours);
        Load(*p[2], theirs);
        Save(*p[1], output);
        return p;
    });
    double mergeAlone = 0;
    const double whole = Median(runs, [&] {
        Projects p = NewProjects(4);
        Load(*p[0], base);
        Load(*p[1], ours);
        Load(*p[2], theirs);
        QElapsedTimer timer;
        timer.start();
        conflicts = MergeProjects(*p[0], *p[1], *p[2], *p[3]).conflicts.size();
        mergeAlone = timer.nsecsElapsed() / 1e9;
        merged = p[3]->allElements.size();
        Save(*p[3], output);
        return p;
    });
    const double ratio = whole / anchor;
    std::printf("| operation | median, s | x anchor | target | result |\n|---|---:|---:|---|---|\n");
    std::printf("| anchor: load the three, save one | %.3f | 1.00 |  |  |\n", anchor);
    std::printf("| merge: load the three, merge, save the result | %.3f | %.2f | <= 1.5x anchor | %s |\n", whole,
                ratio, ratio <= 1.5 ? "pass" : "**FAIL**");
    std::printf("| the merge step alone (MergeProjects, last run) | %.3f | %.2f |  |  |\n", mergeAlone,
                mergeAlone / anchor);
    std::printf("\nmerged strings: %d, conflicts: %d\n", merged, conflicts);
    return 0;
}
