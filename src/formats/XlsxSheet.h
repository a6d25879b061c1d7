#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

// The cells of row `row` from column A, and whether it is a group row (styled
// and merged across the table). Called from several threads at once: it only reads.
using XlsxRowCells = std::function<QStringList(size_t row, bool* group)>;

// The style numbers libxlsxwriter gave the formats of the cells.
struct SXlsxStyles
{
    int text = 0;
    int wrapped = 0; // text with line breaks
    int group = 0;
};

// A cell a sheet cannot hold: a character XML cannot carry, or more text
// than a cell takes.
struct SXlsxRefusal
{
    size_t row = 0;
    int column = 0;
    uint character = 0;
    bool tooLong = false;
};

// The cells of the worksheet, the bulk of a workbook: built, checked and
// compressed in blocks of rows on several cores, which libxlsxwriter,
// writing and compressing one cell after another, cannot do. The rows done
// are reported to the progress of the constructing thread, which may stop
// the build.
class CXlsxSheetData
{
public:
    // `measureFrom`: the first row whose lines count for the column widths.
    CXlsxSheetData(size_t rows, int columns, size_t measureFrom, const XlsxRowCells& cells,
                   const SXlsxStyles& styles, int maxCellText);
    ~CXlsxSheetData();

    // Whether the progress asked to stop; the cells are then incomplete.
    bool Stopped() const { return stopped; }
    // The first cell, in row order, that a sheet cannot hold.
    bool Refused(SXlsxRefusal* refusal) const;
    // The longest line of each column in the rows measured, group rows left out.
    std::vector<int> LongestLines() const;
    // Copies the package at `from` (written by libxlsxwriter, with an empty
    // worksheet) to `to`, with these cells in the worksheet. Every other part
    // is copied as libxlsxwriter compressed it.
    bool WritePackage(const QString& from, const QString& to, QString* why) const;

private:
    struct SBlock;
    std::string MergedGroupRows() const;
    std::vector<SBlock> blocks;
    size_t rows;
    int columns;
    bool stopped = false;
};
