// A project made from the files a team already has (l10n-tool create): from
// catalogs gettext's tools wrote, XLIFF that Translate Toolkit wrote and the
// project's own exports, compared with the projects they must give.

// Tables of commands and expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct SRun
{
    int code = -1;
    QString out;
    QString err;
};

SRun Tool(const QStringList& arguments, const QString& folder)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.start(L10N_TOOL, arguments);
    tool.waitForFinished(60000);
    return SRun{tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
                QString::fromUtf8(tool.readAllStandardError())};
}

} // namespace

class TestCreate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void projectFromFiles_data();
    void projectFromFiles();
    void catalogsComeBackFromTheProject();
    void catalogNotesComeBack_data();
    void catalogNotesComeBack();
    void importingTheFilesAgainChangesNothing_data();
    void importingTheFilesAgainChangesNothing();
    void ownWorkbooksGiveBackTheProject_data();
    void ownWorkbooksGiveBackTheProject();
    void importBySourceText_data();
    void importBySourceText();
    void refusesToReplace_data();
    void refusesToReplace();

private:
    QString Made(const QString& from, const QStringList& files);
    std::unique_ptr<QTemporaryDir> dir;
};

void TestCreate::init()
{
    dir.reset(new QTemporaryDir);
    for (const QString& name : QDir(TestData("create")).entryList(QDir::Files))
        QFile::copy(TestData("create/" + name), dir->filePath(name));
    QDir(dir->path()).mkdir("notes");
    for (const QString& name : QDir(TestData("create/notes")).entryList(QDir::Files))
        QFile::copy(TestData("create/notes/" + name), dir->filePath("notes/" + name));
}

// The project `create` made of `files`, as its dump.
QString TestCreate::Made(const QString& from, const QStringList& files)
{
    const SRun made = Tool(QStringList{"create", "made.zes"} + files + QStringList{"--from", from}, dir->path());
    if (made.code != 0)
        return made.err;
    return Tool({"dump", "made.zes"}, dir->path()).out;
}

void TestCreate::projectFromFiles_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected"); // the dump and the summary
    QTest::addColumn<QString>("checkError"); // the one error `check` finds, or none
    // gettext's French has no form for CLDR's "many" (millions).
    QTest::newRow("a template and a catalog per language")
        << "po" << QStringList{"game.pot", "de.po", "fr.po"} << "expected/po"
        << "ошибка: made / game: %d coin [fr]: нет формы «many» (1000000; 2000000…)";
    QTest::newRow("a catalog's references, flags and a translator's comment")
        << "po" << QStringList{"notes/hud.pot", "notes/de.po", "notes/fr.po"} << "expected/notes" << QString();
    QTest::newRow("Translate Toolkit's XLIFF of those catalogs")
        << "xliff" << QStringList{"de.xlf", "fr.xlf"} << "expected/xliff"
        << "ошибка: made / de.po: 7 [fr]: нет формы «many» (1000000; 2000000…)";
    QTest::newRow("Godot's CSV, keys and a column per language")
        << "csv" << QStringList{"godot.csv"} << "expected/godot" << QString();
    QTest::newRow("a producer's workbook: a title, the header further down, columns of other things")
        << "xlsx" << QStringList{"producer.xlsx"} << "expected/producer" << QString();
    QTest::newRow("the same with the key column and the source language chosen")
        << "xlsx" << QStringList{"producer.xlsx", "--key-column", "Экран", "--source-language", "ru"}
        << "expected/producer-chosen" << QString();
}

// Every string the files name, its source text, comment and group; each
// language's finished translations, and what was left out, with the reason.
void TestCreate::projectFromFiles()
{
    QFETCH(QString, from);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    const SRun made = Tool(QStringList{"create", "made.zes"} + files + QStringList{"--from", from}, dir->path());
    QCOMPARE(made.code, 0);
    const QString got = Tool({"dump", "made.zes"}, dir->path()).out + "--\n" + made.out + made.err;
    QCOMPARE(got, QString::fromUtf8(ReadFileBytes(TestData("create/" + expected))));
    QFETCH(QString, checkError);
    const SRun check = Tool({"check", "made.zes"}, dir->path());
    QStringList errors = check.out.split('\n');
    errors.erase(std::remove_if(errors.begin(), errors.end(), [](const QString& line) { return !line.startsWith("ошибка"); }),
                 errors.end());
    QCOMPARE(errors, checkError.isEmpty() ? QStringList() : QStringList{checkError});
    QCOMPARE(check.code, checkError.isEmpty() ? 0 : 1);
}

// The project's catalog of a language pairs entry for entry with the one it
// was made from (msgcmp both ways), fuzzy entries included, msgfmt accepts
// it, and importing the original catalogs again changes nothing.
void TestCreate::catalogsComeBackFromTheProject()
{
    if (QStandardPaths::findExecutable("msgcmp").isEmpty() || QStandardPaths::findExecutable("msgfmt").isEmpty())
        QSKIP("gettext's tools are not installed");
    QCOMPARE(Tool({"create", "made.zes", "game.pot", "de.po", "fr.po", "--from", "po"}, dir->path()).code, 0);
    for (const QString& code : {QStringLiteral("de"), QStringLiteral("fr")}) {
        const QString exported = "out-" + code + ".po";
        QCOMPARE(Tool({"export-po", "made.zes", exported, "--language", code}, dir->path()).code, 0);
        QProcess gettext;
        gettext.setWorkingDirectory(dir->path());
        gettext.start("msgfmt", {"--check", "-o", "/dev/null", exported});
        QVERIFY(gettext.waitForFinished());
        QVERIFY2(gettext.exitCode() == 0, gettext.readAllStandardError().constData());
        // The plural entry too: gettext pairs it by msgctxt and msgid.
        for (const QStringList& pair : {QStringList{exported, code + ".po"}, QStringList{code + ".po", exported}}) {
            gettext.start("msgcmp", QStringList{"--use-untranslated", "--use-fuzzy"} + pair);
            QVERIFY(gettext.waitForFinished());
            QVERIFY2(gettext.exitCode() == 0, gettext.readAllStandardError().constData());
        }
        // fuzzy came in as needing review and goes back as fuzzy, with the source msgmerge kept.
        if (code == "fr")
            QVERIFY(ReadFileBytes(dir->filePath(exported))
                        .contains("#, fuzzy\n#| msgid \"Quit\"\nmsgid \"Quit game\"\nmsgstr \"Quitter\"\n"));
        const SRun again = Tool({"import", "made.zes", code + ".po", "--from", "po", "--language", code, "--dry-run"},
                                dir->path());
        QVERIFY2(again.out.contains("Новых текстов: 0, изменённых: 0,"), qPrintable(again.out));
        QVERIFY2(!again.out.contains("\n? "), qPrintable(again.out));
    }
}

void TestCreate::catalogNotesComeBack_data()
{
    QTest::addColumn<QString>("folder"); // of the template and the catalogs
    QTest::addColumn<QString>("pot");
    QTest::newRow("contexts, a plural entry, a fuzzy one with its previous msgid") << "" << "game.pot";
    QTest::newRow("flags c-format, no-c-format, no-wrap, python-brace-format; translators' comments")
        << "notes/" << "hud.pot";
}

// What xgettext, msgmerge and the translators wrote beside the texts
// (references, flags, each catalog's own translator's comment, fuzzy with
// the previous msgid) comes back: the project's catalog of each language,
// and its template, holds the original's entries byte for byte, and msgfmt
// accepts the catalogs.
void TestCreate::catalogNotesComeBack()
{
    QFETCH(QString, folder);
    QFETCH(QString, pot);
    if (QStandardPaths::findExecutable("msgfmt").isEmpty())
        QSKIP("gettext's tools are not installed");
    QCOMPARE(Tool({"create", "made.zes", folder + pot, folder + "de.po", folder + "fr.po", "--from", "po"},
                  dir->path())
                 .code,
             0);
    const auto entries = [&](const QString& name) {
        const QByteArray bytes = ReadFileBytes(dir->filePath(name));
        return bytes.mid(bytes.indexOf("\n\n") + 2);
    };
    for (const QString& code : {QString(), QStringLiteral("de"), QStringLiteral("fr")}) {
        const QStringList exported = code.isEmpty() ? QStringList{"export-pot", "made.zes", "out.po"}
                                                    : QStringList{"export-po", "made.zes", "out.po", "--language", code};
        QCOMPARE(Tool(exported, dir->path()).code, 0);
        QCOMPARE(entries("out.po"), entries(folder + (code.isEmpty() ? pot : code + ".po")));
        if (code.isEmpty())
            continue; // a template's Plural-Forms is xgettext's placeholder, which msgfmt refuses
        QProcess gettext;
        gettext.setWorkingDirectory(dir->path());
        gettext.start("msgfmt", {"--check", "-o", "/dev/null", "out.po"});
        QVERIFY(gettext.waitForFinished());
        QVERIFY2(gettext.exitCode() == 0, gettext.readAllStandardError().constData());
    }
}

void TestCreate::importingTheFilesAgainChangesNothing_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("again"); // one of the files
    QTest::addColumn<QString>("language");
    QTest::newRow("gettext") << "po" << QStringList{"game.pot", "de.po", "fr.po"} << "fr.po" << "fr";
    QTest::newRow("gettext with flags") << "po" << QStringList{"notes/hud.pot", "notes/de.po"} << "notes/de.po"
                                        << "de";
    QTest::newRow("XLIFF") << "xliff" << QStringList{"de.xlf", "fr.xlf"} << "de.xlf" << "de";
    QTest::newRow("Godot's CSV") << "csv" << QStringList{"godot.csv"} << "godot.csv" << "ja";
    QTest::newRow("a producer's workbook") << "xlsx" << QStringList{"producer.xlsx"} << "producer.xlsx" << "ru";
    // Files of our own formats, exported from a project of nested groups.
    for (const char* format : {"excel", "xlsx", "csv", "game"})
        QTest::addRow("our %s", format) << format << QStringList{QStringLiteral("nested.%1").arg(format)}
                                        << QStringLiteral("nested.%1").arg(format) << "de";
}

// Every text of the files is in the project made of them, under the
// identifier the import finds it by: importing one again changes nothing,
// and neither does importing the project's own export in that format.
void TestCreate::importingTheFilesAgainChangesNothing()
{
    QFETCH(QString, from);
    QFETCH(QStringList, files);
    QFETCH(QString, again);
    QFETCH(QString, language);
    if (again.startsWith("nested."))
        QCOMPARE(Tool({"export-" + from, "nested.zes", again}, dir->path()).code, 0);
    QCOMPARE(Tool(QStringList{"create", "made.zes"} + files + QStringList{"--from", from}, dir->path()).code, 0);
    QStringList exported{"export-" + from, "made.zes", "exported." + from};
    if (from == "po" || from == "xliff")
        exported << "--language" << language;
    QCOMPARE(Tool(exported, dir->path()).code, 0);
    for (const QString& file : {again, "exported." + from}) {
        const SRun run = Tool({"import", "made.zes", file, "--from", from, "--language", language, "--dry-run"},
                              dir->path());
        QVERIFY2(run.code == 0 && run.out.contains("Новых текстов: 0, изменённых: 0,"),
                 qPrintable(file + ":\n" + run.out));
        QVERIFY2(!run.out.contains("\n? ") && !run.out.startsWith("? "), qPrintable(file + ":\n" + run.out));
        QVERIFY2(!run.out.contains("по исходному тексту"), qPrintable(file + ":\n" + run.out));
    }
}

void TestCreate::ownWorkbooksGiveBackTheProject_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("project"); // of the fixtures; empty: made of the German catalog
    QTest::newRow("Excel XML 2003") << "excel" << QString();
    QTest::newRow(".xlsx") << "xlsx" << QString();
    QTest::newRow("CSV") << "csv" << QString();
    QTest::newRow("Excel XML 2003: groups in groups, an empty one, one name in two places")
        << "excel" << "nested.zes";
}

// A workbook of ours holds the groups (its group rows), comments and every
// language (no states: the German catalog has no fuzzy entry): the project
// made of it is the one exported.
void TestCreate::ownWorkbooksGiveBackTheProject()
{
    QFETCH(QString, from);
    QFETCH(QString, project);
    if (project.isEmpty()) {
        project = "made.zes";
        QCOMPARE(Tool({"create", project, "game.pot", "de.po", "--from", "po"}, dir->path()).code, 0);
    }
    QCOMPARE(Tool({"export-" + from, project, "book." + from}, dir->path()).code, 0);
    QCOMPARE(Tool({"create", "again.zes", "book." + from, "--from", from}, dir->path()).code, 0);
    const SRun diff = Tool({"diff", project, "again.zes"}, dir->path());
    QVERIFY2(diff.code == 0, qPrintable(diff.out));
}

void TestCreate::importBySourceText_data()
{
    QTest::addColumn<QString>("file"); // of the fixtures, or "name.po=content"
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("lines"); // of the dry run, in order
    const QString header = "msgid \"\"\nmsgstr \"Language: fr\\nContent-Type: text/plain; charset=UTF-8\\n\"\n\n";
    QTest::newRow("Translate Toolkit's po2xliff ids")
        << "fr.xlf" << "xliff"
        << QStringList{"+ made / game: New game [fr] (по исходному тексту, в файле «3»): «Nouvelle partie»",
                       "+ made / game: Menu|Open [fr] (по исходному тексту, в файле «4»): «Ouvrir»",
                       "+ made / game: Dialog|Open [fr] (по исходному тексту, в файле «4»): «Ouvrir»",
                       "? 7: нет в проекте",
                       "Переводов, найденных по исходному тексту (идентификатора файла нет в проекте): 4, строк: 5",
                       "«Open» (в файле «4») есть у 2 строк: Menu|Open, Dialog|Open — все получают один перевод"};
    QTest::newRow("a community's catalog: unknown contexts, a msgid no string holds")
        << "c.po=" + header + "msgctxt \"title\"\nmsgid \"New game\"\nmsgstr \"Nouveau\"\n\n"
                              "msgid \"Load game\"\nmsgstr \"Charger\"\n"
        << "po"
        << QStringList{"+ made / game: New game [fr] (по исходному тексту, в файле «title»): «Nouveau»",
                       "? Load game: нет в проекте"};
    QTest::newRow("the strings of one source translated two ways take neither")
        << "c.po=" + header + "msgctxt \"a\"\nmsgid \"Open\"\nmsgstr \"Ouvrir\"\n\n"
                              "msgctxt \"b\"\nmsgid \"Open\"\nmsgstr \"Ouvre\"\n"
        << "po"
        << QStringList{"Новых текстов: 0, изменённых: 0, без изменений: 0",
                       "Текстов файла, которые не будут импортированы: 2"};
    QTest::newRow("an identifier of the project keeps its own text")
        << "c.po=" + header + "msgctxt \"Menu\"\nmsgid \"Open\"\nmsgstr \"Ouvrir\"\n\n"
                              "msgctxt \"x\"\nmsgid \"Open\"\nmsgstr \"Ouvre\"\n"
        << "po"
        << QStringList{"+ made / game: Menu|Open [fr]: «Ouvrir»",
                       "+ made / game: Dialog|Open [fr] (по исходному тексту, в файле «x»): «Ouvre»"};
}

// A file that names no identifier of the project gives its texts to the
// strings whose source text is the one it translated, as msgmerge matches
// exact sources, and the dry run says which.
void TestCreate::importBySourceText()
{
    QFETCH(QString, file);
    QFETCH(QString, from);
    QFETCH(QStringList, lines);
    QCOMPARE(Tool({"create", "made.zes", "game.pot", "de.po", "--from", "po"}, dir->path()).code, 0);
    const int equals = file.indexOf('=');
    if (equals > 0)
        WriteFileBytes(dir->filePath(file.left(equals)), file.mid(equals + 1).toUtf8());
    const QString name = equals > 0 ? file.left(equals) : file;
    const SRun run = Tool({"import", "made.zes", name, "--from", from, "--language", "fr", "--dry-run"}, dir->path());
    QStringList got = run.out.split('\n');
    QStringList wanted = lines;
    got.erase(std::remove_if(got.begin(), got.end(), [&](const QString& line) { return !lines.contains(line); }),
              got.end());
    QCOMPARE(got, wanted);
}

void TestCreate::refusesToReplace_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("an existing project")
        << QStringList{"create", "game.pot", "de.po", "--from", "po"} << "проект уже есть";
    QTest::newRow("an input, also with --force")
        << QStringList{"create", "de.po", "game.pot", "de.po", "--from", "po", "--force"} << "de.po";
    QTest::newRow("a file that is no catalog")
        << QStringList{"create", "new.zes", "game.c", "--from", "po"} << "game.c";
}

void TestCreate::refusesToReplace()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QByteArray before = ReadFileBytes(dir->filePath("de.po"));
    const SRun run = Tool(arguments, dir->path());
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(ReadFileBytes(dir->filePath("de.po")), before);
    QVERIFY(!QFile::exists(dir->filePath("new.zes")));
}

QTEST_GUILESS_MAIN(TestCreate)
#include "tst_create.moc"
