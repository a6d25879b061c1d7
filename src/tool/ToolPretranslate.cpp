// "pretranslate": the empty texts of a language from the translation memory.

#include "CDataStorage.h"
#include "FileError.h"
#include "MemoryFiles.h"
#include "Pretranslation.h"
#include "TmxFile.h"
#include "Tool.h"
#include "TranslationMemory.h"

#include <QFileInfo>

namespace {

// The project's own finished translations first, then the files in the
// order given, so that a source translated differently takes the first.
bool FillMemory(CTranslationMemory& memory, const CDataStorage& store, const QString& projectPath,
                const QStringList& files)
{
    // One error record serves the opening of the memory and each file. A file that cannot be added
    // ends the command with its reason, before the project has changed.
    SFileError error;
    if (!memory.Open(QString(), &error)) {
        FailWith(error);
        return false;
    }
    AddProjectToMemory(memory, store, QFileInfo(projectPath).fileName());
    for (const QString& file : files) {
        STmxSkipped skipped;
        if (!AddMemoryFile(memory, file, &error, &skipped)) {
            FailWith(error);
            return false;
        }
        // Units lacking a source or a translation only cause a warning: the command goes on with
        // the next file.
        if (skipped.withoutSource + skipped.withoutTarget > 0)
            PrintError(QStringLiteral("Внимание: %1: единиц без исходного текста: %2, без перевода: %3")
                           .arg(file)
                           .arg(skipped.withoutSource)
                           .arg(skipped.withoutTarget));
    }
    return true;
}

// Tallies the plan by origin, by similarity and by rival translations in one pass. The number for
// review comes from the caller, because it is settled only when the fills are applied, not in the
// plan.
void PrintSummary(const SPretranslationPlan& plan, int forReview, const QString& language)
{
    // A QMap keeps its keys sorted, so the origins print in the order of their names, not in the
    // order the memory was filled.
    QMap<QString, int> byOrigin;
    int others = 0;
    int similar = 0;
    for (const SPretranslation& fill : plan.fills) {
        ++byOrigin[fill.origin];
        others += fill.otherTranslations ? 1 : 0;
        // A fill with score 85 counts as similar, one with score 100 as the same source.
        similar += fill.score < 100 ? 1 : 0;
    }
    PrintOut(QStringLiteral("Заполнено текстов языка «%1»: %2").arg(language).arg(plan.fills.size()));
    for (auto origin = byOrigin.cbegin(); origin != byOrigin.cend(); ++origin)
        PrintOut(QStringLiteral("  из %1: %2").arg(origin.key()).arg(origin.value()));
    PrintOut(QStringLiteral("Из них требуют проверки: %1").arg(forReview));
    if (similar > 0)
        PrintOut(QStringLiteral("Из похожих, а не тех же исходных текстов: %1").arg(similar));
    if (others > 0)
        PrintOut(QStringLiteral("С другим переводом того же исходного текста в памяти (взят первый): %1")
                     .arg(others));
    PrintOut(QStringLiteral("Пустых текстов без совпадения в памяти: %1").arg(plan.withoutMatch));
}

} // namespace

// Checks the options and the output first, then loads the project, fills the memory from it and
// plans every fill before changing a text. A failure up to the save returns with the project file
// as it was.
int RunPretranslate(const SToolArguments& arguments)
{
    const QString projectPath = arguments.files[0];
    const QString language = arguments.options.value(QStringLiteral("language"));
    bool numeric = false;
    // Without the option the score is 100. "80" passes, while "0", "101" and "abc" are refused;
    // "abc" is caught by the flag that toInt clears.
    const int minScore = arguments.options.value(QStringLiteral("min-score"), QStringLiteral("100")).toInt(&numeric);
    if (!numeric || minScore < 1 || minScore > 100)
        return FailWith(QStringLiteral("--min-score: нужно число от 1 до 100, а не «%1»")
                            .arg(arguments.options.value(QStringLiteral("min-score"))));
    const QStringList files = arguments.lists.value(QStringLiteral("memory"));
    // Without "output" the project is written back to its own path, which is why the check of the
    // project below passes an extra true while the memory files get no such allowance.
    const QString outputName = arguments.options.value(QStringLiteral("output"), projectPath);
    for (const QString& file : files)
        if (!OutputSparesInput(outputName, file, QStringLiteral("память переводов")))
            return kExitFailure;
    if (!OutputSparesInput(outputName, projectPath, QStringLiteral("проект"), true))
        return kExitFailure;
    CDataStorage& store = ToolProject();
    if (!LoadProjectOrReport(store, projectPath))
        return kExitFailure;
    // The first language of the list is the one translated from, so it cannot be filled. With
    // languages ru, en, de, both "ru" and "fr" are refused and the message offers "en, de".
    if (store.languages.value(0) == language || !store.languages.contains(language))
        return FailWith(QStringLiteral("%1: язык «%2» не из переводимых языков проекта: %3")
                            .arg(projectPath, language, store.languages.mid(1).join(QStringLiteral(", "))));
    CTranslationMemory memory;
    if (!FillMemory(memory, store, projectPath, files))
        return kExitFailure;
    // The plan is complete before the loop below writes its first text, so no fill of this run can
    // serve as a match for another.
    const SPretranslationPlan plan = PlanPretranslation(store, memory, language, minScore);
    const bool review = !arguments.flags.contains(QStringLiteral("no-review"));
    int forReview = 0;
    for (const SPretranslation& fill : plan.fills) {
        // An empty optional means the text gets no extra record and is not counted for review. It
        // is still passed on below, so the extra is set for each filled text either way.
        const std::optional<STextExtra> extra = PretranslatedExtra(fill, review);
        forReview += extra ? 1 : 0;
        store.SetText(fill.element, language, fill.text);
        store.SetTextExtra(fill.element, language, extra);
    }
    const QString output = OutputPath(outputName);
    SFileError error;
    // With nothing filled, a project saved onto itself is left unwritten, so its file does not
    // change. Another output path gets its copy even then.
    if ((!plan.fills.empty() || !SameFile(output, projectPath)) && !store.SaveProject(output, &error))
        return FailWith(error);
    // Printed only once the save has succeeded or proved needless, so the totals never describe
    // fills that were lost.
    PrintSummary(plan, forReview, language);
    return kExitOk;
}
