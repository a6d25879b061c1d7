#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

class CImportSink;

// One cell of a grid read from a file: its 0-based column and its text (UTF-8).
struct SGridCell
{
    long long column = 0;
    std::string text;
};

// Reads the rows of a grid (a CSV file, the worksheet of an .xlsx workbook)
// by the workbook layout: row 0 the marker, row 1 the header with the
// language codes from column 2, then a row per string, its identifier in
// column 0. An empty or missing cell gives no text: spreadsheet programs leave
// empty cells out, and an untouched empty cell must not count as a change. A
// row with text in its first cell only is a group row (or a note) and is no
// string: a grid has no other mark of a group row, and a group named like an
// identifier must not stand for that string as its later row.
class CSheetGrid
{
public:
    // `where(column)` names a header cell for a refused code: "столбец 3", "ячейка C2".
    CSheetGrid(CImportSink& sink, std::function<QString(long long column)> where);

    // The cells of row `row` (0-based), in ascending column order.
    void Row(long long row, const std::vector<SGridCell>& cells);
    // True once string rows have begun without any language in the header:
    // the rest of the grid can give nothing.
    bool Finished() const { return finished; }

private:
    void ReadHeader(const std::vector<SGridCell>& cells);
    void ReadString(const std::vector<SGridCell>& cells);

    CImportSink& sink;
    std::function<QString(long long)> where;
    std::vector<int> slotOfColumn; // -1: no language
    bool finished = false;
};

// "A", "B", ..., "Z", "AA": the letters of a 0-based column.
QString ColumnLetters(long long column);
