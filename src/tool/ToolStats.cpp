// "stats": how far each language of a project is translated.

#include "CDataStorage.h"
#include "Tool.h"
#include "TranslationProgress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Gives one object with a "languages" array, in the order the progress lists them. Compact output
// keeps it on a single line, and a project without languages gives an empty array.
QString AsJson(const QVector<SLanguageProgress>& languages)
{
    QJsonArray list;
    for (const SLanguageProgress& progress : languages)
        list.append(QJsonObject{{QStringLiteral("language"), progress.language},
                                {QStringLiteral("total"), progress.total},
                                {QStringLiteral("untranslated"), progress.untranslated},
                                {QStringLiteral("needs_review"), progress.needsReview},
                                {QStringLiteral("translated"), progress.translated},
                                {QStringLiteral("approved"), progress.approved},
                                {QStringLiteral("percent"), progress.Percent()}});
    const QJsonObject root{{QStringLiteral("languages"), list}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

} // namespace

// Counts once, then prints the same figures as JSON or as one line of text per language. Progress
// does not affect the exit code: an untranslated project still returns kExitOk.
int RunStats(const SToolArguments& arguments)
{
    // The format is settled before the project is loaded, so a wrong one such as "xml" fails at
    // once.
    const QString format = arguments.options.value(QStringLiteral("format"), QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return FailWith(QStringLiteral("неизвестный формат «%1»: допустимы text и json").arg(format));
    CDataStorage& store = ToolProject();
    if (!LoadProjectOrReport(store, arguments.files[0]))
        return kExitFailure;
    CTranslationProgress progress;
    // The progress object starts apart from the project: Recount must run before Languages is
    // read.
    progress.Recount(store);
    if (format == QLatin1String("json")) {
        PrintOut(AsJson(progress.Languages()));
        return kExitOk;
    }
    // "en 28 / 31 · 90 % (требует проверки: 2, утверждено: 5)": the done of all, and the states beyond.
    for (const SLanguageProgress& language : progress.Languages()) {
        // Collects only the states with a count above zero. With 2 to review and 0 approved the
        // brackets hold one entry; with neither, the line ends without brackets.
        QStringList states;
        if (language.needsReview > 0)
            states << QStringLiteral("%1: %2").arg(TextStateName(ETextState::NeedsReview)).arg(language.needsReview);
        if (language.approved > 0)
            states << QStringLiteral("%1: %2").arg(TextStateName(ETextState::Approved)).arg(language.approved);
        PrintOut(language.Text()
                 + (states.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(states.join(QStringLiteral(", ")))));
    }
    return kExitOk;
}
