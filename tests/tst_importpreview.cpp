// What an import would change, before it changes anything: the preview
// against the merge's real result, ticked and unticked rows, the dialog's
// table, the marking of changed characters and l10n-tool's --dry-run.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "DialogDriver.h"
#include "ExcelImportWindow.h"
#include "FileError.h"
#include "ImportPreview.h"
#include "ImportPreviewModel.h"
#include "ProjectDump.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "TextDiff.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "title" (Game / Игра), "start", "options", "pause" (with a line break in en).
void Load(CDataStorage& store)
{
    // QVERIFY2 returns from Load alone, so after a failed open the test is recorded as failed
    // while the calling test function still runs on.
    SFileError error;
    QVERIFY2(store.OpenProject(TestData("dialogs/project.zes"), &error), qPrintable(error.ToText()));
}

// Both languages are declared whichever of them the strings use. The strings go in unescaped, so
// the caller writes finished XML, character references such as &#1; included.
QByteArray GameFile(const QByteArray& strings)
{
    return "<localization><languages><language name=\"en\"/><language name=\"fr\"/></languages><strings>" + strings
        + "</strings></localization>";
}

// Brackets each marked character on its own, then drops every "][" so that neighbours join: "[
// ][g]" becomes "[ g]". The flags run parallel to the text, so there must be at least one for each
// QChar of it.
QString Marks(const QString& text, const QVector<bool>& marked)
{
    QString out;
    for (int i = 0; i < text.size(); ++i)
        out += marked[i] ? QString("[%1]").arg(text[i]) : QString(text[i]);
    return out.replace("][", "");
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data only
// fills the table for the test of the same name, and init runs before every test and table row.
class TestImportPreview : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir.isValid()); }
    void previewAgreesWithTheMerge_data();
    void previewAgreesWithTheMerge();
    void untickedRowsStayUntouched();
    void previewWithoutMemoryImportsNothing();
    void dialogImportsOnlyTickedRows();
    void changedCharactersAreMarked_data();
    void changedCharactersAreMarked();
    void dryRunWritesNothing();
    void dryRunNamesTheTextsItLeavesOut();

private:
    // One directory serves all the tests. WriteFileBytes can reuse "in.xml", but QFile::copy
    // refuses an existing target, so each copied project needs a name of its own.
    QTemporaryDir dir;
};

void TestImportPreview::previewAgreesWithTheMerge_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("counts"); // new, changed, unchanged, damaged, refused
    // Written as "group/key: current -> imported". Only new and changed texts get a row; unchanged
    // and refused ones appear in the counts alone.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("unknown");
    // The file names pause before start, yet the rows come out with start first. Title already
    // reads "Game" and makes the single unchanged text; "nowhere" enters none of the five counts.
    QTest::newRow("changed, unchanged, unknown, in the project's order")
        << GameFile("<s key=\"pause\" en=\"Pause\"/><s key=\"title\" en=\"Game\"/><s key=\"start\" en=\"Begin\"/>"
                    "<s key=\"nowhere\" en=\"x\"/>")
        << "en" << "0 2 1 0 0"
        << QStringList{"Menu/start: Start -> Begin", "Menu/pause: Press\na key -> Pause"} << QStringList{"nowhere"};
    // An empty fr for start, which has no fr text, counts as unchanged and not as new, hence 1 new
    // and 1 unchanged.
    QTest::newRow("new texts in a language the strings lack")
        << GameFile("<s key=\"title\" fr=\"Jeu\"/><s key=\"start\" fr=\"\"/>") << "fr" << "1 0 1 0 0"
        << QStringList{"Game/title:  -> Jeu"} << QStringList();
    // Character 1 is not allowed in XML 1.0. Loading the file must still succeed: the text is
    // refused only at the preview, where it is counted without a row.
    QTest::newRow("a text XML cannot carry is refused")
        << GameFile("<s key=\"title\" en=\"G&#1;\"/>") << "en" << "0 0 0 0 1" << QStringList() << QStringList();
}

// The preview and the merge decide by one rule: applying every previewed
// row gives exactly what the merge gives.
void TestImportPreview::previewAgreesWithTheMerge()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, code);
    QFETCH(QString, counts);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, unknown);
    const QString path = dir.filePath("in.xml");
    WriteFileBytes(path, file);
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(path, Format("game"), &error), qPrintable(error.ToText()));
    // The preview's rows point at groups and elements inside this store, and ApplyPreviewRows
    // writes through them without being given a store. The store therefore has to outlive the
    // preview.
    CDataStorage previewed;
    Load(previewed);
    const SImportPreview preview = PreviewImport(reader, previewed, code);
    QCOMPARE(QString("%1 %2 %3 %4 %5")
                 .arg(preview.newTexts)
                 .arg(preview.changedTexts)
                 .arg(preview.unchanged)
                 .arg(preview.damagedKept)
                 .arg(preview.refused),
             counts);
    QStringList shown;
    for (const SPreviewRow& row : preview.rows)
        shown << QString("%1/%2: %3 -> %4").arg(row.group->name, row.element->key, row.current, row.imported);
    QCOMPARE(shown, rows);
    QCOMPARE(preview.unknownKeys, unknown);

    // A second, fresh copy of the same project takes the real merge, so neither path sees what the
    // other wrote.
    CDataStorage merged;
    Load(merged);
    int changed = 0;
    QVERIFY(reader.Merge(merged, code, &changed, &error));
    // An empty tick list stands for every row. In the first table row that applies two texts, the
    // number Merge must report as well.
    QCOMPARE(ApplyPreviewRows(preview, {}), changed);
    // Equal counts could hide different edits, so the two whole projects are compared too.
    QCOMPARE(DescribeProject(previewed), DescribeProject(merged));
}

void TestImportPreview::untickedRowsStayUntouched()
{
    const QString path = dir.filePath("in.xml");
    WriteFileBytes(path, GameFile("<s key=\"title\" en=\"T\"/><s key=\"start\" en=\"S\"/><s key=\"options\" en=\"O\"/>"));
    CTranslationReader reader;
    SFileError error;
    QVERIFY(reader.Load(path, Format("game"), &error));
    CDataStorage store;
    Load(store);
    const SImportPreview preview = PreviewImport(reader, store, "en");
    QCOMPARE(preview.rows.size(), 3);
    // The ticks run parallel to the rows: title, start, options. False at index 1 leaves out
    // start, and the result counts the rows applied, here 2.
    QCOMPARE(ApplyPreviewRows(preview, {true, false, true}), 2);
    QStringList texts;
    for (const SElement* element : store.allElements)
        texts << element->texts.value("en");
    // Pause is not in the file and keeps its text. The outer parentheses keep the macro from
    // splitting the braced list at its commas.
    QCOMPARE(texts, (QStringList{"T", "Start", "O", "Press\na key"}));
}

// A preview that ran out of memory has no rows; importing "the chosen rows"
// of it must fail as that memory did, not report nothing imported as done.
void TestImportPreview::previewWithoutMemoryImportsNothing()
{
    SImportPreview preview;
    preview.language = "en";
    // With no rows and an empty tick list, the flag is all that tells this preview from one that
    // found nothing to change.
    preview.outOfMemory = true;
    QVERIFY_EXCEPTION_THROWN(ApplyPreviewRows(preview, {}), std::bad_alloc);
}

// What "Import" merges is what the dialog shows: the ticked rows, and a tick
// taken away stays away while another language is looked at.
void TestImportPreview::dialogImportsOnlyTickedRows()
{
    CScriptedPrompt prompt;
    // The dialog is handed no store, so the project is loaded into the shared instance. The other
    // tests here use stores of their own or a separate process.
    CDataStorage& store = *CDataStorage::GetInstance();
    Load(store);
    const QString path = dir.filePath("in.xml");
    WriteFileBytes(path, GameFile("<s key=\"title\" en=\"T\" fr=\"F\"/><s key=\"start\" en=\"S\"/>"
                                  "<s key=\"ghost\" en=\"G\"/>"));
    ExcelImportWindow dialog;
    dialog.LoadTranslateFile(path, Format("game"));
    QCOMPARE(EntriesSelected(dialog.languageList), (QList<bool>{true, false})); // the project lacks fr
    // Title and start in en. The fr text has no row while fr is unselected, and ghost is listed
    // among the unknown keys.
    QCOMPARE(dialog.previewModel->rowCount(), 2);
    QCOMPARE(dialog.previewModel->index(1, CImportPreviewModel::Imported).data().toString(), "S");
    QVERIFY(dialog.unknownKeys->toPlainText().endsWith("\nghost"));
    // Row 0 is title in en. The change must be accepted here, or the later check of the remembered
    // tick would mean nothing.
    QVERIFY(dialog.previewModel->setData(dialog.previewModel->index(0, CImportPreviewModel::Tick), Qt::Unchecked,
                                         Qt::CheckStateRole));
    // Replaces the selection with fr alone, which takes the unticked en row out of the table.
    dialog.languageList->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    QCOMPARE(dialog.previewModel->index(0, CImportPreviewModel::Language).data().toString(), "fr");
    dialog.languageList->selectAll();
    QCOMPARE(dialog.previewModel->rowCount(), 3);
    // With both languages selected the order is en title, en start, fr title. Row 0 is the en
    // title again and must still be unticked.
    QCOMPARE(dialog.previewModel->index(0, CImportPreviewModel::Tick).data(Qt::CheckStateRole), Qt::Unchecked);
    QCOMPARE(dialog.previewModel->index(2, CImportPreviewModel::Key).data().toString(), "title");
    QCOMPARE(dialog.previewModel->index(2, CImportPreviewModel::Language).data().toString(), "fr");
    // The answer is queued before onImport, which asks for it while running.
    prompt.AnswerButton(CPrompt::Ok);
    dialog.onImport();
    QCOMPARE(prompt.calls.last().text, "Импорт перевода завершён.\n"
                                       "Язык «en»: получили новый или изменённый текст строк: 1.\n"
                                       "Язык «fr»: получили новый или изменённый текст строк: 1.");
    // One entry for each imported language. The one for en holds a single previous text, since
    // only start was ticked there.
    QCOMPARE(dialog.imported.size(), size_t(2));
    QCOMPARE(dialog.imported[0].previous.size(), size_t(1));
    // Ticks belong to a text in one language: the same element keeps its en text and still
    // receives the fr one.
    QCOMPARE(store.allElements[0]->texts.value("en"), "Game");
    QCOMPARE(store.allElements[0]->texts.value("fr"), "F");
    QCOMPARE(store.allElements[1]->texts.value("en"), "S");
}

void TestImportPreview::changedCharactersAreMarked_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("appended") << "Start" << "Start game" << "Start" << "Start[ game]";
    QTest::newRow("one letter gone") << "Colour" << "Color" << "Colo[u]r" << "Color";
    // Keeping "car" or keeping "red" would leave equally many characters unmarked; this row
    // settles that "car" stays.
    QTest::newRow("words swapped") << "red car" << "car red" << "[red ]car" << "car[ red]";
    QTest::newRow("from nothing") << "" << "Новое" << "" << "[Новое]";
    QTest::newRow("long texts: the middle between the common ends")
        << "a" + QString(500, 'x') + "b" << "a" + QString(500, 'y') + "b" << "a[" + QString(500, 'x') + "]b"
        << "a[" + QString(500, 'y') + "]b";
}

void TestImportPreview::changedCharactersAreMarked()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, removed);
    QFETCH(QString, inserted);
    const STextDiff diff = DiffTexts(before, after);
    // The removed flags index the old text and the inserted flags the new one, so each needs its
    // own string.
    QCOMPARE(Marks(before, diff.removed), removed);
    QCOMPARE(Marks(after, diff.inserted), inserted);
}

void TestImportPreview::dryRunWritesNothing()
{
    const QString project = dir.filePath("p.zes");
    QVERIFY(QFile::copy(TestData("dialogs/project.zes"), project));
    const QByteArray before = ReadFileBytes(project);
    const QString path = dir.filePath("in.xml");
    WriteFileBytes(path, GameFile("<s key=\"start\" en=\"Begin\"/><s key=\"nowhere\" en=\"x\"/>"));
    QProcess tool;
    // An output path is given as well, so the dry run has two files it could write: the project
    // copy and out.zes. Both are checked below.
    tool.start(L10N_TOOL, {"import", project, path, "--from", "game", "--language", "en", "--dry-run",
                           "--output", dir.filePath("out.zes")});
    // The exit code and the full output can be relied on only once the process has ended.
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()),
             "~ Game / Menu: start [en]: «Start» → «Begin»\n"
             "? nowhere: нет в проекте\n"
             "Новых текстов: 0, изменённых: 1, без изменений: 0\n"
             "Идентификаторов файла, которых нет в проекте: 1\n"
             "Текстов, испорченных программой таблиц и оставленных прежними: 0\n"
             "Пробный запуск: ничего не записано.\n");
    QCOMPARE(ReadFileBytes(project), before);
    QVERIFY(!QFile::exists(dir.filePath("out.zes")));
}

// A fuzzy PO entry comes in as needing review; the dry run says so, as the
// import itself does.
void TestImportPreview::dryRunNamesTheTextsItLeavesOut()
{
    const QString project = dir.filePath("fuzzy.zes");
    QVERIFY(QFile::copy(TestData("dialogs/project.zes"), project));
    const QString path = dir.filePath("in.po");
    // The doubled backslashes reach the file as PO escapes, while plain \n ends a line. The
    // msgctxt carries the project's key, and only "options" is flagged fuzzy.
    WriteFileBytes(path, "msgid \"\"\nmsgstr \"Language: ru\\nContent-Type: text/plain; charset=UTF-8\\n\"\n\n"
                         "msgctxt \"start\"\nmsgid \"Start\"\nmsgstr \"Пуск\"\n\n"
                         "#, fuzzy\nmsgctxt \"options\"\nmsgid \"Options\"\nmsgstr \"Параметры?\"\n");
    const QString review = "«options»: в файле перевод помечен как незаконченный; импортировано как требующее проверки";
    QProcess tool;
    tool.start(L10N_TOOL, {"import", project, path, "--from", "po", "--language", "ru", "--dry-run"});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    QVERIFY2(out.contains("[ru]: «Настройки» → «Параметры?» (требует проверки)\n"), qPrintable(out));
    QVERIFY2(out.contains("Текстов, которые будут импортированы как требующие проверки: 1 (переводов другого "
                          "исходного текста: 0)\n"), qPrintable(out));
    // The comparison is exact, so the accepted "start" entry must cause no warning.
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()), "Внимание: " + path + ": " + review + "\n");
    // The first run wrote nothing, so this one starts from the same project and can be checked
    // against the same texts.
    tool.start(L10N_TOOL, {"import", project, path, "--from", "po", "--language", "ru", "--dry-run", "--format", "json"});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    const QJsonObject json = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    // The fuzzy text is counted among the changed ones too: start and options make 2, of which 1
    // needs review. Nothing is skipped.
    QCOMPARE(json.value("changed").toInt(), 2);
    QCOMPARE(json.value("needsReview").toInt(), 1);
    QCOMPARE(json.value("skipped").toArray(), QJsonArray());
    QCOMPARE(json.value("forReview").toArray(), QJsonArray{review});
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated .moc has to be included at
// the end, after the class.
QTEST_MAIN(TestImportPreview)
#include "tst_importpreview.moc"
