// "stats": how far each language of a project is translated.

#include "CDataStorage.h"
#include "Tool.h"
#include "TranslationProgress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString AsJson(const QVector<SLanguageProgress>& languages)
{
    QJsonArray list;
    for (const SLanguageProgress& progress : languages)
        list.append(QJsonObject{{QStringLiteral("language"), progress.language},
                                {QStringLiteral("translated"), progress.translated},
                                {QStringLiteral("total"), progress.total},
                                {QStringLiteral("percent"), progress.Percent()}});
    const QJsonObject root{{QStringLiteral("languages"), list}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

} // namespace

int RunStats(const SToolArguments& arguments)
{
    const QString format = arguments.options.value(QStringLiteral("format"), QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return FailWith(QStringLiteral("неизвестный формат «%1»: допустимы text и json").arg(format));
    CDataStorage& store = ToolProject();
    if (!LoadProjectOrReport(store, arguments.files[0]))
        return kExitFailure;
    CTranslationProgress progress;
    progress.Recount(store);
    if (format == QLatin1String("json")) {
        PrintOut(AsJson(progress.Languages()));
        return kExitOk;
    }
    for (const SLanguageProgress& language : progress.Languages())
        PrintOut(language.Text());
    return kExitOk;
}
