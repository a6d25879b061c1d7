#include "SheetGrid.h"

#include "ImportSink.h"

namespace {

// Spreadsheet programs allow 16384 columns; a cell further out names no language.
constexpr long long kMaxColumn = 1 << 16;

} // namespace

CSheetGrid::CSheetGrid(CImportSink& sink, std::function<QString(long long, long long)> where)
    : sink(sink)
    , where(std::move(where))
{
}

void CSheetGrid::Row(long long row, const std::vector<SGridCell>& cells)
{
    if (row == 1)
        ReadHeader(cells);
    else if (row >= 2 && !finished)
        ReadString(row, cells);
}

void CSheetGrid::AmbiguousRow(long long row, const std::vector<SGridCell>& cells, const QString& reason)
{
    if (row >= 2 && !slotOfColumn.empty())
        SkipTexts(row, cells, reason);
}

void CSheetGrid::ReadHeader(const std::vector<SGridCell>& cells)
{
    for (const SGridCell& cell : cells) {
        if (cell.column < 2 || cell.text.empty())
            continue;
        if (cell.column >= kMaxColumn)
            break;
        const int slot = sink.AddCode(cell.text.c_str(), where(1, cell.column));
        if (slot < 0)
            continue;
        slotOfColumn.resize(size_t(cell.column) + 1, -1);
        slotOfColumn[size_t(cell.column)] = slot;
    }
}

int CSheetGrid::SlotOf(long long column) const
{
    return column >= 2 && column < static_cast<long long>(slotOfColumn.size()) ? slotOfColumn[size_t(column)] : -1;
}

// Each language cell of the row that gives something is named with `reason`.
void CSheetGrid::SkipTexts(long long row, const std::vector<SGridCell>& cells, const QString& reason)
{
    for (const SGridCell& cell : cells) {
        const int slot = SlotOf(cell.column);
        if (slot >= 0 && (!cell.text.empty() || !cell.notText.isEmpty()))
            sink.SkipText(slot, where(row, cell.column), reason);
    }
}

void CSheetGrid::ReadString(long long row, const std::vector<SGridCell>& cells)
{
    if (slotOfColumn.empty()) {
        finished = true;
        return;
    }
    if (cells.empty() || cells.front().column != 0)
        return;
    const SGridCell& key = cells.front();
    if (!key.notText.isEmpty()) {
        SkipTexts(row, cells, QStringLiteral("в ячейке идентификатора %1").arg(key.notText));
        return;
    }
    if (key.text.empty())
        return;
    bool more = false;
    for (size_t i = 1; i < cells.size() && !more; ++i)
        more = !cells[i].text.empty() || !cells[i].notText.isEmpty();
    if (!more) {
        sink.EnterGroup(QString::fromStdString(key.text));
        return;
    }
    sink.StartString(key.text);
    if (cells.size() > 1 && cells[1].column == 1 && !cells[1].text.empty())
        sink.SetComment(cells[1].text.data(), cells[1].text.size());
    for (size_t i = 1; i < cells.size(); ++i) {
        const int slot = SlotOf(cells[i].column);
        if (slot < 0)
            continue;
        if (!cells[i].notText.isEmpty())
            sink.SkipText(slot,
                          QStringLiteral("%1, строка «%2»")
                              .arg(where(row, cells[i].column), QString::fromStdString(key.text)),
                          cells[i].notText);
        else if (!cells[i].text.empty())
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
