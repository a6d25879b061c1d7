// Find and replace: the rule of one text, the preview, and the replacement
// as one step of the history that undoes to the same bytes.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "MainWindow.h"
#include "ProjectEditor.h"
#include "ReplacePreviewModel.h"
#include "ReplaceWindow.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "TextReplace.h"
#include "WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

// "gold" occurs here as an identifier, in a comment, inside a placeholder, between tags and in two
// spellings of case, so each rule of the replacement has a string to show it. The reader turns
// &lt;b&gt; back into <b>, which is the form the expected texts use. The group "Игра" holds one
// string and its subgroup "Меню" two.
QByteArray Project()
{
    return QByteArrayLiteral(
        "<project>\n <settings>\n  <languages>\n   <language name=\"ru\"/>\n   <language name=\"en\"/>\n"
        "  </languages>\n </settings>\n <groups>\n  <group id=\"0\" name=\"Игра\">\n"
        "   <group id=\"1\" name=\"Меню\"/>\n  </group>\n </groups>\n <strings>\n"
        "  <s key=\"gold\" group=\"0\" comment=\"gold coins\" ru=\"Золото: {gold}\" en=\"Gold: {gold}\"/>\n"
        "  <s key=\"start\" group=\"1\" comment=\"\" ru=\"Начать\" en=\"Start the &lt;b&gt;gold&lt;/b&gt; rush\"/>\n"
        "  <s key=\"sell\" group=\"1\" comment=\"\" ru=\"Продать\" en=\"Sell gold, get Gold\"/>\n"
        " </strings>\n</project>\n");
}

} // namespace

// Checks the replacement from the inside out. oneText() calls the text functions directly, without
// a window. The other two tests drive CReplaceWindow through its fields, found by object name, and
// read the rows of its preview model; previewIsTheResult() goes on to replace, undo and redo.
class TestReplace : public QObject
{
    Q_OBJECT

private slots:
    void oneText_data();
    void oneText();
    void previewIsTheResult();
    void scopeAndField_data();
    void scopeAndField();
};

void TestReplace::oneText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("pattern");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("insideTokens");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain, every match") << "gold and gold" << "gold" << "coin" << false << true << false << "coin and coin";
    QTest::newRow("plain is not a pattern") << "a.b axb" << "a.b" << "c" << false << true << false << "c axb";
    // The replacement is the two characters \1. A plain search has no groups, so they are inserted
    // as they stand.
    QTest::newRow("plain \\1 is literal") << "gold" << "gold" << "\\1" << false << true << false << "\\1";
    QTest::newRow("case") << "Gold gold" << "gold" << "coin" << false << true << false << "Gold coin";
    QTest::newRow("caseless") << "Gold gold" << "gold" << "coin" << false << false << false << "coin coin";
    // Group 1 catches 3 and group 2 catches 9, so \2/\1 gives 9/3 and "Level " stays untouched.
    QTest::newRow("groups") << "Level 3 of 9" << "(\\d+) of (\\d+)" << "\\2/\\1" << true << true << false << "Level 9/3";
    // After C++ unescaping the replacement is two backslashes and an n. The pair gives one
    // backslash, and the result is a backslash followed by the letter n, not a line break.
    QTest::newRow("\\\\ is a backslash") << "a" << "a" << "\\\\n" << true << true << false << "\\n";
    QTest::newRow("placeholder kept") << "Gold: {gold}" << "gold" << "coins" << false << false << false << "coins: {gold}";
    // The s of %s belongs to the token and stays, while the one in "has" is replaced.
    QTest::newRow("printf kept") << "%s has %d" << "s" << "S" << false << true << false << "%s haS %d";
    QTest::newRow("tag kept") << "<b>bold</b> b" << "b" << "B" << false << true << false << "<b>Bold</b> B";
    // The text holds a backslash followed by "nnew". The first n is part of the escape, so only
    // the second changes.
    QTest::newRow("escape kept") << "a\\nnew" << "n" << "N" << false << true << false << "a\\nNew";
    QTest::newRow("inside when asked") << "Gold: {gold}" << "gold" << "coins" << false << false << true << "coins: {coins}";
    QTest::newRow("nothing found") << "text" << "gold" << "coin" << false << true << false << "text";
}

void TestReplace::oneText()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(bool, pattern);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, insideTokens);
    QFETCH(QString, expected);
    SReplaceQuery query;
    query.find = find;
    query.replacement = replacement;
    query.pattern = pattern;
    query.caseSensitive = caseSensitive;
    query.insideTokens = insideTokens;
    QCOMPARE(ReplaceInText(text, ReplaceExpression(query), query), expected);
}

// The ticked rows are what the project holds after; one undo gives back the saved bytes.
void TestReplace::previewIsTheResult()
{
    CWorkDir work;
    work.WriteStartProject(Project());
    CScriptedPrompt prompt;
    MainWindow window;
    QByteArray before;
    // Taken from the store, not from the file, so that the comparison after undo is between two
    // outputs of the same writer.
    QVERIFY(CDataStorage::GetInstance()->SerializeProject(&before, nullptr));
    // A null group: the dialog is opened without a group to limit itself to.
    CReplaceWindow dialog(*window.editor, nullptr, &window);
    dialog.findChild<QLineEdit*>("replaceFind")->setText("gold");
    dialog.findChild<QLineEdit*>("replaceWith")->setText("silver");
    dialog.findChild<QComboBox*>("replaceField")->setCurrentText("en");
    // This box is found by its label. Case must not matter here, so that "Gold" at the start of
    // the first text matches too.
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->text() == "С учётом регистра")
            box->setChecked(false);
    dialog.ShowPreview();
    auto* table = dialog.findChild<QTableView*>("replacePreview");
    auto* model = static_cast<CReplacePreviewModel*>(table->model());
    // One row for each string, as every English text contains the word outside its tokens; "Sell
    // gold, get Gold" has two matches in a single row.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(0, CImportPreviewModel::Key).data().toString(), "gold");
    QCOMPARE(model->index(0, CImportPreviewModel::Imported).data().toString(), "silver: {gold}");
    QCOMPARE(model->index(1, CImportPreviewModel::Imported).data().toString(), "Start the <b>silver</b> rush");
    QCOMPARE(model->index(2, CImportPreviewModel::Imported).data().toString(), "Sell silver, get silver");
    // Unticks the row of "sell". Two changes remain, which is the number Replaced() must report,
    // and that text must stay as it was.
    QVERIFY(model->setData(model->index(2, CImportPreviewModel::Tick), Qt::Unchecked, Qt::CheckStateRole));
    const int steps = window.editor->Stack()->count();
    // Copied before replacing, so that the project is compared with what the preview promised and
    // not with a model that may have changed since.
    const QVector<SReplaceChange> chosen = model->Chosen();
    dialog.Replace();
    QCOMPARE(dialog.Replaced(), 2);
    for (const SReplaceChange& change : chosen)
        QCOMPARE(change.element->texts.value(change.language), change.after);
    QCOMPARE(FindString("sell")->texts.value("en"), "Sell gold, get Gold");
    // Both changes form a single step, so the one Undo() below has to restore everything.
    QCOMPARE(window.editor->Stack()->count(), steps + 1);
    QVERIFY(window.modified);

    window.Undo();
    QVERIFY(!window.modified);
    QByteArray saved;
    QVERIFY(CDataStorage::GetInstance()->SerializeProject(&saved, nullptr));
    QCOMPARE(saved, before);
    window.Redo();
    QCOMPARE(FindString("start")->texts.value("en"), "Start the <b>silver</b> rush");
}

void TestReplace::scopeAndField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("inGroup");
    QTest::addColumn<QStringList>("changed");   // key [field]; "Gold: {gold}" has no "gold" outside its placeholder
    // The English text of "gold" is missing from the list because case counts here: this test
    // leaves the case box alone, and "Gold:" has a capital letter. "sell" is listed for its
    // lower-case "gold".
    QTest::newRow("everything, everywhere") << "тексты всех языков и комментарии" << false
                                            << QStringList{"gold [комментарий]", "start [en]", "sell [en]"};
    QTest::newRow("comments") << "комментарии" << false << QStringList{"gold [комментарий]"};
    // "Меню" holds only "start" and "sell"; the string "gold" belongs to its parent group.
    QTest::newRow("the shown group") << "тексты всех языков" << true << QStringList{"start [en]", "sell [en]"};
}

void TestReplace::scopeAndField()
{
    QFETCH(QString, field);
    QFETCH(bool, inGroup);
    QFETCH(QStringList, changed);
    CWorkDir work;
    work.WriteStartProject(Project());
    CScriptedPrompt prompt;
    MainWindow window;
    // Selecting the item sets window.currentGroup, so it must come before the dialog, which
    // receives that group on creation.
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, "Меню"));
    CReplaceWindow dialog(*window.editor, window.currentGroup, &window);
    dialog.findChild<QLineEdit*>("replaceFind")->setText("gold");
    dialog.findChild<QComboBox*>("replaceField")->setCurrentText(field);
    // Entry 0 is the whole project and entry 1 the group handed to the dialog.
    dialog.findChild<QComboBox*>("replaceScope")->setCurrentIndex(inGroup ? 1 : 0);
    dialog.ShowPreview();
    auto* model = static_cast<CReplacePreviewModel*>(dialog.findChild<QTableView*>("replacePreview")->model());
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << QStringLiteral("%1 [%2]").arg(model->index(row, CImportPreviewModel::Key).data().toString(),
                                               model->index(row, CImportPreviewModel::Language).data().toString());
    // Only the preview is checked, rows in order; nothing is replaced in this test.
    QCOMPARE(shown, changed);
}

QTEST_MAIN(TestReplace)
#include "tst_replace.moc"
