// How long the editor takes to show a large group of strings, and to start on
// a large project.
//
//   python3 make_project.py --strings 10000 --languages 10 --groups 0 --format zes > group.zes
//   python3 make_project.py --strings 100000 --languages 10 --format zes > big.zes
//   bench_select_group group.zes big.zes
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "CDataStorage.h"
#include "MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const int runs = 5;

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double Median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A working directory whose data/strings.zes is the given project.
class CStartDir
{
public:
    explicit CStartDir(const QString& project)
    {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        QFile::copy(project, dir.filePath(QStringLiteral("data/strings.zes")));
        QDir::setCurrent(dir.path());
    }

private:
    QTemporaryDir dir;
};

std::unique_ptr<MainWindow> StartWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->resize(1280, 800);
    QCoreApplication::processEvents();
    return window;
}

void BenchSelectGroup(const QString& project)
{
    CStartDir dir(project);
    std::unique_ptr<MainWindow> window = StartWindow();
    QTreeWidget* tree = window->groupsTree;
    QTableView* table = window->stringsTable;
    QTreeWidgetItem* group = tree->topLevelItem(0);
    std::printf("choose a group of %d strings x %d languages (window 1280x800)\n",
                int(CDataStorage::GetInstance()->rootGroup->elements.size()),
                int(CDataStorage::GetInstance()->languages.size()));

    QVector<double> totals;
    for (int run = 1; run <= runs; ++run) {
        tree->setCurrentItem(nullptr);
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        tree->setCurrentItem(group);
        const double filled = Seconds(timer);
        QCoreApplication::processEvents();
        const double shown = Seconds(timer);
        totals << shown;
        std::printf("  run %d: SelectGroup with row sizing %.3f s, shown (painted) %.3f s\n", run,
                    filled, shown);
    }
    int tall = 0;
    const int bottom = table->rowAt(table->viewport()->height() - 1);
    for (int row = table->rowAt(0); row <= bottom; ++row)
        tall += table->rowHeight(row) > table->verticalHeader()->defaultSectionSize();
    std::printf("  median shown: %.3f s; %d rows, rows on screen %d..%d, %d of them taller than one line\n",
                Median(totals), table->model()->rowCount(), table->rowAt(0), bottom, tall);

    QElapsedTimer timer;
    timer.start();
    table->resizeRowsToContents();
    std::printf("  for comparison, resizeRowsToContents over every row: %.3f s\n", Seconds(timer));
}

void BenchStartUp(const QString& project)
{
    QVector<double> totals;
    int strings = 0;
    for (int run = 1; run <= 3; ++run) {
        CStartDir dir(project);
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<MainWindow> window = StartWindow();
        totals << Seconds(timer);
        strings = CDataStorage::GetInstance()->allElements.size();
        std::printf("  run %d: window shown after %.3f s\n", run, totals.last());
    }
    std::printf("start-up on %d strings: median %.3f s\n", strings, Median(totals));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: bench_select_group <group.zes> <big.zes>\n");
        return 2;
    }
    const QString original = QDir::currentPath();
    const QString group = QFileInfo(arguments[1]).absoluteFilePath();
    const QString big = QFileInfo(arguments[2]).absoluteFilePath();
    BenchSelectGroup(group);
    QDir::setCurrent(original);
    BenchStartUp(big);
    QDir::setCurrent(original);
    return 0;
}
