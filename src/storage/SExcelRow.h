#pragma once

#include <QString>

struct SElement;
struct SGroup;

// One worksheet row below the header of the workbook export.
struct SExcelRow
{
    bool isGroup = false;
    QString groupName;
    SElement* element = nullptr;
    // Of a group row: how deep the group stands below the root group (the
    // root 0), and its parent's name, which the row's note shows.
    int depth = 0;
    QString parentName;
    const SGroup* group = nullptr; // of a string row: the string's
};
