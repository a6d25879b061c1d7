// The rules of translation states in the store: a change of the reference
// text marks the string's translations for review, keeping the source they
// were made from, and an import of the reference language does the same.

// Tables of expected states read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "ProjectDump.h"
#include "TestFiles.h"
#include "TranslationImport.h"

#include <QDomDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// en is the reference; de has a text, fr an approved one, ru an empty one.
SElement* BuildString(CDataStorage& store)
{
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"),
                                  QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Game");
    SElement* element = AddString(store, store.rootGroup, QStringLiteral("start"), QString(),
                                  {{QStringLiteral("en"), QStringLiteral("Start")},
                                   {QStringLiteral("de"), QStringLiteral("Los")},
                                   {QStringLiteral("fr"), QStringLiteral("Démarrer")},
                                   {QStringLiteral("ru"), QString()}});
    // Only fr is given an extra here. Without one, the filled text of de counts as translated and
    // the empty text of ru as untranslated, which the row "nothing typed" relies on.
    store.SetTextExtra(element, QStringLiteral("fr"), STextExtra{ETextState::Approved, std::nullopt});
    return element;
}

// Puts the states of the three translations into one line in a fixed order, so that one comparison
// covers them all and a failure prints the whole picture. The reference language is left out
// because its text has no state.
QString States(const SElement* element)
{
    QStringList states;
    for (const QString& code : {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("ru")}) {
        const STextExtra* extra = TextExtraOf(element, code);
        // The extra may be null, so it is tested before oldSource is read. A kept source gives "de
        // needs_review from Start"; without one the entry ends after the state, as in "fr
        // approved".
        states << code + QLatin1Char(' ') + QLatin1String(TextStateKey(TextStateOf(element, code)))
                + (extra && extra->oldSource ? QStringLiteral(" from ") + *extra->oldSource : QString());
    }
    return states.join(QStringLiteral(", "));
}

// One cell a translator changes in a workbook: the string's row, the
// column's header, the new text.
struct SCellEdit
{
    QString key;
    QString column;
    QString text;
};

// A workbook of the export's layout as a spreadsheet program changes it:
// CSV and Excel XML edited as text and XML, .xlsx by openpyxl (which
// translators' scripts use). Empty when done; otherwise why not.
QString EditWorkbook(const QString& format, const QString& path, const SCellEdit& edit)
{
    // An empty key means no edit: the row "untouched" sends the workbook back exactly as it was
    // written.
    if (edit.key.isEmpty())
        return QString();
    if (format == QLatin1String("xlsx")) {
        const QString python = QStringLiteral("/usr/bin/python3");
        // After -c, sys.argv[0] is "-c" itself, so the path, key, column and text arrive as
        // argv[1] to argv[4] and need no quoting inside the script. Row 2 holds the headers and
        // the strings begin at row 3. An unknown header or key raises an exception, which ends
        // Python with a non-zero code.
        const QString script = QStringLiteral(
            "import sys, openpyxl\n"
            "book = openpyxl.load_workbook(sys.argv[1]); sheet = book.active\n"
            "column = [c.value for c in sheet[2]].index(sys.argv[3]) + 1\n"
            "row = next(r[0].row for r in sheet.iter_rows(min_row=3) if r[0].value == sys.argv[2])\n"
            "sheet.cell(row=row, column=column).value = sys.argv[4]\n"
            "book.save(sys.argv[1])\n");
        QProcess process;
        process.start(python, {QStringLiteral("-c"), script, path, edit.key, edit.column, edit.text});
        // Waits for at most a minute. When the script raises, its traceback is returned as the
        // reason and shown by the test.
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return QString::fromUtf8(process.readAllStandardError());
        return QString();
    }
    QString bytes = QString::fromUtf8(ReadFileBytes(path));
    if (format == QLatin1String("csv")) {
        // The fixture's cells hold no comma, quote or line break.
        QStringList lines = bytes.split(QStringLiteral("\r\n"));
        // The second line holds the headers, as row 2 does in the .xlsx. An unknown header gives
        // -1, and then no line is changed.
        const int column = lines[1].split(QLatin1Char(',')).indexOf(edit.column);
        for (QString& line : lines) {
            QStringList cells = line.split(QLatin1Char(','));
            // Splitting an empty line still yields one empty cell, so cells[0] exists even after
            // the final line break. That cell cannot match, because an empty key has returned
            // above.
            if (cells[0] == edit.key && column >= 0) {
                cells[column] = edit.text;
                line = cells.join(QLatin1Char(','));
            }
        }
        WriteFileBytes(path, lines.join(QStringLiteral("\r\n")).toUtf8());
        return QString();
    }
    QDomDocument document;
    if (!document.setContent(bytes.toUtf8()))
        return QStringLiteral("not XML");
    const QDomNodeList rows = document.elementsByTagName(QStringLiteral("Row"));
    // Columns are counted by Data elements in document order. The header's index therefore fits a
    // string's row as long as the cells up to that column have a Data element each.
    auto cellsOf = [](const QDomNode& row) { return row.toElement().elementsByTagName(QStringLiteral("Data")); };
    int column = -1;
    for (int i = 0; i < cellsOf(rows.at(1)).size(); ++i)
        if (cellsOf(rows.at(1)).at(i).toElement().text() == edit.column)
            column = i;
    // Rows 0 and 1 stand above the strings, and row 1 has the headers. If the header was not
    // found, column is still -1 and the loop does not run.
    for (int r = 2; r < rows.size() && column >= 0; ++r) {
        const QDomNodeList cells = cellsOf(rows.at(r));
        if (cells.at(0).toElement().text() != edit.key)
            continue;
        QDomElement data = cells.at(column).toElement();
        // A cell may hold no text node or several, so all children go before the single new one is
        // added. Otherwise the new text would be joined to the old.
        while (data.hasChildNodes())
            data.removeChild(data.firstChild());
        data.appendChild(document.createTextNode(edit.text));
    }
    // An indent of -1 makes QDom add no whitespace, so the other cells keep their texts as they
    // were.
    WriteFileBytes(path, document.toByteArray(-1));
    return QString();
}

} // namespace

// Follows translation states along three routes: a reference text typed in the store, a reference
// text merged from a file, and states edited in an exported workbook. Each test fills a store of
// its own and compares the states as one string, so a change that spills over to another language
// or string shows up too.
class TestStates : public QObject
{
    Q_OBJECT

private slots:
    void referenceChange_data();
    void referenceChange();
    void referenceImportMarksTranslations();
    void unfinishedReferenceIsLeftOut();
    void workbookStates_data();
    void workbookStates();
};

void TestStates::referenceChange_data()
{
    QTest::addColumn<QStringList>("references"); // the reference texts typed in turn
    QTest::addColumn<QString>("states");
    QTest::newRow("nothing typed") << QStringList() << QStringLiteral("de translated, fr approved, ru untranslated");
    QTest::newRow("the reference changed")
        << QStringList{QStringLiteral("Begin")} << QStringLiteral("de needs_review from Start, fr needs_review from Start, ru untranslated");
    // "Start" to "Begin" marks de and keeps "Start" as its source. "Begin" to "Go" must not
    // replace that with "Begin", because "Los" was translated from "Start" and a reviewer has to
    // compare with that text.
    QTest::newRow("changed twice: the source of the translation is kept")
        << QStringList{QStringLiteral("Begin"), QStringLiteral("Go")} << QStringLiteral("de needs_review from Start, fr needs_review from Start, ru untranslated");
    // Typing the same text again is no change: de is not marked and fr keeps its approval.
    QTest::newRow("typed as it was") << QStringList{QStringLiteral("Start")} << QStringLiteral("de translated, fr approved, ru untranslated");
    // Emptying the reference counts as a change like any other. As in the rows above, ru stays
    // untranslated, since it has no text to review.
    QTest::newRow("emptied") << QStringList{QStringLiteral("")} << QStringLiteral("de needs_review from Start, fr needs_review from Start, ru untranslated");
}

void TestStates::referenceChange()
{
    QFETCH(QStringList, references);
    QFETCH(QString, states);
    CDataStorage store;
    SElement* element = BuildString(store);
    const QString before = DescribeProject(store);
    // Holds one snapshot for each typed text, at the same index as in references, so the undo
    // below can pair them.
    std::vector<QSharedDataPointer<SStringExtra>> undo;
    for (const QString& typed : references) {
        // Read before SetText overwrites it: ReferenceTextChanged needs the replaced text to keep
        // it as the source of the translations.
        const QString old = element->texts.value(QStringLiteral("en"));
        store.SetText(element, QStringLiteral("en"), typed);
        // Called after the new text is in the store. What it returns is the string's extra from
        // before the change, which RestoreExtra takes back later.
        undo.push_back(store.ReferenceTextChanged(element, old));
        undo.back().detach(); // what the undo holds is its own, whatever happens to the string
    }
    QCOMPARE(States(element), states);
    // Marking the translations must not give the reference text itself an extra.
    QVERIFY(!TextExtraOf(element, QStringLiteral("en")));
    // Undone in reverse, the texts and their states are as before.
    for (int i = int(references.size()) - 1; i >= 0; --i) {
        store.RestoreExtra(element, undo[size_t(i)]);
        store.SetText(element, QStringLiteral("en"), i > 0 ? references[i - 1] : QStringLiteral("Start"));
    }
    // Compares the whole project and not only the states, so a leftover in the texts or in another
    // part of the dump is found as well.
    QCOMPARE(DescribeProject(store), before);
}

// The reference language coming back from a file changed is a change of the
// reference: the translations of that string need review.
void TestStates::referenceImportMarksTranslations()
{
    CDataStorage store;
    SElement* element = BuildString(store);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.xml"));
    // The file holds only en, so what changes in de and fr can come only from the marking and not
    // from imported texts.
    WriteFileBytes(path, "<localization><languages><language name=\"en\"/></languages>"
                         "<strings><s key=\"start\" en=\"Begin\"/></strings></localization>");
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(path, Format("game"), &error), qPrintable(error.ToText()));
    std::vector<STextChange> previous;
    int changed = 0;
    // Merge both counts the changed texts and fills previous with what it replaced. The marked
    // translations are not counted: one reference text gives changed = 1, although de and fr
    // change state as well.
    QVERIFY(reader.Merge(store, QStringLiteral("en"), &changed, &error, &previous));
    QCOMPARE(changed, 1);
    QCOMPARE(States(element), QStringLiteral("de needs_review from Start, fr needs_review from Start, ru untranslated"));
    // What the undo of the import puts back.
    QCOMPARE(previous.size(), size_t(1));
    QCOMPARE(*previous[0].text, QStringLiteral("Start"));
    // Swapping exchanges the two extras, so previous then holds the marked one, ready for a redo.
    // The text is not put back here; the next line looks at the states alone.
    element->extra.swap(previous[0].extra);
    QCOMPARE(States(element), QStringLiteral("de translated, fr approved, ru untranslated"));
}

// A text of the reference language has no state, so one the file marks
// unfinished cannot come in as needing review: it is left out and named.
void TestStates::unfinishedReferenceIsLeftOut()
{
    CDataStorage store;
    BuildString(store);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("en.po"));
    // The fuzzy flag marks the entry as unfinished. Its msgid equals the store's present "Start",
    // so a differing source is not the reason for leaving it out.
    WriteFileBytes(path, "msgid \"\"\nmsgstr \"Language: en\\nContent-Type: text/plain; charset=UTF-8\\n\"\n\n"
                         "#, fuzzy\nmsgctxt \"start\"\nmsgid \"Start\"\nmsgstr \"Begin?\"\n");
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(path, Format("po"), &error), qPrintable(error.ToText()));
    // The text must be in neither of the lists that could bring it in, and must appear once in
    // LeftOut. The summary then has to agree by announcing no change.
    QVERIFY(reader.Certain(store, QStringLiteral("en")).empty());
    QVERIFY(reader.ForReview(store, QStringLiteral("en")).isEmpty());
    const QVector<SFileError> leftOut = reader.LeftOut(store, QStringLiteral("en"));
    QCOMPARE(leftOut.size(), 1);
    QVERIFY2(leftOut[0].reason.startsWith(QStringLiteral("«start»: в файле перевод помечен как незаконченный")),
             qPrintable(leftOut[0].reason));
    QCOMPARE(reader.Summarize(store, QStringLiteral("en")).changed, 0);
}

void TestStates::workbookStates_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("notice");
    // The states of the project before any edit. Rows spell out all four strings, so an edit of
    // one that disturbs another fails.
    const QString before = "new: untranslated, load: needs_review from \"Загрузить игру\", save: translated, quit: approved";
    // Seven rows for each of three formats, 21 in all, with the same expectations: the format must
    // make no difference to what comes back.
    for (const QString format : {"excel", "xlsx", "csv"}) {
        // Starts a row with its format filled in and returns it by reference, so the caller can
        // stream the other five columns. The format in front keeps the row names distinct.
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(format + ": " + name)) << format;
        };
        row("untouched") << "" << "" << "" << before << "";
        row("reviewed") << "load" << "en state" << "переведено"
                         << "new: untranslated, load: translated, save: translated, quit: approved" << "";
        row("approved by a reviewer") << "save" << "en state" << "утверждено"
                                       << "new: untranslated, load: needs_review from \"Загрузить игру\", "
                                          "save: approved, quit: approved" << "";
        // Only the text is typed, and that alone must lift the string from untranslated to
        // translated.
        row("typed into a row without text") << "new" << "en" << "New game"
                                              << "new: translated, load: needs_review from \"Загрузить игру\", "
                                                 "save: translated, quit: approved" << "";
        // The state cell still asks for review, so the new text "Load" does not finish the string,
        // and the states equal those before the edit.
        row("edited, still to review: the old source stays")
            << "load" << "en" << "Load" << before << "";
        // An unknown word must not leave quit approved. It drops to needs_review, without a source
        // since no reference text changed, and the word is reported in the notice.
        row("a state no one knows is not certainly finished")
            << "quit" << "en state" << "готово"
            << "new: untranslated, load: needs_review from \"Загрузить игру\", save: translated, quit: needs_review"
            << "состояние «готово» неизвестно";
        // An emptied state cell beside a filled text leaves save translated and raises no notice
        // about the state.
        row("given no state") << "save" << "en state" << ""
                               << "new: untranslated, load: needs_review from \"Загрузить игру\", "
                                  "save: translated, quit: approved" << "";
    }
}

// A workbook carries each text's state beside the texts, and what a
// translator or reviewer changes there comes back.
void TestStates::workbookStates()
{
    QFETCH(QString, format);
    QFETCH(QString, key);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, states);
    QFETCH(QString, notice);
    // Python is started only for xlsx, because && stops at the first false operand.
    // QProcess::execute also returns a non-zero value when the interpreter cannot be started, so
    // that case is skipped too.
    if (format == QLatin1String("xlsx")
        && QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) != 0)
        QSKIP("openpyxl is not installed (Debian: python3-openpyxl)");
    CDataStorage store;
    BuildStatesProject(store);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("states.") + Format(format).extension);
    SFileError error;
    QVERIFY2(Format(format).write(store, path, QString(), &error), qPrintable(error.ToText()));
    // Changes the file in place between the export and the import, so the reader below loads what
    // a translator would send back.
    const QString edited = EditWorkbook(format, path, SCellEdit{key, column, text});
    QVERIFY2(edited.isEmpty(), qPrintable(edited));
    CTranslationReader reader;
    QVERIFY2(reader.Load(path, Format(format), &error), qPrintable(error.ToText()));
    // The state columns stand beside the texts and must not be offered as languages of their own.
    QCOMPARE(reader.OfferedLanguages(), (QStringList{QStringLiteral("ru"), QStringLiteral("en")}));
    // Merged into the same store that was exported, so in the row "untouched" a state lost on the
    // way out or back would show as a difference.
    QVERIFY(reader.Merge(store, QStringLiteral("en"), nullptr, &error));
    QCOMPARE(StatesOf(store, QStringLiteral("en")), states);
    QStringList reported;
    for (const SFileError& refused : reader.RefusedLanguages())
        reported << refused.reason;
    const QString notices = reported.join(QLatin1Char('\n'));
    // A row without a notice still allows other reports, as long as none of them speaks of a
    // state. A row with one needs its words somewhere in the joined reasons.
    QVERIFY2(notice.isEmpty() ? !notices.contains(QStringLiteral("состояние")) : notices.contains(notice),
             qPrintable(notices));
}

QTEST_GUILESS_MAIN(TestStates)
#include "tst_states.moc"
