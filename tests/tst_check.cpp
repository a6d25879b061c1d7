// The check engine: every kind of text check with its literals and escapes,
// the checks of identifiers, codes and names, the reference language and the
// re-check of one string after an edit.

#include "CDataStorage.h"
#include "FileError.h"
#include "Glossary.h"
#include "ProjectCheck.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>

namespace {

// A project of one group; strings are added by the tests.
struct SSmallProject
{
    // Each test project has its own store instead of the shared instance, so nothing left by one
    // test reaches the next.
    CDataStorage store;

    explicit SSmallProject(const QStringList& languages)
    {
        // The first language becomes the reference unless a CProjectCheck is given another one.
        store.languages = languages;
        store.rootGroup = new SGroup;
        store.rootGroup->name = QStringLiteral("Игра");
    }

    SGroup* AddGroup(const QString& name, SGroup* parent = nullptr)
    {
        auto* group = new SGroup;
        group->name = name;
        // Without a parent the group hangs under the root. Children keep the order of the calls,
        // which is the order the check walks them in, so expected lists depend on it.
        group->parent = parent ? parent : store.rootGroup;
        group->parent->children.append(group);
        return group;
    }

    using Texts = std::initializer_list<std::pair<const char*, const char*>>;
    // Takes UTF-8 literals and hands them to the QMap overload. A language left out has no text,
    // while "" is an empty text; the check words the two differently.
    SElement* AddString(const QString& key, Texts texts, SGroup* group = nullptr)
    {
        QMap<QString, QString> map;
        for (const auto& text : texts)
            map.insert(QString::fromUtf8(text.first), QString::fromUtf8(text.second));
        return AddString(key, map, group);
    }

    // Puts the string into its group's list, which gives its place in the tree, and into
    // allElements, the flat list of the whole project. Returns it so that a test can edit it
    // afterwards.
    SElement* AddString(const QString& key, const QMap<QString, QString>& texts, SGroup* group = nullptr)
    {
        auto* element = new SElement;
        element->key = key;
        element->texts = texts;
        (group ? group : store.rootGroup)->elements.append(element);
        store.allElements.append(element);
        return element;
    }
};

// "error placeholders: нет плейсхолдера {0}" for each problem, in order.
QStringList Described(const ProblemList& problems, const QString& language = QString())
{
    QStringList lines;
    // A null language takes the problems of all languages; an empty one that is not null would
    // take only those without a language. The three-argument arg() fills all places in one pass,
    // so a "%1" inside a message is not replaced.
    for (const SProblem& problem : problems)
        if (language.isNull() || problem.language == language)
            lines << QStringLiteral("%1 %2: %3").arg(SeverityId(problem.severity), ProblemKindId(problem.kind),
                                                      problem.message);
    return lines;
}

QStringList L(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

} // namespace

class TestCheck : public QObject
{
    Q_OBJECT

private slots:
    void pluralForms_data();
    void pluralForms();
    void translationAgainstReference_data();
    void translationAgainstReference();
    void printfAsMsgfmtReadsIt_data();
    void flagsNameThePlaceholders_data();
    void flagsNameThePlaceholders();
    void printfAsMsgfmtReadsIt();
    void projectProblems();
    void referenceChosenForTheRun();
    void recheckAfterIdentifierEdit();
    void consistency_data();
    void consistency();
    void recheckAfterTextEdit();
    void glossary_data();
    void glossary();
    void glossaryFileRefused_data();
    void glossaryFileRefused();
    void glossaryInTheTool();
    void sampleProjectPassesItsCheck();
};

// The whole list of problems is compared, in order and with its words, so a row also proves that
// nothing else is reported. In these rows the problems of one kind come sorted by placeholder or
// tag, extra and missing mixed: "%1" before "%10", "[/b]" before "[b]".
void TestCheck::translationAgainstReference_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("translation"); // null: the string has no text in the language
    QTest::addColumn<QStringList>("expected");
    auto row = [](const char* name, const char* reference, const char* translation,
                  std::initializer_list<const char*> expected) {
        // A null pointer becomes a null QString, which the test leaves out of the project, whereas
        // "" is stored as an empty text.
        QTest::newRow(name) << QString::fromUtf8(reference)
                            << (translation ? QString::fromUtf8(translation) : QString()) << L(expected);
    };
    const char* const missingS = "error placeholders: нет плейсхолдера %s";

    row("printf: same", "Hello %s, you have %d", "Привет, %s, у вас %d", {});
    row("printf: missing", "Hello %s", "Привет", {missingS});
    row("printf: %% is a literal", "%d%% done, 100%%", "%d%% готово, 100%%", {});
    // %d makes the reference a format string. In the translation "% г" starts no conversion, so
    // the sign must be doubled.
    row("printf: a lone % in a format string", "%d%% done", "%d% готово",
        {"error placeholders: знак «%» не начинает плейсхолдер — в строке формата знак процента пишут дважды: «%%»"});
    // "% f" is a valid conversion, the space flag followed by f, so printf would take an argument
    // that the reference never had.
    row("printf: a %% that lost a % starts a placeholder", "100%% done", "100% fertig",
        {"error placeholders: лишний плейсхолдер % f — знак процента в строке формата пишут дважды: «%%»"});
    row("printf: %% is no placeholder to keep", "100%% sure", "Уверен", {});
    // Plain placeholders take their arguments by place: after the swap %d would get the string.
    row("printf: plain ones keep their order", "%s of %d", "%d из %s",
        {"error placeholders: плейсхолдеры идут в другом порядке: «%d %s», в исходном тексте «%s %d» — "
         "без номеров (%1$s) их порядок менять нельзя"});
    row("printf: positional ones may move", "%1$s of %2$d", "%2$d из %1$s", {});
    // The two %s are arguments 1 and 2 without saying so, which is what %1$s and %2$s name.
    row("printf: plain against positional by place", "%s and %s", "%2$s и %1$s", {});
    row("printf: positional counted", "%1$s %2$s", "%1$s %1$s",
        {"error placeholders: плейсхолдер %1$s встречается 2 раз(а), в исходном тексте — 1",
         "error placeholders: нет плейсхолдера %2$s"});
    // Precision .1 against .2 changes the look only, hence a warning. The lost "-" flag of %-3d
    // gives no problem.
    row("printf: width and precision change the look", "%5.2f and %-3d", "%5.1f и %3d",
        {"warning placeholders: у плейсхолдера %5.1f другая ширина или точность, в исходном тексте — %5.2f"});
    // %i is the same as %d, so the translation counts as two %d and no %u.
    row("printf: the type is what counts", "%d of %u", "%i из %d",
        {"error placeholders: плейсхолдер %d встречается 2 раз(а), в исходном тексте — 1",
         "error placeholders: нет плейсхолдера %u"});
    row("printf: length modifiers", "%lld", "%ld",
        {"error placeholders: лишний плейсхолдер %ld", "error placeholders: нет плейсхолдера %lld"});
    // "% o" could be an octal conversion with the space flag; with no other placeholder in the
    // text it is read as plain text.
    row("printf: a percent before a word is text", "50% off", "скидка 50 % на всё", {});
    row("printf: Objective-C object", "%@ joined", "%@ вошёл", {});
    row("printf: named ones may move", "%(name)s has %(count)d", "%(count)d у %(name)s", {});
    // The named placeholder is left out of the order check, which compares only "%s %d" with "%d
    // %s".
    row("printf: named among plain ones", "%(who)s: %s of %d", "%d из %s, %(who)s",
        {"error placeholders: плейсхолдеры идут в другом порядке: «%d %s», в исходном тексте «%s %d» — "
         "без номеров (%1$s) их порядок менять нельзя"});
    row("printf: named lost", "%(name)s", "имя", {"error placeholders: нет плейсхолдера %(name)s"});
    row("numbered: may move", "%1 of %2", "%2 из %1", {});
    row("numbered: missing", "%1 of %2", "%1 из", {"error placeholders: нет плейсхолдера %2"});
    // The number is read as far as two digits, so %10 is placeholder ten and not %1 followed by a
    // zero.
    row("numbered: two digits at most", "%10", "%1",
        {"error placeholders: лишний плейсхолдер %1", "error placeholders: нет плейсхолдера %10"});
    row("numbered: locale form", "%L1 coins", "%1 монет",
        {"error placeholders: лишний плейсхолдер %1", "error placeholders: нет плейсхолдера %L1"});
    row("numbered: a version number is no printf", "Version %1.0", "Версия %1.0", {});
    row("brace: may move", "{0} of {1}", "{1} из {0}", {});
    row("brace: named", "Hi {name}", "Привет, {имя}",
        {"error placeholders: нет плейсхолдера {name}", "error placeholders: лишний плейсхолдер {имя}"});
    row("brace: format is part of it", "{0:N2} gold", "{0} золота",
        {"error placeholders: нет плейсхолдера {0:N2}", "error placeholders: лишний плейсхолдер {0}"});
    row("brace: {{ and }} are literals", "{{literal}} {0}", "{{литерал}} {0}", {});
    row("brace: a literal turned into a placeholder", "{{x}}", "{x}", {"error placeholders: лишний плейсхолдер {x}"});
    // {0} makes this a format string, where a lone brace is an error; the next row has no
    // placeholder and may keep its single brace.
    row("brace: single brace in a format string", "{0} {{", "{0} {",
        {"error placeholders: одиночная скобка «{» — в строке формата её пишут дважды: «{{»"});
    row("brace: braces of a text that is no format string", "a { b", "а { б", {});
    row("brace: anonymous", "{} and {}", "{} и {}", {});
    row("tags: same", "<b>Bold</b> and [i]it[/i]", "<b>Жирный</b> и [i]курсив[/i]", {});
    row("tags: lost", "<b>Bold</b>", "Жирный", {"error markup: нет тега </b>", "error markup: нет тега <b>"});
    row("tags: attribute value", "<color=#ff0000>Red</color>", "<color=#00ff00>Красный</color>",
        {"error markup: лишний тег <color=#00ff00>", "error markup: нет тега <color=#ff0000>"});
    // Both texts have the same tags, so the counts agree; only the nesting gives the crossing
    // away.
    row("tags: crossed", "<b><i>x</i></b>", "<b><i>x</b></i>",
        {"error markup: теги вложены неправильно: закрывающий тег должен закрывать последний открытый"});
    row("tags: reordered but nested", "<b>a</b> <i>b</i>", "<i>б</i> <b>а</b>", {});
    row("tags: empty element", "a<br/>b", "а<br>б", {"error markup: нет тега <br/>", "error markup: лишний тег <br>"});
    row("tags: attributes", "<a href=\"x\">link</a>", "<a href=\"x\">ссылка</a>", {});
    row("tags: bracket closing lost", "[b]x[/b]", "[b]x", {"error markup: нет тега [/b]"});
    // The part between the two signs has the outline of a tag b with attributes, yet it is read as
    // text.
    row("tags: comparisons are text", "HP < 50 and a<b or c>d", "ОЗ < 50 и a<b или c>d", {});
    row("tags: keys in brackets are text", "Press [E]", "Нажмите [У]", {});
    // A bracketed word that nothing closes, in either text, is no tag and may be translated.
    row("tags: a word in angle brackets", "<none>", "<keine>", {});
    row("tags: a word in brackets against a phrase", "<none available>", "<dim>", {});
    row("tags: a word in brackets where the reference has none", "none", "<keine>", {});
    row("tags: a metavariable", "export [format] [file]", "экспорт [формат] [file]", {});
    row("tags: a character class", "Only [a-z0-9_] allowed", "Только латинские буквы, цифры и _", {});
    row("tags: a metavariable the translation drops", "Usage: run [options]", "Запуск", {});
    // The closing tag in the reference makes the word a tag in both texts, so only the closing one
    // is reported as missing.
    row("tags: a word the other text closes is a tag", "<b>Bold</b>", "<b>Жирный",
        {"error markup: нет тега </b>"});
    row("tags: markup the translation adds", "Bold", "<b>Жирный</b>",
        {"error markup: лишний тег </b>", "error markup: лишний тег <b>"});
    row("tags: capitals in brackets close like any tag", "[B]x[/B]", "x", {"error markup: нет тега [/B]",
                                                                           "error markup: нет тега [B]"});
    row("tags: a line break never closes", "a<br>b", "а б", {"error markup: нет тега <br>"});
    row("tags: a value makes a tag without a close", "<sprite=3> Gold", "Золото",
        {"error markup: нет тега <sprite=3>"});
    row("tags: angle and square brackets differ", "<b>x</b>", "[b]x[/b]",
        {"error markup: нет тега </b>", "error markup: нет тега <b>", "error markup: лишний тег [/b]",
         "error markup: лишний тег [b]"});
    // Only the first marker is named, although the text has three. The five lines also hold four
    // breaks where the reference has none, which gives the warning.
    row("conflict: lines of a merge", "A", "<<<<<<< ours\nА\n=======\nБ\n>>>>>>> theirs",
        {"error conflict-marker: текст содержит строку-маркер неразрешённого конфликта слияния «<<<<<<<»",
         "warning line-breaks: переводов строки 4, в исходном тексте — 0"});
    // Seven signs alone on a line are a marker; the eight in the next row are an underline.
    row("conflict: separator alone", "A\nB", "А\n=======", {"error conflict-marker: текст содержит строку-маркер "
                                                        "неразрешённого конфликта слияния «=======»"});
    row("conflict: an underline is text", "Title\n========", "Заголовок\n========", {});
    row("conflict: not at a line start", "a ======= b", "а ======= б", {});
    row("character the file cannot carry", "Bad", "Плохо\x01",
        {"error refused-character: текст содержит символ U+0001, который нельзя записать в файл проекта"});
    // Built from a QChar because a lone surrogate has no valid UTF-8 form, so the helper's
    // literals cannot carry it.
    QTest::newRow("lone surrogate") << QStringLiteral("Bad") << QStringLiteral("Плохо") + QChar(0xD800)
                                    << L({"error refused-character: текст содержит символ U+D800, который нельзя "
                                          "записать в файл проекта"});
    row("white space: end", "Name: ", "Имя:",
        {"warning white-space: пробелы в конце не такие, как в исходном тексте"});
    row("white space: start", "  x", " х", {"warning white-space: пробелы в начале не такие, как в исходном тексте"});
    row("line breaks", "a\nb", "а б", {"warning line-breaks: переводов строки 0, в исходном тексте — 1"});
    row("line breaks: CR LF counts once", "a\r\nb", "а\nб", {});
    // The C++ literal holds a backslash and the letter n, not a line break, so this is counted as
    // an escape.
    row("escapes: lost", "Line\\nnext", "Строка дальше",
        {"warning escapes: «\\n» (два символа) встречается 0 раз(а), в исходном тексте — 1"});
    // The reference has two backslashes, which make one escape, and the translation a single one,
    // which makes none; hence 0 against 1.
    row("escapes: an escaped backslash", "C:\\\\Games", "C:\\Игры",
        {"warning escapes: «\\\\» (два символа) встречается 0 раз(а), в исходном тексте — 1"});
    row("escapes: a path is text", "C:\\Games", "C:\\Игры", {});
    row("double space: new", "a b", "а  б", {"warning double-space: двойной пробел, которого нет в исходном тексте"});
    row("double space: kept", "a  b", "а  б", {});
    row("unchanged", "Start", "Start", {"warning untranslated: текст совпадает с текстом языка «en» — похоже, не переведён"});
    // A text in capitals may stay the same without a warning.
    row("unchanged: capitals", "OK", "OK", {});
    // Without its placeholders the text has no letters left to translate.
    row("unchanged: placeholders", "{0}: %d", "{0}: %d", {});
    // These characters have no upper or lower case, so they must not pass as capitals.
    row("unchanged: caseless letters", "東京", "東京",
        {"warning untranslated: текст совпадает с текстом языка «en» — похоже, не переведён"});
    // The language has no entry at all; in the next row it has an empty one, and the message
    // differs.
    row("missing text", "Start", nullptr, {"note missing-text: нет текста"});
    row("empty text", "Start", "", {"note missing-text: пустой текст"});
    // Without a reference text there is nothing to compare with, and the gap in the reference
    // language itself is not reported.
    row("no reference text", "", "Старт", {});
    row("numbers: changed", "Level 3", "Уровень 4",
        {"warning numbers: числа не такие, как в исходном тексте: «4», в исходном — «3»"});
    // The translation still has a number, so the lost 10 is reported; one with no digits at all,
    // as in the last row, passes.
    row("numbers: one of two dropped", "From 1 to 10", "От 1 и дальше",
        {"warning numbers: числа не такие, как в исходном тексте: «1», в исходном — «1, 10»"});
    row("numbers: in another order", "3 of 5", "5 из 3", {});
    // Separators are ignored: 1.5 equals 1,5, and 10,000 equals 10 000.
    row("numbers: separators of another language", "1.5 of 10,000", "1,5 из 10 000", {});
    row("numbers: digits of another script", "Level 3", "المستوى ٣", {});
    // Digits inside %5.2f and %1 belong to the placeholders; the 2 is the only number here.
    row("numbers: placeholders are no numbers", "%5.2f km, %1 of 2", "%5.2f км, %1 из 2", {});
    row("numbers: said in words", "Only 1 left", "Остался один", {});
}

void TestCheck::translationAgainstReference()
{
    QFETCH(QString, reference);
    QFETCH(QString, translation);
    QFETCH(QStringList, expected);

    SSmallProject project({QStringLiteral("en"), QStringLiteral("ru")});
    QMap<QString, QString> texts{{QStringLiteral("en"), reference}};
    if (!translation.isNull())
        texts.insert(QStringLiteral("ru"), translation);
    project.AddString(QStringLiteral("s"), texts);
    CProjectCheck check(project.store);
    const ProblemList problems = check.Run();
    QCOMPARE(Described(problems), expected);
}

// Where gettext's `msgfmt --check-format` finds a c-format translation fatal
// our check has a placeholder error, and where msgfmt accepts it, none. The
// references are format strings (a placeholder or "%%" and no lone '%'): a
// text without them, such as "50% off", is no format string to the check.
// A plural string "%d coins" (English one "%d coin") against the forms of one
// translation, given as "one=…|few=…|other=…".
void TestCheck::pluralForms_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("forms");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("ru: every form") << "ru" << "one=%d монета|few=%d монеты|many=%d монет|other=%d монеты"
                                    << QStringList();
    // The text of a language is its "other" form. Without it the language gets the missing-text
    // note, and "few" and "other" are reported as missing forms as well.
    QTest::newRow("ru: forms missing")
        << "ru" << "one=%d монета|many=%d монет"
        << L({"note missing-text: нет текста", "error missing-form: нет формы «few» (2–4, 22–24…)",
              "error missing-form: нет формы «other» (0,5; 1,5…)"});
    // "one" also covers 21 and 31 in Russian, where a bare "монета" would hide the number, so %d
    // is required.
    QTest::newRow("ru: one is 21 too, the number stays")
        << "ru" << "one=монета|few=%d монеты|many=%d монет|other=%d монеты"
        << L({"error placeholders: форма «one»: нет плейсхолдера %d"});
    // The German "one" stands for 1 alone, so a word may replace the number.
    QTest::newRow("de: one is 1 alone, a word may say it")
        << "de" << "one=Eine Münze|other=%d Münzen" << QStringList();
    // The allowance covers a lost number only; %s is an argument that no form of the reference
    // has.
    QTest::newRow("de: a word for the number adds no placeholder")
        << "de" << "one=Eine Münze (%s)|other=%d Münzen" << L({"error placeholders: форма «one»: лишний плейсхолдер %s"});
    // Japanese has only the "other" category. The superfluous form is not checked further: it
    // lacks %d and gets no placeholder error.
    QTest::newRow("ja: one form only")
        << "ja" << "one=1枚|other=%d枚"
        << L({"warning extra-form: форма «one» лишняя: в языке «ja» такого числа нет, игра её не покажет"});
    QTest::newRow("ru: all forms alike")
        << "ru" << "one=%d монет|few=%d монет|many=%d монет|other=%d монет"
        << L({"warning same-plurals: все 4 формы одинаковы: число не меняет текст"});
    QTest::newRow("ru: damage in a form")
        << "ru" << "one=%d монета\x01|few=%d монеты|many=%d монет|other=%d монеты"
        << L({"error refused-character: форма «one» содержит символ U+0001, который нельзя записать в файл проекта"});
    // Other's text is no form of the other categories: they are missing, not alike.
    QTest::newRow("ru: other alone")
        << "ru" << "other=%d монеты"
        << L({"error missing-form: нет формы «one» (1, 21, 31…)", "error missing-form: нет формы «few» (2–4, 22–24…)",
              "error missing-form: нет формы «many» (0, 5–20…)"});
    // With no form at all there is one note instead of an error for each missing category.
    QTest::newRow("ru: not translated at all") << "ru" << "" << L({"note missing-text: нет текста"});
}

void TestCheck::pluralForms()
{
    QFETCH(QString, language);
    QFETCH(QString, forms);
    QFETCH(QStringList, expected);
    SSmallProject project({QStringLiteral("en"), language});
    SElement* coins = project.AddString(QStringLiteral("coins"), {{"en", "%d coins"}});
    // Makes the string a plural whose number stands in %d. The text given to AddString remains as
    // the English "other" form, and only "one" is added to it.
    project.store.SetPlural(coins, true, QStringLiteral("%d"));
    project.store.SetForm(coins, QStringLiteral("en"), EPluralCategory::One, QStringLiteral("%d coin"));
    // Empty parts are skipped, so the row without forms sets none. Each part is split at its first
    // "=", and its name must be a known category because the result is dereferenced at once.
    for (const QString& form : forms.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        project.store.SetForm(coins, language, *PluralCategoryNamed(form.section(QLatin1Char('='), 0, 0)),
                              form.section(QLatin1Char('='), 1).replace(QStringLiteral("\\x01"), QChar(1)));
    CProjectCheck check(project.store);
    QCOMPARE(Described(check.Run()), expected);
}

void TestCheck::printfAsMsgfmtReadsIt_data()
{
    // One boolean serves both verdicts: our check must agree with it, and so must msgfmt where it
    // is installed, so a row cannot record a difference between the two.
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<bool>("fatal"); // msgfmt's verdict, which the test asks msgfmt again
    auto row = [](const char* reference, const char* translation, bool fatal) {
        QTest::addRow("%s -> %s", reference, translation)
            << QString::fromUtf8(reference) << QString::fromUtf8(translation) << fatal;
    };
    row("%d files", "%d Dateien", false);
    row("%5.2f", "%5.1f", false);
    row("%-5d|", "%5d|", false);
    row("%d", "%i", false);
    row("%f", "%lf", false);
    // L before an integer conversion is the glibc spelling of ll.
    row("%Ld", "%lld", false);
    row("%d", "%'d", false);
    row("%'d", "%d", false);
    row("%d", "%Id", false);
    row("%d apples", "% d Äpfel", false);
    row("%s and %s", "%2$s и %1$s", false);
    row("%1$d %2$s", "%2$s %1$d", false);
    row("100%% done", "100 %% fertig", false);
    row("%s: %d%%", "%s : %d %%", false);
    row("%d", "%u", true);
    row("%d", "%x", true);
    row("%s", "%ls", true);
    row("%s", "%S", true);
    row("%f", "%Lf", true);
    row("%c", "%lc", true);
    row("%p", "%s", true);
    row("%zu", "%u", true);
    row("%hd", "%d", true);
    // j means intmax_t and ll long long: the declared types count, even where the two have the
    // same size.
    row("%jd", "%lld", true);
    row("%lld", "%ld", true);
    row("%d %s", "%d", true);
    row("%s of %d", "%d из %s", true);
    row("%1$s %2$s", "%1$s %1$s", true);
    // The star takes an int argument for the width, so dropping it changes the number of
    // arguments.
    row("%*d", "%d", true);
    row("%.*f", "%f", true);
    row("%d", "%*d", true);
    row("100%% done", "100% fertig", true);
    // "% d" of "% de" reads as a second %d, one more than the reference has.
    row("%d%% off", "%d% de réduction", true);
    row("%d%%", "%d%", true);
    row("%d files", "%d Dateien %", true);
    row("Level %d", "Stufe %y", true);
    // %m prints the text of errno and takes no argument, so the %d of the reference is lost.
    row("%d", "%m", true);
    // Here the reference itself has two placeholders, %d and the "% d" of "% done"; the
    // translation drops both.
    row("a%d% done", "fertig", true);
}

// Holds msgfmt against the table first, when the tool is installed, and then the project check,
// which runs in either case.
void TestCheck::printfAsMsgfmtReadsIt()
{
    QFETCH(QString, reference);
    QFETCH(QString, translation);
    QFETCH(bool, fatal);

    if (!QStandardPaths::findExecutable(QStringLiteral("msgfmt")).isEmpty()) {
        auto quoted = [](QString text) {
            // Backslashes come first; the other way round, those added before the quotes would be
            // doubled too.
            text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
            return '"' + text.toUtf8() + '"';
        };
        // The header's charset lets msgfmt read the texts as UTF-8, and the c-format flag on the
        // entry is what makes --check-format look at it.
        const QByteArray po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n#, c-format\nmsgid "
            + quoted(reference) + "\nmsgstr " + quoted(translation) + "\n";
        QProcess msgfmt;
        msgfmt.start(QStringLiteral("msgfmt"), L({"--check-format", "-o", "/dev/null", "-"}));
        msgfmt.write(po);
        // msgfmt reads to the end of its input; without this it would keep waiting and the test
        // would run into the timeout.
        msgfmt.closeWriteChannel();
        QVERIFY(msgfmt.waitForFinished(60000) && msgfmt.exitStatus() == QProcess::NormalExit);
        QVERIFY2((msgfmt.exitCode() != 0) == fatal, msgfmt.readAllStandardError().constData());
    }

    SSmallProject project({QStringLiteral("en"), QStringLiteral("de")});
    project.AddString(QStringLiteral("s"), QMap<QString, QString>{{QStringLiteral("en"), reference},
                                                                  {QStringLiteral("de"), translation}});
    // Only errors about placeholders count. A warning for a different precision, as in %5.2f
    // against %5.1f, must not, since msgfmt accepts it.
    bool error = false;
    for (const SProblem& problem : CProjectCheck(project.store).Run())
        error = error || (problem.severity == ESeverity::Error && problem.kind == EProblemKind::Placeholders);
    QVERIFY2(error == fatal, qPrintable(Described(CProjectCheck(project.store).Run()).join(QLatin1Char('\n'))));
}

// A string made from a gettext catalog has its flags: they say which
// placeholders its texts have, and where msgfmt --check-format finds the
// entry with those flags fatal, so does the check. Without flags each row
// would get the other verdict.
void TestCheck::flagsNameThePlaceholders_data()
{
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<bool>("fatal"); // msgfmt's verdict, which the test asks msgfmt again
    auto row = [](const char* name, const char* flags, const char* reference, const char* translation, bool fatal) {
        QTest::newRow(name) << QString::fromUtf8(flags) << QString::fromUtf8(reference)
                            << QString::fromUtf8(translation) << fatal;
    };
    // Only %d counts under this flag. Without it the dropped {0} is an error.
    row("c-format: braces are text", "c-format", "{0} of %d", "%d", false);
    // The flag makes "% d" and "% f" placeholders of different types; without it both texts are
    // plain text with a percent sign.
    row("c-format: every % starts a placeholder", "c-format", "100% done", "100 % fertig", true);
    row("no-c-format: % is text", "no-c-format", "%d files", "Dateien", false);
    row("python-brace-format: % is text", "python-brace-format", "{name} has %d", "{name} hat", false);
    // Only %1 and %2 count, in either order, so losing %s is allowed.
    row("qt-format: %1 and %2, printf is text", "qt-format", "%1 of %2 (%s)", "%2 von %1", false);
}

void TestCheck::flagsNameThePlaceholders()
{
    QFETCH(QString, flags);
    QFETCH(QString, reference);
    QFETCH(QString, translation);
    QFETCH(bool, fatal);

    if (!QStandardPaths::findExecutable(QStringLiteral("msgfmt")).isEmpty()) {
        // Texts go between the quotes as they are, so rows for this test must have no quotes or
        // backslashes.
        const QByteArray po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n#, " + flags.toUtf8()
            + "\nmsgid \"" + reference.toUtf8() + "\"\nmsgstr \"" + translation.toUtf8() + "\"\n";
        QProcess msgfmt;
        msgfmt.start(QStringLiteral("msgfmt"), L({"--check-format", "-o", "/dev/null", "-"}));
        msgfmt.write(po);
        msgfmt.closeWriteChannel();
        QVERIFY(msgfmt.waitForFinished(60000) && msgfmt.exitStatus() == QProcess::NormalExit);
        QVERIFY2((msgfmt.exitCode() != 0) == fatal, msgfmt.readAllStandardError().constData());
    }

    // Builds the project anew for each call, so that the run with flags and the one without differ
    // in nothing else.
    auto placeholderError = [&](bool withFlags) {
        SSmallProject project({QStringLiteral("en"), QStringLiteral("de")});
        SElement* element = project.AddString(
            QStringLiteral("s"), QMap<QString, QString>{{QStringLiteral("en"), reference},
                                                        {QStringLiteral("de"), translation}});
        if (withFlags) {
            // AddString sets no extra data, so it is created here for the flags; they are split at
            // ", " as a catalog's flag line joins them.
            element->extra = new SStringExtra;
            element->extra->catalog.flags = flags.split(QStringLiteral(", "));
        }
        bool error = false;
        for (const SProblem& problem : CProjectCheck(project.store).Run())
            error = error || (problem.severity == ESeverity::Error && problem.kind == EProblemKind::Placeholders);
        return error;
    };
    QCOMPARE(placeholderError(true), fatal);
    QCOMPARE(placeholderError(false), !fatal);
}

// What is wrong with a project whatever its texts, in walk order, then by
// language in the list's order.
void TestCheck::projectProblems()
{
    SSmallProject project(L({"en", "ru", "ru", "a b"}));
    SGroup* menu = project.AddGroup(QStringLiteral("Меню"));
    SGroup* bad = project.AddGroup(QString::fromUtf8("Плохая\x02"), menu);
    project.AddString(QStringLiteral("start"), {{"en", "Start"}, {"ru", "Старт"}, {"x:y", "z"}}, menu);
    project.AddString(QStringLiteral("start"), {{"en", "Begin"}, {"ru", "Начать"}}, bad);
    // An empty identifier gives one problem, which quotes the comment to tell the string apart;
    // its missing Russian text is not reported besides.
    SElement* nameless = project.AddString(QString(), {{"en", "Lost"}}, menu);
    nameless->comment = QStringLiteral("кнопка");
    SElement* conflicted = project.AddString(QStringLiteral("exit"), {{"en", "Exit"}, {"ru", "Выход"}}, menu);
    conflicted->comment = QStringLiteral("<<<<<<< ours\nа\n>>>>>>> theirs");

    CProjectCheck check(project.store);
    const ProblemList problems = check.Run();
    // Language codes come first, then the walk: a group's name, its strings, then its subgroups.
    // So both problems of the first "start" come before the name of "Плохая", and the second
    // "start" comes last. None of the strings gets a note for having no text in "a b".
    QCOMPARE(Described(problems), L({
        "note repeated-language: код «ru» указан дважды",
        "error language-code: недопустимый код «a b» — проект и игровой XML с ним не записать",
        "error duplicate-key: идентификатор есть ещё у строки в группе «Игра / Меню / Плохая\x02»; игра и импорт "
        "увидят только один из текстов",
        "error language-code: текст с недопустимым кодом языка «x:y» — проект и игровой XML с ним не записать",
        "error empty-key: будет удалена при следующем сохранении (комментарий «кнопка»)",
        "error conflict-marker: комментарий содержит строку-маркер неразрешённого конфликта слияния «<<<<<<<»",
        "error refused-character: название группы содержит символ U+0002, который нельзя записать в файл проекта",
        "error duplicate-key: идентификатор есть ещё у строки в группе «Игра / Меню»; игра и импорт увидят "
        "только один из текстов",
    }));
    QCOMPARE(problems[2].element, menu->elements[0]);
    QCOMPARE(problems[3].language, QStringLiteral("x:y"));
    QCOMPARE(problems[6].group, bad);
    QVERIFY(!problems[6].element);
}

void TestCheck::referenceChosenForTheRun()
{
    SSmallProject project(L({"ru", "en", "de"}));
    project.AddString(QStringLiteral("hp"), {{"ru", "%d ОЗ"}, {"en", "%d HP"}, {"de", "LP"}});
    CProjectCheck byDefault(project.store);
    QCOMPARE(byDefault.Reference(), QStringLiteral("ru"));
    // Only the German text lacks %d, so both references lead to the same single problem; with en
    // as the reference, ru is checked as a translation and passes.
    QCOMPARE(Described(byDefault.Run()), L({"error placeholders: нет плейсхолдера %d"}));
    CProjectCheck chosen(project.store, QStringLiteral("en"));
    QCOMPARE(chosen.Reference(), QStringLiteral("en"));
    const ProblemList problems = chosen.Run();
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems[0].language, QStringLiteral("de"));
    // fr is not in the project's list, so the first language is used instead.
    QCOMPARE(CProjectCheck(project.store, QStringLiteral("fr")).Reference(), QStringLiteral("ru"));
}

// An identifier edit changes the duplicate problems of the strings that had
// the old identifier or have the new one: the check names them all.
void TestCheck::recheckAfterIdentifierEdit()
{
    SSmallProject project(L({"en"}));
    SElement* a = project.AddString(QStringLiteral("a"), {{"en", "A"}});
    SElement* b = project.AddString(QStringLiteral("b"), {{"en", "B"}});
    SElement* c = project.AddString(QStringLiteral("b"), {{"en", "C"}});
    CProjectCheck check(project.store);
    QCOMPARE(check.Run().size(), 2);
    // The index is built before the first edit; KeyChanged can then find the strings with the old
    // identifier, which the edited string no longer holds.
    check.IndexForEdits();

    // The field is changed first and the check is told afterwards. It returns the other strings
    // only: b, which shared the old identifier, then a, which has the new one.
    c->key = QStringLiteral("a");
    const CProjectCheck::Places affected = check.KeyChanged(project.store.rootGroup, c);
    QCOMPARE(affected.size(), size_t(2));
    QCOMPARE(affected[0].second, b);
    QCOMPARE(affected[1].second, a);
    QVERIFY(check.CheckString(project.store.rootGroup, b).isEmpty());
    QCOMPARE(Described(check.CheckString(project.store.rootGroup, a)),
             L({"error duplicate-key: идентификатор есть ещё у строки в этой же группе; игра и импорт увидят "
                "только один из текстов"}));

    // The check forgets c while the project still holds it: a then has no duplicate, so the answer
    // comes from the index and not from a new walk.
    const CProjectCheck::Places forgotten = check.ForgetString(project.store.rootGroup, c);
    QCOMPARE(forgotten.size(), size_t(1));
    QVERIFY(check.CheckString(project.store.rootGroup, a).isEmpty());
}

void TestCheck::consistency_data()
{
    QTest::addColumn<QStringList>("strings"); // "key=en|ru"
    QTest::addColumn<QStringList>("expected"); // "key: severity kind: message"
    QTest::newRow("one source, two translations")
        << L({"a=Close|Закрыть", "b=Close|Закрыть", "c=Close|Закрой", "d=Open|Открыть"})
        << L({"a: warning inconsistent: тот же исходный текст переведён по-разному: «Закрыть» (2), «Закрой» (1)",
              "b: warning inconsistent: тот же исходный текст переведён по-разному: «Закрыть» (2), «Закрой» (1)",
              "c: warning inconsistent: тот же исходный текст переведён по-разному: «Закрыть» (2), «Закрой» (1)"});
    // Sources are named from the other side: a sees "Shut", used twice, while b and c see "Close",
    // used once.
    QTest::newRow("one translation, two sources")
        << L({"a=Close|Закрыть", "b=Shut|Закрыть", "c=Shut|Закрыть"})
        << L({"a: note reused: тот же перевод и у другого исходного текста: «Shut» (2)",
              "b: note reused: тот же перевод и у другого исходного текста: «Close» (1)",
              "c: note reused: тот же перевод и у другого исходного текста: «Close» (1)"});
    // "Close" and "close" are two sources, so their translations may differ.
    QTest::newRow("case counts, empty texts do not")
        << L({"a=Close|Закрыть", "b=close|закрыть", "c=Close|", "d=Close"}) << L({
            "c: note missing-text: пустой текст", "d: note missing-text: нет текста"});
    QTest::newRow("the same everywhere") << L({"a=Close|Закрыть", "b=Close|Закрыть"}) << QStringList();
}

void TestCheck::consistency()
{
    QFETCH(QStringList, strings);
    QFETCH(QStringList, expected);
    SSmallProject project(L({"en", "ru"}));
    for (const QString& line : strings) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const QStringList texts = line.section(QLatin1Char('='), 1).split(QLatin1Char('|'));
        QMap<QString, QString> map{{QStringLiteral("en"), texts[0]}};
        // split keeps the empty part after "|", so "Close|" gives two parts and stores an empty
        // text, and "Close" gives one and stores nothing.
        if (texts.size() > 1)
            map.insert(QStringLiteral("ru"), texts[1]);
        project.AddString(key, map);
    }
    CProjectCheck check(project.store);
    QStringList described;
    for (const SProblem& problem : check.Run())
        described << problem.element->key + QStringLiteral(": ") + Described({problem}).value(0);
    QCOMPARE(described, expected);
}

// Making two translations alike takes the problem off the other string too.
void TestCheck::recheckAfterTextEdit()
{
    SSmallProject project(L({"en", "ru"}));
    SElement* a = project.AddString(QStringLiteral("a"), {{"en", "Close"}, {"ru", "Закрыть"}});
    SElement* b = project.AddString(QStringLiteral("b"), {{"en", "Close"}, {"ru", "Закрой"}});
    project.AddString(QStringLiteral("c"), {{"en", "Open"}, {"ru", "Открыть"}});
    CProjectCheck check(project.store);
    QCOMPARE(check.Run().size(), 2);
    check.IndexForEdits();

    // b now agrees with a. TextsChanged returns a alone: the edited string is not in its list and
    // has to be checked again as well.
    b->texts[QStringLiteral("ru")] = QStringLiteral("Закрыть");
    const CProjectCheck::Places affected = check.TextsChanged(b);
    QCOMPARE(affected.size(), size_t(1));
    QCOMPARE(affected[0].second, a);
    QVERIFY(check.CheckString(project.store.rootGroup, a).isEmpty());
    QVERIFY(check.CheckString(project.store.rootGroup, b).isEmpty());

    b->texts[QStringLiteral("ru")] = QStringLiteral("Открыть");
    QCOMPARE(check.TextsChanged(b).size(), size_t(2)); // a differs again, c shares b's translation
    // b has two problems now: it differs from a for "Close", one use each, and it has the
    // translation that c has for "Open".
    QCOMPARE(Described(check.CheckString(project.store.rootGroup, b)),
             L({"warning inconsistent: тот же исходный текст переведён по-разному: «Закрыть» (1), «Открыть» (1)",
                "note reused: тот же перевод и у другого исходного текста: «Open» (1)"}));
}

namespace {

// A glossary as a team writes it in a spreadsheet: columns by name, in any order.
const char* const kGlossary =
    "\xEF\xBB\xBFkind,term,translation,language\r\n"
    ",Sword,Меч,ru\r\n"
    ",health potion,зелье здоровья,\r\n"
    "keep,Eldrin,,*\r\n"
    "forbidden,Sword,Шпага,ru\r\n"
    "\"\",\"Save, quit\",\"Сохранить и выйти\",ru\r\n";

} // namespace

void TestCheck::glossary_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QStringList>("expected");
    auto row = [](const char* name, const char* reference, const char* translation,
                  std::initializer_list<const char*> expected) {
        QTest::newRow(name) << QString::fromUtf8(reference) << QString::fromUtf8(translation) << L(expected);
    };
    // Case does not matter on either side: "sword" finds "Sword", and "меч" satisfies "Меч".
    row("the term's translation", "Take the sword", "Возьми меч", {});
    row("another translation", "Take the Sword", "Возьми клинок",
        {"warning glossary-term: термин «Sword» по глоссарию переводится «Меч»"});
    // The right word is there, and the inflected "шпагу" is not the listed form "Шпага", so
    // neither rule gives a warning.
    row("a forbidden translation", "Take the sword", "Возьми шпагу и меч",
        {});
    row("a forbidden translation alone", "Take the sword", "Возьми Шпага",
        {"warning glossary-term: термин «Sword» по глоссарию переводится «Меч»",
         "warning forbidden-term: «Шпага» — запрещённый по глоссарию перевод термина «Sword»"});
    row("a term inside a word is none", "Swordfish", "Рыба-меч", {});
    row("a phrase", "Drink a health potion now", "Выпей зелье здоровья", {});
    row("a phrase translated otherwise", "Drink a Health Potion", "Выпей лечебное зелье",
        {"warning glossary-term: термин «health potion» по глоссарию переводится «зелье здоровья»"});
    row("a name kept", "Eldrin waits", "Eldrin ждёт", {});
    // A keep term must stand in the translation as it is written; a transliteration does not do.
    row("a name translated", "Eldrin waits", "Эльдрин ждёт",
        {"warning do-not-translate: «Eldrin» по глоссарию не переводится"});
    row("a quoted term with a comma", "Save, quit", "Сохранить и выйти", {});
}

void TestCheck::glossary()
{
    QFETCH(QString, reference);
    QFETCH(QString, translation);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.glossary.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kGlossary);
    file.close();
    std::vector<SGlossaryTerm> terms;
    SFileError error;
    QVERIFY2(ReadGlossary(path, &terms, &error), qPrintable(error.ToText()));
    // Five terms: the byte order mark does not spoil the first column name, and the rows with an
    // empty language and with "*" are kept. In the rows above both apply to Russian.
    QCOMPARE(terms.size(), size_t(5));
    // The glossary is found from the project's name: game.zes goes with game.glossary.csv in the
    // same folder.
    QCOMPARE(GlossaryPath(dir.filePath(QStringLiteral("game.zes"))), path);

    SSmallProject project(L({"en", "ru"}));
    project.AddString(QStringLiteral("s"), {{QStringLiteral("en"), reference}, {QStringLiteral("ru"), translation}});
    CProjectCheck check(project.store);
    check.SetGlossary(terms);
    QCOMPARE(Described(check.Run()), expected);
}

void TestCheck::glossaryFileRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("line");
    QTest::newRow("no term column") << QByteArray("word,translation\nSword,Меч\n") << "нет столбца «term»" << 1;
    QTest::newRow("an unknown kind") << QByteArray("term,translation,kind\nSword,Меч,maybe\n")
                                     << "неизвестный вид термина «maybe»" << 2;
    QTest::newRow("a term without translation")
        << QByteArray("term,translation\n\"Two\nlines\",Два\nSword,\n") << "без термина или без перевода" << 4;
}

void TestCheck::glossaryFileRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(int, line);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.glossary.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    std::vector<SGlossaryTerm> terms;
    SFileError error;
    QVERIFY(!ReadGlossary(path, &terms, &error));
    QVERIFY2(error.reason.contains(reason), qPrintable(error.ToText()));
    QCOMPARE(error.line, qint64(line));
    // A missing glossary is no error: the call succeeds and leaves the list empty.
    QVERIFY(ReadGlossary(dir.filePath(QStringLiteral("missing.csv")), &terms, &error));
    QVERIFY(terms.empty());
}

// The glossary beside the project: its warnings fail `check --strict`, and a
// glossary that cannot be read stops the check.
void TestCheck::glossaryInTheTool()
{
    QTemporaryDir dir;
    SSmallProject project(L({"en", "ru"}));
    project.AddString(QStringLiteral("take"), {{"en", "Take the sword"}, {"ru", "Возьми клинок"}});
    SFileError error;
    QVERIFY(project.store.SaveProject(dir.filePath(QStringLiteral("game.zes")), &error));
    QFile glossary(dir.filePath(QStringLiteral("game.glossary.csv")));
    QVERIFY(glossary.open(QIODevice::WriteOnly));
    glossary.write("term,language,translation\nsword,ru,меч\n");
    glossary.close();
    auto run = [&](const QStringList& arguments, QString* out) {
        QProcess tool;
        tool.start(QStringLiteral(L10N_TOOL), QStringList{QStringLiteral("check"), dir.filePath(QStringLiteral("game.zes"))} + arguments);
        tool.waitForFinished(60000);
        *out = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
        return tool.exitCode();
    };
    QString out;
    // Exit codes: 0 although there is a warning, 1 for the same warning with --strict, and 2
    // further down when the glossary cannot be read.
    QCOMPARE(run({}, &out), 0);
    QVERIFY2(out.contains(QString::fromUtf8("предупреждение: Игра: take [ru]: термин «sword» по глоссарию переводится «меч»")),
             qPrintable(out));
    QCOMPARE(run({QStringLiteral("--strict")}, &out), 1);
    QVERIFY(glossary.open(QIODevice::WriteOnly));
    glossary.write("word\nsword\n");
    glossary.close();
    QCOMPARE(run({}, &out), 2);
    QVERIFY2(out.contains(QStringLiteral("game.glossary.csv")), qPrintable(out));
}

// The project that ships as the example must not fail the CI step it shows.
void TestCheck::sampleProjectPassesItsCheck()
{
    CDataStorage store;
    SFileError error;
    // The path starts at the source folder set by the build, so the working directory does not
    // matter.
    QVERIFY2(store.OpenProject(QStringLiteral(L10N_SOURCE_DIR "/data/strings.zes"), &error), qPrintable(error.reason));
    // Notes count too: a single missing text in the sample would fail this.
    QCOMPARE(Described(CProjectCheck(store).Run()), QStringList());
}

// Starts a QCoreApplication without a GUI, so these tests need no display, and QProcess has the
// application object it works with.
QTEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"
