#pragma once

#include "PluralCategory.h"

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
    // Of a string row: Other for the string's own, else a row of a form of
    // a plural string (see SheetRows).
    EPluralCategory form = EPluralCategory::Other;
};
