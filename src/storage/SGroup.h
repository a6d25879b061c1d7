#pragma once

#include "LengthLimit.h"

#include <QString>
#include <QVector>

struct SElement;

// A group of the project tree. Owns its child groups and its strings.
struct SGroup
{
    qint32 id = 0;
    QString name;
    QVector<SGroup*> children;
    QVector<SElement*> elements;
    SGroup* parent = nullptr;
    // The room the texts of its strings have, unless a string or a group
    // nearer to it sets its own.
    std::optional<SLengthLimit> limit;
};
