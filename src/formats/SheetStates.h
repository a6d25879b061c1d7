#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <vector>

class CDataStorage;
class CImportSink;
struct SElement;

// The state columns of the workbook layout: after the text columns, one
// headed "de state" for each language beside the reference, holding each
// text's state by the name the window shows ("требует проверки"), empty
// where there is no text.

// The languages a workbook of `store` gives a state column: every one but
// the reference once any text has a state of its own (needs review,
// approved); none otherwise, so that a project without states exports as
// it always has.
QStringList StateColumnLanguages(const CDataStorage& store);
QString StateHeader(const QString& code);
QString StateCell(const SElement& element, const QString& code);

// Reads the state columns of a workbook of the export's layout. The
// readers hand it the header's cells, then each string row's cells after
// its texts; it gives the sink the state of each text.
class CSheetStates
{
public:
    // `where(row, column)` names a cell (0-based) holding a state the import does not know.
    CSheetStates(CImportSink& sink, std::function<QString(long long row, long long column)> where)
        : sink(sink), where(std::move(where))
    {
    }

    // A header cell that heads a state column is taken (true) and names no language.
    bool HeaderCell(long long column, const std::string& text);
    // The text column of `code` (UTF-8, as the header gives it) has `slot`.
    void LanguageColumn(const std::string& code, int slot);
    // The header is read: the languages with a state column tell every text's state.
    void HeaderDone();
    // A cell of the current string row, which is row `row` of the sheet.
    void Cell(long long row, long long column, const std::string& text);
    // The row's texts are all given: their states follow.
    void RowDone();

private:
    CImportSink& sink;
    std::function<QString(long long, long long)> where;
    std::map<long long, QString> codeOfColumn;
    std::map<QString, int> slotOfCode;
    std::map<long long, int> slotOfColumn;
    std::vector<std::pair<int, std::string>> row; // slot, the cell's text
    bool unknownNamed = false;
};
