// l10n-tool run as a process, as a build server runs it: every command on
// fixtures, every kind of failure, the exit statuses and the files it leaves.

#include "ArchiveParts.h"
#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "GroupWalk.h"
#include "ProjectDump.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the built l10n-tool as a child process and judges it by its exit status, its two output
// streams and the files it leaves. Most tests hand their arguments to RunTool, get an SToolRun
// back and print it with Shown when a check fails; tests that redirect standard output or need a
// shell drive QProcess themselves. Inputs come from the fixtures under tests/data/tool, and output
// goes to temporary folders. The folder `tmp` is shared by the whole class, so file names in it
// recur between tests and rows. In the expectations 0 is success, 1 means the command ran but
// reports a negative result, and 2 is a failure explained on standard error.
struct SToolRun
{
    // Stays -1 when the tool did not start, crashed or ran out of time. No row expects that value,
    // so such a run fails its status check.
    int exitCode = -1;
    QString out;
    QString err;
};

// "@data/x" names a fixture under tests/data/tool, "@tmp/x" a file in `tmp`.
QStringList Expand(const QStringList& arguments, const QString& tmp)
{
    QStringList expanded;
    // Taken by value, because replace changes the string in place and the caller's list is const.
    for (QString argument : arguments) {
        // The prefix is swapped for the fixture folder's path, so "@data/../xlsx/x" reaches a
        // folder beside tool. The replacement works inside an argument too, as in
        // "--output=@tmp/x".
        argument.replace(QStringLiteral("@data/"), TestData(QStringLiteral("tool/")));
        argument.replace(QStringLiteral("@tmp/"), tmp + QLatin1Char('/'));
        expanded << argument;
    }
    return expanded;
}

SToolRun RunTool(const QStringList& arguments)
{
    QProcess process;
    // The arguments go to the process as a list with no shell between, so spaces, quotes and an
    // empty file name arrive exactly as the row gives them.
    process.start(QStringLiteral(L10N_TOOL), arguments);
    SToolRun run;
    // A process that failed to start also makes waitForFinished return false, so this one test
    // covers a missing program, a hang of two minutes and a crash. The streams are then left
    // empty.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    // QProcess collects both channels while it waits, so a long report cannot block the tool on a
    // full pipe before it is read here.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString Shown(const SToolRun& run)
{
    // Both streams are put in by one arg call, which fills %2 and %3 in a single pass. With two
    // calls, a "%3" inside the tool's own output would be taken for a place to fill, and its
    // messages do quote placeholders such as "%2".
    return QStringLiteral("exit %1\n--- stdout\n%2--- stderr\n%3").arg(run.exitCode).arg(run.out, run.err);
}

QString CopyFixture(const QString& name, const QString& dir)
{
    const QString copy = dir + QLatin1Char('/') + name;
    // QFile::copy does not replace an existing file, so a folder that already holds this name
    // keeps the file it has.
    QFile::copy(TestData(QStringLiteral("tool/")) + name, copy);
    // The copy takes over the fixture's permissions. In a read-only source tree it could not be
    // written, and the tests that import or save in place need it writable.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

// The project with the texts of `language` taken out: what an import of that
// language must leave exactly as it was.
QString DescribeWithout(const QString& path, const QString& language)
{
    CDataStorage store;
    // The path is part of the text, so two unreadable files with different paths do not compare as
    // equal projects.
    if (!store.OpenProject(path))
        return QStringLiteral("<unreadable %1>").arg(path);
    // Texts are removed in memory alone; the file at `path` is not written.
    for (SElement* element : store.allElements)
        element->texts.remove(language);
    return DescribeProject(store);
}

QString TextOf(const CDataStorage& store, const QString& key, const QString& language)
{
    for (const SElement* element : store.allElements)
        if (element->key == key)
            return element->texts.value(language, QStringLiteral("<none>"));
    return QStringLiteral("<no string>");
}

// Takes a braced list, so data rows can be written as plain literals. The items are decoded as
// UTF-8, which the Russian messages need.
QStringList L(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// The one-string counterpart of L. Unlike QStringLiteral it accepts a variable, such as the
// fixture name in a loop.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// QtTest runs the private slots in the order declared here, and a slot ending in _data fills the
// table for the slot of the same name. Because the slots share `tmp`, moving one changes which
// files the next finds there.
class TestTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commands_data();
    void commands();
    void checkAsJson();
    void saveIsDeterministic_data();
    void saveIsDeterministic();
    void exportsMatchTheLibrary_data();
    void exportsMatchTheLibrary();
    void importToOutput_data();
    void importToOutput();
    void importInPlace();
    void outputThatIsAnInput_data();
    void outputThatIsAnInput();
    void nulLeftOutAndNamed_data();
    void nulLeftOutAndNamed();
    void failedImportKeepsTheProject_data();
    void failedImportKeepsTheProject();
    void writesToStandardOutput_data();
    void writesToStandardOutput();
    void refusesNameTheLocaleCannotCarry();
    void strictGameExport();

private:
    // Lives as long as the test object and is deleted with its contents at the end. Tests that
    // compare a whole folder make a QTemporaryDir of their own.
    QTemporaryDir tmp;
};

void TestTool::initTestCase()
{
    // When initTestCase fails, QtTest does not run the other slots. A tool that was not built is
    // then reported once with its path, and not as exit status -1 in row after row.
    QVERIFY(tmp.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(L10N_TOOL)), L10N_TOOL);
}

void TestTool::commands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("outHas");
    QTest::addColumn<QStringList>("errHas");
    // Says whether exactOut counts. A separate flag is needed because an empty exactOut is a real
    // expectation: standard output must hold nothing.
    QTest::addColumn<bool>("checkOut");
    QTest::addColumn<QString>("exactOut");
    QTest::addColumn<QStringList>("nowhere"); // in neither output
    using Strings = std::initializer_list<const char*>;
    // Lets a row leave out what it does not check. A null exactOut switches the exact comparison
    // off, while "" demands empty output. Rows that need the last argument, `nowhere`, pass
    // nullptr explicitly to reach it.
    auto row = [](const char* name, Strings arguments, int exitCode, Strings outHas, Strings errHas,
                  const char* exactOut = nullptr, Strings nowhere = {}) {
        QTest::newRow(name) << L(arguments) << exitCode << L(outHas) << L(errHas) << (exactOut != nullptr)
                            << S(exactOut ? exactOut : "") << L(nowhere);
    };

    row("tool help", {"--help"}, 0, {"Использование: l10n-tool КОМАНДА", "export-excel", "check", "Коды завершения"}, {});
    // Streamed by hand, because the expected text is put together from the command name and `row`
    // takes plain literals. The space after the name keeps one command's usage line from matching
    // a longer name that starts the same way.
    for (const char* command : {"export-game", "export-excel", "import", "languages", "save", "check", "stats"})
        QTest::addRow("help of %s", command)
            << L({command, "--help"}) << 0 << QStringList{S("Использование: l10n-tool ") + S(command) + S(" ")}
            << QStringList() << false << QString() << QStringList();
    // Help wins over a faulty command line: the unknown "--bogus" after "-h" is not reported, and
    // the status is 0.
    row("help before wrong arguments", {"import", "-h", "--bogus"}, 0, {"--language КОД"}, {});

    // From here on come wrong command lines. They exit with 2 and an empty standard output, so a
    // script that redirects the output does not mistake a message for data.
    row("no command", {}, 2, {}, {"не указана команда", "l10n-tool --help"}, "");
    row("unknown command", {"frobnicate"}, 2, {}, {"неизвестная команда «frobnicate»"}, "");
    row("too few files", {"save", "@data/project.zes"}, 2, {}, {"неверное число файлов", "l10n-tool save --help"}, "");
    row("too many files", {"check", "@data/project.zes", "@data/messy.zes"}, 2, {}, {"неверное число файлов"}, "");
    // The option is valid for import, so this shows that options are checked against the command
    // given and not against one common list.
    row("option of another command", {"save", "@data/project.zes", "@tmp/x.zes", "--language", "ru"}, 2, {},
        {"у команды «save» нет параметра «--language»"}, "");
    row("required option missing", {"languages", "@data/translations-game.xml"}, 2, {},
        {"не указан параметр «--from»"}, "");
    row("option without value", {"import", "@data/project.zes", "@data/translations-game.xml", "--from", "game",
        "--language"}, 2, {}, {"после «--language» нужно значение"}, "");
    // The two spellings, "--from game" and "--from=excel", count as the same option. The repeat is
    // an error, and neither value silently wins.
    row("option twice", {"languages", "@data/translations-game.xml", "--from", "game", "--from=excel"}, 2, {},
        {"«--from» указан дважды"}, "");
    row("unknown format", {"languages", "@data/translations-game.xml", "--from", "ods"}, 2, {},
        {"неизвестный формат «ods»: укажите --from excel"}, "");
    row("empty file name", {"save", "@data/project.zes", ""}, 2, {}, {"пустое имя файла"}, "");

    row("missing project", {"check", "@tmp/none.zes"}, 2, {}, {"none.zes: файл не найден"}, "");
    // The place is given in the form file, line, column, and it must survive from the XML reader
    // to the message the user sees.
    row("malformed project: line and column", {"check", "@data/broken.zes"}, 2, {},
        {"broken.zes, строка 10, столбец 2: ошибка XML"}, "");
    // The file is well-formed XML of the wrong kind, so the refusal rests on its content and not
    // on a parse error.
    row("game XML given as project", {"export-game", "@data/translations-game.xml", "@tmp/out.xml"}, 2, {},
        {"translations-game.xml", "это не файл проекта"}, "");
    row("translation file not XML: line and column", {"languages", "@data/not-xml.xml", "--from", "game"}, 2,
        {}, {"not-xml.xml, строка 1, столбец"}, "");
    row("unwritable output", {"export-game", "@data/project.zes", "@tmp/no-such-dir/out.xml"}, 2, {},
        {"no-such-dir/out.xml: не удалось открыть файл для записи"}, "");

    // One code to a line and nothing else on standard output, in a form a script can loop over.
    row("languages of a game XML", {"languages", "@data/translations-game.xml", "--from", "game"}, 0, {}, {},
        "en\nru\nde\n");
    row("languages of a workbook", {"languages", "@data/translations-excel.xml", "--from", "excel"}, 0, {}, {},
        "en\nru\n");
    // The header "a b" is left out of the list but named on standard error, and the status stays 0
    // because the usable code was still listed.
    row("languages: trimmed, blank and invalid headers left out",
        {"languages", "@data/headers-excel.xml", "--from", "excel"}, 0, {}, {"код языка «a b» нельзя импортировать"},
        "en\n");
    // The strings are not on the first sheet. The sheet is chosen by the export's marker line, and
    // the message names both the sheet that was read and the one that was not.
    row("languages of a workbook whose strings follow a notes sheet",
        {"languages", "@data/../xlsx/openpyxl-notes-first.xlsx", "--from", "xlsx"}, 0, {},
        {"прочитан лист «Strings», в нём строка-маркер экспорта; не прочитаны: «Notes»"}, "en\nru\n");
    // Reading a file as the wrong format is a warning here, with status 0. An import of such a
    // file fails with 2, as failedImportKeepsTheProject checks.
    row("languages: the other format offers none", {"languages", "@data/translations-game.xml", "--from", "excel"},
        0, {}, {"нет ни одного языка"}, "");
    // The message lists the codes the file does have, so a mistyped language can be corrected
    // without opening the file.
    row("import: language the file lacks", {"import", "@data/project.zes", "@data/translations-excel.xml",
        "--from", "excel", "--language", "de", "--output", "@tmp/x.zes"}, 2, {},
        {"нет языка «de»; в файле есть: en, ru"}, "");
    row("import: code the project cannot store", {"import", "@data/project.zes", "@data/headers-excel.xml",
        "--from", "excel", "--language", "a b", "--output", "@tmp/x.zes"}, 2, {},
        {"язык «a b» нельзя импортировать", "Код языка должен"}, "");
    // The same workbook as in the row above, now with a language that can be stored. One text is
    // imported and one is left out and counted, and the bad header is still reported by its
    // column. A partial import counts as success.
    row("import: refused languages and texts are named as the window names them",
        {"import", "@data/project.zes", "@data/headers-excel.xml", "--from", "excel", "--language", "en",
         "--output", "@tmp/x.zes"}, 0,
        {"Новых и изменённых текстов: 1\n",
         "Не импортировано текстов с символами, которые нельзя записать в файл проекта: 1\n"},
        {"столбец 5: код языка «a b» нельзя импортировать"});

    // Reading succeeded but no text could be used, which gives status 1. Status 2 is kept for
    // files and arguments the tool cannot work with.
    row("import: every identifier unknown", {"import", "@data/project.zes", "@data/unknown-game.xml", "--from",
        "game", "--language", "ru", "--output", "@tmp/x.zes"}, 1,
        {"которых нет в проекте: 2\n", "Ничего не импортировано: ни один текст языка «ru» из файла не подошёл"}, {});
    row("import: no text of the language", {"import", "@data/project.zes", "@data/unknown-game.xml", "--from",
        "game", "--language", "de", "--output", "@tmp/x.zes"}, 1, {"Ничего не импортировано"}, {});
    // The texts come in and the status is 0, but they carry the review state. The report counts
    // them and names the strings, so they are not taken for finished translations.
    row("import: every text marked unfinished comes in for review", {"import", "@data/project.zes",
        "@data/fuzzy-ru.po", "--from", "po", "--language", "ru", "--output", "@tmp/x.zes"}, 0,
        {"Импортировано как требующие проверки: 3 (переводов другого исходного текста: 0)\n", "Проект сохранён: "},
        {"«pause»: в файле перевод помечен как незаконченный; импортировано как требующее проверки"});
    // Compare with the row for unknown identifiers: there nothing matched and the status is 1.
    // Here the texts matched and were equal to the project's, so a repeated import does not fail a
    // build.
    row("import: every text already in the project is success", {"import", "@data/project.zes",
        "@data/unknown-game.xml", "--from", "game", "--language", "en", "--output", "@tmp/x.zes"}, 0,
        {"Новых и изменённых текстов: 0\n", "в нём уже есть: ничего не изменилось", "Проект сохранён: "}, {});
    // A NUL makes the whole PO file unusable, with the place given. The formats in
    // nulLeftOutAndNamed leave out the affected text alone and import the rest.
    row("import: a PO string with a NUL is refused with its place", {"import", "@data/project.zes",
        "@data/nul-ru.po", "--from", "po", "--language", "ru", "--output", "@tmp/x.zes"}, 2, {},
        {"nul-ru.po, строка 12, столбец 11: в строке PO символ NUL (U+0000): gettext обрезал бы на нём текст"}, "");
    // Guards the row above against a false hit: a backslash that is itself escaped, followed by a
    // 0, is ordinary text. The four backslashes in this literal stand for two in the tool's
    // output.
    row("import: an escaped backslash before 0 is no NUL", {"import", "@data/project.zes",
        "@data/backslash-zero-ru.po", "--from", "po", "--language", "ru", "--dry-run"}, 0,
        {"~ Игра: title [ru]: «Игра» → «Иг\\\\0ра»\n"}, {});
    // Success alone would not show the point, so `nowhere` also requires that neither phrase about
    // texts left out appears in either stream.
    row("import of the source language: what is left out is told before the merge", {"import",
        "@data/project.zes", "@data/en-to-en.xlf", "--from", "xliff", "--language", "en", "--output", "@tmp/x.zes"},
        0, {"Строк, получивших новый текст: 1\n"}, {}, nullptr, {"без импорта", "не импортировано"});
    // A dry run must end with the status the real import would have, so a script can decide by it.
    row("dry run: nothing to import", {"import", "@data/project.zes", "@data/unknown-game.xml", "--from", "game",
        "--language", "ru", "--dry-run"}, 1, {"? credits: нет в проекте\n", "Ничего не импортировано"}, {});
    // The warning goes to standard error, which leaves standard output as pure JSON for a parser.
    row("dry run, JSON: nothing to import, said on standard error", {"import", "@data/project.zes",
        "@data/unknown-game.xml", "--from", "game", "--language", "ru", "--dry-run", "--format", "json"}, 1,
        {"\"unknownKeys\":[\"credits\",\"options\"]"}, {"Внимание: Ничего не импортировано"});
    row("dry run: a text to import", {"import", "@data/project.zes", "@data/unknown-game.xml", "--from", "game",
        "--language", "en", "--dry-run"}, 0, {"без изменений: 1\n"}, {});

    // Of the five strings, menu_start has an empty "ru" text and menu_exit has none, as the check
    // of this project below reports. That leaves 3 of 5, or 60 %.
    row("stats: translated of strings with an identifier", {"stats", "@data/project.zes"}, 0, {}, {},
        "en 5 / 5 · 100 %\nru 3 / 5 · 60 %\n");
    // The project has a string without an identifier, which is not counted, so the total is 3. For
    // "ru" one text is empty and one is missing, which leaves 1 of 3, and 33 shows that the
    // percentage is rounded down.
    row("stats: json, a code listed twice counts once", {"stats", "@data/problems.zes", "--format", "json"}, 0,
        {}, {}, "{\"languages\":[{\"approved\":0,\"language\":\"en\",\"needs_review\":0,\"percent\":100,\"total\":3,"
        "\"translated\":3,\"untranslated\":0},"
        "{\"approved\":0,\"language\":\"ru\",\"needs_review\":0,\"percent\":33,\"total\":3,\"translated\":1,"
        "\"untranslated\":2},"
        "{\"approved\":0,\"language\":\"a b\",\"needs_review\":0,\"percent\":0,\"total\":3,\"translated\":0,"
        "\"untranslated\":3}]}\n");
    // "ru" lacks a single form of one string, and the whole string counts as untranslated: 2 of 3,
    // rounded down to 66.
    row("stats: a plural string is translated once every form is", {"stats", "@data/plurals.zes"}, 0, {}, {},
        "en 3 / 3 · 100 %\nru 2 / 3 · 66 %\nja 3 / 3 · 100 %\n");
    // The form's name says little to a translator, so the message adds sample numbers that take
    // it.
    row("check: a missing form, with the numbers that take it", {"check", "@data/plurals.zes"}, 1, {}, {},
        "ошибка: Игра: lives [ru]: нет формы «many» (0, 5–20…)\n"
        "Ошибок: 1, предупреждений: 0, замечаний: 0.\n");
    // The lines are expected as one piece, so their order is checked as well: plain text, then the
    // number placeholder, then the forms by language.
    row("dump: the number placeholder and every form", {"dump", "@data/plurals.zes"}, 0,
        {"coins [ru]: %d монеты\ncoins [множественное число]: %d\ncoins [en, форма one]: %d coin\n"
         "coins [ru, форма one]: %d монета\ncoins [ru, форма few]: %d монеты\ncoins [ru, форма many]: %d монет\n"},
        {});
    // Differences give status 1, as with the diff program. For "coins" the plural mark and each of
    // the four forms get a line of their own, and the form added to "lives" makes the sixth.
    row("diff: a string made single, a form added", {"diff", "@data/plurals.zes", "@data/plurals-after.zes"}, 1, {},
        {}, "~ coins [множественное число]: «%d» → нет\n~ coins [en, форма one]: «%d coin» → нет\n"
        "~ coins [ru, форма one]: «%d монета» → нет\n~ coins [ru, форма few]: «%d монеты» → нет\n"
        "~ coins [ru, форма many]: «%d монет» → нет\n~ lives [ru, форма many]: нет → «%d жизней»\n");
    // Done is translated plus approved. "ru" has one of each and one text under review, so 2 of 3
    // or 66 %. "de" has one translated, one under review and one missing, so 1 of 3 or 33 %.
    row("stats: each language by state; only translated and approved are done", {"stats", "@data/states.zes"}, 0,
        {}, {}, "en 3 / 3 · 100 %\nru 2 / 3 · 66 % (требует проверки: 1, утверждено: 1)\n"
        "de 1 / 3 · 33 % (требует проверки: 1)\n");
    // The same project as above, but here "translated" leaves out the approved texts. For "ru" it
    // is 1 beside an "approved" of 1, while the percentage still counts both. The four states add
    // up to the total.
    row("stats: json, the count of each state", {"stats", "@data/states.zes", "--format", "json"}, 0, {}, {},
        "{\"languages\":[{\"approved\":0,\"language\":\"en\",\"needs_review\":0,\"percent\":100,\"total\":3,"
        "\"translated\":3,\"untranslated\":0},{\"approved\":1,\"language\":\"ru\",\"needs_review\":1,\"percent\":66,"
        "\"total\":3,\"translated\":1,\"untranslated\":0},{\"approved\":0,\"language\":\"de\",\"needs_review\":1,"
        "\"percent\":33,\"total\":3,\"translated\":1,\"untranslated\":1}]}\n");
    // Review marks are notes, so they do not fail the check. The "Go" shown is the source text the
    // translation was made from, kept so that the change can be seen.
    row("check: each text that needs review is noted, with the source it was made from", {"check", "@data/states.zes"},
        0, {}, {}, "замечание: Игра: title [ru]: требует проверки\n"
        "замечание: Игра / Меню: start [de]: требует проверки: исходный текст изменился, перевод сделан с «Go»\n"
        "замечание: Игра / Меню: exit [de]: нет текста\n"
        "Ошибок: 0, предупреждений: 0, замечаний: 3.\n");
    // The ordinary state gets no line. `nowhere` checks this, so the dump of a project without
    // special states is not swollen by a line for each text.
    row("dump: a state other than translated, and the old source", {"dump", "@data/states.zes"}, 0,
        {"title [ru]: Игра\ntitle [ru, состояние]: требует проверки\n",
         "start [de, состояние]: требует проверки\nstart [de, прежний исходный текст]: Go\n",
         "exit [ru, состояние]: утверждено\n"}, {}, nullptr, {"переведено\n"});
    // The texts refused are the ones noted for review in the check of this project above. Their
    // names go to standard error, and strictGameExport checks that no file appears.
    row("export-game --strict: texts that need review are refused, each named", {"export-game",
        "@data/states.zes", "@tmp/strict.xml", "--strict"}, 1, {},
        {"Игра: title [ru]: требует проверки\nИгра / Меню: start [de]: требует проверки\n",
         "strict.xml не записан: текстов, требующих проверки: 2"}, "");
    row("stats: unknown output format", {"stats", "@data/project.zes", "--format", "xml"}, 2, {},
        {"неизвестный формат «xml»"}, "");
    // An empty text and a missing one get different wording but the same severity, and notes alone
    // leave the status at 0.
    row("check: only notes", {"check", "@data/project.zes"}, 0, {}, {},
        "замечание: Игра / Меню: menu_start [ru]: пустой текст\n"
        "замечание: Игра / Меню: menu_exit [ru]: нет текста\n"
        "Ошибок: 0, предупреждений: 0, замечаний: 2.\n");
    // The unusable code "a b" is reported once, with no line for each string that lacks a text in
    // it. Both strings that share an identifier are listed, each pointing at the other's group, so
    // they count as two of the 4 errors.
    row("check: problems of the language list and identifiers", {"check", "@data/problems.zes"}, 1, {}, {},
        "замечание: список языков: код «en» указан дважды\n"
        "ошибка: список языков: недопустимый код «a b» — проект и игровой XML с ним не записать\n"
        "ошибка: Игра / Меню: start: идентификатор есть ещё у строки в группе «Игра / Диалоги»; игра и импорт "
        "увидят только один из текстов\n"
        "ошибка: Игра / Меню: (без идентификатора): будет удалена при следующем сохранении (комментарий "
        "«без имени»)\n"
        "ошибка: Игра / Диалоги: start: идентификатор есть ещё у строки в группе «Игра / Меню»; игра и импорт "
        "увидят только один из текстов\n"
        "замечание: Игра / Диалоги: start [ru]: пустой текст\n"
        "замечание: Игра / Диалоги: bye [ru]: нет текста\n"
        "Ошибок: 4, предупреждений: 0, замечаний: 3.\n");
    // Problems come in the order of the groups and strings, not by severity: "greeting" shows an
    // error and then a warning. checkAsJson uses the same project and relies on its totals (8, 6
    // and 2) and on the positions of certain lines, so a change to the fixture must be carried
    // over there.
    row("check: one string per check", {"check", "@data/checks.zes"}, 1, {}, {},
        "ошибка: Игра / Меню: menu_start [en]: нет плейсхолдера {0}\n"
        "ошибка: Игра / Меню: score [en]: плейсхолдеры идут в другом порядке: «%s %d», в исходном тексте «%d %s» "
        "— без номеров (%1$s) их порядок менять нельзя\n"
        "ошибка: Игра / Меню: level [en]: нет плейсхолдера %2\n"
        "ошибка: Игра / Меню: title [en]: нет тега </b>\n"
        "ошибка: Игра / Диалоги: greeting [en]: текст содержит строку-маркер неразрешённого конфликта слияния "
        "«<<<<<<<»\n"
        "предупреждение: Игра / Диалоги: greeting [en]: переводов строки 4, в исходном тексте — 0\n"
        "ошибка: Игра / Диалоги: bye: идентификатор есть ещё у строки в этой же группе; игра и импорт увидят "
        "только один из текстов\n"
        "ошибка: Игра / Диалоги: bye: идентификатор есть ещё у строки в этой же группе; игра и импорт увидят "
        "только один из текстов\n"
        "ошибка: Игра / Диалоги: (без идентификатора): будет удалена при следующем сохранении (комментарий "
        "«черновик»)\n"
        "предупреждение: Игра / Диалоги: prompt [en]: пробелы в конце не такие, как в исходном тексте\n"
        "предупреждение: Игра / Диалоги: intro [en]: переводов строки 0, в исходном тексте — 1\n"
        "предупреждение: Игра / Диалоги: hint [en]: «\\n» (два символа) встречается 0 раз(а), в исходном тексте "
        "— 1\n"
        "предупреждение: Игра / Диалоги: spaces [en]: двойной пробел, которого нет в исходном тексте\n"
        "предупреждение: Игра / Диалоги: credits [en]: текст совпадает с текстом языка «ru» — похоже, не "
        "переведён\n"
        "замечание: Игра / Диалоги: exit [en]: нет текста\n"
        "замечание: Игра / Диалоги: back [en]: пустой текст\n"
        "Ошибок: 8, предупреждений: 6, замечаний: 2.\n");
    // What was noticed while reading comes first and is placed by line and column. The problems of
    // the loaded strings follow, placed by group and identifier.
    row("check: what the reader found", {"check", "@data/findings.zes"}, 1, {}, {},
        "предупреждение: строка 13, столбец 49: строка «lost» относится к группе номер 7, которой в файле нет; "
        "она показана в корневой группе и будет сохранена в ней\n"
        "ошибка: Игра / Диалоги: tab [en]: текст содержит символ U+000B, который нельзя записать в файл проекта\n"
        "Ошибок: 1, предупреждений: 1, замечаний: 0.\n");
    // The project opens with a remark but cannot be saved, because XML has no way to write U+000B.
    // The remark and the error both go to standard error, each under its own label.
    row("save: what the reader found goes to standard error", {"save", "@data/findings.zes", "@tmp/x.zes"}, 2, {},
        {"Замечание: ", "findings.zes, строка 13, столбец 49: строка «lost» относится к группе номер 7",
         "Ошибка: ", "строка «tab» группы «Игра / Диалоги» содержит в поле «en» символ U+000B"}, "");
    // A bad code that stands in the language list is a finding with status 1, as in problems.zes.
    // A text stored under such a code stops the file from being opened at all, so the status is 2.
    row("check: a text under a code no save can write", {"check", "@data/unwritable-code.zes"}, 2, {},
        {"unwritable-code.zes, строка 11, столбец 63", "под кодом «zh:Hant», который нельзя записать"}, "");
    row("check: an empty identifier alone fails", {"check", "@data/messy.zes"}, 1,
        {"ошибка: Игра: (без идентификатора): будет удалена при следующем сохранении (комментарий «no id»)",
         "Ошибок: 1,"}, {});
    // This is the normalised form of messy.zes, the same file saveIsDeterministic expects as the
    // result of saving it.
    row("check: a clean project", {"check", "@data/messy-saved.zes"}, 0, {}, {}, "Проблем не найдено.\n");
    row("check: warnings alone pass", {"check", "@data/warnings.zes"}, 0,
        {"Ошибок: 0, предупреждений: 1, замечаний: 0."}, {});
    // The same project as in the row above: --strict changes the status from 0 to 1 and leaves the
    // report alone. Notes still pass, as the next row shows, with the option placed before the
    // file.
    row("check: warnings fail when strict", {"check", "@data/warnings.zes", "--strict"}, 1,
        {"Ошибок: 0, предупреждений: 1, замечаний: 0."}, {});
    row("check: notes pass when strict", {"check", "--strict", "@data/project.zes"}, 0, {"замечаний: 2."}, {});
    // The two notes of this project are about "ru" texts. With "ru" as the reference they are not
    // reported.
    row("check: another reference language", {"check", "@data/project.zes", "--source", "ru"}, 0, {}, {},
        "Проблем не найдено.\n");
    row("check: a reference the project lacks", {"check", "@data/project.zes", "--source", "de"}, 2, {},
        {"project.zes: в списке языков проекта нет языка «de»; в нём есть: en, ru"}, "");
    row("check: unknown output format", {"check", "@data/project.zes", "--format", "xml"}, 2, {},
        {"неизвестный формат вывода «xml»: возможны text и json"}, "");
    row("check: strict twice", {"check", "@data/project.zes", "--strict", "--strict"}, 2, {},
        {"«--strict» указан дважды"}, "");
    // A switch given a value is refused. Ignoring the value would turn "--strict=no" into its
    // opposite.
    row("check: strict takes no value", {"check", "@data/project.zes", "--strict=yes"}, 2, {},
        {"нет параметра «--strict=yes»"}, "");
}

void TestTool::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, outHas);
    QFETCH(QStringList, errHas);
    QFETCH(bool, checkOut);
    QFETCH(QString, exactOut);
    QFETCH(QStringList, nowhere);

    const SToolRun run = RunTool(Expand(arguments, tmp.path()));
    // QVERIFY2 is used and not QCOMPARE, so a wrong status prints both streams and the reason
    // shows in the test log.
    QVERIFY2(run.exitCode == exitCode, qPrintable(Shown(run)));
    for (const QString& piece : outHas)
        QVERIFY2(run.out.contains(piece), qPrintable(piece + QStringLiteral(" not in\n") + Shown(run)));
    for (const QString& piece : errHas)
        QVERIFY2(run.err.contains(piece), qPrintable(piece + QStringLiteral(" not in\n") + Shown(run)));
    if (checkOut)
        QCOMPARE(run.out, exactOut);
    for (const QString& piece : nowhere)
        QVERIFY2(!run.out.contains(piece) && !run.err.contains(piece), qPrintable(piece + S(" in\n") + Shown(run)));
    // Holds for rows with status 2 whatever their errHas, so a new failure row is covered even
    // when it lists no message.
    if (exitCode == 2)
        QVERIFY2(!run.err.isEmpty(), "a failure must say why on stderr");
}

// The JSON report holds what the text report says, field by field, for CI.
void TestTool::checkAsJson()
{
    const QString project = TestData(QStringLiteral("tool/checks.zes"));
    const SToolRun text = RunTool({QStringLiteral("check"), project});
    const SToolRun json = RunTool({QStringLiteral("check"), project, QStringLiteral("--format=json")});
    // Status 1 comes from the errors in the project, not from a fault in the run. Standard error
    // must be empty, because the report belongs on standard output.
    QVERIFY2(json.exitCode == 1 && json.err.isEmpty(), qPrintable(Shown(json)));
    QJsonParseError error;
    const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + Shown(json)));
    QCOMPARE(report.value(QStringLiteral("reference")).toString(), QStringLiteral("ru"));
    QCOMPARE(report.value(QStringLiteral("errors")).toInt(), 8);
    QCOMPARE(report.value(QStringLiteral("warnings")).toInt(), 6);
    QCOMPARE(report.value(QStringLiteral("notes")).toInt(), 2);

    const QJsonArray problems = report.value(QStringLiteral("problems")).toArray();
    QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The last line is the summary and not a problem. Once it is taken off, the lines match the
    // JSON array one to one: 8 + 6 + 2 = 16.
    QCOMPARE(lines.takeLast(), S("Ошибок: 8, предупреждений: 6, замечаний: 2."));
    QCOMPARE(problems.size(), lines.size());
    // The JSON uses fixed English names for the severities while the text report is in Russian, so
    // the names are mapped back before the lines are compared.
    const QMap<QString, QString> severityNames{
        {S("error"), S("ошибка")}, {S("warning"), S("предупреждение")}, {S("note"), S("замечание")}};
    for (int i = 0; i < problems.size(); ++i) {
        const QJsonObject problem = problems[i].toObject();
        const QString key = problem.value(QStringLiteral("key")).toString();
        const QString language = problem.value(QStringLiteral("language")).toString();
        // Rebuilds the text line from the JSON fields, for example "ошибка: Игра / Меню: title
        // [en]: нет тега </b>". An empty key becomes the words for a missing identifier, and an
        // empty language drops the brackets. One arg call fills the five places together, because
        // messages may contain "%2" themselves.
        const QString line = QStringLiteral("%1: %2: %3%4: %5")
                                 .arg(severityNames.value(problem.value(QStringLiteral("severity")).toString()),
                                      problem.value(QStringLiteral("group")).toString(),
                                      key.isEmpty() ? S("(без идентификатора)") : key,
                                      language.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(language),
                                      problem.value(QStringLiteral("message")).toString());
        QCOMPARE(line, lines[i]);
    }
    // The kind has no counterpart in the text report, so it is checked separately. Positions 0 and
    // 4 are the placeholder missing in "menu_start" and the conflict marker in "greeting".
    QCOMPARE(problems[0].toObject().value(QStringLiteral("kind")).toString(), S("placeholders"));
    QCOMPARE(problems[4].toObject().value(QStringLiteral("kind")).toString(), S("conflict-marker"));
    // Position 8 is the string without an identifier. Its key field must still be present, though
    // empty, so a consumer can rely on finding it.
    QVERIFY(problems[8].toObject().contains(QStringLiteral("key")));

    // Here the format is given as a separate argument, the other spelling of "--format=json"
    // above. A project without problems gives an empty list and status 0.
    const SToolRun clean = RunTool({QStringLiteral("check"), TestData(QStringLiteral("tool/messy-saved.zes")),
                                    QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(clean.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(clean.out.toUtf8()).object().value(QStringLiteral("problems")).toArray().size(),
             0);
}

void TestTool::saveIsDeterministic_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("dropsStrings");
    // The fixture is its own expected result, so saving a file already in the tool's form gives no
    // difference in version control.
    QTest::newRow("canonical project keeps its bytes") << S("project.zes") << S("project.zes") << false;
    // The fixture has one string without an identifier, which a save drops. dropsStrings makes the
    // test look for the message about it.
    QTest::newRow("hand-edited project is normalised") << S("messy.zes") << S("messy-saved.zes") << true;
}

void TestTool::saveIsDeterministic()
{
    QFETCH(QString, fixture);
    QFETCH(QString, expected);
    QFETCH(bool, dropsStrings);

    const QString first = tmp.filePath(QStringLiteral("first.zes"));
    const QString second = tmp.filePath(QStringLiteral("second.zes"));
    const SToolRun run = RunTool({QStringLiteral("save"), TestData(QStringLiteral("tool/") + fixture), first});
    QVERIFY2(run.exitCode == 0, qPrintable(Shown(run)));
    // Compared with the flag in both directions: the message must appear for messy.zes and must
    // not appear for project.zes.
    QCOMPARE(run.err.contains(QStringLiteral("строк без идентификатора удалено: 1")), dropsStrings);
    // Saves the result of the first save again. Equal bytes below show that one pass settles the
    // form and that nothing such as a time gets into the file.
    QCOMPARE(RunTool({QStringLiteral("save"), first, second}).exitCode, 0);

    QString why;
    const QByteArray bytes = ReadFileBytes(first);
    QVERIFY2(SameBytes(ReadFileBytes(second), bytes, &why), qPrintable(why));
    QVERIFY2(SameBytes(bytes, ReadFileBytes(TestData(QStringLiteral("tool/") + expected)), &why), qPrintable(why));
}

void TestTool::exportsMatchTheLibrary_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fixture");
    // Rows come from the table of formats, so a new format is tested without a change here.
    // Formats that cannot be written are left out, and so are those that hold one language, since
    // this test passes no language to the command.
    for (const SFileFormat& format : FileFormats())
        for (const char* fixture : {"project.zes", "messy.zes"})
            if (format.write && !format.oneLanguage)
                QTest::addRow("%s %s", qPrintable(format.id), fixture) << format.id << S(fixture);
}

void TestTool::exportsMatchTheLibrary()
{
    QFETCH(QString, command);
    QFETCH(QString, fixture);

    // The format's id is also the second half of the command name: "export-" plus the id.
    const SFileFormat& format = Format(command);
    const QString project = TestData(QStringLiteral("tool/") + fixture);
    const QString byTool = tmp.filePath(QStringLiteral("tool.") + format.extension);
    const QString byLibrary = tmp.filePath(QStringLiteral("library.") + format.extension);
    const SToolRun run = RunTool({QStringLiteral("export-") + command, project, byTool});
    QVERIFY2(run.exitCode == 0, qPrintable(Shown(run)));

    CDataStorage store;
    QVERIFY(store.OpenProject(project));
    // Calls the writer from the table directly, in this process. The test shows that the tool adds
    // nothing to the library's file and takes nothing away; the content itself is not judged here.
    QVERIFY(format.write(store, byLibrary, QString(), nullptr));
    if (format.extension == QLatin1String("xlsx")) {
        // An archive holds the time it was written: compared by its parts,
        // all but the one that records the time.
        QMap<QString, QByteArray> byToolParts = ArchiveParts(byTool);
        QMap<QString, QByteArray> byLibraryParts = ArchiveParts(byLibrary);
        // Makes sure the archive was really read. Two empty maps would compare as equal.
        QVERIFY(byToolParts.contains(QStringLiteral("xl/worksheets/sheet1.xml")));
        byToolParts.remove(QStringLiteral("docProps/core.xml"));
        byLibraryParts.remove(QStringLiteral("docProps/core.xml"));
        QCOMPARE(byToolParts, byLibraryParts);
        return;
    }
    QString why;
    QVERIFY2(SameBytes(ReadFileBytes(byTool), ReadFileBytes(byLibrary), &why), qPrintable(why));
}

void TestTool::importToOutput_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("outHas");
    QTest::addColumn<QStringList>("texts"); // key, text, key, text ... after the import

    // The texts that change are menu_start, menu_exit and pause, which gives the 3. The title and
    // the quote are listed too, to show that texts already in the project stay as they are.
    QTest::newRow("workbook, ru") << S("translations-excel.xml") << S("excel") << S("ru")
        << L({"Новых и изменённых текстов: 3\n", "которых нет в проекте: 1\n",
              "оставленных прежними: 0\n", "Строк, получивших новый текст: 3\n"})
        << L({"title", "Игра", "menu_start", "Начать", "menu_exit", "Выход", "pause", "Пауза!",
              "quote", "Он сказал «<&>»"});
    // The project's text has a line break and the workbook's copy lost it. That alone is not taken
    // for a new translation, so the text is kept and counted as left as before, not as changed.
    QTest::newRow("workbook, en: a line break lost by a spreadsheet program is kept")
        << S("translations-excel.xml") << S("excel") << S("en")
        << L({"Новых и изменённых текстов: 0\n", "оставленных прежними: 1\n",
              "Строк, получивших новый текст: 0\n"})
        << L({"menu_start", "Start\ngame", "quote", "He said \"<&>\""});
    // The same expected counts and texts as for the workbook in "ru", so the separator makes no
    // difference to the result.
    QTest::newRow("CSV of LibreOffice, with semicolons, ru") << S("translations-semicolon.csv") << S("csv") << S("ru")
        << L({"Новых и изменённых текстов: 3\n", "которых нет в проекте: 1\n",
              "оставленных прежними: 0\n", "Строк, получивших новый текст: 3\n"})
        << L({"title", "Игра", "menu_start", "Начать", "menu_exit", "Выход", "pause", "Пауза!",
              "quote", "Он сказал «<&>»"});
    // Two texts change, title and menu_start. For pause the project's text remains, and menu_exit
    // must still have no entry: a missing text must not come in as an empty one.
    QTest::newRow("game XML, ru: a string without the text keeps its own")
        << S("translations-game.xml") << S("game") << S("ru")
        << L({"Новых и изменённых текстов: 2\n", "которых нет в проекте: 1\n",
              "Строк, получивших новый текст: 2\n"})
        << L({"title", "Игра!", "menu_start", "Начать\nигру", "pause", "Пауза", "quote",
              "Он сказал «<&>»", "menu_exit", "<none>"});
    // Texts under a code that is not in the project's list are imported and saved all the same,
    // and the report says that the list lacks the code.
    QTest::newRow("game XML, de: a language the project lacks")
        << S("translations-game.xml") << S("game") << S("de")
        << L({"Строк, получивших новый текст: 4\n", "Язык «de» не входит в список языков проекта"})
        << L({"title", "Spiel", "menu_start", "Starten", "quote", "Er sagte"});
}

void TestTool::importToOutput()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(QString, language);
    QFETCH(QStringList, outHas);
    QFETCH(QStringList, texts);

    const QString project = CopyFixture(QStringLiteral("project.zes"), tmp.path());
    const QString output = tmp.filePath(QStringLiteral("imported.zes"));
    // Removed first, because the rows share this name and a file left by an earlier row could hide
    // an import that wrote nothing.
    QFile::remove(output);
    const QByteArray before = ReadFileBytes(project);
    const SToolRun run = RunTool({QStringLiteral("import"), project, TestData(QStringLiteral("tool/") + file),
                                  QStringLiteral("--from"), format, QStringLiteral("--language"), language,
                                  QStringLiteral("--output"), output});
    QVERIFY2(run.exitCode == 0, qPrintable(Shown(run)));
    for (const QString& piece : outHas)
        QVERIFY2(run.out.contains(piece), qPrintable(piece + QStringLiteral(" not in\n") + Shown(run)));
    QVERIFY2(run.out.contains(QStringLiteral("Проект сохранён: ") + output), qPrintable(Shown(run)));
    // With --output the project given as input must keep its bytes.
    QCOMPARE(ReadFileBytes(project), before);

    CDataStorage imported;
    QVERIFY(imported.OpenProject(output));
    // The list holds key and text in turn, so the step is two. The bound i + 1 keeps an odd item
    // at the end from being read past the list.
    for (int i = 0; i + 1 < texts.size(); i += 2)
        QCOMPARE(TextOf(imported, texts[i], language), texts[i + 1]);
    // Checks what the listed texts do not: outside the imported language, the output describes the
    // same project as the input.
    QCOMPARE(DescribeWithout(output, language), DescribeWithout(project, language));
}

void TestTool::importInPlace()
{
    const QString project = CopyFixture(QStringLiteral("project.zes"), tmp.path());
    const QStringList arguments{QStringLiteral("import"), project,
                                TestData(QStringLiteral("tool/translations-excel.xml")), QStringLiteral("--from"),
                                QStringLiteral("excel"), QStringLiteral("--language"), QStringLiteral("ru")};
    // No --output is given, so the result goes back into the project file itself.
    SToolRun run = RunTool(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(Shown(run)));
    CDataStorage store;
    QVERIFY(store.OpenProject(project));
    QCOMPARE(TextOf(store, QStringLiteral("pause"), QStringLiteral("ru")), QStringLiteral("Пауза!"));

    // The same import again changes nothing: the file is left as it is (an
    // editor that has it open sees no change), but an output asked for is written.
    struct stat before;
    // stat takes bytes in the file system's encoding, which encodeName supplies. The values are
    // read right before the second import.
    QVERIFY(stat(QFile::encodeName(project).constData(), &before) == 0);
    run = RunTool(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(Shown(run)));
    QVERIFY2(run.out.contains(QStringLiteral("Новых и изменённых текстов: 0\n")), qPrintable(Shown(run)));
    QVERIFY2(run.out.contains(S("в нём уже есть: ничего не изменилось.\nПроект не изменился и не записан: ") + project),
             qPrintable(Shown(run)));
    struct stat after;
    QVERIFY(stat(QFile::encodeName(project).constData(), &after) == 0);
    // Two ways of writing are ruled out. Putting a new file in place of the old one would change
    // the inode number, and writing into the same file would change its modification time.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    const QString copy = tmp.filePath(QStringLiteral("unchanged-copy.zes"));
    QFile::remove(copy);
    // An output that was asked for is made even though nothing changed, so a later build step
    // finds its file.
    run = RunTool(arguments + QStringList{QStringLiteral("--output"), copy});
    QVERIFY2(run.exitCode == 0 && run.out.contains(S("Проект сохранён: ") + copy), qPrintable(Shown(run)));
    QCOMPARE(ReadFileBytes(copy), ReadFileBytes(project));
}

// Every file of a folder with its bytes: what a refused command must leave.
QMap<QString, QByteArray> FolderBytes(const QString& dir)
{
    QMap<QString, QByteArray> files;
    // Hidden and system entries are listed too, so a leftover temporary file or a dangling link
    // would show as a difference. A link to a file is listed under its own name with the bytes of
    // its target; folders are not listed.
    for (const QFileInfo& file : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        files.insert(file.fileName(), ReadFileBytes(file.absoluteFilePath()));
    return files;
}

// An output that is one of the inputs under any name would replace the
// project or the translator's file with a file of another kind: refused
// before anything is read, naming both. An output that is the project a
// command makes a new version of (save, import, git's merge driver) is not.
void TestTool::outputThatIsAnInput_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@dir/": P.zes, B.zes, T.zes, F.xml and links to them
    QTest::addColumn<QString>("standardOutput"); // a file of @dir that standard output appends to
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errHas");
    // The end of the message, shared by the rows in which the output is the project. "@dir" in it
    // is replaced by the real folder when the test runs.
    const char* project = "тот же файл, что и проект «@dir/P.zes»";
    QTest::newRow("export to the project itself") << L({"export-game", "@dir/P.zes", "@dir/P.zes"}) << QString() << 2
        << S("выходной файл «@dir/P.zes» — ") + S(project);
    QTest::newRow("export through a symbolic link") << L({"export-excel", "@dir/P.zes", "@dir/link.zes"})
        << QString() << 2 << S("выходной файл «@dir/link.zes» — ") + S(project);
    // A hard link has a path of its own and nothing that points to P.zes, so comparing paths, even
    // resolved ones, would not find that it is the same file.
    QTest::newRow("export to a hard link") << L({"export-csv", "@dir/P.zes", "@dir/hard.zes"}) << QString() << 2
        << S("выходной файл «@dir/hard.zes» — ") + S(project);
    // The folder "sub" is created by the test, so this path resolves to P.zes although it is
    // spelled differently.
    QTest::newRow("export to another spelling of the path") << L({"export-xlsx", "@dir/P.zes", "@dir/sub/../P.zes"})
        << QString() << 2 << S(project);
    QTest::newRow("export to standard output sent to the project") << L({"export-game", "@dir/P.zes", "-"})
        << S("P.zes") << 2 << S("стандартный вывод — ") + S(project);
    QTest::newRow("import into the translation file") << L({"import", "@dir/P.zes", "@dir/F.xml", "--from",
        "excel", "--language", "ru", "--output", "@dir/F.xml"}) << QString() << 2
        << S("выходной файл «@dir/F.xml» — тот же файл, что и файл перевода «@dir/F.xml»: запись заменила бы его");
    QTest::newRow("import into a link to the translation file") << L({"import", "@dir/P.zes", "@dir/F.xml",
        "--from", "excel", "--language", "ru", "--output=@dir/link.xml"}) << QString() << 2
        << S("«@dir/link.xml» — тот же файл, что и файл перевода «@dir/F.xml»");
    // No --output is given, so the output is the project itself, and the translation file is a
    // hard link to it.
    QTest::newRow("import of the project as its own translation file") << L({"import", "@dir/P.zes",
        "@dir/hard.zes", "--from", "game", "--language", "ru"}) << QString() << 2
        << S("«@dir/P.zes» — тот же файл, что и файл перевода «@dir/hard.zes»");
    // The arguments of merge are the base, ours and theirs. Writing over theirs is refused, while
    // the last row, which writes over ours, is the normal use as a merge driver.
    QTest::newRow("merge into their project") << L({"merge", "@dir/B.zes", "@dir/P.zes", "@dir/T.zes", "--output",
        "@dir/T.zes"}) << QString() << 2 << S("тот же файл, что и их проект «@dir/T.zes»");
    // Without --output the merged project goes to standard output, which here leads to the base.
    QTest::newRow("merge into the base") << L({"merge", "@dir/B.zes", "@dir/P.zes", "@dir/T.zes"}) << S("B.zes")
        << 2 << S("стандартный вывод — тот же файл, что и базовый проект «@dir/B.zes»");
    // Saving to the project by name is allowed, as a row below shows, but not through standard
    // output: the stream here appends, so the file would hold the old project followed by the new
    // one.
    QTest::newRow("save to standard output sent to the project") << L({"save", "@dir/P.zes", "-"}) << S("P.zes")
        << 2 << S("стандартный вывод — ") + S(project);
    // Two indirections at once: /dev/stdout leads to hard.zes, which is P.zes under another name.
    QTest::newRow("import to standard output sent to the project") << L({"import", "@dir/P.zes", "@dir/F.xml",
        "--from", "excel", "--language", "ru", "--output", "/dev/stdout"}) << S("hard.zes") << 2
        << S("выходной файл «/dev/stdout» — ") + S(project);
    QTest::newRow("merge to standard output sent to ours") << L({"merge", "@dir/B.zes", "@dir/P.zes", "@dir/T.zes"})
        << S("link.zes") << 2 << S("стандартный вывод — тот же файл, что и наш проект «@dir/P.zes»");
    QTest::newRow("save normalises in place") << L({"save", "@dir/P.zes", "@dir/link.zes"}) << QString() << 0
        << QString();
    QTest::newRow("merge into ours, as git's driver does") << L({"merge", "@dir/B.zes", "@dir/P.zes", "@dir/T.zes",
        "--output", "@dir/P.zes"}) << QString() << 0 << QString();
}

void TestTool::outputThatIsAnInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, standardOutput);
    QFETCH(int, exitCode);
    QFETCH(QString, errHas);
    QTemporaryDir dir;
    // The three projects are copies of one fixture, so the merge that is allowed has no conflicts
    // and ends with status 0.
    for (const char* name : {"P.zes", "B.zes", "T.zes"})
        QVERIFY(QFile::copy(TestData(QStringLiteral("tool/project.zes")), dir.filePath(S(name))));
    QVERIFY(QFile::copy(TestData(QStringLiteral("tool/translations-excel.xml")), dir.filePath(S("F.xml"))));
    // QFile::link makes a symbolic link, and the system call ::link further down makes a hard one.
    // Both are needed, because a program can see through the first by its path but not through the
    // second.
    QVERIFY(QFile::link(dir.filePath(S("P.zes")), dir.filePath(S("link.zes"))));
    QVERIFY(QFile::link(dir.filePath(S("F.xml")), dir.filePath(S("link.xml"))));
    QVERIFY(::link(QFile::encodeName(dir.filePath(S("P.zes"))).constData(),
                   QFile::encodeName(dir.filePath(S("hard.zes"))).constData()) == 0);
    QVERIFY(QDir(dir.path()).mkdir(S("sub")));
    const QMap<QString, QByteArray> before = FolderBytes(dir.path());

    QProcess process;
    // Append mode matters: opening the file for plain writing would empty it before the tool
    // starts, and the comparison below would fail whatever the tool did.
    if (!standardOutput.isEmpty())
        process.setStandardOutputFile(dir.filePath(standardOutput), QIODevice::Append);
    // Also replaces "@dir" inside an argument, as in "--output=@dir/link.xml".
    process.start(QStringLiteral(L10N_TOOL), arguments.replaceInStrings(S("@dir"), dir.path()));
    QVERIFY(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitCode() == exitCode, qPrintable(err));
    QVERIFY2(err.contains(QString(errHas).replace(S("@dir"), dir.path())), qPrintable(err));
    // A refusal must leave the folder as it was, with no file changed, added or removed. The
    // commands that succeed are meant to write, so they are not compared.
    if (exitCode == 2)
        QCOMPARE(FolderBytes(dir.path()), before);
    // Matters most for the save through link.zes: the new content must go to the file behind the
    // link, and the link must not be replaced by a regular file.
    QVERIFY(QFileInfo(dir.filePath(S("link.zes"))).isSymLink());
}

// A NUL cannot be in a text of the project, and the text cut at it would be
// only part of the translation: in every format that can carry one (a raw
// byte in CSV, a character reference in XML, Excel's escape in .xlsx) the text
// of "title" is left out and named, and the other texts come in.
void TestTool::nulLeftOutAndNamed_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes"); // empty: .xlsx, made from the project's export
    // The "@" marks where a row puts its spelling of NUL, and it occurs nowhere else in the
    // template. The second string, pause, is clean and shows that the rest of the file is still
    // imported.
    const QByteArray game = "<localization version=\"ZES\"><languages><language name=\"ru\"/></languages><strings>"
                            "<s key=\"title\" ru=\"a@z\"/><s key=\"pause\" ru=\"Пауза!\"/></strings></localization>";
    // replace works in place, so the row changes a copy and leaves the template for the next one.
    QTest::newRow("game XML, &#0;") << S("game") << QByteArray(game).replace("@", "&#0;");
    QTest::newRow("game XML, &#x0000;") << S("game") << QByteArray(game).replace("@", "&#x0000;");
    const QByteArray excel =
        "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"Игра\"><Table>"
        "<Row><Cell><Data ss:Type=\"String\">AUTO GENERATED FROM ZEM STRINGS EDITOR. DO NOT DELETE THIS LINE!"
        "</Data></Cell></Row><Row><Cell><Data ss:Type=\"String\">Key</Data></Cell><Cell><Data ss:Type=\"String\">"
        "Comment</Data></Cell><Cell><Data ss:Type=\"String\">ru</Data></Cell></Row>"
        "<Row><Cell><Data ss:Type=\"String\">title</Data></Cell><Cell/><Cell>@</Cell></Row>"
        "<Row><Cell><Data ss:Type=\"String\">pause</Data></Cell><Cell/><Cell><Data ss:Type=\"String\">Пауза!"
        "</Data></Cell></Row></Table></Worksheet></Workbook>";
    // Here "@" is the content of the whole cell, so a row can supply an ordinary Data element or
    // the rich-text form with its own namespace.
    QTest::newRow("Excel XML, &#0;") << S("excel")
        << QByteArray(excel).replace("@", "<Data ss:Type=\"String\">a&#0;z</Data>");
    // The NUL follows a formatted piece. The "a" before it comes from inside the B element, so the
    // position in the message must be worked out over the joined text.
    QTest::newRow("Excel XML, &#0; in rich text") << S("excel") << QByteArray(excel).replace(
        "@", "<ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\"><B>a</B>&#0;z</ss:Data>");
    // Kept as an array because of the zero byte inside it. A QByteArray made from a plain pointer
    // would end at that byte, so the length is taken from sizeof, less one for the terminator.
    static const char csv[] = "\xEF\xBB\xBF\"AUTO GENERATED FROM ZEM STRINGS EDITOR. DO NOT DELETE THIS LINE!\",,\r\n"
                              "Key,Comment,ru\r\ntitle,,\"a\0z\"\r\npause,,Пауза!\r\n";
    QTest::newRow("CSV, a NUL byte") << S("csv") << QByteArray(csv, int(sizeof csv) - 1);
    QTest::newRow("XLIFF 1.2, &#0;") << S("xliff")
        << QByteArray("<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\"><file "
                      "source-language=\"en\" target-language=\"ru\" datatype=\"plaintext\" original=\"p\"><body>"
                      "<trans-unit id=\"title\"><source>Game</source><target>a&#0;z</target></trans-unit>"
                      "<trans-unit id=\"pause\"><source>Pause</source><target>Пауза!</target></trans-unit>"
                      "</body></file></xliff>");
    QTest::newRow(".xlsx, _x0000_") << S("xlsx") << QByteArray();
}

void TestTool::nulLeftOutAndNamed()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    const QString project = TestData(QStringLiteral("tool/project.zes"));
    const QString file = tmp.filePath(QStringLiteral("nul.") + Format(format).extension);
    if (bytes.isEmpty()) {
        // The export's sheet with Excel's escape of U+0000 in the cell of title's "ru".
        QFile::remove(file);
        // Starts from a real export, so everything in the workbook except the one cell is in the
        // form the tool writes itself.
        QCOMPARE(RunTool({QStringLiteral("export-xlsx"), project, file}).exitCode, 0);
        // The script reads the parts into memory before it opens the same path for writing, which
        // empties the file. Then it swaps the text of cell D4 for "a_x0000_z". If the export's
        // cell markup changes, the replacement finds nothing and the check for one skipped text
        // fails.
        const int python = QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), S(
            "import sys, zipfile\n"
            "parts = {i: zipfile.ZipFile(sys.argv[1]).read(i) for i in zipfile.ZipFile(sys.argv[1]).infolist()}\n"
            "with zipfile.ZipFile(sys.argv[1], 'w') as out:\n"
            "    for info, data in parts.items():\n"
            "        out.writestr(info, data.replace('r=\"D4\" s=\"1\" t=\"inlineStr\"><is><t>Игра<'.encode(),\n"
            "                                        'r=\"D4\" s=\"1\" t=\"inlineStr\"><is><t>a_x0000_z<'.encode()))\n"),
            file});
        // QProcess::execute gives a negative number when python3 cannot be started, and a script
        // error gives a positive one. Either way the row is skipped and not failed.
        if (python != 0)
            QSKIP("python3 is needed to write the workbook");
    } else {
        WriteFileBytes(file, bytes);
    }
    // A dry run writes no project, so the fixture in the source tree can be used without a copy.
    // The JSON form gives the skipped texts and the changes as lists.
    const SToolRun run = RunTool({QStringLiteral("import"), project, file, QStringLiteral("--from"), format,
                                  QStringLiteral("--language"), QStringLiteral("ru"), QStringLiteral("--dry-run"),
                                  QStringLiteral("--format"), QStringLiteral("json")});
    QVERIFY2(run.exitCode == 0, qPrintable(Shown(run)));
    const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
    const QJsonArray skipped = report.value(QStringLiteral("skipped")).toArray();
    QVERIFY2(skipped.size() == 1, qPrintable(Shown(run)));
    // The message names the string and quotes the text before the NUL, so the translator can find
    // the place.
    QVERIFY2(skipped[0].toString().contains(S("«title»: в тексте символ NUL (U+0000) после «a»")),
             qPrintable(Shown(run)));
    // The text must not come in cut to "a" either, so no change may be listed for title.
    for (const QJsonValue& change : report.value(QStringLiteral("changes")).toArray())
        QVERIFY2(change.toObject().value(QStringLiteral("key")).toString() != S("title"), qPrintable(Shown(run)));
}

void TestTool::failedImportKeepsTheProject_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("errHas");
    QTest::newRow("language not in the file") << L({"--from", "excel", "--language", "fr"}) << S("нет языка «fr»");
    // The file holds Excel XML and is read as game XML. It parses, but no language is found in it,
    // and for an import that is a failure.
    QTest::newRow("wrong format") << L({"--from", "game", "--language", "ru"}) << S("нет ни одного языка");
}

void TestTool::failedImportKeepsTheProject()
{
    QFETCH(QStringList, options);
    QFETCH(QString, errHas);

    const QString project = CopyFixture(QStringLiteral("project.zes"), tmp.path());
    const QByteArray before = ReadFileBytes(project);
    const SToolRun run = RunTool(QStringList{QStringLiteral("import"), project,
                                             TestData(QStringLiteral("tool/translations-excel.xml"))} + options);
    QVERIFY2(run.exitCode == 2 && run.err.contains(errHas), qPrintable(Shown(run)));
    QCOMPARE(ReadFileBytes(project), before);
}

// "-" and /dev/stdout write to the standard output the tool was given, here a
// log opened for appending: what was in the log stays, the file follows it,
// and the messages go to standard error.
void TestTool::writesToStandardOutput_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@out" stands for the output name
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errHas");
    QTest::newRow("export-game to -") << L({"export-game", "@data/project.zes", "@out"}) << S("-") << QString();
    QTest::newRow("export-excel to /dev/stdout") << L({"export-excel", "@data/project.zes", "@out"})
                                                 << S("/dev/stdout") << QString();
    // The report about the dropped string must go to standard error here, since standard output
    // carries the project itself.
    QTest::newRow("save to -") << L({"save", "@data/messy.zes", "@out"}) << S("-")
                               << S("строк без идентификатора удалено: 1");
    // The counts of an import appear on standard output when the result goes to a file, as
    // importToOutput checks. Here they must move to standard error.
    QTest::newRow("import --output -") << L({"import", "@data/project.zes", "@data/translations-excel.xml", "--from",
                                             "excel", "--language", "ru", "--output", "@out"})
                                       << S("-") << S("Новых и изменённых текстов: 3");
}

void TestTool::writesToStandardOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(QString, errHas);
    const QString file = tmp.filePath(QStringLiteral("written.out"));
    QFile::remove(file);
    // The same command is run first with an ordinary file as output. Its bytes are the reference
    // for what must arrive on standard output.
    const SToolRun toFile = RunTool(Expand(arguments, tmp.path()).replaceInStrings(QStringLiteral("@out"), file));
    QVERIFY2(toFile.exitCode == 0, qPrintable(Shown(toFile)));

    const QString log = tmp.filePath(QStringLiteral("log"));
    const QByteArray earlier = QByteArrayLiteral("earlier line\n");
    // Written before the run, so that a tool which empties its output or starts at the beginning
    // of the file would destroy a line the test can miss.
    WriteFileBytes(log, earlier);
    QProcess process;
    process.setStandardOutputFile(log, QIODevice::Append);
    process.start(QStringLiteral(L10N_TOOL), Expand(arguments, tmp.path()).replaceInStrings(QStringLiteral("@out"), output));
    QVERIFY(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitCode() == 0, qPrintable(err));
    QVERIFY2(err.contains(errHas), qPrintable(err));
    // Opening /dev/stdout by name leads to the log, so it must still be a regular file afterwards.
    QVERIFY(QFileInfo(log).isFile());
    QString why;
    // The log must be the earlier line followed by the exact file. One stray message on standard
    // output would break the comparison.
    QVERIFY2(SameBytes(ReadFileBytes(log), earlier + ReadFileBytes(file), &why), qPrintable(why));
    QVERIFY(!QFile::exists(tmp.filePath(output)));
}

// A name byte that is not UTF-8 would reach the tool as U+FFFD, the name of
// another file: refused, and no file is written.
void TestTool::refusesNameTheLocaleCannotCarry()
{
    QTemporaryDir dir;
    QProcess process;
    // A QString argument cannot carry a lone byte that is not UTF-8, so the shell makes it: printf
    // turns \351, octal for 0xE9, into that byte. The shell sees the tool as $0, the project as $1
    // and the output name as $2. exec puts the tool in the shell's place, so the exit status is
    // the tool's own.
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" export-game \"$1\" \"$(printf \"$2\")\""),
                                       QStringLiteral(L10N_TOOL), TestData(QStringLiteral("tool/project.zes")),
                                       dir.path() + QStringLiteral("/out\\351.xml")});
    QVERIFY(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(err.contains(QStringLiteral("кодировке системы")), qPrintable(err));
    // Hidden entries are included, so a temporary file left behind under any name would be found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The game XML of a project with states is the same with and without
// --strict once nothing needs review, and no file is written while something does.
void TestTool::strictGameExport()
{
    const QString project = CopyFixture(QStringLiteral("states.zes"), tmp.path());
    const QString game = tmp.filePath(QStringLiteral("strict-game.xml"));
    QCOMPARE(RunTool({QStringLiteral("export-game"), project, game, QStringLiteral("--strict")}).exitCode, 1);
    // The refusal has to come before the output is created. A partial or empty file here would be
    // picked up by a later build step.
    QVERIFY(!QFile::exists(game));
    const QString plain = tmp.filePath(QStringLiteral("plain-game.xml"));
    // Exported while the review marks are still there. The comparison at the end then shows that
    // the marks do not change the content of the game XML.
    QCOMPARE(RunTool({QStringLiteral("export-game"), project, plain}).exitCode, 0);
    CDataStorage store;
    QVERIFY(store.OpenProject(project));
    // Clears the extra data of the texts that need review and leaves the texts as they are, which
    // stands for a translator confirming each one.
    for (SElement* element : store.allElements)
        for (const QString& code : store.languages)
            if (TextStateOf(element, code) == ETextState::NeedsReview)
                store.SetTextExtra(element, code, std::nullopt);
    SFileError error;
    // Saves over the writable copy, not the fixture, so the next strict export reads the project
    // without the marks.
    QVERIFY2(store.SaveProject(project, &error), qPrintable(error.ToText()));
    const SToolRun strict = RunTool({QStringLiteral("export-game"), project, game, QStringLiteral("--strict")});
    QVERIFY2(strict.exitCode == 0, qPrintable(Shown(strict)));
    QCOMPARE(ReadFileBytes(game), ReadFileBytes(plain));
}

// The guiless main creates a QCoreApplication, so the test runs on a build server without a
// display.
QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
