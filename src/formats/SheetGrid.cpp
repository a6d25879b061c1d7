#include "SheetGrid.h"

#include "ImportSink.h"

namespace {

// Spreadsheet programs allow 16384 columns; a cell further out names no language.
constexpr long long kMaxColumn = 1 << 16;

} // namespace

CSheetGrid::CSheetGrid(CImportSink& sink, std::function<QString(long long)> where)
    : sink(sink)
    , where(std::move(where))
{
}

void CSheetGrid::Row(long long row, const std::vector<SGridCell>& cells)
{
    if (row == 1)
        ReadHeader(cells);
    else if (row >= 2 && !finished)
        ReadString(cells);
}

void CSheetGrid::ReadHeader(const std::vector<SGridCell>& cells)
{
    for (const SGridCell& cell : cells) {
        if (cell.column < 2 || cell.text.empty())
            continue;
        if (cell.column >= kMaxColumn)
            break;
        const int slot = sink.AddCode(cell.text.c_str(), where(cell.column));
        if (slot < 0)
            continue;
        slotOfColumn.resize(size_t(cell.column) + 1, -1);
        slotOfColumn[size_t(cell.column)] = slot;
    }
}

void CSheetGrid::ReadString(const std::vector<SGridCell>& cells)
{
    if (slotOfColumn.empty()) {
        finished = true;
        return;
    }
    if (cells.empty() || cells.front().column != 0 || cells.front().text.empty())
        return;
    bool more = false;
    for (size_t i = 1; i < cells.size() && !more; ++i)
        more = !cells[i].text.empty();
    if (!more)
        return;
    sink.StartString(cells.front().text);
    const long long languageColumns = static_cast<long long>(slotOfColumn.size());
    for (size_t i = 1; i < cells.size() && cells[i].column < languageColumns; ++i) {
        const int slot = cells[i].column >= 2 ? slotOfColumn[size_t(cells[i].column)] : -1;
        if (slot >= 0 && !cells[i].text.empty())
            sink.SetText(slot, cells[i].text.data(), cells[i].text.size());
    }
}

QString ColumnLetters(long long column)
{
    QString letters;
    for (long long n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(ushort('A' + (n - 1) % 26)));
    return letters;
}
