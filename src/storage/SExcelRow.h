#pragma once

#include <QString>

struct SElement;

// One worksheet row below the header of the workbook export.
struct SExcelRow
{
    bool isGroup = false;
    QString groupName;
    SElement* element = nullptr;
};
