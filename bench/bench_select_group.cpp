// How long the editor takes to show a large group and to refill it wherever
// the table is scrolled, to come up on a very large project, and to take an
// identifier edit there.
//
//   bench_select_group groups GROUP.zes GAME.xml [RUNS]
//       GROUP.zes holds one group (the root) of many strings, GAME.xml a game
//       XML file of the same strings for the import: choosing the group, its
//       refills while scrolled (a language change, an import, Insert), scrolling.
//   bench_select_group startup BIG.zes
//       the window up on BIG.zes against the in-process load of the same file,
//       the process's peak memory then, and identifier edits in its largest group.
//
// Every time is until the window has been painted again. Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.

#include "CDataStorage.h"
#include "FileFormats.h"
#include "MainWindow.h"
#include "ProjectEditor.h"
#include "Prompt.h"
#include "StringTableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double Median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Pending layouts, row fitting and painting, including what the first pass posts.
void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Answers the file question of an import with one file; every other question
// is cancelled.
class CBenchPrompt : public CPrompt
{
public:
    QString file;

    QString OpenFileName(QObject*, const QString&, const QString&) override { return file; }
    QString SaveFileName(QObject*, const QString&, const QString&) override { return QString(); }
    bool Text(QObject*, const QString&, const QString&, const QString&, QString*) override
    {
        return false;
    }
    Button Message(QObject*, Kind, const QString&, const QString&, int, Button) override { return Cancel; }
    int Choose(QObject*, Kind, const QString&, const QString&, const QStringList& labels) override
    {
        return int(labels.size()) - 1;
    }
};

// Runs a command that opens a modal dialog; once the dialog is up, `atDialog`
// runs, the clock starts and the dialog is closed. Returns the time from the
// close until the command has returned and the window is painted.
double TimeAfterDialog(const std::function<void()>& command, const std::function<void()>& atDialog)
{
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll.stop();
        atDialog();
        clock.start();
        modal->close();
    });
    poll.start();
    command();
    Settle();
    return Seconds(clock);
}

std::unique_ptr<MainWindow> StartWindow(const QString& project)
{
    auto window = std::make_unique<MainWindow>(project);
    window->resize(1280, 800);
    Settle();
    return window;
}

void ScrollToMiddle(QTableView* table)
{
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
    Settle();
}

QString VisibleRows(const QTableView* table)
{
    const int top = table->rowAt(0);
    const int bottom = table->rowAt(table->viewport()->height() - 1);
    int tall = 0;
    for (int row = top; row >= 0 && row <= bottom; ++row)
        tall += table->rowHeight(row) > table->verticalHeader()->defaultSectionSize();
    return QStringLiteral("rows %1..%2 on screen, %3 of them taller than one line")
        .arg(top)
        .arg(bottom)
        .arg(tall);
}

void Report(const char* what, const QVector<double>& times, const QTableView* table)
{
    std::printf("| %s | %.3f | %.3f | %s |\n", what, Median(times),
                *std::max_element(times.begin(), times.end()), qPrintable(VisibleRows(table)));
}

void BenchGroups(const QString& project, const QString& game, int runs)
{
    CBenchPrompt prompt;
    prompt.file = game;
    CPrompt::Install(&prompt);
    std::unique_ptr<MainWindow> window = StartWindow(project);
    QTreeWidget* tree = window->groupsTree;
    QTableView* table = window->stringsTable;
    QTreeWidgetItem* group = tree->topLevelItem(0);
    CDataStorage* store = CDataStorage::GetInstance();
    std::printf("\n#### A group of %d strings x %d languages (window 1280x800), %d runs\n\n",
                int(store->rootGroup->elements.size()), int(store->languages.size()), runs);
    std::printf("| action | median, s | slowest, s | then |\n|---|---:|---:|---|\n");

    auto choose = [&](bool scrolled) {
        QVector<double> times;
        for (int run = 0; run < runs; ++run) {
            tree->setCurrentItem(group);
            Settle();
            if (scrolled)
                ScrollToMiddle(table);
            tree->setCurrentItem(nullptr);
            Settle();
            QElapsedTimer clock;
            clock.start();
            tree->setCurrentItem(group);
            Settle();
            times << Seconds(clock);
        }
        return times;
    };
    Report("choose the group", choose(false), table);
    Report("choose it again, scrolled half way down before", choose(true), table);

    QVector<double> times;
    for (int run = 0; run < runs; ++run) {
        ScrollToMiddle(table);
        QElapsedTimer clock;
        clock.start();
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->value() + 20);
        Settle();
        times << Seconds(clock);
    }
    Report("scroll by 20 rows", times, table);

    // The dialog adds a language the first time and removes it the next.
    const QString extra = QStringLiteral("zz");
    times.clear();
    for (int run = 0; run < runs; ++run) {
        ScrollToMiddle(table);
        times << TimeAfterDialog([&] { window->ShowLanguagesWindow(); },
                                 [&] {
                                     const int index = store->languages.indexOf(extra);
                                     if (index >= 0)
                                         window->editor->RemoveLanguage(index);
                                     else
                                         window->editor->AddLanguage(extra);
                                 });
    }
    Report("language change, scrolled half way (after the dialog closed)", times, table);

    times.clear();
    const SFileFormat& format = *FindFileFormat(QStringLiteral("game"));
    for (int run = 0; run < runs; ++run) {
        ScrollToMiddle(table);
        times << TimeAfterDialog([&] { window->ImportFrom(format); }, [] {});
    }
    Report("import, scrolled half way (after the dialog closed)", times, table);

    times.clear();
    for (int run = 0; run < runs; ++run) {
        ScrollToMiddle(table);
        QElapsedTimer clock;
        clock.start();
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Insert, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &release);
        Settle();
        times << Seconds(clock);
    }
    Report("Insert, scrolled half way (new row at the bottom)", times, table);

    if (table->model()->rowCount() <= 20000) {
        QElapsedTimer clock;
        clock.start();
        table->resizeRowsToContents();
        std::printf("\nFor comparison, `resizeRowsToContents()` over every row: %.3f s\n",
                    Seconds(clock));
    }
    CPrompt::Install(nullptr);
}

// "VmHWM" (the peak) or "VmRSS" (now) of this process, in KiB.
long MemoryKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').first().toLong();
    return -1;
}

SGroup* LargestGroup(SGroup* root)
{
    SGroup* largest = root;
    QVector<SGroup*> pending{root};
    while (!pending.isEmpty()) {
        SGroup* group = pending.takeLast();
        if (group->elements.size() > largest->elements.size())
            largest = group;
        pending << group->children;
    }
    return largest;
}

void BenchIdentifierEdits(MainWindow& window)
{
    CDataStorage* store = CDataStorage::GetInstance();
    window.SelectGroup(LargestGroup(store->rootGroup));
    Settle();
    CStringTableModel* model = window.stringsModel;
    const int edits = 21;
    QVector<double> stored, painted;
    for (int i = 0; i < edits; ++i) {
        // Rows on screen, so that each edit is painted.
        const QModelIndex cell = model->index(i % 3, 0);
        QElapsedTimer clock;
        clock.start();
        model->setData(cell, QStringLiteral("renamed_%1").arg(i));
        stored << Seconds(clock) * 1000;
        Settle();
        painted << Seconds(clock) * 1000;
    }
    // What each edit cost before the index: a look at every identifier.
    const QString missing = QStringLiteral("no such identifier");
    QElapsedTimer clock;
    clock.start();
    const bool found = std::any_of(store->allElements.cbegin(), store->allElements.cend(),
                                   [&](const SElement* e) { return e->key == missing; });
    const double scan = Seconds(clock) * 1000 + (found ? 1 : 0);
    std::printf("| identifier edit in a group of %d (setData: check, store, signals), ms | %.3f "
                "(slowest %.3f) | | <= 1 ms |\n",
                int(model->rowCount()), Median(stored),
                *std::max_element(stored.begin(), stored.end()));
    std::printf("| the same edit until painted again, ms | %.3f | | |\n", Median(painted));
    std::printf("| for comparison, one scan of every identifier, ms | %.3f | | |\n", scan);
}

void BenchStartUp(const QString& project)
{
    const double size = double(QFileInfo(project).size());
    {
        // Both measures below read the file from the page cache.
        QFile file(project);
        if (file.open(QIODevice::ReadOnly))
            while (!file.read(1 << 24).isEmpty()) {
            }
    }
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<MainWindow> window = StartWindow(project);
    const double shown = Seconds(clock);
    const long peak = MemoryKiB("VmHWM");
    const long resident = MemoryKiB("VmRSS");
    CDataStorage* store = CDataStorage::GetInstance();
    std::printf("\n#### Start-up on %d strings x %d languages (%.0f MB)\n\n", int(store->allElements.size()),
                int(store->languages.size()), size / 1e6);
    std::printf("| measure | value | x anchor | target |\n|---|---:|---:|---|\n");
    BenchIdentifierEdits(*window);

    // The anchor, in the same process; the project stays unfreed, as at exit.
    auto* fresh = new CDataStorage;
    clock.restart();
    fresh->OpenProject(project);
    const double load = Seconds(clock);
    std::printf("| in-process load (OpenProject), s | %.2f | 1.00 | anchor |\n", load);
    std::printf("| window up and painted, s | %.2f | %.2f | <= 2.5x load |\n", shown, shown / load);
    std::printf("| peak memory with the window up, MB | %.0f | %.2f x file | <= 2.5x file |\n",
                double(peak) * 1024 / 1e6, double(peak) * 1024 / size);
    std::printf("| resident memory with the window up, MB | %.0f | %.2f x file | |\n",
                double(resident) * 1024 / 1e6, double(resident) * 1024 / size);
    std::fflush(stdout);
    // Freeing a million strings is not part of any measure.
    std::_Exit(0);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("groups") && (arguments.size() == 4 || arguments.size() == 5)) {
        const int runs = arguments.size() == 5 ? arguments[4].toInt() : 5;
        BenchGroups(QFileInfo(arguments[2]).absoluteFilePath(),
                    QFileInfo(arguments[3]).absoluteFilePath(), qMax(1, runs));
        return 0;
    }
    if (mode == QLatin1String("startup") && arguments.size() == 3) {
        BenchStartUp(QFileInfo(arguments[2]).absoluteFilePath());
        return 0;
    }
    std::fprintf(stderr, "usage: bench_select_group groups GROUP.zes GAME.xml [RUNS]\n"
                         "       bench_select_group startup BIG.zes\n");
    return 2;
}
