#include "CheckReport.h"

#include "GroupPath.h"
#include "SElement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void SProblemCounts::Add(ESeverity severity)
{
    switch (severity) {
    case ESeverity::Error:
        ++errors;
        break;
    case ESeverity::Warning:
        ++warnings;
        break;
    case ESeverity::Note:
        ++notes;
        break;
    }
}

QString ShownKey(const SElement* element)
{
    return element->key.isEmpty() ? QStringLiteral("(без идентификатора)") : element->key;
}

const QString& CProblemReport::PathOf(const SGroup* group)
{
    if (group != lastGroup) {
        lastGroup = group;
        lastPath = GroupPath(group);
    }
    return lastPath;
}

QString CProblemReport::Place(const SProblem& problem)
{
    if (problem.kind == EProblemKind::ReadFinding)
        return problem.line > 0 ? QStringLiteral("строка %1, столбец %2").arg(problem.line).arg(problem.column)
                                : QStringLiteral("файл проекта");
    if (!problem.group)
        return QStringLiteral("список языков");
    QString place = PathOf(problem.group);
    if (problem.element)
        place += QStringLiteral(": ") + ShownKey(problem.element);
    if (!problem.language.isEmpty())
        place += QStringLiteral(" [") + problem.language + QLatin1Char(']');
    return place;
}

QString CProblemReport::Line(const SProblem& problem)
{
    return SeverityName(problem.severity) + QStringLiteral(": ") + Place(problem) + QStringLiteral(": ")
        + problem.message;
}

QByteArray CProblemReport::Json(const SProblem& problem)
{
    QJsonObject object{
        {QStringLiteral("severity"), SeverityId(problem.severity)},
        {QStringLiteral("kind"), ProblemKindId(problem.kind)},
        {QStringLiteral("message"), problem.message},
    };
    if (problem.group)
        object.insert(QStringLiteral("group"), PathOf(problem.group));
    if (problem.element)
        object.insert(QStringLiteral("key"), problem.element->key);
    if (!problem.language.isEmpty())
        object.insert(QStringLiteral("language"), problem.language);
    if (!problem.word.isEmpty()) {
        object.insert(QStringLiteral("word"), problem.word);
        object.insert(QStringLiteral("suggestions"), QJsonArray::fromStringList(problem.suggestions));
    }
    if (problem.line > 0) {
        object.insert(QStringLiteral("line"), problem.line);
        object.insert(QStringLiteral("column"), problem.column);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString CProblemReport::Summary(const SProblemCounts& counts)
{
    if (counts.Total() == 0)
        return QStringLiteral("Проблем не найдено.");
    return QStringLiteral("Ошибок: %1, предупреждений: %2, замечаний: %3.")
        .arg(counts.errors)
        .arg(counts.warnings)
        .arg(counts.notes);
}
