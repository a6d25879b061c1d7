#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One row of the worksheet: its cells from column A; a group row is styled
// across `columns` cells.
struct SXlsxRow
{
    QStringList cells;
    bool group = false;
};

// The style numbers libxlsxwriter gave the formats of the cells.
struct SXlsxStyles
{
    int text = 0;
    int wrapped = 0; // text with line breaks
    int group = 0;
};

// Copies the package at `from` (written by libxlsxwriter, with an empty
// worksheet) to `to`, with the worksheet's cells made of `rows`. The cells are
// the bulk of a workbook: they are built and compressed in blocks on several
// cores, which libxlsxwriter, writing and compressing one cell after another,
// cannot do. Every other part is copied as libxlsxwriter compressed it.
bool WriteSheetPackage(const QString& from, const QString& to, const std::vector<SXlsxRow>& rows, int columns,
                       const SXlsxStyles& styles, QString* why);
