// Plural strings in the window: the switch that makes a string plural, the
// fields of its forms under each language, the mark in the table and the
// number that shows which form the game picks.

#undef QT_NO_CAST_FROM_ASCII

#include "EditorPane.h"
#include "ItemData.h"
#include "MenuWindow.h"
#include "PluralForms.h"
#include "PluralMark.h"
#include "ProjectEditor.h"
#include "StateMarks.h"
#include "StringTableModel.h"
#include "TextEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

namespace {

const int ruColumn = 2;
const int enColumn = 3;

qint64 IconKey(const QModelIndex& cell)
{
    return cell.data(Qt::DecorationRole).value<QIcon>().cacheKey();
}

// The window on "Меню" with its first string ("start") current and given a number.
struct SWindow : SMenuWindow
{
    SWindow()
    {
        window->stringsTable->setCurrentIndex(Cell(0));
        element = ElementOf(Cell(0).data(Qt::UserRole));
        group = GroupOf(Cell(0).data(CStringTableModel::GroupRole));
        window->editor->EditCell(group, element, EStringField::Text, "ru", "%d монет");
        window->editor->EditCell(group, element, EStringField::Text, "en", "%d coins");
    }
    QModelIndex Cell(int column) const { return window->stringsTable->model()->index(0, column); }
    CPluralForms* Forms() const { return window->editorPane->Plurals(); }
    void MakePlural()
    {
        Forms()->PluralSwitch()->click();
        QVERIFY(IsPlural(element));
    }
    // Types `text` (Cyrillic too, which QTest cannot type) and confirms it.
    void Type(CTextEdit* field, const QString& text)
    {
        field->setFocus();
        field->insertPlainText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    SElement* element = nullptr;
    SGroup* group = nullptr;
};

} // namespace

class TestPluralForms : public QObject
{
    Q_OBJECT

private slots:
    void switchMakesPluralAndSingle();
    void formsAreLabelledAndEdited();
    void undoKeyInAFormTakesBackTyping();
    void numberPicksTheForm_data();
    void numberPicksTheForm();
};

// The switch guesses the number's placeholder from the reference text, each
// click is one step, and the table marks the texts of a plural string.
void TestPluralForms::switchMakesPluralAndSingle()
{
    SWindow w;
    QCOMPARE(IconKey(w.Cell(enColumn)), StateIcon(ETextState::Translated).cacheKey());
    QVERIFY(!w.Cell(ruColumn).data(Qt::DecorationRole).isValid());
    QVERIFY(!w.Forms()->FormField(1, EPluralCategory::One)->isVisible());
    const int steps = w.window->editor->Stack()->index();
    w.MakePlural();
    QCOMPARE(NumberPlaceholderOf(w.element), QStringLiteral("%d"));
    QCOMPARE(w.Forms()->NumberField()->text(), QStringLiteral("%d"));
    QCOMPARE(w.window->editor->Stack()->index(), steps + 1);
    QCOMPARE(IconKey(w.Cell(enColumn)), StateAndPluralIcon(ETextState::Translated).cacheKey());
    QCOMPARE(IconKey(w.Cell(ruColumn)), PluralMarkIcon().cacheKey());
    QVERIFY(!w.Cell(0).data(Qt::DecorationRole).isValid());
    QVERIFY(w.Cell(ruColumn).data(Qt::ToolTipRole).toString().contains("few (2–4, 22–24…): —"));
    QVERIFY(w.Forms()->FormField(1, EPluralCategory::One)->isVisible());
    QVERIFY(w.window->modified);

    w.Forms()->NumberField()->setFocus();
    w.Forms()->NumberField()->selectAll();
    QTest::keyClicks(w.Forms()->NumberField(), "{n}");
    QTest::keyClick(w.Forms()->NumberField(), Qt::Key_Return);
    QCOMPARE(NumberPlaceholderOf(w.element), QStringLiteral("{n}"));

    w.Forms()->PluralSwitch()->click();
    QVERIFY(!IsPlural(w.element));
    QVERIFY(!w.Forms()->PluralSwitch()->isChecked());
    QCOMPARE(IconKey(w.Cell(enColumn)), StateIcon(ETextState::Translated).cacheKey());
    w.window->editor->Undo();
    QVERIFY(IsPlural(w.element));
    QVERIFY(w.Forms()->PluralSwitch()->isChecked());
    QCOMPARE(w.Forms()->NumberField()->text(), QStringLiteral("{n}"));
    w.window->editor->Undo();
    w.window->editor->Undo();
    QVERIFY(!IsPlural(w.element));
    QVERIFY(!w.Forms()->FormField(1, EPluralCategory::One)->isVisible());
    QCOMPARE(w.window->editor->Stack()->index(), steps);
}

// Each language gets a field per category beside Other, named with the
// numbers that take it; a form typed there is one step of the history.
void TestPluralForms::formsAreLabelledAndEdited()
{
    SWindow w;
    w.MakePlural();
    QVERIFY(!w.Forms()->FormField(1, EPluralCategory::Few));   // English: one, other
    QVERIFY(!w.Forms()->FormField(0, EPluralCategory::Other));
    CTextEdit* ruFew = w.Forms()->FormField(0, EPluralCategory::Few);
    QVERIFY(ruFew);
    QStringList labels;
    for (QLabel* shown : ruFew->parentWidget()->findChildren<QLabel*>())
        if (!shown->text().isEmpty())
            labels << shown->text();
    labels.sort();
    QCOMPARE(labels, (QStringList{"few: 2–4, 22–24…", "many: 0, 5–20…", "one: 1, 21, 31…"}));

    w.Type(w.Forms()->FormField(1, EPluralCategory::One), "%d coin");
    QCOMPARE(FormOf(w.element, "en", EPluralCategory::One), QStringLiteral("%d coin"));
    w.Type(ruFew, "%d монеты");
    QCOMPARE(FormOf(w.element, "ru", EPluralCategory::Few), QStringLiteral("%d монеты"));
    QVERIFY(w.Cell(ruColumn).data(Qt::ToolTipRole).toString().contains("few (2–4, 22–24…): %d монеты"));
    w.window->editor->Undo();
    QCOMPARE(FormOf(w.element, "ru", EPluralCategory::Few), QString());
    QCOMPARE(ruFew->Text(), QString());
    w.window->editor->Redo();
    QCOMPARE(ruFew->Text(), QStringLiteral("%d монеты"));
}

void TestPluralForms::undoKeyInAFormTakesBackTyping()
{
    SWindow w;
    w.MakePlural();
    w.Type(w.Forms()->FormField(1, EPluralCategory::One), "%d coin");
    const int steps = w.window->editor->Stack()->index();
    CTextEdit* one = w.Forms()->FormField(1, EPluralCategory::One);
    one->setFocus();
    QTest::keyClicks(one, "s");
    QTest::keyClick(one, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(one->Text(), QStringLiteral("%d coin"));
    QCOMPARE(w.window->editor->Stack()->index(), steps);
    QTest::keyClick(one, Qt::Key_Z, Qt::ControlModifier);   // nothing typed: the project's undo
    QCOMPARE(FormOf(w.element, "en", EPluralCategory::One), QString());
}

void TestPluralForms::numberPicksTheForm_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("ru");
    QTest::addColumn<QString>("en");
    QTest::newRow("1") << "1" << "1 → one: «1 монета»" << "1 → one: «1 coin»";
    QTest::newRow("21") << "21" << "21 → one: «21 монета»" << "21 → other: «21 coins»";
    QTest::newRow("3") << "3" << "3 → few: «3 монеты»" << "3 → other: «3 coins»";
    QTest::newRow("11") << "11" << "11 → many: (нет текста)" << "11 → other: «11 coins»";
    QTest::newRow("a fraction, written the Russian way") << "1,5" << "1,5 → other: «1,5 монет»"
                                                          << "1,5 → other: «1,5 coins»";
}

// The typed number picks a form per language by CLDR's rules, and the
// number's placeholder is replaced in its text, unsaved typing included.
void TestPluralForms::numberPicksTheForm()
{
    QFETCH(QString, number);
    QFETCH(QString, ru);
    QFETCH(QString, en);
    SWindow w;
    w.MakePlural();
    w.window->editor->EditForm(w.group, w.element, "ru", EPluralCategory::One, "%d монета");
    w.window->editor->EditForm(w.group, w.element, "ru", EPluralCategory::Few, "%d монеты");
    w.Forms()->FormField(1, EPluralCategory::One)->setPlainText("%d coin");
    QVERIFY(!w.Forms()->PreviewLabel(0)->isVisible());
    QTest::keyClicks(w.Forms()->PreviewField(), number);
    QVERIFY(w.Forms()->PreviewLabel(0)->isVisible());
    QCOMPARE(w.Forms()->PreviewLabel(0)->text(), ru);
    QCOMPARE(w.Forms()->PreviewLabel(1)->text(), en);
}

QTEST_MAIN(TestPluralForms)
#include "tst_pluralforms.moc"
