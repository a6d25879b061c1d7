// Reading translation files: "languages" and "import", through the same reader
// as the editor's import dialog.

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "ImportPreview.h"
#include "LanguageCode.h"
#include "Tool.h"
#include "TranslationImport.h"

namespace {

// Loads the translation file; on failure prints why and returns false.
bool LoadTranslations(CTranslationReader& reader, const SToolArguments& arguments, int fileIndex)
{
    const QString from = arguments.options.value(QStringLiteral("from"));
    const SFileFormat* format = FindFileFormat(from);
    if (!format || !format->read) {
        FailWith(QStringLiteral("неизвестный формат «%1»: укажите --from %2")
                     .arg(from, ChoiceOfIds(ImportFormatIds())));
        return false;
    }
    SFileError error;
    if (reader.Load(arguments.files[fileIndex], *format, &error))
        return true;
    FailWith(error);
    return false;
}

QString OfferedText(const QStringList& offered)
{
    if (offered.isEmpty())
        return QStringLiteral("в файле нет ни одного языка (возможно, выбран не тот формат --from)");
    return QStringLiteral("в файле есть: %1").arg(offered.join(QStringLiteral(", ")));
}

void PrintSummary(const SImportSummary& summary, int received)
{
    PrintOut(QStringLiteral("Новых и изменённых текстов: %1").arg(summary.changed));
    PrintOut(QStringLiteral("Идентификаторов файла, которых нет в проекте: %1").arg(summary.unknownKeys));
    PrintOut(QStringLiteral("Текстов, испорченных программой таблиц и оставленных прежними: %1")
                 .arg(summary.damagedKept));
    if (summary.refused > 0)
        PrintOut(QStringLiteral("Не импортировано текстов с символами, которые нельзя записать в файл "
                                "проекта: %1").arg(summary.refused));
    if (summary.needsReview > 0)
        PrintOut(QStringLiteral("Импортировано как требующие проверки: %1 (переводов другого исходного текста: %2)")
                     .arg(summary.needsReview)
                     .arg(summary.olderSource));
    PrintOut(QStringLiteral("Строк, получивших новый текст: %1").arg(received));
}

// The status of an import: 1 when no text of `code` the file gave could be
// applied to a string of the project (there was none, every identifier is
// unknown, every text was left out or refused), so that a script can tell
// that nothing came in; `applied` counts the texts that reached a string,
// unchanged ones included. A dry run's JSON keeps standard output for itself.
int ImportStatus(int applied, const QString& code, bool json)
{
    if (applied > 0)
        return kExitOk;
    const QString line =
        QStringLiteral("Ничего не импортировано: ни один текст языка «%1» из файла не подошёл к строке проекта.")
            .arg(code);
    if (json)
        PrintError(QStringLiteral("Внимание: ") + line);
    else
        PrintOut(line);
    return kExitProblems;
}

int PrintDryRun(const CTranslationReader& reader, const CDataStorage& store, const QString& code,
                const QString& format)
{
    const SImportPreview preview = PreviewImport(reader, store, code);
    const int status = PrintImportPreview(preview, reader.LeftOut(store, code), reader.ForReview(store, code), format);
    if (status != kExitOk)
        return status;
    return ImportStatus(preview.newTexts + preview.changedTexts + preview.unchanged + preview.damagedKept, code,
                        format == QLatin1String("json"));
}

} // namespace

int RunLanguages(const SToolArguments& arguments)
{
    CTranslationReader reader;
    if (!LoadTranslations(reader, arguments, 0))
        return kExitFailure;
    const QStringList offered = reader.OfferedLanguages();
    for (const QString& code : offered)
        PrintOut(code);
    for (const SFileError& refused : reader.RefusedLanguages())
        PrintError(QStringLiteral("Внимание: %1").arg(refused.ToText()));
    if (!reader.UnnamedLanguage().isEmpty())
        PrintError(QStringLiteral("Внимание: %1; язык его текстов укажите при импорте (--language)")
                       .arg(reader.UnnamedLanguage()));
    else if (offered.isEmpty())
        PrintError(QStringLiteral("Внимание: %1").arg(OfferedText(offered)));
    return kExitOk;
}

int RunImport(const SToolArguments& arguments)
{
    const QString projectPath = arguments.files[0];
    const QString code = arguments.options.value(QStringLiteral("language"));
    const QString format = arguments.options.value(QStringLiteral("format"), QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return FailWith(QStringLiteral("неизвестный формат вывода «%1»: допустимы text и json").arg(format));
    const QString outputName = arguments.options.value(QStringLiteral("output"), projectPath);
    if (!OutputSparesInput(outputName, arguments.files[1], QStringLiteral("файл перевода"))
        || !OutputSparesInput(outputName, projectPath, QStringLiteral("проект"), true))
        return kExitFailure;
    const QString output = OutputPath(outputName);
    CDataStorage& store = ToolProject();
    if (!LoadProjectOrReport(store, projectPath))
        return kExitFailure;
    if (!IsValidLanguageCode(code))
        return FailWith(QStringLiteral("язык «%1» нельзя импортировать. %2").arg(code, LanguageCodeRule()));
    CTranslationReader reader;
    if (!LoadTranslations(reader, arguments, 1))
        return kExitFailure;
    for (const SFileError& refused : reader.RefusedLanguages())
        PrintError(QStringLiteral("Внимание: %1").arg(refused.ToText()));
    const QStringList offered = reader.OfferedLanguages();
    if (!reader.Gives(code))
        return FailWith(QStringLiteral("%1: нет языка «%2»; %3")
                            .arg(arguments.files[1], code, OfferedText(offered)));
    if (!reader.UnnamedLanguage().isEmpty())
        PrintError(QStringLiteral("Внимание: %1: %2; тексты файла импортируются как язык «%3» (--language)")
                       .arg(arguments.files[1], reader.UnnamedLanguage(), code));

    if (arguments.flags.contains(QStringLiteral("dry-run")))
        return PrintDryRun(reader, store, code, format);
    // Both told of the project as it was: the merge may change the source
    // texts that the translations of older sources are told by.
    const SImportSummary summary = reader.Summarize(store, code);
    const QVector<SFileError> skipped = reader.LeftOut(store, code);
    const std::vector<SSourceMatch> matches = reader.SourceMatches(store, code);
    const QVector<SFileError> forReview = reader.ForReview(store, code);
    SFileError error;
    int received = 0;
    if (!reader.Merge(store, code, &received, &error))
        return FailWith(error);
    // A project the import left as it was keeps its file untouched, so that
    // an editor that has it open sees no change; another output is written
    // all the same, as it was asked for.
    const bool written = received > 0 || !SameFile(output, projectPath);
    if (written && !store.SaveProject(output, &error))
        return FailWith(error);
    PrintSummary(summary, received);
    PrintSourceMatches(matches);
    if (!skipped.isEmpty())
        PrintOut(QStringLiteral("Текстов файла, оставленных без импорта: %1").arg(skipped.size()));
    for (const SFileError& text : skipped)
        PrintError(QStringLiteral("Внимание: %1").arg(text.ToText()));
    for (const SFileError& text : forReview)
        PrintError(QStringLiteral("Внимание: %1").arg(text.ToText()));
    if (!store.languages.contains(code))
        PrintOut(QStringLiteral("Язык «%1» не входит в список языков проекта: тексты сохранены и "
                                "появятся в таблице, когда язык будет добавлен.").arg(code));
    const int applied = summary.changed + summary.unchanged + summary.damagedKept;
    if (applied > 0 && received == 0)
        PrintOut(QStringLiteral("Все тексты файла, которые подошли к строкам проекта, в нём уже есть: "
                                "ничего не изменилось."));
    PrintOut(written ? QStringLiteral("Проект сохранён: %1").arg(output)
                     : QStringLiteral("Проект не изменился и не записан: %1").arg(output));
    return ImportStatus(applied, code, false);
}
