#pragma once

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
};
