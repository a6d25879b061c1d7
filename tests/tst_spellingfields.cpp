// Spelling as the user types: misspelled words underlined in the table's
// cell editor and the pane's fields, and the context menu of such a word
// (Hunspell's suggestions, the project dictionary, skipping a word).

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "EditorPane.h"
#include "MainWindow.h"
#include "PluralForms.h"
#include "ProblemListModel.h"
#include "ProblemsDock.h"
#include "ProjectEditor.h"
#include "ScriptedPrompt.h"
#include "SpellDictionary.h"
#include "SpellingSession.h"
#include "TestFiles.h"
#include "TextEdit.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <QUndoStack>

#include <memory>

namespace {

// Columns of the table's model: the languages start at 2 in the project's order. Column 3 is
// therefore the second language, whichever that is in the test's own project.
const int ruColumn = 2;
const int enColumn = 3;

// Writes one language element for each code of the list, in the given order, which becomes the
// order of the columns and fields. The strings go in as they are, so each has to end its own line.
// A different root tag lets a test choose the format of the file.
QByteArray Project(const char* languages, const char* strings, const char* root)
{
    QByteArray bytes = QByteArray(root) + "\n <settings>\n  <languages>\n";
    for (const QByteArray& code : QByteArray(languages).split(' '))
        bytes += "   <language name=\"" + code + "\"/>\n";
    bytes += "  </languages>\n </settings>\n <groups>\n  <group id=\"0\" name=\"Игра\"/>\n </groups>\n <strings>\n";
    bytes += strings;
    return bytes + " </strings>\n</project>\n";
}

// A window on a project of ru, en and de (or `languages`) with its group
// shown and its first string current; `words` is the project dictionary.
struct SWindow
{
    // Members are destroyed in reverse order, so the window goes first, while the prompt that
    // answers its questions and the folder with its files still exist.
    CScriptedPrompt prompt;
    CWorkDir dir;
    std::unique_ptr<MainWindow> window;

    explicit SWindow(const QByteArray& words = QByteArray(), const char* languages = "ru en de",
                     const char* strings = "  <s key=\"a\" group=\"0\" ru=\"Меч\" en=\"Sword\" de=\"Schwert\"/>\n"
                                           "  <s key=\"b\" group=\"0\" ru=\"Щит\" en=\"Shield\" de=\"Schild\"/>\n",
                     const char* root = "<project>")
    {
        // The files are written before the window is built, as it loads the start project in its
        // constructor. Without words no dictionary file is made, so a test can later check that
        // none has appeared.
        dir.WriteStartProject(Project(languages, strings, root));
        if (!words.isEmpty())
            WriteFileBytes(dir.Path("data/strings.words.txt"), words);
        window = std::make_unique<MainWindow>();
        window->activateWindow();
        // A window that stays inactive gives a warning and not a failure, so the tests that need
        // no keyboard focus can still pass.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
        window->groupsTree->setCurrentItem(FindGroupItem(window->groupsTree, "Игра"));
        window->stringsTable->setCurrentIndex(window->stringsTable->model()->index(0, 0));
    }

    // The pane's field of language i of the list (0: the reference).
    CTextEdit* Field(int language) const { return window->editorPane->TextField(language); }

    // Waits until the dictionaries of the languages are loaded.
    bool Loaded(const QStringList& languages) const
    {
        // A dictionary is null until it has been loaded, and that may go on after the window is
        // shown. Each language gets up to twenty seconds. Tests wait here before they look at
        // underlines, since a field without its dictionary has none.
        for (const QString& language : languages)
            if (!QTest::qWaitFor([&] { return window->spelling->Dictionary(language) != nullptr; }, 20000))
                return false;
        QCoreApplication::processEvents(); // the fields look again
        return true;
    }
};

// Types `text` a character at a time, as a keyboard of its script would.
void Type(QWidget* field, const QString& text)
{
    // The character travels in the event's text and the key code stays unknown, so letters of any
    // script can be typed without a key for them. sendEvent delivers directly: when the loop ends,
    // the field holds the text.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

// The underlined words of a field, in order.
QString Underlined(const QPlainTextEdit* field)
{
    // Reads the formats laid over each block's layout, not those of the document itself.
    // Underlines kept there change neither the text nor its undo history. With no underlined word
    // the result is empty.
    QStringList words;
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words << block.text().mid(range.start, range.length);
    return words.join(' ');
}

// Opens the field's context menu on the first `word` of its text, answered by `entry`
// (nothing when empty), and returns the menu's entries.
QStringList MenuOn(QPlainTextEdit* field, const QString& word, const QString& entry)
{
    QTextCursor cursor(field->document());
    // One past the start puts the cursor inside the word and not at its edge, so the point below
    // falls on the word that the menu is meant for.
    cursor.setPosition(field->toPlainText().indexOf(word) + 1);
    const QPoint at = field->cursorRect(cursor).center();
    QStringList shown;
    // The answer is prepared before the event is sent, because the list of entries is read as soon
    // as sendEvent returns.
    AnswerPopup(entry, &shown);
    // The event goes to the viewport, as a real click would, so the point is given in the
    // viewport's coordinates and again in those of the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->viewport()->mapToGlobal(at));
    QApplication::sendEvent(field->viewport(), &event);
    return shown;
}

bool HaveDictionaries()
{
    for (const char* code : {"ru", "en", "de"})
        if (!FindDictionary(QString::fromLatin1(code)).IsFound())
            return false;
    return true;
}

} // namespace

class TestSpellingFields : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void underlinedAsYouType_data();
    void underlinedAsYouType();
    void storedTextIsUnderlinedAndUnchanged();
    void pluralFormIsUnderlined();
    void suggestionReplacesTheWord();
    void addedWordIsKnownEverywhereAndShared();
    void addingNeedsAProjectFile();
    void skippedWordIsKnownEverywhere();
    void languageWithoutDictionaryIsToldOnce();
    void openedProjectBringsItsWords();
    void problemsPanelForgetsKnownWords_data();
    void problemsPanelForgetsKnownWords();
};

// QtTest calls this before every test and every row, and a skip here skips the test that would
// follow. The tests thus count on all three dictionaries without asking again.
void TestSpellingFields::init()
{
    if (!HaveDictionaries())
        QSKIP("the Hunspell dictionaries of ru, en and de are not installed");
}

void TestSpellingFields::underlinedAsYouType_data()
{
    QTest::addColumn<bool>("inCell");
    // One number serves both places: it is the index of the pane's field, and added to ruColumn it
    // gives the column of the cell.
    QTest::addColumn<int>("language"); // position in the list ru en de
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("underlined");
    // The placeholder, the tags and the address are passed over, so the misspelled address stays
    // without an underline, while hte between two tags gets one.
    QTest::newRow("en pane") << false << 1 << "Teh {player} found <b>hte</b> sword, see www.exampel.com"
                             << "Teh hte";
    // Of five unknown words four look like names or identifiers: capitals, a digit, an underscore,
    // a capital inside the word. The ordinary word alone is underlined.
    QTest::newRow("en pane: capitals, digits, identifiers") << false << 1 << "HPP x2 hp_bar iPhon Goood"
                                                            << "Goood";
    // Morgrath is in the words file that the test writes for its window; Karthaal is not.
    QTest::newRow("en pane: project words") << false << 1 << "Morgrath meets Karthaal" << "Karthaal";
    QTest::newRow("de pane") << false << 2 << "Drücken Sie die Tatse %1$s, Эльдрин" << "Tatse";
    QTest::newRow("ru cell") << true << 0 << "Зоточ [color=red]меча[/color] за %d монет в Steam"
                             << "Зоточ";
    // The backslash and the n are two typed characters that separate words, so the second mistake
    // is underlined without the n in front of it.
    QTest::newRow("en cell, an escape") << true << 1 << "Frist line\\nSecnod" << "Frist Secnod";
}

void TestSpellingFields::underlinedAsYouType()
{
    QFETCH(bool, inCell);
    QFETCH(int, language);
    QFETCH(QString, typed);
    QFETCH(QString, underlined);
    SWindow fixture("# names\nMorgrath\n");
    QVERIFY(fixture.Loaded({"ru", "en", "de"}));
    QPlainTextEdit* field = nullptr;
    if (inCell) {
        // The cast gives null when no editor opened or when it is a widget of another kind, which
        // the check below catches before the typing.
        field = qobject_cast<QPlainTextEdit*>(
            OpenCellEditor(fixture.window->stringsTable, 0, ruColumn + language));
    } else {
        field = fixture.Field(language);
        field->setFocus();
        // Selects the stored text so that the first character typed replaces it. The later
        // comparison with the whole typed text depends on this.
        field->selectAll();
    }
    QVERIFY(field);
    Type(field, typed);
    QCOMPARE(field->toPlainText(), typed);
    QCOMPARE(Underlined(field), underlined);
}

// Looking is not editing: a field that shows a misspelled text underlines it
// and still hands in nothing.
void TestSpellingFields::storedTextIsUnderlinedAndUnchanged()
{
    // The mistakes come from the file and not from typing, and one stands in the reference, one in
    // a translation.
    SWindow fixture({}, "ru en de", "  <s key=\"a\" group=\"0\" ru=\"Мечь\" en=\"Swrod\" de=\"Schwert\"/>\n"
                                    "  <s key=\"b\" group=\"0\" ru=\"Щит\" en=\"Shield\" de=\"Schild\"/>\n");
    QVERIFY(fixture.Loaded({"ru", "en", "de"}));
    QCOMPARE(Underlined(fixture.Field(0)), "Мечь");
    QCOMPARE(Underlined(fixture.Field(1)), "Swrod");
    QVERIFY(!fixture.Field(1)->IsChanged());
    // The reference is written in the table only: no suggestions there.
    QCOMPARE(MenuOn(fixture.Field(0), "Мечь", QString()).mid(0, 3),
             QStringList({"Добавить в словарь проекта", "Пропустить везде", "-"}));
    // Leaving a string is when a changed field would hand its text to the project. The undo stack
    // stays empty, so the underlines were not taken for an edit. The next string has no mistake,
    // and the old underline must not remain.
    fixture.window->stringsTable->setCurrentIndex(fixture.window->stringsTable->model()->index(1, 0));
    QCOMPARE(fixture.window->editor->Stack()->count(), 0);
    QCOMPARE(Underlined(fixture.Field(1)), QString());
}

void TestSpellingFields::pluralFormIsUnderlined()
{
    // The mistake stands in a plural form and not in the main text, so it is underlined just when
    // the fields of the forms are checked too. Plural forms need the second format of the file,
    // hence the other root tag.
    SWindow fixture({}, "ru en",
                    "  <s key=\"a\" group=\"0\" ru=\"%d монет\" en=\"%d coins\">\n   <plural number=\"%d\"/>"
                    "<text language=\"en\" one=\"%d coinn\"/>\n  </s>\n",
                    "<project format=\"2\">");
    QVERIFY(fixture.Loaded({"en"}));
    CTextEdit* one = fixture.window->editorPane->Plurals()->FormField(1, EPluralCategory::One);
    QVERIFY(one);
    QCOMPARE(one->toPlainText(), "%d coinn");
    QCOMPARE(Underlined(one), "coinn");
    QVERIFY(!one->IsChanged());
}

void TestSpellingFields::suggestionReplacesTheWord()
{
    SWindow fixture;
    QVERIFY(fixture.Loaded({"en"}));
    CTextEdit* field = fixture.Field(1);
    field->setFocus();
    field->selectAll();
    Type(field, "Teh end");
    // Asks the window's own dictionary for the suggestions, so the test holds for whatever list
    // the installed version gives. The second one is chosen, which shows that the entry picked
    // counts and not simply the first.
    const QStringList suggestions = fixture.window->spelling->Dictionary("en")->Suggest("Teh");
    QVERIFY(suggestions.size() >= 2);
    const QStringList menu = MenuOn(field, "Teh", suggestions[1]);
    // The suggestions open the menu in the dictionary's order, followed by a separator; the two
    // entries about the word itself come after that.
    QCOMPARE(menu.mid(0, suggestions.size() + 1), suggestions + QStringList{"-"});
    const int add = menu.indexOf("Добавить в словарь проекта");
    QCOMPARE(menu.mid(add, 3), QStringList({"Добавить в словарь проекта", "Пропустить везде", "-"}));
    QVERIFY(menu.size() > add + 3); // the field's own entries follow
    QCOMPARE(field->toPlainText(), suggestions[1] + " end");
    // Until Return the replacement lives in the field alone. The key hands it to the project,
    // where it is then looked up.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(FindString("a")->texts.value("en"), suggestions[1] + " end");
}

void TestSpellingFields::addedWordIsKnownEverywhereAndShared()
{
    SWindow fixture("# names\nEldrin\n");
    QVERIFY(fixture.Loaded({"en", "de"}));
    // The same unknown word is put into the German and the English field. Adding it from the
    // English one has to clear both underlines, since the project dictionary belongs to no single
    // language.
    fixture.Field(2)->setPlainText("Morgrath ist hier");
    CTextEdit* field = fixture.Field(1);
    field->setPlainText("Morgrath is here");
    QCOMPARE(Underlined(fixture.Field(2)), "Morgrath");
    MenuOn(field, "Morgrath", "Добавить в словарь проекта");
    QCOMPARE(Underlined(field), QString());
    QCOMPARE(Underlined(fixture.Field(2)), QString());
    // The word was written at once, at its place in the alphabet and below the comment, without a
    // question to the user.
    QCOMPARE(ReadFileBytes(fixture.dir.Path("data/strings.words.txt")), QByteArray("# names\nEldrin\nMorgrath\n"));
    QCOMPARE(fixture.prompt.calls.size(), 0);
    // The project's history is not the dictionary's.
    QCOMPARE(fixture.window->editor->Stack()->count(), 0);
}

void TestSpellingFields::addingNeedsAProjectFile()
{
    SWindow fixture;
    // A new project has no file yet, so there is no place for its words beside it. Adding one has
    // to end with a message that asks to save first, and the word stays unknown.
    fixture.window->NewProject();
    fixture.window->groupsTree->setCurrentItem(fixture.window->groupsTree->topLevelItem(0));
    QTest::keyRelease(fixture.window.get(), Qt::Key_Insert);
    QVERIFY(fixture.Loaded({"en"}));
    CTextEdit* field = fixture.Field(1);
    field->setPlainText("Morgrath");
    // The answer is queued before the menu opens, because the message appears while the chosen
    // entry is being carried out.
    fixture.prompt.AnswerButton(CPrompt::Ok);
    MenuOn(field, "Morgrath", "Добавить в словарь проекта");
    QCOMPARE(fixture.prompt.Count("critical"), 1);
    QVERIFY2(fixture.prompt.calls.last().text.contains("сохраните"), qPrintable(fixture.prompt.calls.last().text));
    QCOMPARE(Underlined(field), "Morgrath");
    // The folder still holds the start project's file, and the word must not end up beside that
    // one either.
    QVERIFY(!QFileInfo::exists(fixture.dir.Path("data/strings.words.txt")));
}

void TestSpellingFields::skippedWordIsKnownEverywhere()
{
    SWindow fixture;
    QVERIFY(fixture.Loaded({"en", "de"}));
    CTextEdit* field = fixture.Field(1);
    field->setPlainText("Morgrath is here");
    MenuOn(field, "Morgrath", "Пропустить везде");
    QCOMPARE(Underlined(field), QString());
    // Skipping covers the exact word: Morgrath is left alone in the German field, while Morgrathe
    // with its extra letter is still underlined.
    fixture.Field(2)->setPlainText("Morgrath ist hier, Morgrathe nicht");
    QCOMPARE(Underlined(fixture.Field(2)), "Morgrathe");
    // Makes sure that the window is active again after the menu, before an editor is opened in the
    // table.
    fixture.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
    // This editor is created after the word was skipped and belongs to another string, so new
    // fields have to know the skipped words as well.
    auto* cell = qobject_cast<QPlainTextEdit*>(OpenCellEditor(fixture.window->stringsTable, 1, enColumn));
    QVERIFY(cell);
    Type(cell, "Morgrath");
    QCOMPARE(Underlined(cell), QString());
    // Skipped words are kept by the running program. Nothing about them is written beside the
    // project.
    QVERIFY(!QFileInfo::exists(fixture.dir.Path("data/strings.words.txt")));
}

void TestSpellingFields::languageWithoutDictionaryIsToldOnce()
{
    SWindow fixture({}, "ru zh", "  <s key=\"a\" group=\"0\" ru=\"Меч\" zh=\"剑\"/>\n"
                                 "  <s key=\"b\" group=\"0\" ru=\"Щит\" zh=\"盾\"/>\n");
    QStatusBar* status = fixture.window->statusBar();
    // The pane showed a text of zh.
    QTRY_VERIFY2(status->currentMessage().contains("Для языка «zh» нет словаря Hunspell"),
                 qPrintable(status->currentMessage()));
    status->clearMessage();
    // The spy starts after the message was cleared, so it records neither the first notice nor the
    // clearing.
    QSignalSpy messages(status, &QStatusBar::messageChanged);
    fixture.window->stringsTable->setCurrentIndex(fixture.window->stringsTable->model()->index(1, 0));
    // Column 3 is zh in this project of two languages. Another string, an open cell editor and
    // typing each give the window a new occasion to repeat the notice.
    auto* cell = qobject_cast<QPlainTextEdit*>(OpenCellEditor(fixture.window->stringsTable, 0, enColumn));
    QVERIFY(cell);
    Type(cell, "盾牌");
    QCoreApplication::processEvents();
    // Other messages may appear in the status bar meanwhile; a second one that names zh is the
    // failure.
    for (const QList<QVariant>& message : qAsConst(messages))
        QVERIFY2(!message.value(0).toString().contains("«zh»"), qPrintable(message.value(0).toString()));
    QCOMPARE(Underlined(cell), QString());
}

// The dictionaries learnt the words of the project before; they must not
// keep them for the next one.
void TestSpellingFields::openedProjectBringsItsWords()
{
    // Both projects hold this same text and differ in their words files alone. The underline has
    // to change from Karthaal to Morgrath, which shows that the new word came in and that the old
    // one was forgotten.
    const char* strings = "  <s key=\"a\" group=\"0\" ru=\"Меч\" en=\"Morgrath and Karthaal\" de=\"Schwert\"/>\n";
    SWindow fixture("Morgrath\n", "ru en de", strings);
    QVERIFY(fixture.Loaded({"en"}));
    QCOMPARE(Underlined(fixture.Field(1)), "Karthaal");
    QVERIFY(QDir().mkpath(fixture.dir.Path("other")));
    WriteFileBytes(fixture.dir.Path("other/game.zes"), Project("ru en de", strings, "<project>"));
    WriteFileBytes(fixture.dir.Path("other/game.words.txt"), "Karthaal\n");
    fixture.prompt.AnswerFile(fixture.dir.Path("other/game.zes"));
    fixture.window->Open();
    fixture.window->groupsTree->setCurrentItem(FindGroupItem(fixture.window->groupsTree, "Игра"));
    fixture.window->stringsTable->setCurrentIndex(fixture.window->stringsTable->model()->index(0, 0));
    QCOMPARE(fixture.Field(1)->toPlainText(), "Morgrath and Karthaal");
    // Waits again, since the dictionary may have to be loaded anew for the project just opened.
    QVERIFY(fixture.Loaded({"en"}));
    QCOMPARE(Underlined(fixture.Field(1)), "Morgrath");
    QCOMPARE(fixture.window->spelling->ProjectWordsFile(), fixture.dir.Path("other/game.words.txt"));
}

void TestSpellingFields::problemsPanelForgetsKnownWords_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("added") << "Добавить в словарь проекта";
    QTest::newRow("skipped") << "Пропустить везде";
}

void TestSpellingFields::problemsPanelForgetsKnownWords()
{
    QFETCH(QString, entry);
    SWindow fixture({}, "ru en", "  <s key=\"a\" group=\"0\" ru=\"Меч\" en=\"Morgrath waits\"/>\n"
                                 "  <s key=\"b\" group=\"0\" ru=\"Щит\" en=\"Morgrath and Karthaal\"/>\n");
    CProblemsDock* dock = fixture.window->problemsDock;
    // Collects a word once for each problem and not once overall, so a word noted in two strings
    // appears twice.
    const auto noted = [dock] {
        QStringList words;
        for (const SProblem& problem : dock->Model()->Problems())
            if (problem.kind == EProblemKind::Spelling)
                words << problem.word;
        return words;
    };
    // The choice is made before the check is run, so that its spelling notes are in the panel for
    // the comparison below.
    dock->SpellingChoice()->setCurrentIndex(2);
    fixture.window->CheckProject();
    QCOMPARE(noted(), QStringList({"Morgrath", "Morgrath", "Karthaal"}));
    QVERIFY(fixture.Loaded({"en"}));
    MenuOn(fixture.Field(1), "Morgrath", entry);
    // Both notes about the word are gone at once, though the menu was opened on the first string
    // and no new check was run. One row remains in the model.
    QCOMPARE(noted(), QStringList({"Karthaal"}));
    QCOMPARE(dock->Model()->rowCount(), 1);
    // A full check has to come to the same result, or the panel would bring back words that the
    // user has already settled.
    fixture.window->CheckProject();
    QCOMPARE(noted(), QStringList({"Karthaal"}));
}

QTEST_MAIN(TestSpellingFields)
#include "tst_spellingfields.moc"
