#pragma once

#include <QMap>
#include <QString>

// One string of the project: the identifier the game looks it up by, a note for
// translators and one text per language code.
struct SElement
{
    QString key;
    QString comment;
    QMap<QString, QString> texts;
};
