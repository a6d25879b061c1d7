// "usage": identifiers of the project that the game's code never names, and
// identifiers the code names that the project lacks.

#include "CDataStorage.h"
#include "CodeUsage.h"
#include "FileError.h"
#include "GroupPath.h"
#include "SElement.h"
#include "Tool.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The caller must have put the path of each unused string's group into `paths`: a group missing
// there would come out as an empty path, not as an error.
QString AsJson(const SCodeUsage& usage, const QString& pattern, const QHash<const SGroup*, QString>& paths)
{
    QJsonArray unused;
    for (const SCodeUsage::SUnused& string : usage.unused)
        unused.append(QJsonObject{{QStringLiteral("group"), paths.value(string.group)},
                                  {QStringLiteral("key"), string.element->key}});
    // A missing identifier has no group in the project, so it is described by the place in the
    // code that names it.
    QJsonArray missing;
    for (const SCodeUsage::SMissing& mention : usage.missing)
        missing.append(QJsonObject{{QStringLiteral("key"), mention.key},
                                   {QStringLiteral("file"), mention.file},
                                   {QStringLiteral("line"), mention.line}});
    const QJsonObject root{{QStringLiteral("pattern"), pattern},
                           {QStringLiteral("files"), usage.files},
                           {QStringLiteral("unused"), unused},
                           {QStringLiteral("missing"), missing}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

} // namespace

// Settles the format and the pattern, loads the project, compares it with the sources and reports
// both kinds of mismatch. JSON and text are built from the same result and share the exit code.
int RunUsage(const SToolArguments& arguments)
{
    const QString format = arguments.options.value(QStringLiteral("format"), QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return FailWith(QStringLiteral("неизвестный формат «%1»: допустимы text и json").arg(format));
    const QString projectPath = arguments.files[0];
    // A pattern given as an option wins. When it is absent or empty, the one kept for the project
    // is looked up by the project's path, which needs no loaded project and so comes before the
    // load.
    QString pattern = arguments.options.value(QStringLiteral("pattern"));
    SFileError error;
    if (pattern.isEmpty() && !ProjectCodePattern(projectPath, &pattern, &error))
        return FailWith(error);
    CDataStorage& store = ToolProject();
    if (!LoadProjectOrReport(store, projectPath))
        return kExitFailure;
    // The unused entries point at groups and elements rather than holding copies of their names,
    // so the project must stay loaded and unchanged until the report is printed.
    SCodeUsage usage;
    if (!FindCodeUsage(store, arguments.options.value(QStringLiteral("sources")), pattern, &usage, &error)) {
        // A pattern names no file: the place it came from does.
        if (error.file.isEmpty())
            error.file = arguments.options.contains(QStringLiteral("pattern")) ? QStringLiteral("--pattern")
                                                                             : ProjectCodePatternPath(projectPath);
        return FailWith(error);
    }
    // A group's path once per group named, not once per string.
    QHash<const SGroup*, QString> paths;
    // The hash is keyed by the group's address, so two groups of the same name keep separate
    // paths. If 500 unused strings share one group, its path is built once.
    for (const SCodeUsage::SUnused& string : usage.unused)
        if (!paths.contains(string.group))
            paths.insert(string.group, GroupPath(string.group));
    if (format == QLatin1String("json")) {
        // In this form the totals line is left out, so that standard output holds nothing but the
        // JSON; a reader gets the counts from the array lengths.
        PrintOut(AsJson(usage, pattern, paths));
    } else {
        for (const SCodeUsage::SUnused& string : usage.unused)
            PrintOut(QStringLiteral("не используется в коде: %1: %2").arg(paths.value(string.group), string.element->key));
        for (const SCodeUsage::SMissing& mention : usage.missing)
            PrintOut(QStringLiteral("нет в проекте: %1 (%2:%3)").arg(mention.key, mention.file).arg(mention.line));
        // Printed even when both lists are empty, so the number of files read shows whether the
        // sources were really searched.
        PrintOut(QStringLiteral("Файлов прочитано: %1; строк не используется в коде: %2, идентификаторов кода нет в проекте: %3.")
                     .arg(usage.files).arg(usage.unused.size()).arg(usage.missing.size()));
    }
    // Either list alone is enough for kExitProblems: one unused string and no missing identifier
    // already gives it. This lets a script tell a mismatch from a match without reading the
    // output.
    return usage.unused.isEmpty() && usage.missing.isEmpty() ? kExitOk : kExitProblems;
}
