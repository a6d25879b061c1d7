// "create": a new project from the files a team already has.

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "LanguageCode.h"
#include "ProjectFromFiles.h"
#include "Tool.h"

#include <QFileInfo>

namespace {

// Totals go through PrintOut and the single notices through PrintError. When the project itself
// goes to standard output, both end up on standard error, provided OutputPath was called first.
void PrintMade(const SMadeProject& made, const QString& output)
{
    for (const SFileError& notice : made.notices)
        PrintError(QStringLiteral("Внимание: %1").arg(notice.ToText()));
    PrintOut(QStringLiteral("Групп: %1, строк: %2, языки: %3")
                 .arg(made.groups)
                 .arg(made.strings)
                 .arg(made.languages.join(QStringLiteral(", "))));
    if (made.needReview > 0)
        PrintOut(QStringLiteral("Переводов, взятых со статусом «требует проверки»: %1")
                     .arg(made.needReview));
    if (!made.leftOut.isEmpty())
        PrintOut(QStringLiteral("Текстов файлов, оставленных без импорта: %1").arg(made.leftOut.size()));
    for (const SFileError& text : made.leftOut)
        PrintError(QStringLiteral("Внимание: %1").arg(text.ToText()));
    for (const SFileError& text : made.forReview)
        PrintError(QStringLiteral("Внимание: %1").arg(text.ToText()));
    PrintOut(QStringLiteral("Проект создан: %1").arg(output));
}

} // namespace

// All checks of the arguments come before the inputs are read, and the output is opened for
// writing only after the project has been built, so a failed import leaves an existing file as it
// was.
int RunCreate(const SToolArguments& arguments)
{
    const QString outputName = arguments.files[0];
    const QStringList inputs = arguments.files.mid(1);
    const QString from = arguments.options.value(QStringLiteral("from"));
    SProjectFiles files;
    files.paths = inputs;
    files.format = FindFileFormat(from);
    // Two cases share this message: an unknown identifier, and a known format that has no reader
    // and so can only be exported.
    if (!files.format || !files.format->read)
        return FailWith(QStringLiteral("неизвестный формат «%1»: укажите --from %2")
                            .arg(from, ChoiceOfIds(ImportFormatIds())));
    files.sourceLanguage = arguments.options.value(QStringLiteral("source-language"));
    files.keyColumn = arguments.options.value(QStringLiteral("key-column"));
    // Tests whether the option is present, not whether it is empty: an empty value given
    // explicitly is validated too, while a missing option leaves the language empty for
    // MakeProjectFromFiles.
    if (arguments.options.contains(QStringLiteral("source-language")) && !IsValidLanguageCode(files.sourceLanguage))
        return FailWith(QStringLiteral("исходный язык «%1» нельзя взять. %2")
                            .arg(files.sourceLanguage, LanguageCodeRule()));
    // Every input is compared, since any of them could be the output under another name. This
    // comes before the --force test, so --force doesn't lift it.
    for (const QString& input : inputs)
        if (!OutputSparesInput(outputName, input, QStringLiteral("файл перевода")))
            return kExitFailure;
    if (outputName != QLatin1String("-") && QFileInfo::exists(outputName)
        && !arguments.flags.contains(QStringLiteral("force")))
        return FailWith(QStringLiteral("%1: проект уже есть; чтобы заменить его, укажите --force").arg(outputName));
    // Only the last suffix is cut and the folder is dropped: "out/game.v2.txt" gives "game.v2".
    files.name = QFileInfo(outputName).completeBaseName();
    CDataStorage& store = ToolProject();
    SMadeProject made;
    SFileError error;
    if (!MakeProjectFromFiles(files, store, &made, &error))
        return FailWith(error);
    // For "-" this also turns later PrintOut calls to standard error, so it must come before
    // PrintMade, or the summary would mix with the project's bytes.
    const QString output = OutputPath(outputName);
    if (!store.SaveProject(output, &error))
        return FailWith(error);
    PrintMade(made, output);
    return kExitOk;
}
