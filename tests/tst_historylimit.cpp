// The history is bounded by the memory its steps keep, not by their number:
// past the budget the oldest steps are dropped and their records freed, the
// undo stops before them, and the unsaved mark still tells the truth.

#include "CDataStorage.h"
#include "FileError.h"
#include "ProjectEditor.h"
#include "SElement.h"
#include "SGroup.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// `count` strings of one group, each with an English text of `length` characters.
std::unique_ptr<CDataStorage> Project(int count, int length)
{
    QByteArray strings;
    const QByteArray text(length, 'x');
    for (int i = 0; i < count; ++i)
        strings += "  <s key=\"k" + QByteArray::number(i) + "\" group=\"0\" comment=\"\" en=\"" + text + "\"/>\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zes"));
    WriteFileBytes(path, "<project>\n <settings>\n  <languages>\n   <language name=\"en\"/>\n  </languages>\n"
                         " </settings>\n <groups>\n  <group id=\"0\" name=\"G\"/>\n </groups>\n <strings>\n"
                         + strings + " </strings>\n</project>\n");
    auto store = std::make_unique<CDataStorage>();
    SFileError error;
    if (!store->OpenProject(path, &error))
        qWarning("%s", qPrintable(error.ToText()));
    return store;
}

QByteArray Bytes(CDataStorage& store)
{
    QByteArray bytes;
    store.SerializeProject(&bytes, nullptr);
    return bytes;
}

} // namespace

class TestHistoryLimit : public QObject
{
    Q_OBJECT

private slots:
    void manySmallStepsStay();
    void largeStepsAreDroppedOldestFirst();
};

// A day of typing is far under the budget: no step is dropped, also past
// the thousand steps an earlier history kept.
void TestHistoryLimit::manySmallStepsStay()
{
    auto store = Project(1, 4);
    CProjectEditor editor(*store);
    editor.MarkSaved();
    SGroup* group = store->rootGroup->children.isEmpty() ? store->rootGroup : store->rootGroup->children.first();
    SElement* element = store->allElements.first();
    for (int i = 0; i < 1500; ++i)
        editor.EditCell(group, element, EStringField::Text, QStringLiteral("en"), QString::number(i));
    QCOMPARE(editor.Stack()->count(), 1500);
    QCOMPARE(editor.DroppedSteps(), 0);
    QVERIFY(editor.HistoryBytes() < 1024 * 1024);
    while (editor.CanUndo())
        editor.Undo();
    QVERIFY(editor.Stack()->isClean());
    QCOMPARE(element->texts.value(QStringLiteral("en")), QStringLiteral("xxxx"));
}

// Twenty deletions of 200 KB strings under a budget of 1 MB: the steps kept
// stay under it, the undo walks back only through them, and since the saved
// state is out of reach the project stays unsaved; redoing them all gives the
// state before the undos.
void TestHistoryLimit::largeStepsAreDroppedOldestFirst()
{
    const int strings = 20;
    auto store = Project(strings, 100 * 1000);
    CProjectEditor editor(*store);
    editor.SetHistoryBudget(1024 * 1024);
    editor.MarkSaved();
    SGroup* group = store->rootGroup->children.isEmpty() ? store->rootGroup : store->rootGroup->children.first();
    for (int i = 0; i < strings; ++i)
        editor.DeleteStrings({{group, group->elements.first()}});
    QVERIFY2(editor.HistoryBytes() <= 1024 * 1024, qPrintable(QString::number(editor.HistoryBytes())));
    const int kept = editor.Stack()->count() - editor.DroppedSteps();
    QVERIFY2(kept >= 3 && kept <= 6, qPrintable(QString::number(kept)));
    QCOMPARE(editor.Stack()->count(), strings);
    const QByteArray end = Bytes(*store);

    int undone = 0;
    while (editor.CanUndo()) {
        editor.Undo();
        ++undone;
    }
    QCOMPARE(undone, kept);
    QCOMPARE(group->elements.size(), kept);
    QVERIFY(!editor.Stack()->isClean());
    editor.Undo();   // refused: the step before is gone
    QCOMPARE(group->elements.size(), kept);
    while (editor.Stack()->canRedo())
        editor.Redo();
    QCOMPARE(Bytes(*store), end);
    QVERIFY(group->elements.isEmpty());
}

QTEST_GUILESS_MAIN(TestHistoryLimit)
#include "tst_historylimit.moc"
