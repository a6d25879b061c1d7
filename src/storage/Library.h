#pragma once

#include <QString>
#include <QVector>

// A library the program is built on, as the "О программе" box names it.
struct SLibrary
{
    QString name;
    QString version;   // of the library linked, where it says; else of its headers
    QString licence;
};
