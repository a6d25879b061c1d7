// XLIFF and gettext PO, the files of translators' own tools, out and back:
// checked by gettext's tools and Translate Toolkit, the readers' rules on
// files such tools write, and hostile files.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "PluralRules.h"
#include "ProjectDump.h"
#include "TestFiles.h"
#include "TranslationImport.h"
#include "XliffFile.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// What one finished program left behind. The exit code is set only after a normal exit within the
// time limit, so -1 stands for a program that was not found, crashed or ran too long, and a check
// for 0 fails in these cases too.
struct SRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and collects its output. The arguments go to it as they are, with no
// shell between, so paths and patterns need no quoting. A bare name such as "msgfmt" is looked up
// in PATH. The input is for programs told to read standard input by "-", as in
// lineBreaksGettextRefuses() and poEditedByGettextImportsBack().
SRun Run(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray())
{
    QProcess process;
    // start() does not wait for the program. QProcess buffers what is written below and passes it
    // on while waitForFinished() runs.
    process.start(program, arguments);
    process.write(input);
    // Gives the program its end of input. A tool that reads standard input to the end would
    // otherwise wait for more until the time limit.
    process.closeWriteChannel();
    SRun run;
    // Both conditions are needed: waitForFinished() is false on a failed start or a timeout, and
    // exitCode() means something only after a normal exit, not after a crash.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// "key=text" lines of one language's non-empty texts, in project order;
// with `states`, " (требует проверки)" after a text in a state other than "переведено".
QStringList TextsOf(const CDataStorage& store, const QString& code, bool states = false)
{
    QStringList lines;
    for (const SElement* element : store.allElements) {
        // value() gives an empty string for a language the element has no entry for, so a missing
        // text and an empty one are left out alike.
        if (element->texts.value(code).isEmpty())
            continue;
        lines << element->key + "=" + element->texts.value(code);
        // Any state but Translated is named, so an approved text gets its mark as well:
        // xliffImport expects "title=Go (утверждено)".
        const ETextState state = TextStateOf(element, code);
        if (states && state != ETextState::Translated)
            lines.last() += " (" + TextStateName(state) + ")";
    }
    return lines;
}

// "key=text" of what an import of `code` into `store` takes from the file,
// by identifier, " (требует проверки)" after a text that comes in so.
QStringList Taken(const CTranslationReader& reader, const CDataStorage& store, const QString& code)
{
    // Filled by Certain() along with the texts it returns. A key without an entry in `marked` is a
    // plain text and gets no suffix.
    STranslationStates states;
    QStringList lines;
    // The texts come in the order of their identifiers, not of the file: in xliffOfAnOlderSource
    // the file has title before 1st, and the expected list begins with 1st. The project passed as
    // `store` supplies the source texts that the file's are compared with.
    for (const auto& [key, text] : reader.Certain(store, code, nullptr, nullptr, &states)) {
        lines << QString::fromStdString(key) + "=" + text;
        const auto marked = states.marked.find(key);
        if (marked != states.marked.end())
            lines.last() += " (" + TextStateName(marked->second.state) + ")";
    }
    return lines;
}

// What the import of `path` gives a copy of the fixture without texts.
QStringList Imported(const QString& path, const SFileFormat& format, const QString& code, QStringList* skipped,
                     QString* failure)
{
    // Goes the whole way of an import: load, check that the language is offered, collect the texts
    // left out, merge into an emptied project and list the result in project order. Identifiers
    // the project does not have therefore do not show up in the result.
    CTranslationReader reader;
    SFileError error;
    if (!reader.Load(path, format, &error)) {
        *failure = error.ToText();
        return {};
    }
    // The file itself must name the language. One that names none ends here with "offered: " as
    // the failure; the case where the user chooses the language is tested by poLanguage().
    if (!reader.OfferedLanguages().contains(code)) {
        *failure = "offered: " + reader.OfferedLanguages().join(',');
        return {};
    }
    // Appends to the caller's list and does not clear it, so a caller that passes the same list
    // twice sees the reasons of both runs.
    for (const SFileError& text : reader.SkippedTexts(code))
        *skipped << text.reason;
    CDataStorage blank;
    blank.OpenProject(TestData("xliffpo/awkward.zes"));
    // The source texts go as well, not just those of `code`. With no source left to compare with,
    // the tables may write any <source> or msgid: xliffImport uses "s" for title and still expects
    // "title=Game" without a review mark. Comparison with the project's source is tested against
    // the untouched project in xliffOfAnOlderSource() and poOfAnOlderSource().
    for (SElement* element : blank.allElements)
        element->texts.clear();
    int changed = 0;
    SFileError merged;
    // A failed merge does not end the function: the failure is noted and the texts are still
    // listed. Callers therefore have to look at `failure` besides comparing the lines.
    if (!reader.Merge(blank, code, &changed, &merged))
        *failure = merged.ToText();
    return TextsOf(blank, code, true);
}

// "key=text" of what the file gives for `code`, by identifier, and what it left out.
QStringList Assembled(const QString& path, const QString& code, QStringList* skipped, QString* failure)
{
    // Works without any project, unlike Imported(), so the identifiers are seen just as the reader
    // forms them. This suits catalogs of other programs, whose identifiers the fixture does not
    // have.
    CTranslationReader reader;
    SFileError error;
    if (!reader.Load(path, Format("po"), &error)) {
        *failure = error.ToText();
        return {};
    }
    QStringList texts;
    for (const auto& text : reader.Assemble(code))
        texts << QString::fromStdString(text.first) + "=" + text.second;
    for (const SFileError& text : reader.SkippedTexts(code))
        *skipped << text.reason;
    return texts;
}

// Each unit's state as Translate Toolkit reads it: "key: untranslated",
// "fuzzy" (with " from " the previous source PO names), "translated" or
// "signed-off" (an XLIFF unit it takes as final).
const char* const kToolkitStates =
    "import sys\n"
    "from translate.storage import factory\n"
    "store = factory.getobject(sys.argv[1])\n"
    "for u in store.units:\n"
    "    if u.isheader(): continue\n"
    "    key = u.xmlelement.get('resname') if hasattr(u, 'xmlelement') else u.getcontext()\n"
    "    word = 'fuzzy' if u.isfuzzy() else 'translated' if u.istranslated() else 'untranslated'\n"
    "    if hasattr(u, 'S_SIGNED_OFF') and u.get_state_n() >= u.S_SIGNED_OFF: word = 'signed-off'\n"
    "    previous = getattr(u, 'prev_source', '')\n"
    "    print(key + ': ' + word + (' from ' + previous if previous else ''))\n";

} // namespace

// Qt Test runs initTestCase() first and then the other private slots in the order of declaration,
// calling each once per row of its _data slot. The tests share a folder and one opened project.
// The project is only read: a test that changes texts or states opens or builds a store of its
// own. Tests that need gettext or Translate Toolkit skip themselves when the tool is not
// installed.
class TestXliffPo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test knows this slot by its name and calls it once before the tests. When a check in it
    // fails, the tests are not run, so they may rely on the folder and the project being there.
    void initTestCase();
    void gettextAcceptsTheExport_data();
    void gettextAcceptsTheExport();
    void pluralsAsGettextPicksThem_data();
    void pluralsAsGettextPicksThem();
    void pluralsComeBackThroughGettext_data();
    void pluralsComeBackThroughGettext();
    void pluralGroupsAsTranslateToolkitReadsThem_data();
    void pluralGroupsAsTranslateToolkitReadsThem();
    void lineBreaksGettextRefuses_data();
    void lineBreaksGettextRefuses();
    void translateToolkitReadsTheExport_data();
    void translateToolkitReadsTheExport();
    void poEditedByGettextImportsBack();
    void translateToolkitReadsStates_data();
    void translateToolkitReadsStates();
    void xliffStatesThroughXliff2po();
    void statesComeBack_data();
    void statesComeBack();
    void poThroughMsgmergeWithANewTemplate();
    void xliffIds_data();
    void xliffIds();
    void xliffImport_data();
    void xliffImport();
    void xliffOfTools_data();
    void xliffOfTools();
    void xliffOfAnOlderSource_data();
    void xliffOfAnOlderSource();
    void poImport_data();
    void poImport();
    void languageFromTheFileName();
    void poLanguage_data();
    void poLanguage();
    void poOfAnOlderSource_data();
    void poOfAnOlderSource();
    void catalogsOfGettextTools_data();
    void catalogsOfGettextTools();
    void charsetDecodedAsMsgconv_data();
    void charsetDecodedAsMsgconv();
    void refusedFiles_data();
    void refusedFiles();

private:
    // Writes the shared project to the temporary folder and returns the file's path. A failed
    // write returns the error text instead, which is no path of a file, so the step that uses it
    // next fails.
    QString Export(const char* format, const QString& code);

    // One folder for the whole run, deleted with the test object. File names are reused between
    // rows and tests: "in.po" is rewritten for each row of poImport, and two tests write
    // "plurals.pot". A test must therefore write its files before it reads them and not count on
    // what an earlier one left.
    QTemporaryDir dir;
    // The fixture awkward.zes, opened once by initTestCase(). Changing it in one test would change
    // what the later ones compare with.
    CDataStorage project;
};

void TestXliffPo::initTestCase()
{
    QVERIFY(dir.isValid());
    SFileError error;
    QVERIFY2(project.OpenProject(TestData("xliffpo/awkward.zes"), &error), qPrintable(error.ToText()));
}

QString TestXliffPo::Export(const char* format, const QString& code)
{
    // The name carries format and language, so exports of different kinds do not overwrite each
    // other. A template has an empty code, which makes its name begin with "pot-.".
    const QString path = dir.filePath(QString(format) + "-" + code + "." + Format(format).extension);
    SFileError error;
    if (!Format(format).write(project, path, code, &error))
        return error.ToText();
    return path;
}

void TestXliffPo::gettextAcceptsTheExport_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("code");
    QTest::newRow("PO of the source language") << "po" << "ru";
    QTest::newRow("PO of a translation") << "po" << "en";
    // A template holds no translation, so it is written with an empty language code.
    QTest::newRow("template") << "pot" << "";
}

// msgfmt --check accepts every export, and gettext lays it out as we do.
void TestXliffPo::gettextAcceptsTheExport()
{
    QFETCH(QString, format);
    QFETCH(QString, code);
    // QSKIP leaves the function for this row and reports it as skipped, not as failed. The check
    // has to come before the first Run(), which would otherwise give -1 and fail the row.
    if (QStandardPaths::findExecutable("msgfmt").isEmpty())
        QSKIP("gettext's tools are not installed (Debian: gettext)");
    const QString path = Export(qPrintable(format), code);
    // Only the verdict of --check is wanted. Without "-o /dev/null" msgfmt would write a
    // messages.mo into the working folder.
    const SRun check = Run("msgfmt", {"--check", "-o", "/dev/null", path});
    QVERIFY2(check.exitCode == 0, check.err.constData());
    // msgcat parses the catalog and writes it anew, so equal bytes mean that order, quoting and
    // escapes are gettext's own. --no-wrap is needed because msgcat breaks long lines by default,
    // as poEditedByGettextImportsBack() makes it do.
    const SRun again = Run("msgcat", {"--no-wrap", path});
    QCOMPARE(again.exitCode, 0);
    QString why;
    QVERIFY2(SameBytes(again.out, ReadFileBytes(path), &why), qPrintable(why));
}

// A plural string's PO of each language passes msgfmt --check and, merged
// with the template by msgmerge and compiled by msgfmt, gives through the
// C library's ngettext the form CLDR picks for each number: gettext's
// formula and our mapping of its forms agree. French has no gettext form
// for a million ("many"), so gettext takes Other's text there.
void TestXliffPo::pluralsAsGettextPicksThem_data()
{
    QTest::addColumn<QString>("language");
    // Runs parallel to `texts`: texts[i] is what ngettext has to print for numbers[i], so the two
    // lists of a row must be of equal length.
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QStringList>("texts");
    // Russian goes by the last digits: 101 ends in 1 but not in 11 and takes the form of 1, 11
    // takes the form of 25, and 3 has a form of its own.
    QTest::newRow("ru") << "ru" << QList<int>{1, 3, 11, 25, 101}
                        << QStringList{"%d монета", "%d монеты", "%d монет", "%d монет", "%d монета"};
    // Polish keeps the singular for 1 alone: 21 takes the form of 5, where Russian would go back
    // to the form of 1, while 22 takes the form for numbers ending in 2 to 4.
    QTest::newRow("pl") << "pl" << QList<int>{1, 21, 22, 5} << QStringList{"%d moneta", "%d monet", "%d monety", "%d monet"};
    // One number for each of the six Arabic forms: 0, 1 and 2 stand alone, 3 is in the range 3 to
    // 10, 11 in the range 11 to 99, and 100 has the last two digits 00 and falls to the sixth.
    QTest::newRow("ar") << "ar" << QList<int>{0, 1, 2, 3, 11, 100}
                        << QStringList{"لا عملات", "عملة واحدة", "عملتان", "%d عملات", "%d عملةً", "%d عملة"};
    QTest::newRow("en") << "en" << QList<int>{1, 0, 2} << QStringList{"%d coin", "%d coins", "%d coins"};
    QTest::newRow("ja") << "ja" << QList<int>{1, 2} << QStringList{"%d枚", "%d枚"};
    // French counts 0 with 1, where English takes the plural for 0.
    QTest::newRow("fr") << "fr" << QList<int>{0, 1, 2, 1000000}
                        << QStringList{"%d pièce", "%d pièce", "%d pièces", "%d pièces"};
}

void TestXliffPo::pluralsAsGettextPicksThem()
{
    QFETCH(QString, language);
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, texts);
    if (QStandardPaths::findExecutable("msgfmt").isEmpty() || QStandardPaths::findExecutable("ngettext").isEmpty())
        QSKIP("gettext's tools are not installed (Debian: gettext, gettext-base)");
    // A project of its own: plurals.zes holds the plural string, while the shared project is
    // awkward.zes.
    CDataStorage plurals;
    SFileError error;
    QVERIFY2(plurals.OpenProject(TestData("xliffpo/plurals.zes"), &error), qPrintable(error.ToText()));
    const QString po = dir.filePath(language + "-plurals.po");
    const QString pot = dir.filePath("plurals.pot");
    QVERIFY2(Format("po").write(plurals, po, language, &error), qPrintable(error.ToText()));
    QVERIFY2(Format("pot").write(plurals, pot, QString(), &error), qPrintable(error.ToText()));
    const SRun check = Run("msgfmt", {"--check", "-o", "/dev/null", po});
    QVERIFY2(check.exitCode == 0, check.err.constData());
    QCOMPARE(Run("msgcat", {"--no-wrap", po}).out, ReadFileBytes(po));
    // msgmerge takes the translations from the catalog and the list of entries from the template.
    // That a plural entry survives this shows that both exports write the same msgctxt, msgid and
    // msgid_plural for it.
    const QString merged = dir.filePath(language + "-merged.po");
    QCOMPARE(Run("msgmerge", {"--quiet", "-o", merged, po, pot}).exitCode, 0);
    // The C library looks for <folder>/<language>/LC_MESSAGES/<domain>.mo. The path and the file
    // name game.mo therefore have to agree with LANGUAGE, TEXTDOMAINDIR and "-d game" below.
    QDir(dir.path()).mkpath(language + "/LC_MESSAGES");
    QCOMPARE(Run("msgfmt", {"-o", dir.filePath(language + "/LC_MESSAGES/game.mo"), merged}).exitCode, 0);
    for (int i = 0; i < numbers.size(); ++i) {
        QProcess ngettext;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LANGUAGE names the catalog to take, so no locale of that language has to be set. The
        // UTF-8 locale below has the texts handed out in UTF-8, which is how the output is decoded
        // afterwards.
        environment.insert("LANGUAGE", language);
        environment.insert("LC_ALL", "C.UTF-8");
        environment.insert("TEXTDOMAINDIR", dir.path());
        ngettext.setProcessEnvironment(environment);
        // The context and both English texts must be those of the catalog's entry. When the lookup
        // finds nothing, ngettext prints one of the two arguments instead, so in the Russian row a
        // mismatch shows as an English text. The tool does not fill in the number: "%d" stays in
        // the output and in the expected texts.
        ngettext.start("ngettext", {"-d", "game", "-c", "coins", "%d coin", "%d coins", QString::number(numbers[i])});
        QVERIFY(ngettext.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(ngettext.readAllStandardOutput()), texts[i]);
    }
}

void TestXliffPo::pluralsComeBackThroughGettext_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("untouched"); // the categories gettext has no form for
    QTest::newRow("ru: no form for fractions") << "ru" << "other";
    QTest::newRow("pl: no form for fractions") << "pl" << "other";
    QTest::newRow("ar: six forms, six categories") << "ar" << "";
    QTest::newRow("en") << "en" << "";
    QTest::newRow("ja: one form, Other") << "ja" << "";
    QTest::newRow("fr: no form for millions") << "fr" << "many";
}

// A language's catalog, rewritten by msgmerge against the template, brings
// every form back into a project that lost them, each msgstr[N] as the
// category gettext's Plural-Forms gives it; a category gettext has no form
// for keeps what the project holds (here: nothing).
void TestXliffPo::pluralsComeBackThroughGettext()
{
    QFETCH(QString, language);
    QFETCH(QString, untouched);
    if (QStandardPaths::findExecutable("msgmerge").isEmpty())
        QSKIP("gettext's tools are not installed (Debian: gettext)");
    // Stays as it was read and gives the expected forms. `store` below is the second copy of the
    // same file, the one that loses its forms and gets them back.
    CDataStorage original;
    SFileError error;
    QVERIFY2(original.OpenProject(TestData("xliffpo/plurals.zes"), &error), qPrintable(error.ToText()));
    const QString po = dir.filePath(language + ".po");
    const QString pot = dir.filePath("plurals.pot");
    QVERIFY2(Format("po").write(original, po, language, &error), qPrintable(error.ToText()));
    QVERIFY2(Format("pot").write(original, pot, QString(), &error), qPrintable(error.ToText()));
    const QString merged = dir.filePath(language + "-merged.po");
    QCOMPARE(Run("msgmerge", {"--quiet", "-o", merged, po, pot}).exitCode, 0);

    CDataStorage store;
    QVERIFY(store.OpenProject(TestData("xliffpo/plurals.zes")));
    SElement* coins = store.allElements.first();
    // Removes the forms of every category before the import, so that what is found afterwards can
    // have come only from the file.
    for (EPluralCategory category : kPluralCategories)
        store.SetForm(coins, language, category, std::nullopt);
    CTranslationReader reader;
    QVERIFY2(reader.Load(merged, Format("po"), &error), qPrintable(error.ToText()));
    // An import that silently dropped the string would fail here and not only in the comparison of
    // forms.
    QVERIFY(reader.LeftOut(store, language).isEmpty());
    int changed = 0;
    QVERIFY2(reader.Merge(store, language, &changed, &error), qPrintable(error.ToText()));
    // The count is of strings, not of forms: six Arabic forms that come back are one change.
    QCOMPARE(changed, 1);
    const SElement* was = original.allElements.first();
    // For Russian the categories one, few and many must equal the original's, while "other", the
    // row's `untouched`, must still be empty: the catalog has no msgstr for it, and the import
    // must not invent one from another form.
    for (EPluralCategory category : PluralCategoriesOf(language)) {
        const QString name = PluralCategoryName(category);
        QCOMPARE(FormOf(coins, language, category), name == untouched ? QString() : FormOf(was, language, category));
    }
}

void TestXliffPo::pluralGroupsAsTranslateToolkitReadsThem_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("ru") << "ru";
    QTest::newRow("ar") << "ar";
    QTest::newRow("en") << "en";
    QTest::newRow("ja") << "ja";
}

// A plural string's XLIFF group is the msgid_plural entry of the PO export
// to Translate Toolkit's xliff2po (the same msgid, msgid_plural and
// msgstr[N]), and read back it gives a project that lost them its forms.
void TestXliffPo::pluralGroupsAsTranslateToolkitReadsThem()
{
    QFETCH(QString, language);
    if (QStandardPaths::findExecutable("xliff2po").isEmpty())
        QSKIP("Translate Toolkit is not installed (Debian: translate-toolkit)");
    CDataStorage original;
    SFileError error;
    QVERIFY2(original.OpenProject(TestData("xliffpo/plurals.zes"), &error), qPrintable(error.ToText()));
    const QString xlf = dir.filePath(language + ".xlf");
    const QString po = dir.filePath(language + ".po");
    QVERIFY2(Format("xliff").write(original, xlf, language, &error), qPrintable(error.ToText()));
    QVERIFY2(Format("po").write(original, po, language, &error), qPrintable(error.ToText()));
    const QString converted = dir.filePath(language + "-tt.po");
    const SRun run = Run("xliff2po", {"--progress=none", "-i", xlf, "-o", converted});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // xliff2po gives a form per unit: Japanese's second, msgid_plural's, empty.
    const auto pluralLines = [](const QByteArray& bytes) {
        // Keeps the lines that carry the plural entry and drops the header, comments and context,
        // which the two writers may lay out differently. A line such as msgstr[1] "" ends with ]
        // "" and is dropped too, so a form that xliff2po leaves empty does not count as a
        // difference.
        QList<QByteArray> lines;
        for (const QByteArray& line : bytes.split('\n'))
            if ((line.startsWith("msgstr[") && !line.endsWith("] \"\""))
                || line.startsWith("msgid_plural") || line.startsWith("msgid \"%d"))
                lines << line;
        return lines;
    };
    QCOMPARE(pluralLines(ReadFileBytes(converted)), pluralLines(ReadFileBytes(po)));
    // Two empty lists would be equal as well. This makes sure that the comparison above had lines
    // to compare.
    QVERIFY(!pluralLines(ReadFileBytes(po)).isEmpty());

    CDataStorage store;
    QVERIFY(store.OpenProject(TestData("xliffpo/plurals.zes")));
    SElement* coins = store.allElements.first();
    // Other is kept, unlike in pluralsComeBackThroughGettext(). The whole string is compared with
    // the original below, and the Russian file has no form for Other to bring back: its plural
    // lines are those of the PO export.
    for (EPluralCategory category : kPluralCategories)
        if (category != EPluralCategory::Other)
            store.SetForm(coins, language, category, std::nullopt);
    CTranslationReader reader;
    QVERIFY2(reader.Load(xlf, Format("xliff"), &error), qPrintable(error.ToText()));
    QVERIFY(reader.LeftOut(store, language).isEmpty());
    QVERIFY2(reader.Merge(store, language, nullptr, &error), qPrintable(error.ToText()));
    QVERIFY(SameExtra(coins, original.allElements.first()));
    // Compares the texts of all languages, so an import that touched another language than the
    // chosen one would fail too.
    QCOMPARE(coins->texts, original.allElements.first()->texts);
}

void TestXliffPo::lineBreaksGettextRefuses_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("fuzzy");
    // msgfmt wants msgid and msgstr to agree on a break at the start and on a break at the end.
    // Here the source begins with one and "Game" does not, so the entry has to be marked.
    QTest::newRow("source begins with a break") << "\nИгра" << "Game" << true;
    QTest::newRow("source ends with a break") << "Игра\n" << "Game" << true;
    QTest::newRow("translation begins with a break") << "Игра" << "\nGame" << true;
    QTest::newRow("translation ends with a break") << "Игра" << "Game\n" << true;
    QTest::newRow("breaks at both ends of the source") << "\nИгра\n" << "Game" << true;
    QTest::newRow("source a break alone") << "\n" << "Game" << true;
    QTest::newRow("translation a break alone") << "Игра" << "\n" << true;
    // The two ends are judged separately. Both texts have one break, but at the start only the
    // source has it and at the end only the translation, so counting breaks would not be enough.
    QTest::newRow("a break first in one, last in the other") << "\nИгра" << "Game\n" << true;
    QTest::newRow("both begin with a break") << "\nИгра" << "\nGame" << false;
    QTest::newRow("both end with a break") << "Игра\n" << "Game\n" << false;
    // Breaks inside the texts are not compared, even when their number differs: one in the source,
    // two in the translation.
    QTest::newRow("breaks inside only") << "Начать\nигру" << "Start\n\ngame" << false;
    // With an empty msgid or an empty msgstr msgfmt has nothing to compare, so this row and the
    // next stay unmarked even though one side begins with a break.
    QTest::newRow("no source text") << "" << "\nGame" << false;
    QTest::newRow("no translation yet") << "\nИгра" << "" << false;
}

// An entry msgfmt would refuse for its line breaks is written fuzzy with the
// reason, which msgfmt accepts and our import takes as needing review; msgfmt refusing the
// same entry unmarked shows that the mark is needed exactly there.
void TestXliffPo::lineBreaksGettextRefuses()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, fuzzy);
    if (QStandardPaths::findExecutable("msgfmt").isEmpty())
        QSKIP("gettext's tools are not installed (Debian: gettext)");
    CDataStorage store;
    QVERIFY(store.OpenProject(TestData("xliffpo/awkward.zes")));
    // The first string of the fixture is "title", which the checks below look for by its msgctxt.
    // The store is a fresh copy, as the shared project must keep its texts.
    store.allElements[0]->texts["ru"] = source;
    store.allElements[0]->texts["en"] = target;
    const QString path = dir.filePath("breaks.po");
    SFileError error;
    QVERIFY2(Format("po").write(store, path, "en", &error), qPrintable(error.ToText()));
    const SRun check = Run("msgfmt", {"--check", "-o", "/dev/null", path});
    QVERIFY2(check.exitCode == 0, check.err.constData());
    const SRun again = Run("msgcat", {"--no-wrap", path});
    QString why;
    QVERIFY2(SameBytes(again.out, ReadFileBytes(path), &why), qPrintable(why));

    // The same catalog without its fuzzy marks, to ask msgfmt about the bare entry. replace()
    // removes each occurrence of the mark in the file, so no other entry stays hidden from the
    // check.
    QByteArray unmarked = ReadFileBytes(path);
    // The flag must stand right above the msgctxt of the changed entry, so a mark on some other
    // entry does not satisfy the row.
    QCOMPARE(unmarked.contains("\n#, fuzzy\nmsgctxt \"title\""), fuzzy);
    unmarked.replace("#, fuzzy\n", "");
    // "-" makes msgfmt read the catalog from standard input, which Run() fills. The two results
    // must go together: refused without the mark exactly when the export wrote one.
    QCOMPARE(Run("msgfmt", {"--check", "-o", "/dev/null", "-"}, unmarked).exitCode != 0, fuzzy);

    CTranslationReader reader;
    QVERIFY2(reader.Load(path, Format("po"), &error), qPrintable(error.ToText()));
    // An empty msgstr is an untranslated entry and gives no text at all, so the count is 0 in the
    // last row and 1 in the others.
    QCOMPARE(reader.Assemble("en").count("title"), size_t(!target.isEmpty()));
    QVERIFY(reader.SkippedTexts("en").isEmpty());
    const QVector<SFileError> review = reader.ForReview(store, "en");
    QCOMPARE(review.size(), int(fuzzy));
    if (fuzzy)
        QCOMPARE(review[0].reason,
                 QString("«title»: в файле перевод помечен как незаконченный; импортировано как требующее проверки"));
}

void TestXliffPo::translateToolkitReadsTheExport_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("code");
    QTest::newRow("XLIFF") << "xliff" << "en";
    QTest::newRow("PO") << "po" << "en";
    // Exported into the source language itself, the file must carry the source texts as targets
    // too: both lists of the test are then taken from "ru".
    QTest::newRow("XLIFF of the source language") << "xliff" << "ru";
}

// Translate Toolkit, which translation platforms build on, finds every
// identifier with its source and target text.
void TestXliffPo::translateToolkitReadsTheExport()
{
    QFETCH(QString, format);
    QFETCH(QString, code);
    // The distribution's packages install their modules for this interpreter, so a different
    // python3 found first in PATH might not have them.
    const QString python = "/usr/bin/python3";
    // Tries the import itself, since the test needs the library and not one of its programs.
    // Without the interpreter Run() gives -1, which skips the test as well.
    if (Run(python, {"-c", "import translate.storage.xliff"}).exitCode != 0)
        QSKIP("Translate Toolkit is not installed (Debian: translate-toolkit)");
    const QString path = Export(qPrintable(format), code);
    // Prints a JSON object from identifier to source and target. JSON brings line breaks, tabs and
    // quotes of the texts through unharmed, which lines of plain output would not. The identifier
    // is resname in XLIFF and msgctxt in PO; the PO header is no string and is passed over.
    const QString script =
        "import json, sys\n"
        "from translate.storage import factory\n"
        "store = factory.getobject(sys.argv[1])\n"
        "units = {}\n"
        "for u in store.units:\n"
        "    if u.isheader(): continue\n"
        "    key = u.xmlelement.get('resname') if hasattr(u, 'xmlelement') else u.getcontext()\n"
        "    units[key] = [u.source, u.target or '']\n"
        "print(json.dumps(units, ensure_ascii=False))\n";
    const SRun read = Run(python, {"-c", script, path});
    QVERIFY2(read.exitCode == 0, read.err.constData());
    const QJsonObject units = QJsonDocument::fromJson(read.out).object();
    QStringList got;
    QStringList sources;
    // Walks the project and not the object, because a QJsonObject does not keep the order in which
    // the script wrote its members. An identifier that the file lost fails here, under its own
    // name.
    for (const SElement* element : project.allElements) {
        const QJsonValue unit = units.value(element->key);
        QVERIFY2(unit.isArray(), qPrintable(element->key));
        sources << unit[0].toString();
        // Leaves out empty targets in the same way as TextsOf(), so that the two lists can be
        // compared. The sources are collected with the empty ones included.
        if (!unit[1].toString().isEmpty())
            got << element->key + "=" + unit[1].toString();
    }
    QCOMPARE(got, TextsOf(project, code));
    QStringList expectedSources;
    for (const SElement* element : project.allElements)
        expectedSources << element->texts.value("ru");
    QCOMPARE(sources, expectedSources);
}

// A translator's PO after gettext's tools have been at it: rewrapped by
// msgcat, merged with a newer template by msgmerge, marked fuzzy by msgattrib.
void TestXliffPo::poEditedByGettextImportsBack()
{
    if (QStandardPaths::findExecutable("msgmerge").isEmpty())
        QSKIP("gettext's tools are not installed (Debian: gettext)");
    const QString po = Export("po", "en");
    // 88 characters long, so that msgcat has to break it over several quoted lines.
    const QByteArray title = "The game, now with a title long enough for msgcat to wrap it at the seventy-ninth column";
    QByteArray edited = ReadFileBytes(po);
    edited.replace("msgstr \"Game\"", "msgstr \"" + title + "\"");
    const QString editedPath = dir.filePath("edited.po");
    // No --no-wrap here: the wrapping is what the import has to undo.
    const SRun wrapped = Run("msgcat", {"-"}, edited);
    QCOMPARE(wrapped.exitCode, 0);
    // Proves that the title really was split: a wrapped msgstr starts with an empty string and
    // goes on in the next line. Without the split the test would not show that the reader joins
    // the pieces.
    QVERIFY(wrapped.out.contains("msgstr \"\"\n\"The game"));
    WriteFileBytes(editedPath, wrapped.out);
    const SRun merged = Run("msgmerge", {"--quiet", "-o", dir.filePath("merged.po"), editedPath, Export("pot", "")});
    QVERIFY2(merged.exitCode == 0, merged.err.constData());

    QStringList expected = TextsOf(project, "en");
    // The title is the only text the edit changed. The lines are listed without states, so the
    // merged file must bring in its entries unmarked.
    expected.replaceInStrings("title=Game", "title=" + QString::fromUtf8(title));
    QStringList skipped;
    QString failure;
    QCOMPARE(Imported(dir.filePath("merged.po"), Format("po"), "en", &skipped, &failure), expected);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(skipped, QStringList());

    const SRun fuzzy = Run("msgattrib", {"--set-fuzzy", "-o", dir.filePath("fuzzy.po"), dir.filePath("merged.po")});
    QCOMPARE(fuzzy.exitCode, 0);
    // Without the multiline option "$" does not match at a line break inside a text, so a text of
    // several lines gets one mark, behind its last line. The suffix is the one Imported() adds to
    // a text that needs review.
    expected.replaceInStrings(QRegularExpression("$"), " (требует проверки)");
    QCOMPARE(Imported(dir.filePath("fuzzy.po"), Format("po"), "en", &skipped, &failure), expected);
    QCOMPARE(skipped, QStringList());
}

void TestXliffPo::translateToolkitReadsStates_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("states");
    QTest::newRow("XLIFF") << "xliff"
                           << "new: untranslated\nload: fuzzy\nsave: translated\nquit: signed-off\n";
    // PO has no mark for an approved text, so "quit" reads as translated here and as signed-off in
    // XLIFF. The fuzzy entry names the source it was made from in its previous msgid, which the
    // script prints after "from".
    QTest::newRow("PO") << "po"
                        << "new: untranslated\nload: fuzzy from Загрузить игру\nsave: translated\nquit: translated\n";
}

// Translation platforms built on Translate Toolkit see each text in its
// state: a translated or approved one is no fuzzy guess.
void TestXliffPo::translateToolkitReadsStates()
{
    QFETCH(QString, format);
    QFETCH(QString, states);
    if (Run("/usr/bin/python3", {"-c", "import translate.storage.xliff"}).exitCode != 0)
        QSKIP("Translate Toolkit is not installed (Debian: translate-toolkit)");
    CDataStorage store;
    BuildStatesProject(store);
    const QString path = dir.filePath("states." + Format(format).extension);
    SFileError error;
    QVERIFY2(Format(format).write(store, path, "en", &error), qPrintable(error.ToText()));
    // The script prints the units in the order of the file, so the comparison covers the order of
    // the export as well as the states.
    const SRun read = Run("/usr/bin/python3", {"-c", kToolkitStates, path});
    QVERIFY2(read.exitCode == 0, read.err.constData());
    QCOMPARE(QString::fromUtf8(read.out), states);
}

// Translate Toolkit's converter makes a catalog of our XLIFF that gettext
// counts as the project does: two translated, one fuzzy, one untranslated.
void TestXliffPo::xliffStatesThroughXliff2po()
{
    if (QStandardPaths::findExecutable("xliff2po").isEmpty() || QStandardPaths::findExecutable("msgfmt").isEmpty())
        QSKIP("Translate Toolkit or gettext is not installed (Debian: translate-toolkit, gettext)");
    CDataStorage store;
    BuildStatesProject(store);
    const QString xliff = dir.filePath("states-en.xlf");
    SFileError error;
    QVERIFY2(Format("xliff").write(store, xliff, "en", &error), qPrintable(error.ToText()));
    const QString po = dir.filePath("states-en-xliff2po.po");
    const SRun converted = Run("xliff2po", {xliff, po});
    QVERIFY2(converted.exitCode == 0, converted.err.constData());
    // msgfmt writes its statistics to standard error, hence the check of `err`. The two translated
    // ones are "save" and "quit", the fuzzy one is "load" and the untranslated one is "new".
    const SRun counted = Run("msgfmt", {"--statistics", "-o", "/dev/null", po}, QByteArray());
    QCOMPARE(counted.exitCode, 0);
    QVERIFY2(counted.err.contains("2 translated messages, 1 fuzzy translation, 1 untranslated message"),
             counted.err.constData());
}

void TestXliffPo::statesComeBack_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("XLIFF") << "xliff";
    QTest::newRow("PO") << "po";
}

// A translator's file given back untouched changes nothing: no state, no
// source a text was made from, no approval (which PO cannot say) is lost.
void TestXliffPo::statesComeBack()
{
    QFETCH(QString, format);
    CDataStorage store;
    BuildStatesProject(store);
    // A description of the whole project as text. Comparing it before and after the import also
    // catches changes that the count of changed texts would not show.
    const QString before = DescribeProject(store);
    const QString path = dir.filePath("back." + Format(format).extension);
    SFileError error;
    QVERIFY2(Format(format).write(store, path, "en", &error), qPrintable(error.ToText()));
    CTranslationReader reader;
    QVERIFY2(reader.Load(path, Format(format), &error), qPrintable(error.ToText()));
    // The preview has to agree with the merge below: both must count nothing as changed.
    QCOMPARE(reader.Summarize(store, "en").changed, 0);
    // A text that needs review already is not named as coming in so.
    QCOMPARE(reader.ForReview(store, "en").size(), 0);
    // Starts at a value that cannot be a count, so the 0 expected below must have been written by
    // Merge().
    int changed = -1;
    QVERIFY(reader.Merge(store, "en", &changed, &error));
    QCOMPARE(changed, 0);
    QCOMPARE(DescribeProject(store), before);
}

// The game's new version changes a source text: msgmerge --previous marks the
// translator's entry fuzzy with the old msgid, msgfmt accepts the catalog, and
// the import takes the entry as needing review, made from that old source.
void TestXliffPo::poThroughMsgmergeWithANewTemplate()
{
    if (QStandardPaths::findExecutable("msgmerge").isEmpty())
        QSKIP("gettext's tools are not installed (Debian: gettext)");
    CDataStorage store;
    BuildStatesProject(store);
    const QString po = dir.filePath("old-en.po");
    SFileError error;
    QVERIFY2(Format("po").write(store, po, "en", &error), qPrintable(error.ToText()));
    // The third of the strings new, load, save and quit. Its source changes after the catalog is
    // written and before the template is, so the two files disagree on this one msgid.
    SElement* save = store.allElements[2];
    store.SetText(save, "ru", "Сохранить игру");
    const QString pot = dir.filePath("new.pot");
    QVERIFY2(Format("pot").write(store, pot, QString(), &error), qPrintable(error.ToText()));
    const QString merged = dir.filePath("merged-en.po");
    // --previous keeps the old msgid in "#|" lines. Without it the merged file would hold only the
    // new source, and the import could not tell which text the translation was made from.
    const SRun merge = Run("msgmerge", {"--quiet", "--previous", "-o", merged, po, pot});
    QVERIFY2(merge.exitCode == 0, merge.err.constData());
    QVERIFY(ReadFileBytes(merged).contains("#, fuzzy\n#| msgctxt \"save\"\n#| msgid \"Сохранить\"\n"));
    QCOMPARE(Run("msgfmt", {"--check", "-o", "/dev/null", merged}).exitCode, 0);

    CTranslationReader reader;
    QVERIFY2(reader.Load(merged, Format("po"), &error), qPrintable(error.ToText()));
    // The translations are removed so that those found after the merge come from the file. The
    // states of "load" and "quit" are removed below for the same reason.
    for (SElement* element : store.allElements)
        store.SetText(element, "en", std::nullopt);
    store.SetTextExtra(store.allElements[1], "en", std::nullopt);
    store.SetTextExtra(store.allElements[3], "en", std::nullopt);
    QVERIFY(reader.Merge(store, "en", nullptr, &error));
    // The two are "load", which was fuzzy in the catalog from the start, and "save", which
    // msgmerge made fuzzy. "quit" comes back without its approval, since the PO file does not
    // carry it.
    QCOMPARE(DescribeProject(store).count("needs_review"), 2);
    QVERIFY2(DescribeProject(store).contains("[en needs_review from \"Сохранить\"]"), qPrintable(DescribeProject(store)));
    QVERIFY(DescribeProject(store).contains("[en needs_review from \"Загрузить игру\"]"));
    QCOMPARE(TextsOf(store, "en", true), (QStringList{"load=Load game (требует проверки)",
                                                      "save=Save (требует проверки)", "quit=Quit"}));
}

// Every identifier has an id of its own, and an id of the export gives its
// identifier back; an id the export would not write is taken as it stands.
void TestXliffPo::xliffIds_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("exported");
    QTest::newRow("a name") << "title" << "title" << true;
    // An identifier of letters, digits, "_" and "-" that starts with a letter or "_" is an id
    // already and is written unchanged.
    QTest::newRow("'_' and '-'") << "_menu-start" << "_menu-start" << true;
    // Other identifiers get the mark "l10n-editor." in front, and a character outside that set
    // becomes a dot and four lower-case hex digits: the space, U+0020, turns "menu start" into
    // "l10n-editor.menu.0020start".
    QTest::newRow("a space") << "menu start" << "l10n-editor.menu.0020start" << true;
    // Only the first position is the trouble here: the mark alone makes it an id that starts with
    // a letter, and the digit itself needs no escape.
    QTest::newRow("a digit first") << "1st" << "l10n-editor.1st" << true;
    // The dot introduces the escapes, so a dot of the identifier must be escaped itself: the mark,
    // then ".002e" for the dot, then "a".
    QTest::newRow("a dot first") << ".a" << "l10n-editor..002ea" << true;
    QTest::newRow("'-' first") << "-a" << "l10n-editor.-a" << true;
    QTest::newRow("Cyrillic") << "меню" << "l10n-editor..043c.0435.043d.044e" << true;
    // Escapes are made per UTF-16 unit: U+1F600 is the pair d83d, de00 and gives two of them.
    // Reading the id back has to join the pair again.
    QTest::newRow("an astral character") << "😀" << "l10n-editor..d83d.de00" << true;
    // The identifier already looks like a marked id. Its dot is escaped and a second mark goes in
    // front, so it cannot be confused with the export's id for "title".
    QTest::newRow("an identifier that looks escaped")
        << "l10n-editor.title" << "l10n-editor.l10n-editor.002etitle" << true;
    // Without the mark an id is not decoded, whatever its dots look like. In the rows from here on
    // the key is therefore the id itself.
    QTest::newRow("another tool's dot") << "a.b" << "a.b" << false;
    QTest::newRow("another tool's numbered id") << "quest.0001" << "quest.0001" << false;
    QTest::newRow("another tool's id like a space") << "quest.0020" << "quest.0020" << false;
    QTest::newRow("an earlier export's unmarked id") << "menu.0020start" << "menu.0020start" << false;
    QTest::newRow("an earlier export's first unit") << "_.0031st" << "_.0031st" << false;
    // The mark alone is not enough: the rest must be exactly what the export would write. It
    // writes lower-case digits, so this id is somebody else's and stays as it is.
    QTest::newRow("upper-case digits") << "l10n-editor.a.002Ea" << "l10n-editor.a.002Ea" << false;
    // U+0041 is the letter A, which the export leaves unescaped, so it cannot have written this
    // id.
    QTest::newRow("an escaped letter") << "l10n-editor.x.0041" << "l10n-editor.x.0041" << false;
    QTest::newRow("a mark without an escape") << "l10n-editor.title" << "l10n-editor.title" << false;
    QTest::newRow("a cut escape") << "l10n-editor.a.00" << "l10n-editor.a.00" << false;
}

void TestXliffPo::xliffIds()
{
    QFETCH(QString, key);
    QFETCH(QString, id);
    QFETCH(bool, exported);
    // Only ids the export writes are tested in both directions. For the other rows XliffId(key)
    // would give a different, marked id, so just the reading is checked.
    if (exported)
        QCOMPARE(XliffId(key), id);
    QCOMPARE(KeyOfXliffId(id), key);
}

void TestXliffPo::xliffImport_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("skipped");
    const QByteArray v12 = "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">"
                           "<file original=\"x\" source-language=\"ru\" target-language=\"en\" datatype=\"plaintext\"><body>";
    const QByteArray end12 = "</body></file></xliff>";
    // The target is pasted in as XML, so rows write "&lt;" themselves where they mean "<" as text.
    // The source is the same "s" in each unit, which does no harm because Imported() empties the
    // project's sources.
    auto unit = [](const char* attributes, const char* target) {
        return QByteArray("<trans-unit ") + attributes + "><source>s</source><target>" + target + "</target></trans-unit>";
    };
    QTest::newRow("resname names the string, nested groups")
        << v12 + "<group><group>" + unit("id=\"t\" resname=\"title\"", "Game") + "</group></group>" + end12 << "en"
        << QStringList{"title=Game"} << QStringList();
    QTest::newRow("id when there is no resname")
        << v12 + unit("id=\"title\"", "Game") + end12 << "en" << QStringList{"title=Game"} << QStringList();
    QTest::newRow("an id the export escaped, when there is no resname")
        << v12 + unit("id=\"l10n-editor.menu.0020start\"", "Go") + unit("id=\"l10n-editor.1st\"", "First") + end12
        << "en" << QStringList{"menu start=Go", "1st=First"} << QStringList();
    // The ids are taken literally, so they name "menu.0020start" and "_.0031st", which the project
    // does not have. Nothing is imported, and nothing is reported as skipped.
    QTest::newRow("a foreign id that looks escaped is the identifier as written")
        << v12 + unit("id=\"menu.0020start\"", "Go") + unit("id=\"_.0031st\"", "First") + end12 << "en"
        << QStringList() << QStringList();
    const QByteArray file12 = "</body></file><file original=\"y\" source-language=\"ru\" target-language=\"en\" "
                              "datatype=\"plaintext\"><body>";
    QTest::newRow("every file of a language")
        << v12 + unit("id=\"title\"", "Game") + file12 + unit("id=\"quote\"", "Quote") + end12 << "en"
        << QStringList{"title=Game", "quote=Quote"} << QStringList();
    // The pieces join as space, "<b>", space, "x", line break. <ph> contributes the code it
    // contains, <mrk> only the text it encloses, and the white space between them belongs to the
    // translation.
    QTest::newRow("white space between codes and at both ends")
        << v12 + unit("id=\"quote\"", " <ph id=\"1\">&lt;b&gt;</ph> <mrk mtype=\"term\">x</mrk>\n") + end12 << "en"
        << QStringList{"quote= <b> x\n"} << QStringList();
    QTest::newRow("paired codes carry their original")
        << v12 + unit("id=\"quote\"", "<bpt id=\"1\">[b]</bpt>bold<ept id=\"1\">[/b]</ept><it pos=\"open\">&lt;i&gt;</it>")
               + end12
        << "en" << QStringList{"quote=[b]bold[/b]<i>"} << QStringList();
    // <g> and <x> stand for codes whose original is not in the file. Dropping them would give
    // "bold" and "ab", texts that have lost their markup, so both units are left out with a
    // reason.
    QTest::newRow("codes without their original are refused, not flattened")
        << v12 + unit("id=\"quote\"", "<g id=\"1\">bold</g>") + unit("id=\"title\"", "a<x id=\"2\"/>b") + end12 << "en"
        << QStringList()
        << QStringList{"trans-unit «quote»: встроенный код <g> не несёт исходного текста",
                       "trans-unit «title»: встроенный код <x> не несёт исходного текста"};
    QTest::newRow("a target still to be translated")
        << v12 + "<trans-unit id=\"title\"><source>s</source><target state=\"needs-translation\">s</target></trans-unit>"
               + end12
        << "en" << QStringList{"title=s (требует проверки)"} << QStringList();
    // approved="yes" is what makes the first text an approved one. The second unit has the state
    // "final" but no such attribute, and comes in as an ordinary translation.
    QTest::newRow("an approved target")
        << v12 + "<trans-unit id=\"title\" approved=\"yes\"><source>s</source><target state=\"signed-off\">Go</target>"
                 "</trans-unit><trans-unit id=\"1st\"><source>s</source><target state=\"final\">F</target></trans-unit>"
               + end12
        << "en" << QStringList{"title=Go (утверждено)", "1st=F"} << QStringList();
    QTest::newRow("an empty target is an empty text")
        << v12 + unit("id=\"title\"", "") + end12 << "en" << QStringList() << QStringList();
    // In 2.0 a code points to its original by dataRef: d1 gives "{0}", d2 and d3 give the tags
    // around "Bye". With the space of the ignorable between the segments the unit reads "Hi {0}!
    // <b>Bye</b>". The unit's name wins over its id "u1", and the lines come in project order,
    // title first.
    QTest::newRow("2.0: segments, ignorable space and original data")
        << QByteArray("<xliff version=\"2.0\" xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" srcLang=\"ru\" trgLang=\"en\">"
                      "<file id=\"f\"><unit id=\"u1\" name=\"quote\"><originalData><data id=\"d1\">{0}</data>"
                      "<data id=\"d2\">&lt;b&gt;</data><data id=\"d3\">&lt;/b&gt;</data></originalData>"
                      "<segment><source>s</source><target>Hi <ph id=\"1\" dataRef=\"d1\"/>!</target></segment>"
                      "<ignorable><source> </source><target> </target></ignorable>"
                      "<segment><source>s</source><target><pc id=\"2\" dataRefStart=\"d2\" dataRefEnd=\"d3\">Bye</pc></target>"
                      "</segment></unit><unit id=\"title\"><segment><source>s</source><target>Game</target></segment></unit>"
                      "</file></xliff>")
        << "en" << QStringList{"title=Game", "quote=Hi {0}! <b>Bye</b>"} << QStringList();
    QTest::newRow("2.0: a code without original data")
        << QByteArray("<xliff version=\"2.0\" xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" trgLang=\"en\"><file id=\"f\">"
                      "<unit id=\"title\"><segment><source>s</source><target>a<ph id=\"1\"/></target></segment></unit>"
                      "</file></xliff>")
        << "en" << QStringList() << QStringList{"unit «title»: встроенный код <ph> не несёт исходного текста"};
}

void TestXliffPo::xliffImport()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, code);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, skipped);
    const QString path = dir.filePath("in.xlf");
    WriteFileBytes(path, xml);
    QStringList gotSkipped;
    QString failure;
    // The call also fills `gotSkipped` and `failure`, so it has to stand before their checks.
    QCOMPARE(Imported(path, Format("xliff"), code, &gotSkipped, &failure), texts);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(gotSkipped, skipped);
}

// Files of translators' tools (tests/data/xliffpo/xliff/README.md says which
// wrote each): what the file offers in a language, by identifier, before any
// project is involved, and what it leaves out.
void TestXliffPo::xliffOfTools_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("code");
    // The reader's explanation of why no language is named; empty when the file names one.
    QTest::addColumn<QString>("unnamed");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("skipped");
    const QString ambiguousTitle =
        "«title»: идентификатор встречается в файле 2 раз(а) с разными текстами; ни один из них не импортирован";
    // "8=" shows an empty translation as the file gives it. Taken() lists it, while TextsOf()
    // would leave it out.
    QTest::newRow("Translate Toolkit's po2xliff: 1.1 without target-language")
        << "po2xliff.xlf" << "en" << "в файле нет атрибута target-language"
        << QStringList{"3=Game (требует проверки)", "4=Start\ngame", "5=  spaced  ", "6=He said \"<&>\" 😀",
                       "7=Only English", "8=", "9=C:\\path\\n"}
        << QStringList();
    QTest::newRow("1.2 package: two files of one language")
        << "two-files.xlf" << "en" << "" << QStringList{"1st=First", "menu start=Start\ngame"}
        << QStringList{ambiguousTitle};
    QTest::newRow("1.2 package: a file of another language")
        << "two-files.xlf" << "de" << "" << QStringList{"menu start=Spiel starten"} << QStringList();
    QTest::newRow("2.0: ids of two files")
        << "two-files-2.0.xlf" << "en" << "" << QStringList{"1st=First", "quote=He said \"<&>\" 😀"}
        << QStringList{ambiguousTitle};
    const QString review = " (требует проверки)";
    // Drafts come in as needing review; an approved unit signed off or final as approved.
    QTest::newRow("1.2 states: drafts for review, approved ones approved")
        << "states.xlf" << "en" << ""
        << QStringList{"final=Final (утверждено)", "needs-adaptation=Needs-adaptation" + review,
                       "needs-l10n=Needs-l10n" + review, "needs-review-adaptation=Needs-review-adaptation" + review,
                       "needs-review-l10n=Needs-review-l10n" + review,
                       "needs-review-translation=Needs-review-translation" + review,
                       "needs-translation=Needs-translation" + review, "new=New" + review, "no-state=Plain",
                       "signed-off=Signed-off (утверждено)", "translated=Translated"}
        << QStringList{                       "trans-unit «translate-no»: помечено как не подлежащее переводу (translate=\"no\")",
                       "trans-unit «in-a-group»: помечено как не подлежащее переводу (translate=\"no\")"};
    // A unit is taken whole or not at all: "quote" has two of its three segments translated and is
    // left out, since a text with a gap would look finished.
    QTest::newRow("2.0 segments: whole units only, in their order")
        << "segments-2.0.xlf" << "en" << ""
        << QStringList{"back\\slash=C:\\path\\n", "menu start=Start\ngame", "title=Game" + review}
        << QStringList{"unit «quote»: переведены не все сегменты: 2 из 3",
                       "unit «untranslated»: помечено как не подлежащее переводу (translate=\"no\")"};
}

void TestXliffPo::xliffOfTools()
{
    QFETCH(QString, fixture);
    QFETCH(QString, code);
    QFETCH(QString, unnamed);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, skipped);
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(TestData("xliffpo/xliff/" + fixture), Format("xliff"), &error), qPrintable(error.ToText()));
    QCOMPARE(reader.UnnamedLanguage(), unnamed);
    // Holds for the first row too, where the file names no language: its texts are then available
    // for the language the caller asks for.
    QVERIFY(reader.Gives(code));
    // An empty project has no source texts to compare with, so the review marks in the result stem
    // from the states in the file alone.
    QCOMPARE(Taken(reader, CDataStorage(), code), texts);
    QStringList gotSkipped;
    for (const SFileError& text : reader.SkippedTexts(code))
        gotSkipped << text.reason;
    QCOMPARE(gotSkipped, skipped);
}

// A <source> says what the translator translated: a translation of another
// text than the project's source now comes in as needing review.
void TestXliffPo::xliffOfAnOlderSource_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("review");
    const QByteArray v12 = "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">"
                           "<file original=\"x\" source-language=\"ru\" target-language=\"en\" datatype=\"plaintext\"><body>";
    const QByteArray end12 = "</body></file></xliff>";
    // Unlike the helper in xliffImport_data(), this one takes the source as well, because the
    // source is what these rows vary.
    auto unit = [](const char* id, const char* source, const char* target) {
        return QByteArray("<trans-unit id=\"") + id + "\"><source>" + source + "</source><target>" + target
            + "</target></trans-unit>";
    };
    QTest::newRow("the project's source")
        << v12 + unit("title", "Игра", "Play") + end12 << QStringList{"title=Play"} << QStringList();
    // "title" was translated from another text than the project's "Игра" and is marked. The source
    // of "1st" equals the project's, tabs included, so it stays unmarked.
    QTest::newRow("an older source")
        << v12 + unit("title", "Старая игра", "Old game") + unit("1st", "\ttab\t", "First") + end12
        << QStringList{"1st=First", "title=Old game (требует проверки)"}
        << QStringList{"«title»: переведено с другого исходного текста [ru]: в файле «Старая игра», в проекте «Игра»; "
                       "импортировано как требующее проверки"};
    // The codes in <source> are resolved as in a target: the content of <ph> reads "<&>", which
    // completes the project's text. Comparing the raw XML would mark this unit wrongly.
    QTest::newRow("inline codes in the source read as in the target")
        << v12 + unit("quote", "Он сказал «<ph id=\"1\">&lt;&amp;></ph>» <mrk mtype=\"x\">😀</mrk>", "Q") + end12
        << QStringList{"quote=Q"} << QStringList();
    // U+1F601 and the project's U+1F600 share their first UTF-16 unit and differ only in the
    // second, so the comparison has to take in both halves.
    QTest::newRow("a source that differs in one astral character")
        << v12 + unit("quote", "Он сказал «&lt;&amp;>» 😁", "Q") + end12 << QStringList{"quote=Q (требует проверки)"}
        << QStringList{"«quote»: переведено с другого исходного текста [ru]: в файле «Он сказал «<&>» 😁», "
                       "в проекте «Он сказал «<&>» 😀»; импортировано как требующее проверки"};
    const QByteArray v20 = "<xliff version=\"2.0\" xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" srcLang=\"ru\" "
                           "trgLang=\"en\"><file id=\"f\">";
    // The sources join to "Начать\nигру", with the break from the ignorable, and match the
    // project. The ignorable has no target, so its source goes into the translation: "Start\nit".
    // The second unit joins to "Игра!", which is not the project's "Игра".
    QTest::newRow("2.0: the segments and ignorables joined")
        << v20 + "<unit id=\"u\" name=\"menu start\"><segment><source>Начать</source><target>Start</target></segment>"
                 "<ignorable><source>\n</source></ignorable><segment><source>игру</source><target>it</target></segment>"
                 "</unit><unit id=\"title\"><segment><source>Игра</source><target>A</target></segment>"
                 "<segment><source>!</source><target>!</target></segment></unit></file></xliff>"
        << QStringList{"menu start=Start\nit", "title=A! (требует проверки)"}
        << QStringList{"«title»: переведено с другого исходного текста [ru]: в файле «Игра!», в проекте «Игра»; "
                       "импортировано как требующее проверки"};
}

void TestXliffPo::xliffOfAnOlderSource()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, review);
    const QString path = dir.filePath("older.xlf");
    WriteFileBytes(path, xml);
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(path, Format("xliff"), &error), qPrintable(error.ToText()));
    QCOMPARE(Taken(reader, project, "en"), texts);
    // A text made from another source is marked and still imported, so nothing may be reported as
    // left out.
    QVERIFY(reader.LeftOut(project, "en").isEmpty());
    QStringList gotReview;
    for (const SFileError& text : reader.ForReview(project, "en"))
        gotReview << text.reason;
    QCOMPARE(gotReview, review);
}

void TestXliffPo::poImport_data()
{
    QTest::addColumn<QByteArray>("po");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("skipped");
    const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"Language: en\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    QTest::newRow("msgstr by msgctxt")
        << header + "msgctxt \"title\"\nmsgid \"Игра\"\nmsgstr \"Game\"\n" << QStringList{"title=Game"}
        << QStringList();
    QTest::newRow("an empty msgstr is not translated yet")
        << header + "msgctxt \"title\"\nmsgid \"Игра\"\nmsgstr \"\"\n" << QStringList() << QStringList();
    QTest::newRow("fuzzy comes in for review, obsolete ignored")
        << header + "#, fuzzy\nmsgctxt \"title\"\nmsgid \"a\"\nmsgstr \"Guess\"\n\n#~ msgctxt \"1st\"\n#~ msgid \"a\"\n"
                    "#~ msgstr \"Old\"\n"
        << QStringList{"title=Guess (требует проверки)"} << QStringList();
    // The project has none of these gettext identifiers.
    QTest::newRow("an entry without msgctxt is named by its msgid")
        << header + "msgid \"Игра\"\nmsgstr \"Game\"\n" << QStringList() << QStringList();
    // Without Plural-Forms nothing tells which numbers msgstr[0] and msgstr[1] are for, so the
    // entry is left out instead of being guessed at.
    QTest::newRow("plural forms")
        << header + "msgctxt \"title\"\nmsgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\n"
        << QStringList() << QStringList{"msgctxt «title»: формы множественного числа: в заголовке нет поля Plural-Forms"};
    // The header promises two forms and the second is empty. The string is left out as a whole,
    // not imported with one form.
    QTest::newRow("plural forms, one of them not translated")
        << QByteArray("msgid \"\"\nmsgstr \"Language: en\\nPlural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
                      "msgctxt \"title\"\nmsgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"x\"\nmsgstr[1] \"\"\n")
        << QStringList() << QStringList{"msgctxt «title»: переведены не все формы множественного числа (пустой msgstr[N])"};
    // The pieces are joined and the escapes resolved after that order of lines. The U+FEFF stands
    // inside a text and is part of it, so it must not be dropped as a byte order mark. The empty
    // msgid does not make this the header, because the entry has a msgctxt.
    QTest::newRow("escapes, split lines and a leading U+FEFF")
        << header + "msgctxt \"menu start\"\nmsgid \"\"\nmsgstr \"\"\n\"\xEF\xBB\xBFStart\\n\"\n\"\\tgame \\\"x\\\" \\\\\"\n"
        << QStringList{"menu start=\uFEFFStart\n\tgame \"x\" \\"} << QStringList();
    // Two live entries have the msgctxt "title", so it alone no longer names a string. They get
    // identifiers that include the msgid, which the project lacks, and neither is imported. The
    // obsolete "1st" does not count as a second use, so the live one keeps its plain name.
    QTest::newRow("a msgctxt two entries share is named with each msgid")
        << header + "msgctxt \"title\"\nmsgid \"Игра\"\nmsgstr \"Game\"\n\nmsgctxt \"title\"\nmsgid \"Игры\"\n"
                    "msgstr \"Game\"\n\n#~ msgctxt \"1st\"\n#~ msgid \"a\"\n#~ msgstr \"Old\"\n\nmsgctxt \"1st\"\n"
                    "msgid \"b\"\nmsgstr \"New\"\n"
        << QStringList{"1st=New"} << QStringList();
    // An empty msgctxt is not the same as none, so the entry must not be treated as one named by
    // its msgid. The project has no string for it either way.
    QTest::newRow("an empty msgctxt is a context of its own")
        << header + "msgctxt \"\"\nmsgid \"Игра\"\nmsgstr \"Game\"\n" << QStringList() << QStringList();
    // This header names no charset, and the bytes outside ASCII stand in comments alone. They do
    // not stop the file from loading, whereas the same kind of bytes in a msgstr do in
    // refusedFiles.
    QTest::newRow("comments in another encoding are not read")
        << QByteArray("msgid \"\"\nmsgstr \"Language: en\\n\"\n\n# \xCF\xE5\xF0\xE5\xE2\xEE\xE4\n"
                      "#. \xC8\xE3\xF0\xE0\nmsgctxt \"title\"\nmsgid \"Game\"\nmsgstr \"Game\"\n")
        << QStringList{"title=Game"} << QStringList();
    QTest::newRow("the header's charset decodes the file")
        << QByteArray("msgid \"\"\nmsgstr \"\"\n\"Language: en\\n\"\n\"Content-Type: text/plain; charset=windows-1251\\n\"\n\n"
                      "msgctxt \"title\"\nmsgid \"\"\nmsgstr \"\xC8\xE3\xF0\xE0\"\n")
        << QStringList{"title=Игра"} << QStringList();
}

void TestXliffPo::poImport()
{
    QFETCH(QByteArray, po);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, skipped);
    const QString path = dir.filePath("in.po");
    WriteFileBytes(path, po);
    QStringList gotSkipped;
    QString failure;
    QCOMPARE(Imported(path, Format("po"), "en", &gotSkipped, &failure), texts);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(gotSkipped, skipped);
}

// A PO without "Language:" in its header is named after its language.
void TestXliffPo::languageFromTheFileName()
{
    // The file name is the input under test: Imported() would fail with "offered: " if the reader
    // did not take "en" from it.
    const QString path = dir.filePath("en.po");
    WriteFileBytes(path, "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                         "msgctxt \"title\"\nmsgid \"Игра\"\nmsgstr \"Game\"\n");
    QStringList skipped;
    QString failure;
    QCOMPARE(Imported(path, Format("po"), "en", &skipped, &failure), QStringList{"title=Game"});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestXliffPo::poLanguage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QString>("offered"); // empty: the file names no language
    QTest::addColumn<QString>("missing");
    // The explanation expected when neither the header nor the file name helps; %1 is the name of
    // the file.
    const QString none = "в заголовке нет поля Language, и имя файла «%1» не называет язык";
    QTest::newRow("Language wins") << "fr.po" << QByteArray("Language: de\nLanguage-Team: French\n") << "de" << "";
    QTest::newRow("a catalog named after its language") << "de.po" << QByteArray() << "de" << "";
    QTest::newRow("a catalog named after its locale") << "pt_BR.po" << QByteArray() << "pt_BR" << "";
    QTest::newRow("a file name that is no locale") << "messages.po" << QByteArray() << "" << none.arg("messages.po");
    QTest::newRow("a game's prefix before the code") << "game_de.po" << QByteArray() << "" << none.arg("game_de.po");
    QTest::newRow("older Poedit's language name")
        << "messages.po" << QByteArray("X-Poedit-Language: German\n") << "de" << "";
    // The pair of language and country is not cut down to the language alone, which would lose the
    // country. The file counts as naming no language.
    QTest::newRow("Poedit's name with a country")
        << "messages.po" << QByteArray("X-Poedit-Language: Portuguese\nX-Poedit-Country: BRAZIL\n") << ""
        << none.arg("messages.po");
    QTest::newRow("the team's language, case aside")
        << "messages.po" << QByteArray("Language-Team: norwegian bokmal <i18n-nb@lister.ping.uio.no>\n") << "nb" << "";
    // Only the name of the team's language is read. The address behind it contains "de" but is not
    // used as a hint.
    QTest::newRow("a team under a native name")
        << "messages.po" << QByteArray("Language-Team: Deutsch <de@li.org>\n") << "" << none.arg("messages.po");
    QTest::newRow("the template's placeholder, as xliff2po writes it")
        << "messages.po" << QByteArray("Language-Team: LANGUAGE <LL@li.org>\n") << "" << none.arg("messages.po");
    QTest::newRow("a language name Qt does not know alone")
        << "messages.po" << QByteArray("Language-Team: Chinese (Traditional)\n") << "" << none.arg("messages.po");
    // Both name Portuguese and the file name adds the country, so the more exact of the two is
    // taken.
    QTest::newRow("the file name refines the team's language")
        << "pt_BR.po" << QByteArray("Language-Team: Portuguese\n") << "pt_BR" << "";
    // Neither source outranks the other here, so no language is offered, and the message quotes
    // both.
    QTest::newRow("the team and the file name disagree")
        << "fr.po" << QByteArray("Language-Team: German <de@li.org>\n") << ""
        << "в заголовке нет поля Language, а поле Language-Team («German <de@li.org>») и имя файла «fr.po» "
           "называют разные языки";
}

// A PO without "Language:" (gettext before 0.18, older Poedit, xliff2po) names
// its language elsewhere or not at all; then the texts go to the language the
// user chooses.
void TestXliffPo::poLanguage()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, fields);
    QFETCH(QString, offered);
    QFETCH(QString, missing);
    // A folder of its own keeps names such as de.po and fr.po apart from the files other tests
    // write. mkpath() also succeeds when the folder exists, as it does from the second row on.
    QDir(dir.path()).mkpath("language");
    const QString path = dir.filePath("language/" + name);
    // Turns the plain lines of `fields` into header lines of a PO file: each line break becomes
    // the escape \n, a closing quote, a real break and an opening quote. "Language: de\n" thus
    // ends its quoted line, and Content-Type begins the next. With no fields the header starts
    // with Content-Type.
    WriteFileBytes(path, "msgid \"\"\nmsgstr \"\"\n\"" + fields.replace("\n", "\\n\"\n\"")
                             + "Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                               "msgctxt \"title\"\nmsgid \"Игра\"\nmsgstr \"Spiel\"\n");
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(path, Format("po"), &error), qPrintable(error.ToText()));
    QCOMPARE(reader.OfferedLanguages(), offered.isEmpty() ? QStringList() : QStringList{offered});
    QCOMPARE(reader.UnnamedLanguage(), missing);
    // Stands for the user's choice when the file names no language. Gives() must accept it then,
    // and the text must be there under it.
    const QString chosen = offered.isEmpty() ? "de" : offered;
    QVERIFY(reader.Gives(chosen));
    QCOMPARE(reader.Certain(project, chosen).count("title"), size_t(1));
    QVERIFY(reader.RefusedLanguages().isEmpty());
}

// msgid is the source text that was translated: a translation of another
// text than the project's source now is not imported.
void TestXliffPo::poOfAnOlderSource_data()
{
    QTest::addColumn<QByteArray>("po");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("review");
    const QByteArray header = "msgid \"\"\nmsgstr \"Language: en\\nContent-Type: text/plain; charset=UTF-8\\n\"\n\n";
    QTest::newRow("the project's source")
        << header + "msgctxt \"title\"\nmsgid \"Игра\"\nmsgstr \"Play\"\n" << QStringList{"title=Play"}
        << QStringList();
    // As in XLIFF, the text from the older source does come in, marked as needing review, and is
    // reported with both sources. The msgid of "1st" equals the project's once its \t escapes are
    // resolved.
    QTest::newRow("an older source")
        << header + "msgctxt \"title\"\nmsgid \"Старая игра\"\nmsgstr \"Old game\"\n\n"
                    "msgctxt \"1st\"\nmsgid \"\\ttab\\t\"\nmsgstr \"First\"\n"
        << QStringList{"1st=First", "title=Old game (требует проверки)"}
        << QStringList{"«title»: переведено с другого исходного текста [ru]: в файле «Старая игра», в проекте «Игра»; "
                       "импортировано как требующее проверки"};
    // A space in the file against a line break in the project. White space is compared exactly, so
    // this counts as another source.
    QTest::newRow("a source that differs in a line break")
        << header + "msgctxt \"menu start\"\nmsgid \"Начать игру\"\nmsgstr \"Start\"\n"
        << QStringList{"menu start=Start (требует проверки)"}
        << QStringList{"«menu start»: переведено с другого исходного текста [ru]: в файле «Начать игру», "
                       "в проекте «Начать\nигру»; импортировано как требующее проверки"};
    // The msgid equals the project's only after it is decoded with the charset of the header. A
    // comparison before decoding would mark the translation.
    QTest::newRow("a source in another charset, decoded first")
        << QByteArray("msgid \"\"\nmsgstr \"Language: en\\nContent-Type: text/plain; charset=KOI8-R\\n\"\n\n"
                      "msgctxt \"title\"\nmsgid \"\xE9\xC7\xD2\xC1\"\nmsgstr \"Play\"\n")
        << QStringList{"title=Play"} << QStringList();
}

void TestXliffPo::poOfAnOlderSource()
{
    QFETCH(QByteArray, po);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, review);
    const QString path = dir.filePath("older.po");
    WriteFileBytes(path, po);
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(path, Format("po"), &error), qPrintable(error.ToText()));
    QCOMPARE(Taken(reader, project, "en"), texts);
    QVERIFY(reader.LeftOut(project, "en").isEmpty());
    QStringList gotReview;
    for (const SFileError& text : reader.ForReview(project, "en"))
        gotReview << text.reason;
    QCOMPARE(gotReview, review);
}

void TestXliffPo::catalogsOfGettextTools_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("skipped");
    // The entries that share the context "Menu" are told apart by adding the msgid: "Menu|Edit"
    // and "Menu|File". "window" is named without such an addition.
    QTest::newRow("a msgctxt several entries share")
        << "menu-de.po" << "de"
        << QStringList{"Menu|Edit=Bearbeiten", "Menu|File=Datei", "Quit=Beenden", "window=Fenster"} << QStringList();
    QTest::newRow("a catalog from before the Language field, by its team")
        << "menu-team.po" << "de" << QStringList{"window=Fenster"} << QStringList();
}

// Files gettext's tools made from a program's source (the README beside them
// says how).
void TestXliffPo::catalogsOfGettextTools()
{
    QFETCH(QString, fixture);
    QFETCH(QString, code);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, skipped);
    QStringList gotSkipped;
    QString failure;
    // Assembled() is used because the identifiers are those of another program, and an import into
    // the fixture would drop them.
    QCOMPARE(Assembled(TestData("xliffpo/po/" + fixture), code, &gotSkipped, &failure), texts);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(gotSkipped, skipped);
}

void TestXliffPo::charsetDecodedAsMsgconv_data()
{
    QTest::addColumn<QString>("charset");
    // The number of texts the file must give. It keeps the comparison from passing on two empty
    // lists, which is what two failed loads would return.
    QTest::addColumn<int>("texts");
    QTest::newRow("Shift_JIS, as msgconv wrote it") << "" << 3;
    QTest::newRow("EUC-JP") << "EUC-JP" << 3;
}

// gettext's msgconv is the judge of what a file in another charset says: our
// import of the file gives exactly the texts of msgconv's UTF-8 version of it.
void TestXliffPo::charsetDecodedAsMsgconv()
{
    QFETCH(QString, charset);
    QFETCH(int, texts);
    if (QStandardPaths::findExecutable("msgconv").isEmpty())
        QSKIP("gettext's tools are not installed (Debian: gettext)");
    QString path = TestData("xliffpo/po/ja-sjis.po");
    // An empty charset leaves the fixture as it is. Otherwise msgconv first makes a version in
    // that charset, and the test goes on with this file in place of the fixture.
    if (!charset.isEmpty()) {
        const SRun converted = Run("msgconv", {"--to-code=" + charset, path});
        QVERIFY2(converted.exitCode == 0, converted.err.constData());
        path = dir.filePath("ja-converted.po");
        WriteFileBytes(path, converted.out);
    }
    const SRun utf8 = Run("msgconv", {"--to-code=UTF-8", path});
    QVERIFY2(utf8.exitCode == 0, utf8.err.constData());
    WriteFileBytes(dir.filePath("ja-utf8.po"), utf8.out);
    QStringList skipped;
    QString failure;
    // The expected texts come through our own reader too, but from a file in UTF-8. What is
    // compared is therefore the decoding, not the parsing of entries.
    const QStringList expected = Assembled(dir.filePath("ja-utf8.po"), "ja", &skipped, &failure);
    QCOMPARE(expected.size(), texts);
    QCOMPARE(Assembled(path, "ja", &skipped, &failure), expected);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(skipped, QStringList());
}

void TestXliffPo::refusedFiles_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("PO syntax error, with its line")
        << "po" << QByteArray("msgid \"\"\nmsgstr \"\"\n\nmsgctxt \"a\"\nmsgid \"b\nmsgstr \"c\"\n")
        << "in, строка 6: ошибка в файле PO: end-of-line within string";
    const QByteArray cp1251 = "msgctxt \"title\"\nmsgid \"Игра\"\nmsgstr \"\xC8\xE3\xF0\xE0\"\n";
    const QString assumed = "байты не в кодировке UTF-8, а другой заголовок файла не называет";
    QTest::newRow("PO without a charset, in windows-1251")
        << "po" << "msgid \"\"\nmsgstr \"Language: en\\n\"\n\n" + cp1251 << "in, строка 6, столбец 9: " + assumed;
    QTest::newRow("PO with the template's charset=CHARSET, in windows-1251")
        << "po" << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CHARSET\\n\"\n\n#, fuzzy\n" + cp1251
        << "in, строка 7, столбец 9: " + assumed;
    QTest::newRow("PO in UTF-8 holding windows-1251")
        << "po" << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + cp1251
        << "in, строка 6, столбец 9: байты не в кодировке, которую называет заголовок файла";
    // The first byte of the msgstr is valid and the second, 0x98, has no character in
    // windows-1251, so the column is 10 and not 9.
    QTest::newRow("PO with a byte windows-1251 lacks")
        << "po" << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=windows-1251\\n\"\n\n"
                              "msgctxt \"t\"\nmsgid \"a\"\nmsgstr \"\xC8\x98\"\n")
        << "in, строка 6, столбец 10: байты не в кодировке windows-1251, которую называет заголовок файла";
    QTest::newRow("PO in an encoding nobody knows")
        << "po" << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=klingon\\n\"\n")
        << "кодировка «klingon» не поддерживается";
    // Empty bytes are the sign for refusedFiles() to make a named pipe instead of a file.
    QTest::newRow("PO given a pipe") << "po" << QByteArray() << "это не обычный файл";
    QTest::newRow("XLIFF given a pipe") << "xliff" << QByteArray() << "это не обычный файл";
    QTest::newRow("XLIFF that is not XML") << "xliff" << QByteArray("<xliff><file>") << "это не XML-файл";
}

void TestXliffPo::refusedFiles()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = dir.filePath("in");
    // Clears what the row before left. mkfifo() fails when the path exists, and writing a regular
    // row's bytes into a leftover pipe would block, as nobody reads from it.
    QFile::remove(path);
    // Nobody writes to the pipe, so a reader that simply opened it would wait forever. Load() has
    // to look at the kind of file first and refuse it.
    if (bytes.isEmpty())
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        WriteFileBytes(path, bytes);
    CTranslationReader reader;
    SFileError error;
    QVERIFY(!reader.Load(path, Format(format), &error));
    // Looks for the reason inside the message, as the full text may say more around it.
    QVERIFY2(error.ToText().contains(reason), qPrintable(error.ToText()));
}

// Makes a main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestXliffPo)
#include "tst_xliffpo.moc"
