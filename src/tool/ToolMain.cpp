// l10n-tool: the editor's file work for build servers and CI, where no window
// can open. Every command reads and writes through the same library as the
// editor, so its files are byte for byte what the editor writes.

#include "FileFormats.h"
#include "Tool.h"

#include <QCoreApplication>

#include <functional>

namespace {

// The library logs a file it cannot open as a debug message; the tool reports
// the same failure as a sentence of its own, so the log line would only repeat it.
void DropDebugMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Debug messages alone are dropped; information, warnings and critical messages still reach
    // the user through PrintError, in Qt's message format.
    if (type != QtDebugMsg)
        PrintError(qFormatLogMessage(type, context, message));
}

// One command as data: Run finds it by name, ParseArguments checks the arguments against it, and
// the help is put together from its texts. The table below fills it by position, so a field added
// or moved in the middle shifts the values of the entries; a new one belongs at the end, with a
// default.
struct SCommand
{
    // Compared exactly with the first argument, and also printed in the usage lines.
    QString name;
    // Shown in both kinds of help and in the message about a wrong number of files, so it has to
    // change together with fileCount and the options.
    QString synopsis;
    // One line for the list of commands in ToolHelp.
    QString summary;
    // Printed by CommandHelp alone, which puts a blank line after it, so the text needs no line
    // break at its end.
    QString details;
    // The exact number of files, unless moreFiles is set. Values of options are not counted.
    int fileCount;
    // Names without the leading dashes. Each takes a value and may be given once; a name that is
    // not here, in `flags` or in `lists` is refused.
    QStringList options;
    // Has to be a subset of `options`: the check for missing ones looks into the parsed options,
    // so a name found only in `lists` or `flags` would be reported as missing even when given.
    QStringList requiredOptions;
    // Called after ParseArguments has accepted the arguments, so it may index `files` up to
    // fileCount and count on the required options being present and not empty. What it returns
    // becomes the exit code of the process.
    std::function<int(const SToolArguments&)> run;
    QStringList flags = {}; // options without a value
    bool moreFiles = false; // fileCount is the least number of files
    QStringList lists = {}; // options that may be given more than once
};

// Closes both the general help and the help of each command, so a change in what the exit codes
// mean for one command has to be made here as well as in its details.
const QString kExitText = QStringLiteral(
    "Коды завершения: 0 — успешно; 1 — check нашёл ошибку, из-за которой теряются данные\n"
    "или портится игра (с --strict — и предупреждение), merge оставил конфликты,\n"
    "diff нашёл различия, import не нашёл в файле ни одного текста для строк проекта;\n"
    "2 — файл не прочитан или не записан, неверные аргументы.\n"
    "Файлы записываются целиком или не записываются вовсе: прежний файл остаётся.\n"
    "Выходной файл, который оказался бы входным (под другим именем, по ссылке),\n"
    "не записывается: команда отказывается (код 2).\n"
    "Канал, устройство и стандартный вывод («-» вместо имени выходного файла)\n"
    "получают данные напрямую; сообщения тогда идут в стандартный поток ошибок.");

// "export-<id>" for a format that can be written.
SCommand ExportCommand(const SFileFormat& format)
{
    // The lambda holds a reference to the format, not a copy. The command ends up in a static
    // table, so the format has to live as long as that table does.
    SCommand command{QStringLiteral("export-") + format.id,
                     QStringLiteral("ПРОЕКТ.zes ВЫХОД.") + format.extension,
                     format.exportSummary,
                     QStringLiteral("Записывает %1 так же, как команда редактора\n«%2».")
                         .arg(format.writtenWhat, format.exportAction),
                     2, {}, {},
                     [&format](const SToolArguments& arguments) { return RunExport(format, arguments); }};
    // The name goes into both lists: `options` makes the parser accept it and `requiredOptions`
    // makes the parser insist on it.
    if (format.oneLanguage) {
        command.synopsis += QStringLiteral(" --language КОД");
        command.options = command.requiredOptions = QStringList{QStringLiteral("language")};
    }
    // This block assigns `options` instead of adding to it, so it counts on the game format not
    // being a oneLanguage one: "language" would then stay required but no longer be accepted.
    if (format.id == QLatin1String("game")) {
        command.synopsis += QStringLiteral(" [--pseudo КОД] [--strict]");
        command.details += QStringLiteral("\n--pseudo КОД добавляет псевдоперевод под этим кодом: исходные тексты\n"
                                          "с буквами под ударениями, на треть длиннее и в скобках «[…]»,\n"
                                          "с заполнителями и тегами как есть — чтобы увидеть в игре, где\n"
                                          "текст не помещается, ещё до перевода.\n"
                                          "--strict не записывает файл (код 1), если есть переводы со статусом\n"
                                          "«требует проверки», и называет каждый; без него такие тексты\n"
                                          "записываются как есть.");
        command.options = QStringList{QStringLiteral("pseudo")};
        command.flags = QStringList{QStringLiteral("strict")};
    }
    return command;
}

// "  --from excel   ФАЙЛ.xml — книга Excel XML 2003", a line per importable format.
QString FromLines()
{
    // The identifier is padded to seven characters so that the file names line up: "excel" gets
    // two spaces here and one more from the pattern. A longer identifier is not cut, it just
    // pushes its line to the right.
    QStringList lines;
    for (const SFileFormat& format : FileFormats())
        if (format.read)
            lines << QStringLiteral("  --from %1 ФАЙЛ.%2 — %3")
                         .arg(format.id.leftJustified(7), format.extension, format.fileNoun);
    return lines.join(QLatin1Char('\n'));
}

// The table behind both the help and the dispatch in Run. It is built on the first call and kept
// until the program ends, so references into it stay valid. The order of the entries is the order
// in which ToolHelp lists them.
const QVector<SCommand>& Commands()
{
    static const QVector<SCommand> commands = [] {
        QVector<SCommand> all;
        // Export commands come from the formats that have a writer, so a new writable format gets
        // its command without an entry here.
        for (const SFileFormat& format : FileFormats())
            if (format.write)
                all << ExportCommand(format);
        // Joined with "|" to show a choice in the synopses of import, create and languages. The
        // same identifiers are what --from accepts.
        const QString from = ImportFormatIds().join(QLatin1Char('|'));
        // The two files are the project and the translation file, in the order RunImport indexes
        // them. "format" is accepted without --dry-run too: RunImport checks its value in either
        // case but uses it for the dry run alone.
        all << SCommand{QStringLiteral("import"),
            QStringLiteral("ПРОЕКТ.zes ФАЙЛ --from %1 --language КОД [--output НОВЫЙ.zes] "
                           "[--dry-run [--format text|json]]").arg(from),
            QStringLiteral("влить перевод одного языка из файла перевода"),
            QStringLiteral("Вливает тексты языка КОД из ФАЙЛ в проект так же, как окно импорта\n"
                           "редактора, печатает итоги и сохраняет проект в НОВЫЙ.zes или, без\n"
                           "--output, в ПРОЕКТ.zes; проект, который импорт не изменил, не\n"
                           "перезаписывается (НОВЫЙ.zes записывается всегда).\n"
                           "Код завершения 0 — хотя бы один текст файла подошёл к строке проекта\n"
                           "(и тогда, когда все такие тексты в проекте уже есть: об этом сказано\n"
                           "в итогах); 1 — ни одного: в файле нет текстов языка КОД, их\n"
                           "идентификаторов нет в проекте или все они оставлены без импорта;\n"
                           "2 — ошибка, проект не изменён. С --dry-run коды те же.\n"
                           "  --dry-run      ничего не записывает, а печатает, что изменит импорт:\n"
                           "                 «+» новый текст, «~» изменённый (было → будет), «?»\n"
                           "                 идентификатор, которого нет в проекте; --format json\n"
                           "                 даёт то же одной записью JSON\n") + FromLines(),
            2, {QStringLiteral("from"), QStringLiteral("language"), QStringLiteral("output"), QStringLiteral("format")},
            {QStringLiteral("from"), QStringLiteral("language")}, RunImport, {QStringLiteral("dry-run")}};
        // The closing `true` sets moreFiles, so 2 is the least number here: the project to create
        // and at least one file to read. Five files are accepted as well.
        all << SCommand{QStringLiteral("create"),
            QStringLiteral("ПРОЕКТ.zes ФАЙЛ... --from %1 [--source-language КОД] [--key-column ИМЯ] [--force]")
                .arg(from),
            QStringLiteral("создать проект из файлов перевода (каталогов gettext, XLIFF, таблиц, XML игры)"),
            QStringLiteral("Создаёт ПРОЕКТ.zes из ФАЙЛ... одного формата: шаблон POT и по файлу PO на\n"
                           "язык; XLIFF на язык или пакет; книга; XML игры. Строки, группы, исходные\n"
                           "тексты и комментарии берутся из файлов, переводы каждого языка — по\n"
                           "правилам импорта; что не взято, печатается с причиной.\n"
                           "Сообщение gettext получает идентификатор msgid или «msgctxt|msgid».\n"
                           "  --source-language КОД  исходный язык (первый в проекте): ему достаются\n"
                           "                  msgid каталогов; без параметра — source-language файла\n"
                           "                  XLIFF, иначе en\n"
                           "  --key-column ИМЯ  таблица без строки-маркера экспорта (CSV Godot\n"
                           "                  «keys,en,es», своя книга продюсера) читается по строке\n"
                           "                  заголовка: идентификаторы — в столбце ИМЯ; без параметра —\n"
                           "                  в столбце key, keys или id, иначе в первом; столбцы\n"
                           "                  Comment, _comment, Комментарий — комментарий\n"
                           "  --force         заменить существующий ПРОЕКТ.zes\n") + FromLines(),
            2, {QStringLiteral("from"), QStringLiteral("source-language"), QStringLiteral("key-column")},
            {QStringLiteral("from")}, RunCreate,
            {QStringLiteral("force")}, true};
        // Takes the translation file alone, so it is file 0 here, while for import it is file 1;
        // LoadTranslations gets the index for that reason.
        all << SCommand{QStringLiteral("languages"), QStringLiteral("ФАЙЛ --from %1").arg(from),
            QStringLiteral("перечислить языки файла перевода"),
            QStringLiteral("Печатает по одному в строке коды языков, которые окно импорта\n"
                           "предложило бы для ФАЙЛ.\n") + FromLines(),
            1, {QStringLiteral("from")}, {QStringLiteral("from")}, RunLanguages};
        all << SCommand{QStringLiteral("save"), QStringLiteral("ПРОЕКТ.zes ВЫХОД.zes"),
            QStringLiteral("пересохранить проект в каноническом виде"),
            QStringLiteral("Читает проект и сохраняет его так же, как редактор: одинаковый проект\n"
                           "всегда даёт одинаковые байты, что удобно для системы контроля версий.\n"
                           "Строки без идентификатора при сохранении удаляются (об этом\n"
                           "сообщается)."),
            2, {}, {}, RunSave};
        // The details show placeholders such as %1 literally. No arg() may be called on this text,
        // and CommandHelp has to insert it in the same single pass as the other values, or the
        // example would be replaced.
        all << SCommand{QStringLiteral("check"),
            QStringLiteral("ПРОЕКТ.zes [--source КОД] [--format text|json] [--strict] [--spelling]"),
            QStringLiteral("проверить проект"),
            QStringLiteral("Печатает по одной проблеме в строке (в порядке групп, затем языков) и итог:\n"
                           "  ошибка: Игра / Меню: menu_start [en]: нет плейсхолдера {0}\n"
                           "Тексты каждого языка сверяются с текстом исходного языка — первого в\n"
                           "списке языков проекта или заданного --source КОД.\n"
                           "Ошибки: плейсхолдеры (%s, %1$s, %1, {0}) и теги (<b>, [b]) не такие, как в\n"
                           "исходном тексте; повторяющиеся и пустые идентификаторы; недопустимые коды\n"
                           "языков; символы, которые нельзя записать в файл проекта; маркеры\n"
                           "конфликта слияния (<<<<<<<, =======, >>>>>>>); что нашло чтение файла.\n"
                           "Предупреждения: пробелы в начале и в конце, число переводов строки,\n"
                           "последовательности \\n и \\t, двойные пробелы, непереведённый текст.\n"
                           "Замечания: нет текста или пустой текст там, где в исходном он есть.\n"
                           "  --format json   один объект JSON: problems (severity, kind, group, key,\n"
                           "                  language, line, column, message), reference, errors,\n"
                           "                  warnings, notes\n"
                           "  --strict        код завершения 1 и при одних предупреждениях\n"
                           "  --spelling      и орфография (Hunspell, словари из /usr/share/hunspell):\n"
                           "                  замечание на каждое слово, которого нет в словаре языка\n"
                           "                  и в словаре проекта ПРОЕКТ.words.txt рядом с проектом;\n"
                           "                  в JSON у него kind spelling, word и suggestions"),
            1, {QStringLiteral("source"), QStringLiteral("format")}, {}, RunCheck,
            {QStringLiteral("strict"), QStringLiteral("spelling")}};
        // The one entry that uses `lists`. Since the fields are filled by position, moreFiles has
        // to be spelled out as false to reach it. "memory" must not be in `options` too, where a
        // name may be given once.
        all << SCommand{QStringLiteral("pretranslate"),
            QStringLiteral("ПРОЕКТ.zes --language КОД [--memory ФАЙЛ]... [--min-score 100] [--no-review] "
                           "[--output НОВЫЙ.zes]"),
            QStringLiteral("заполнить пустые тексты языка из памяти переводов"),
            QStringLiteral("Заполняет каждый пустой текст языка КОД строки с исходным текстом переводом\n"
                           "того же исходного текста из памяти переводов: готовых переводов самого\n"
                           "проекта и файлов --memory (TMX или другой проект .zes) — и печатает, сколько\n"
                           "текстов взято из какого файла. Заполненные тексты требуют проверки.\n"
                           "Проект сохраняется в НОВЫЙ.zes или, без --output, в ПРОЕКТ.zes (если\n"
                           "ничего не заполнено, ПРОЕКТ.zes не перезаписывается).\n"
                           "  --memory ФАЙЛ   ещё одна память переводов; можно указать несколько раз;\n"
                           "                  при разных переводах берётся перевод проекта, затем\n"
                           "                  файлов в порядке параметров\n"
                           "  --min-score N   брать и похожие исходные тексты, от N % сходства (по\n"
                           "                  умолчанию 100 — только тот же текст; текст, который\n"
                           "                  отличается лишь числами, — не тот же)\n"
                           "  --no-review     точное совпадение с единственным переводом считать\n"
                           "                  переведённым, а не требующим проверки"),
            1, {QStringLiteral("language"), QStringLiteral("min-score"), QStringLiteral("output")},
            {QStringLiteral("language")}, RunPretranslate, {QStringLiteral("no-review")}, false,
            {QStringLiteral("memory")}};
        // Nothing is required besides the project, so the output format is left to RunStats when
        // the option is absent.
        all << SCommand{QStringLiteral("stats"), QStringLiteral("ПРОЕКТ.zes [--format text|json]"),
            QStringLiteral("сколько строк переведено на каждый язык"),
            QStringLiteral("Печатает для каждого языка проекта, сколько строк с идентификатором\n"
                           "имеют непустой текст: «en 28 / 31 · 90 %» (процент округлён вниз).\n"
                           "  --format json   то же в JSON: languages[] с language, translated,\n"
                           "                  total и percent"),
            1, {QStringLiteral("format")}, {}, RunStats};
        // The folder is an option and not a second file, so fileCount stays 1. The backslashes and
        // quotes of the pattern are escaped for C++; the help prints them single.
        all << SCommand{QStringLiteral("usage"),
            QStringLiteral("ПРОЕКТ.zes --sources ПАПКА [--pattern REGEX] [--format text|json]"),
            QStringLiteral("строки, которых нет в коде игры, и идентификаторы кода, которых нет в проекте"),
            QStringLiteral("Читает каждый текстовый файл в ПАПКЕ и её подпапках (кроме скрытых, как .git,\n"
                           "двоичных файлов и файлов больше 16 МиБ) и берёт каждое совпадение шаблона\n"
                           "(его первую группу, если она есть) как идентификатор, который использует\n"
                           "код. Печатает строки проекта, которые код не называет («не используется в\n"
                           "коде: Игра / Меню: menu_old»), и идентификаторы кода, которых нет в проекте,\n"
                           "с первым упоминанием («нет в проекте: menu_new (src/menu.cpp:12)»).\n"
                           "Шаблон по умолчанию — идентификатор в кавычках: [\"']([A-Za-z_][A-Za-z0-9_.\\-]*)[\"'];\n"
                           "свой шаблон проекта — первая непустая строка (не «#») файла ПРОЕКТ.code-pattern.txt\n"
                           "рядом с проектом; --pattern важнее обоих.\n"
                           "Код завершения 1 — найдено что-то из двух списков.\n"
                           "  --format json   то же в JSON: pattern, files, unused[] с group и key,\n"
                           "                  missing[] с key, file и line"),
            1, {QStringLiteral("sources"), QStringLiteral("pattern"), QStringLiteral("format")},
            {QStringLiteral("sources")}, RunUsage};
        // The order of the files matches what git passes as %O, %A and %B: the common ancestor,
        // our version, their version. Changing it would break merge drivers already set up with
        // the command line shown in the help.
        all << SCommand{QStringLiteral("merge"), QStringLiteral("БАЗА.zes НАШ.zes ИХ.zes [--output ВЫХОД.zes]"),
            QStringLiteral("слить два изменённых проекта с общим предком (драйвер слияния git)"),
            QStringLiteral("Трёхстороннее слияние по смыслу: строки сопоставляются по идентификатору,\n"
                           "группы — по пути из названий. Изменение одной ветки принимается, одинаковое\n"
                           "изменение двух — один раз. Текст или комментарий, изменённый в обеих ветках\n"
                           "по-разному, получает обе версии между строками «<<<<<<< ours», «=======»\n"
                           "и «>>>>>>> theirs»; о каждом конфликте печатается строка. Результат\n"
                           "записывается в ВЫХОД.zes или, без --output, в стандартный вывод.\n"
                           "Код завершения 1 — остались конфликты; при нечитаемом входе ничего\n"
                           "не записывается.\n"
                           "Драйвер git: l10n-tool merge %O %A %B --output %A"),
            3, {QStringLiteral("output")}, {}, RunMerge};
        // The old project comes first; swapping the two would turn additions into removals.
        all << SCommand{QStringLiteral("diff"), QStringLiteral("СТАРЫЙ.zes НОВЫЙ.zes"),
            QStringLiteral("перечислить изменения проекта по смыслу"),
            QStringLiteral("Печатает по строке на изменение: языки, группы (переименованная группа —\n"
                           "одна строка), затем строки: «+» добавлена, «-» удалена, «~» изменена.\n"
                           "Код завершения 0 — проекты совпадают, 1 — различаются."),
            2, {}, {}, RunDiff};
        // Git calls a textconv program with one file name and reads its standard output, so this
        // command has to go on working with a single file and no required option.
        all << SCommand{QStringLiteral("dump"), QStringLiteral("ПРОЕКТ.zes"),
            QStringLiteral("напечатать проект построчно (textconv для git diff)"),
            QStringLiteral("Печатает языки, пути групп, затем каждую строку и каждое её поле на\n"
                           "отдельной строке в порядке файла, так что git diff показывает, какой\n"
                           "текст какого идентификатора изменился."),
            1, {}, {}, RunDump};
        return all;
    }();
    return commands;
}

// Lists the commands straight from the table, so a new entry shows up here by itself.
QString ToolHelp()
{
    QString text = QStringLiteral(
        "Использование: l10n-tool КОМАНДА АРГУМЕНТЫ\n"
        "Работа с файлами проекта локализации без окна редактора.\n\nКоманды:\n");
    for (const SCommand& command : Commands())
        text += QStringLiteral("  %1 %2\n      %3\n").arg(command.name, command.synopsis, command.summary);
    return text + QStringLiteral("\nСправка по команде: l10n-tool КОМАНДА --help\n") + kExitText;
}

QString CommandHelp(const SCommand& command)
{
    // All four values go in with one arg() call. It does not look for places inside the inserted
    // text, which keeps the "%1" and "%s" in the details of check, and the "%O %A %B" in those of
    // merge, as they are.
    return QStringLiteral("Использование: l10n-tool %1 %2\n%3\n\n%4")
        .arg(command.name, command.synopsis, command.details, kExitText);
}

// `helpCommand` is pasted right before "--help", so it is either empty or a command name with a
// space at its end: "check " gives "l10n-tool check --help", and an empty one gives "l10n-tool
// --help".
int WrongArguments(const QString& why, const QString& helpCommand)
{
    PrintError(QStringLiteral("l10n-tool: %1").arg(why));
    PrintError(QStringLiteral("Справка: l10n-tool %1--help").arg(helpCommand));
    return kExitFailure;
}

// Fills `parsed`; returns the reason when the arguments do not fit the command.
QString ParseArguments(const SCommand& command, const QStringList& arguments, SToolArguments* parsed)
{
    // Set by a bare "--". What follows is taken as file names, which lets a file whose name begins
    // with a dash be given.
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" counts as a file name, not as an option. An empty argument lands here too, as
        // it has no leading dash, and is refused after the loop.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            parsed->files.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const int equals = argument.indexOf(QLatin1Char('='));
        // For "--language=en" the sign is at index 10, so eight characters from index 2 give
        // "language". Without a sign the length -1 takes the rest. An argument with a single dash
        // yields a meaningless name, which is harmless because each use below also asks for "--".
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        // A flag is matched only without "=": "--strict=yes" passes by this branch, is not found
        // among the options either, and is refused as unknown.
        if (argument.startsWith(QLatin1String("--")) && equals < 0 && command.flags.contains(name)) {
            if (parsed->flags.contains(name))
                return QStringLiteral("параметр «--%1» указан дважды").arg(name);
            parsed->flags.append(name);
            continue;
        }
        // Comes before the test for repeated options, since these names may be repeated. The
        // values keep the order of the command line, which pretranslate promises in its help for
        // --memory.
        if (argument.startsWith(QLatin1String("--")) && command.lists.contains(name)) {
            // The first "=" ends the name, so a value may contain more of them. In the other form
            // `++i` steps over the value, which would otherwise be read again as a file name.
            if (equals >= 0)
                parsed->lists[name].append(argument.mid(equals + 1));
            else if (i + 1 < arguments.size())
                parsed->lists[name].append(arguments[++i]);
            else
                return QStringLiteral("после «--%1» нужно значение").arg(name);
            // Checks the value just added, by either form; the loop over empty values further down
            // looks at `options` and would not see it.
            if (parsed->lists[name].last().isEmpty())
                return QStringLiteral("пустое значение параметра «--%1»").arg(name);
            continue;
        }
        // Whatever is still unmatched ends here: unknown names, options with a single dash such as
        // "-x", and flags given a value. The message quotes the argument as it was typed.
        if (!argument.startsWith(QLatin1String("--")) || !command.options.contains(name))
            return QStringLiteral("у команды «%1» нет параметра «%2»").arg(command.name, argument);
        // A repeated option is an error, so neither value silently wins over the other.
        if (parsed->options.contains(name))
            return QStringLiteral("параметр «--%1» указан дважды").arg(name);
        // The next argument is taken as the value whatever it looks like: "--output --strict" sets
        // the output to "--strict".
        if (equals >= 0)
            parsed->options.insert(name, argument.mid(equals + 1));
        else if (i + 1 < arguments.size())
            parsed->options.insert(name, arguments[++i]);
        else
            return QStringLiteral("после «--%1» нужно значение").arg(name);
    }
    // Done after the loop, because options and files may come in any order and be mixed.
    for (const QString& required : command.requiredOptions)
        if (!parsed->options.contains(required))
            return QStringLiteral("не указан параметр «--%1»").arg(required);
    // An empty name would make the store ask for one, and nobody can answer here.
    if (parsed->files.contains(QString()))
        return QStringLiteral("пустое имя файла");
    // Catches both "--output=" and an empty argument after "--output", so a command can treat a
    // given option as having a value.
    for (auto option = parsed->options.cbegin(); option != parsed->options.cend(); ++option)
        if (option->isEmpty())
            return QStringLiteral("пустое значение параметра «--%1»").arg(option.key());
    // For create, with fileCount 2 and moreFiles set, two or more files pass; for import, with 2
    // and no moreFiles, one file or three are refused.
    if (command.moreFiles ? parsed->files.size() < command.fileCount : parsed->files.size() != command.fileCount)
        return QStringLiteral("неверное число файлов: l10n-tool %1 %2")
            .arg(command.name, command.synopsis);
    // An empty string means success, which is what Run tests, so a reason for refusal must not be
    // empty.
    return QString();
}

// Looks through the arguments before they are parsed, so help is given even when files or required
// options are missing. The search ends at "--", after which "--help" is a file name. It knows
// nothing of option values, so "--output --help" also asks for help.
bool AsksForHelp(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--"))
            return false;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return true;
    }
    return false;
}

// Picks the command and returns the exit code of the process. Its arguments come without the
// program name, so the first one is the command.
int Run(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return WrongArguments(QStringLiteral("не указана команда"), QString());
    const QString name = arguments.first();
    // General help is recognised in the first place alone; after a command name the same words ask
    // for the help of that command.
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        PrintOut(ToolHelp());
        return kExitOk;
    }
    for (const SCommand& command : Commands()) {
        if (command.name != name)
            continue;
        const QStringList rest = arguments.mid(1);
        // Has to precede ParseArguments, which would refuse "--help" as an unknown option.
        if (AsksForHelp(rest)) {
            PrintOut(CommandHelp(command));
            return kExitOk;
        }
        SToolArguments parsed;
        const QString why = ParseArguments(command, rest, &parsed);
        // The space added here separates the name from "--help" in the hint that WrongArguments
        // prints.
        if (!why.isEmpty())
            return WrongArguments(why, name + QLatin1Char(' '));
        return command.run(parsed);
    }
    // Reached when no name in the table matches. The hint then points to the general help, as
    // there is no command to ask about.
    return WrongArguments(QStringLiteral("неизвестная команда «%1»").arg(name), QString());
}

} // namespace

int main(int argc, char* argv[])
{
    // Installed before the application object is created, so messages logged while Qt starts up
    // pass through the handler too.
    qInstallMessageHandler(DropDebugMessages);
    // Has to exist before the call of arguments() below, which reads the command line from it.
    // Element 0 of that list is the program name, hence the mid(1).
    QCoreApplication application(argc, argv);
    // No prompt is installed: the library's default declines every question,
    // as it must where nobody can answer one.
    return Run(QCoreApplication::arguments().mid(1));
}
