#pragma once

#include "Problem.h"

#include <QByteArray>
#include <QString>

// Problems counted by severity.
struct SProblemCounts
{
    int errors = 0;
    int warnings = 0;
    int notes = 0;

    void Add(ESeverity severity);
    int Total() const { return errors + warnings + notes; }
};

// Problems as lines of text and as JSON, for the tool and whoever reads its
// output. Problems come in walk order, so the path of a group is built once
// for its run of problems, never once per string: a tree 4,000 deep costs no
// more than a flat one.
class CProblemReport
{
public:
    // "ошибка: Игра / Меню: menu_start [en]: нет плейсхолдера {0}"
    QString Line(const SProblem& problem);
    // One compact JSON object: severity, kind, group, key, language, message.
    QByteArray Json(const SProblem& problem);
    // "Ошибок: 1, предупреждений: 0, замечаний: 2." or "Проблем не найдено."
    static QString Summary(const SProblemCounts& counts);
    // Where a problem stands: "Игра / Меню: menu_start [en]", "список языков",
    // "строка 13, столбец 49" of the project file.
    QString Place(const SProblem& problem);

private:
    const QString& PathOf(const SGroup* group);
    QByteArray SpellingJson(const SProblem& problem);

    const SGroup* lastGroup = nullptr;
    QString lastPath;
};

// "(без идентификатора)" for a string that has none, else the identifier.
QString ShownKey(const SElement* element);
