// The window's side of translation states: the keys that mark a translation
// done or approved and walk to the next one that needs work, through the
// project editor, so that an undo gives every state back.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "EditorPane.h"
#include "MainWindow.h"
#include "ProjectEditor.h"
#include "ScriptedPrompt.h"
#include "StateMarks.h"
#include "StringTableModel.h"
#include "TextEdit.h"
#include "TranslationAids.h"
#include "TranslationStatus.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QIcon>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <memory>

namespace {

// "en" the reference; of German, "door" needs review since "Door", "window"
// is translated, "roof" has none and "wall" is approved.
QByteArray StatesProject()
{
    return QByteArrayLiteral(
        "<project format=\"2\">\n"
        " <settings>\n"
        "  <languages>\n"
        "   <language name=\"en\"/>\n"
        "   <language name=\"de\"/>\n"
        "  </languages>\n"
        " </settings>\n"
        " <groups>\n"
        "  <group id=\"0\" name=\"Haus\"/>\n"
        " </groups>\n"
        " <strings>\n"
        "  <s key=\"door\" group=\"0\" comment=\"\" en=\"Front door\" de=\"Tür\">\n"
        "   <text language=\"de\" state=\"needs-review\" source=\"Door\"/>\n"
        "  </s>\n"
        "  <s key=\"window\" group=\"0\" comment=\"\" en=\"Window\" de=\"Fenster\"/>\n"
        "  <s key=\"roof\" group=\"0\" comment=\"\" en=\"Roof\" de=\"\"/>\n"
        "  <s key=\"wall\" group=\"0\" comment=\"\" en=\"Wall\" de=\"Wand\">\n"
        "   <text language=\"de\" state=\"approved\"/>\n"
        "  </s>\n"
        " </strings>\n"
        "</project>\n");
}

const int deColumn = 3;

struct SStatesWindow
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    std::unique_ptr<MainWindow> window;

    SStatesWindow()
    {
        dir.WriteStartProject(StatesProject());
        window = std::make_unique<MainWindow>();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
        window->groupsTree->setCurrentItem(FindGroupItem(window->groupsTree, "Haus"));
        window->stringsTable->setFocus();
    }
    void MakeCurrent(int row, int column) const
    {
        window->stringsTable->setCurrentIndex(window->stringsModel->index(row, column));
    }
    QString CurrentKey() const
    {
        return window->stringsModel->Row(window->stringsTable->currentIndex().row()).element->key;
    }
};

ETextState GermanState(const QString& key)
{
    return TextStateOf(FindString(key), "de");
}

} // namespace

class TestTranslationStates : public QObject
{
    Q_OBJECT

private slots:
    void doneAndNextMarksAndWalks_data();
    void doneAndNextMarksAndWalks();
    void typedThenDoneIsOneStepEach();
    void approveMarksAndUndoGivesBack();
    void referenceEditSendsTranslationsToReview();
    void tableShowsEachState();
    void viewOfOneTranslation();
    void typedProblemsAndSourceChange();
};

// Ctrl+Enter from the pane's field or from the table: the current text in
// review is done, and the next one of its language needing work is current.
void TestTranslationStates::doneAndNextMarksAndWalks_data()
{
    QTest::addColumn<bool>("fromPane");
    QTest::newRow("from the table") << false;
    QTest::newRow("from the pane") << true;
}

void TestTranslationStates::doneAndNextMarksAndWalks()
{
    QFETCH(bool, fromPane);
    SStatesWindow w;
    w.MakeCurrent(0, deColumn);
    QWidget* target = fromPane ? static_cast<QWidget*>(w.window->editorPane->TextField(1)) : w.window->stringsTable;
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(GermanState("door"), ETextState::Translated);
    QVERIFY(!TextExtraOf(FindString("door"), "de"));   // the old reference goes with the review
    QCOMPARE(w.CurrentKey(), "roof");
    QCOMPARE(w.window->stringsTable->currentIndex().column(), deColumn);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    // Round the group: nothing else needs work but "roof" itself, still empty.
    QCOMPARE(w.CurrentKey(), "roof");
    QCOMPARE(FindString("roof")->texts.value("de"), "");
    w.window->editor->Undo();
    QCOMPARE(GermanState("door"), ETextState::NeedsReview);
    QCOMPARE(*TextExtraOf(FindString("door"), "de")->oldSource, "Door");
    QVERIFY(!w.window->editor->Stack()->canUndo());
}

// Text typed into a field in review and then Ctrl+Enter: the typing is the
// translation (one step), the mark has nothing left to do.
void TestTranslationStates::typedThenDoneIsOneStepEach()
{
    SStatesWindow w;
    w.MakeCurrent(0, deColumn);
    CTextEdit* field = w.window->editorPane->TextField(1);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "Haustuer");
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(FindString("door")->texts.value("de"), "Haustuer");
    QCOMPARE(GermanState("door"), ETextState::Translated);
    QCOMPARE(w.window->editor->Stack()->count(), 1);
    QCOMPARE(w.CurrentKey(), "roof");
    w.window->editor->Undo();
    QCOMPARE(FindString("door")->texts.value("de"), "Tür");
    QCOMPARE(GermanState("door"), ETextState::NeedsReview);
}

void TestTranslationStates::approveMarksAndUndoGivesBack()
{
    SStatesWindow w;
    w.MakeCurrent(1, deColumn);
    QTest::keyClick(w.window->stringsTable, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(GermanState("window"), ETextState::Approved);
    QCOMPARE(w.CurrentKey(), "window");
    w.MakeCurrent(2, deColumn);
    QTest::keyClick(w.window->stringsTable, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.window->statusBar()->currentMessage(), "Пустой текст нельзя утвердить");
    w.MakeCurrent(2, 2);
    QTest::keyClick(w.window->stringsTable, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.window->statusBar()->currentMessage(), "Выберите текст перевода: ячейку языка, кроме образца");
    QCOMPARE(w.window->editor->Stack()->count(), 1);
    w.window->editor->Undo();
    QCOMPARE(GermanState("window"), ETextState::Translated);
}

// The reference typed in the table: every translation of the string goes
// to review with the reference it was made from; one undo takes it all back.
void TestTranslationStates::referenceEditSendsTranslationsToReview()
{
    SStatesWindow w;
    QVERIFY(EditCell(w.window->stringsTable, 3, 2, "Stone wall"));
    QCOMPARE(GermanState("wall"), ETextState::NeedsReview);
    QCOMPARE(*TextExtraOf(FindString("wall"), "de")->oldSource, "Wall");
    w.window->editor->Undo();
    QCOMPARE(GermanState("wall"), ETextState::Approved);
    QVERIFY(!TextExtraOf(FindString("wall"), "de")->oldSource);
}

// Each German cell carries its state's icon (the reference none) and a
// tint where it needs work; marking a text done changes its row and the
// status bar, which counts only translated and approved texts.
void TestTranslationStates::tableShowsEachState()
{
    SStatesWindow w;
    CStringTableModel* model = w.window->stringsModel;
    const QList<ETextState> states{ETextState::NeedsReview, ETextState::Translated, ETextState::Untranslated,
                                   ETextState::Approved};
    for (int row = 0; row < states.size(); ++row) {
        const QIcon icon = model->index(row, deColumn).data(Qt::DecorationRole).value<QIcon>();
        QCOMPARE(icon.cacheKey(), StateIcon(states[row]).cacheKey());
        QCOMPARE(model->index(row, deColumn).data(Qt::BackgroundRole).isValid(),
                 states[row] != ETextState::Translated);
        QVERIFY(!model->index(row, 2).data(Qt::DecorationRole).isValid());
    }
    QVERIFY2(model->index(0, deColumn).data(Qt::ToolTipRole).toString().contains("образец был: «Door»"),
             qPrintable(model->index(0, deColumn).data(Qt::ToolTipRole).toString()));
    QVERIFY(w.window->translationStatus->text().contains("de 2 / 4"));
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    w.MakeCurrent(0, deColumn);
    QTest::keyClick(w.window->stringsTable, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(model->index(0, deColumn).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
             StateIcon(ETextState::Translated).cacheKey());
    QVERIFY2(w.window->translationStatus->text().contains("de 3 / 4"), qPrintable(w.window->translationStatus->text()));
    w.window->editor->Undo();
    QVERIFY(w.window->translationStatus->text().contains("de 2 / 4"));
}

// The find bar's choice shows one language: group path, identifier,
// reference, translation, state; the pane has the one field and the
// comment to read; Ctrl+J walks the texts needing work of that language;
// "все языки" gives the whole table back, the current string kept.
void TestTranslationStates::viewOfOneTranslation()
{
    SStatesWindow w;
    w.MakeCurrent(1, 0);
    auto* choice = w.window->findChild<QComboBox*>("findTranslation");
    QCOMPARE(choice->count(), 2);
    choice->setCurrentIndex(1);
    emit choice->activated(1);
    QCOMPARE(Headers(w.window->stringsTable), (QStringList{"Группа", "key", "en", "de", "Состояние"}));
    QCOMPARE(CellText(w.window->stringsTable, 0, 0), "Haus");
    QCOMPARE(CellText(w.window->stringsTable, 0, 4), "требует проверки");
    QCOMPARE(w.CurrentKey(), "window");
    CStringTableModel* model = w.window->stringsModel;
    QCOMPARE(w.window->stringsTable->currentIndex().column(), model->TextColumn("de"));
    CEditorPane* pane = w.window->editorPane;
    QVERIFY(pane->TextField(1) && !pane->TextField(2));
    QCOMPARE(pane->TextField(1)->Text(), "Fenster");
    QVERIFY(pane->CommentField()->isReadOnly());
    QVERIFY(w.window->translationAids->isVisible());

    // Typing in the pane reaches the German text through the model.
    pane->TextField(1)->setFocus();
    pane->TextField(1)->selectAll();
    QTest::keyClicks(pane->TextField(1), "Fensterchen");
    QTest::keyClick(pane->TextField(1), Qt::Key_Return);
    QCOMPARE(FindString("window")->texts.value("de"), "Fensterchen");

    QTest::keyClick(w.window.get(), Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(w.CurrentKey(), "roof");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(w.window.get(), Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(w.CurrentKey(), "door");   // round the project: the one in review

    emit choice->activated(0);
    QCOMPARE(Headers(w.window->stringsTable), (QStringList{"key", "comment", "en", "de"}));
    QCOMPARE(w.CurrentKey(), "door");
    QVERIFY(!w.window->translationAids->isVisible());
    QVERIFY(w.window->editorPane->TextField(1) && !pane->CommentField()->isReadOnly());
}

// A text in review shows how its reference changed; the problems of the
// string follow what is typed, before it is handed in.
void TestTranslationStates::typedProblemsAndSourceChange()
{
    SStatesWindow w;
    w.MakeCurrent(0, 0);
    w.window->ShowTranslation("de");
    CTranslationAids* aids = w.window->translationAids;
    QVERIFY(aids->SourceChange()->isVisible());
    QVERIFY2(aids->SourceChange()->text().contains("Было: <span style=\"background-color: "),
             qPrintable(aids->SourceChange()->text()));
    QVERIFY2(aids->SourceChange()->text().contains("Стало: <span"), qPrintable(aids->SourceChange()->text()));
    CTextEdit* field = w.window->editorPane->TextField(1);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "Tuer %d");
    QTRY_VERIFY2(aids->Problems()->text().contains("%d"), qPrintable(aids->Problems()->text()));
    QVERIFY(FindString("door")->texts.value("de") == "Tür");   // nothing handed in yet
    w.MakeCurrent(1, 0);
    QVERIFY(!aids->SourceChange()->isVisible());
    QTRY_COMPARE(aids->Problems()->text(), "Проблем нет");
}

QTEST_MAIN(TestTranslationStates)
#include "tst_translationstates.moc"
