// Undo and redo in the window against the forward action, in one run: one
// cell of a group of 100,000 strings, deleting a group of 10,000 strings,
// an import of 100,000 texts, a language change; and Ctrl+J, the jump to the
// next string without a translation, against the one-cell edit. Every time is until the
// window has been painted again, the median of RUNS.
//
//   bench_edit_undo [STRINGS=100000] [GROUP=10000] [RUNS=5]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "CDataStorage.h"
#include "FileError.h"
#include "ImportPreview.h"
#include "MainWindow.h"
#include "ProjectEditor.h"
#include "StringTableModel.h"
#include "TranslationStatus.h"
#include "UntranslatedJump.h"

#include <QApplication>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Every string gets a text in each of these ten codes, so 100,000 strings carry 1,000,000 texts.
// "ru" (the import) and "de" (the jumps) have to stay in the list, and "zz" has to stay out of it,
// because the language change adds it.
const QStringList codes = {QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("de"),
                           QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it"),
                           QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("ja"),
                           QStringLiteral("zh")};

// The second pass takes up events that were queued while the first was running, such as a repaint
// requested by a handler.
void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Settling inside the measured span is what makes the result include the repaint. Events still
// queued from earlier work would be counted too, so callers settle before they measure.
double Time(const std::function<void()>& action)
{
    QElapsedTimer clock;
    clock.start();
    action();
    Settle();
    return double(clock.nsecsElapsed()) / 1e9;
}

// Sorts its own copy, leaving the caller's order alone. An even count gives the upper of the two
// middle values: of 4 times, the one at index 2. The list must not be empty.
double Median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Keys are numbered from `from`, so groups given adjoining ranges never share one: by default
// key_0 to key_99999 in the first group and key_100000 to key_109999 in the second.
SGroup* AddGroup(CDataStorage& store, const QString& name, int from, int count)
{
    auto* group = new SGroup;
    group->name = name;
    group->parent = store.rootGroup;
    store.rootGroup->children.append(group);
    for (int i = from; i < from + count; ++i) {
        auto* element = new SElement;
        element->key = QStringLiteral("key_%1").arg(i);
        for (const QString& code : codes)
            element->texts.insert(code, QStringLiteral("Текст %1 строки номер %2").arg(code).arg(i));
        store.AddElement(group, element);
    }
    return group;
}

// Goes through a real file, so that the window opens the project by its path. The order of the two
// groups matters: main() finds them again as the root's first and second child.
QString WriteProject(const QString& dir, int strings, int inGroup)
{
    CDataStorage built;
    built.languages = codes;
    built.rootGroup = new SGroup;
    built.rootGroup->name = QStringLiteral("root");
    AddGroup(built, QStringLiteral("big"), 0, strings);
    AddGroup(built, QStringLiteral("small"), strings, inGroup);
    const QString path = dir + QStringLiteral("/undo.zes");
    SFileError error;
    if (!built.SaveProject(path, &error))
        qFatal("%s", qPrintable(error.ToText()));
    return path;
}

// Matches the group's name plus a space, so that a longer name with the same beginning is not
// taken for it. Without a match the selection stays as it was.
void Choose(MainWindow& window, const SGroup* group)
{
    for (QTreeWidgetItemIterator it(window.groupsTree); *it; ++it)
        if ((*it)->text(0).startsWith(group->name + QLatin1Char(' ')))
            window.groupsTree->setCurrentItem(*it);
    QScrollBar* bar = window.stringsTable->verticalScrollBar();
    // Half way down, rows lie both above and below the view, and the middle row that is edited
    // later is among those painted.
    bar->setValue(bar->maximum() / 2);
    Settle();
}

// Forward, undo and redo `runs` times (each run ends undone), reported as medians.
void Report(const char* what, int runs, const std::function<void()>& forward, MainWindow& window)
{
    QVector<double> times[3];
    for (int run = 0; run < runs; ++run) {
        times[0] << Time(forward);
        times[1] << Time([&] { window.Undo(); });
        times[2] << Time([&] { window.Redo(); });
        // Untimed: puts the project back so that every forward action starts from the same state.
        // Deleting a group passes the same SGroup pointer in each run, so it depends on undo
        // having brought that very object back.
        window.Undo();
        Settle();
    }
    std::printf("| %s | %.4f | %.4f | %.4f |\n", what, Median(times[0]), Median(times[1]), Median(times[2]));
}

// Leaves the cell editor a jump opened, as Escape does.
void CloseCellEditor()
{
    // The key goes to whichever widget has the focus; with none, there is nothing to close.
    if (QWidget* focused = QApplication::focusWidget()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(focused, &escape);
    }
    Settle();
}

// Ctrl+J from the middle of the shown group, every text present but at most
// one: nothing missing, the next string's text missing, and the text of the
// string before the current one missing (the walk goes round the project).
void ReportJumps(MainWindow& window, SGroup* group, int row, int runs)
{
    CStringTableModel* model = window.stringsModel;
    const QModelIndex current = model->index(row, 0);
    // A negative row leaves every text in place. Otherwise that row's "de" text is emptied once,
    // outside the timings, and stays empty for all the runs.
    auto jump = [&](int missingRow) {
        SElement* element = missingRow >= 0 ? group->elements[missingRow] : nullptr;
        if (element)
            window.editor->EditCell(group, element, EStringField::Text, QStringLiteral("de"), QString());
        QVector<double> times;
        QVector<double> walks;
        for (int run = 0; run < runs; ++run) {
            // The jump moves the current cell, so each run has to return to the same starting
            // point first.
            window.stringsTable->setCurrentIndex(current);
            Settle();
            const CDataStorage* store = CDataStorage::GetInstance();
            QString language;
            // The bare search from the same starting string, without moving the selection or
            // opening an editor; the difference from the second column is the window's share.
            walks << Time([&] {
                FindUntranslated(store->rootGroup, store->languages, {group, group->elements[row]}, true, QString(),
                                 &language, &window.translationStatus->Progress());
            });
            times << Time([&] { window.NextUntranslated(); });
            CloseCellEditor();
        }
        // Only an edit made above is taken back, so that the next case starts with every text
        // present again.
        if (element)
            window.Undo();
        Settle();
        std::printf("| Ctrl+J, %s | %.4f | %.4f |\n", missingRow < 0 ? "nothing missing"
                                                    : missingRow > row ? "the next string's text missing"
                                                                       : "the string before's text missing (round the project)",
                    Median(walks), Median(times));
    };
    std::printf("\n| Ctrl+J from the middle of the shown group | the walk, s | until painted, s |\n|---|---:|---:|\n");
    // `row` needs a neighbour on both sides. With 100,000 strings it is 50,000, so the cases empty
    // rows 50,001 and 49,999: one step ahead, and the last place reached going round.
    jump(-1);
    jump(row + 1);
    jump(row - 1);

}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication is constructed, which is when the platform plugin is
    // chosen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int strings = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int inGroup = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    const int runs = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 5;
    // Declared before the window, so it is destroyed after it: the folder with the project file
    // outlasts the window using it.
    QTemporaryDir dir;
    const QString path = WriteProject(dir.path(), strings, inGroup);
    auto window = std::make_unique<MainWindow>(path);
    window->resize(1280, 800);
    Settle();
    // Fetched once the window has opened the project, since the group pointers below are taken
    // from its contents.
    CDataStorage* store = CDataStorage::GetInstance();
    SGroup* big = store->rootGroup->children[0];
    SGroup* small = store->rootGroup->children[1];
    CProjectEditor& editor = *window->editor;

    std::printf("| %d strings x %d languages, shown group scrolled half way, %d runs | forward, s | undo, s | "
                "redo, s |\n|---|---:|---:|---:|\n",
                strings + inGroup, int(codes.size()), runs);
    Choose(*window, big);
    CStringTableModel* model = window->stringsModel;
    const QModelIndex cell = model->index(strings / 2, 3);
    // Counting up gives every run a new text, so no run writes what an earlier one wrote.
    int typed = 0;
    Report("one cell of the shown group", runs,
           [&] { model->setData(cell, QStringLiteral("typed %1").arg(++typed)); }, *window);

    // Filled once, outside the timings. Its `current` texts remain true for every run because
    // Report leaves each run undone.
    SImportPreview preview;
    preview.language = QStringLiteral("ru");
    for (SElement* element : qAsConst(big->elements)) {
        SPreviewRow row;
        row.group = big;
        row.element = element;
        row.hadText = true;
        row.current = element->texts.value(preview.language);
        row.imported = QStringLiteral("Импорт ") + element->key;
        preview.rows.append(row);
    }
    Report("import of one text per string of the shown group", runs,
           [&] { editor.ImportRows(preview, {}); }, *window);

    // The addition is enclosed in one named step, which Report's single Undo then has to reverse
    // as a whole.
    Report("language change (one code added in the dialog)", runs, [&] {
        editor.BeginStep(QStringLiteral("изменение списка языков"));
        editor.AddLanguage(QStringLiteral("zz"));
        editor.EndStep();
    }, *window);

    Choose(*window, small);
    Report("delete the shown group", runs, [&] { editor.DeleteGroup(small); }, *window);
    // The jumps start from a row of the big group, so it must be the one shown again after the
    // small group's turn.
    Choose(*window, big);
    ReportJumps(*window, big, strings / 2, runs);
    return 0;
}
