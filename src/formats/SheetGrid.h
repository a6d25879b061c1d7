#pragma once

#include "SheetStates.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class CImportSink;

// One cell of a grid read from a file: its 0-based column and its text
// (UTF-8), or why the cell holds no text that can be imported (an error
// value, a date, a boolean): such a cell is left out and named.
struct SGridCell
{
    long long column = 0;
    std::string text;
    QString notText;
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
    // `where(row, column)` names a cell (0-based) for a refused code or a
    // text left out: "строка 2, столбец 3", "лист «X», ячейка C2".
    CSheetGrid(CImportSink& sink, std::function<QString(long long row, long long column)> where);

    // The cells of row `row` (0-based), in ascending column order.
    void Row(long long row, const std::vector<SGridCell>& cells);
    // A row whose cells cannot be told from another's (the file gives its
    // number twice): every text it gives is left out, for `reason`.
    void AmbiguousRow(long long row, const std::vector<SGridCell>& cells, const QString& reason);
    // True once string rows have begun without any language in the header:
    // the rest of the grid can give nothing.
    bool Finished() const { return finished; }

private:
    void ReadHeader(const std::vector<SGridCell>& cells);
    // A sheet from elsewhere (Godot's CSV "keys,en,es", a producer's own
    // workbook): no marker in A1, so the first row with two texts or more is
    // the header, wherever it stands; the identifiers are in the column the
    // user named (CImportSink::KeyColumn), else one headed like "key" or
    // "id", else the first; columns headed like a comment are the comment,
    // the others language codes.
    void ReadForeignHeader(long long row, const std::vector<SGridCell>& cells);
    void ReadString(long long row, const std::vector<SGridCell>& cells);
    void SkipTexts(long long row, const std::vector<SGridCell>& cells, const QString& reason);
    int SlotOf(long long column) const;

    CImportSink& sink;
    CSheetStates states;
    std::function<QString(long long, long long)> where;
    std::vector<int> slotOfColumn; // -1: no language
    bool finished = false;
    bool foreign = false;       // row 0 is not the export's marker
    long long headerRow = 1;    // of a foreign sheet: -1 until found
    long long keyColumn = 0;
    long long commentColumn = 1; // -1: none
    long long limitColumn = -1;  // the export's column of length limits
};

// Whether a header cell names a column of notes for translators ("Comment",
// "_comment", "Комментарий", "Notes").
bool IsCommentHeader(const QString& name);

// "A", "B", ..., "Z", "AA": the letters of a 0-based column.
QString ColumnLetters(long long column);
