#pragma once

#include "Problem.h"

#include <QHash>
#include <QString>
#include <QVector>

// Which cells of the string table have a problem, for their mark and tooltip:
// a string's own problems (identifier, comment) belong to its identifier cell,
// a text's to the cell of its language.
class CCellProblems
{
public:
    void Set(const ProblemList& problems);
    void Replace(const SElement* element, const ProblemList& problems);
    void Clear();

    // The worst severity among the problems of the cell; false when it has none.
    bool Worst(const SElement* element, const QString& language, ESeverity* worst) const;
    // "ошибка: нет плейсхолдера {0}", one problem a line.
    QString Describe(const SElement* element, const QString& language) const;

private:
    struct SMark
    {
        ESeverity severity;
        QString language;
        QString message;
    };
    QHash<const SElement*, QVector<SMark>> marks;
};
