/*
 * Turns the rows of a sheet, handed over one by one from the top, into calls on an import sink.
 * Row 0 settles the layout: with the marker in its first cell the sheet is an export of this
 * program, otherwise a foreign one whose header has yet to be found. The header gives each
 * language column a slot of the sink, kept in `slotOfColumn`, and the rows below it use those
 * slots to send their texts. Cells of a row are expected in ascending column order.
 */
#include "SheetGrid.h"

#include "ImportSink.h"
#include "SheetLayout.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// Spreadsheet programs allow 16384 columns; a cell further out names no language.
constexpr long long kMaxColumn = 1 << 16;

} // namespace

// `states` takes `where` before it is moved from. Members are initialised in the order of their
// declaration, so `states` has to be declared ahead of `where`.
CSheetGrid::CSheetGrid(CImportSink& sink, std::function<QString(long long, long long)> where)
    : sink(sink)
    , states(sink, where)
    , where(std::move(where))
{
}

void CSheetGrid::Row(long long row, const std::vector<SGridCell>& cells)
{
    if (row == 0 && !(!cells.empty() && cells.front().column == 0
                      && QString::fromStdString(cells.front().text).trimmed() == kWorkbookMarker)) {
        // With `headerRow` at -1 each row goes to ReadForeignHeader until one is taken as the
        // header; an empty row 0 leads here too.
        foreign = true;
        headerRow = -1;
    }
    if (foreign && headerRow < 0)
        ReadForeignHeader(row, cells);
    else if (row == headerRow && !foreign)
        ReadHeader(cells);
    else if (row > headerRow && !finished)
        ReadString(row, cells);
}

bool IsCommentHeader(const QString& name)
{
    QString plain = name.trimmed().toLower();
    // Leading marks are dropped, so "#Note" and "__Comment" are comment headings as well.
    while (plain.startsWith(QLatin1Char('_')) || plain.startsWith(QLatin1Char('#')))
        plain.remove(0, 1);
    static const QStringList names{QStringLiteral("comment"), QStringLiteral("comments"),
                                   QStringLiteral("note"), QStringLiteral("notes"),
                                   QStringLiteral("комментарий"), QStringLiteral("комментарии"),
                                   QStringLiteral("примечание")};
    return names.contains(plain);
}

namespace {

// "keys" (Godot), "Key", "String ID", "Идентификатор".
bool IsKeyHeader(const QString& name)
{
    static const QStringList words{QStringLiteral("key"), QStringLiteral("keys"), QStringLiteral("id"),
                                   QStringLiteral("identifier"), QStringLiteral("ключ"),
                                   QStringLiteral("идентификатор")};
    // Whole words are compared: "String ID" gives "string" and "id" and matches, while "Keyboard"
    // or "stringId" does not.
    for (const QString& word : name.toLower().split(QRegularExpression(QStringLiteral("[\\s_./()-]+")),
                                                    Qt::SkipEmptyParts))
        if (words.contains(word))
            return true;
    return false;
}

// A language column of a sheet from elsewhere is headed by a code ("en",
// "pt_BR", "zh-Hant"); another heading ("Экран", "Max length") is no language.
bool LooksLikeLanguageCode(const QString& name)
{
    // This checks the shape only, so a short heading such as "Max" passes; the sink's AddCode
    // still decides whether it becomes a language.
    static const QRegularExpression code(QStringLiteral("^[A-Za-z]{2,3}([-_][A-Za-z0-9]{2,8})*$"));
    return code.match(name.trimmed()).hasMatch();
}

} // namespace

void CSheetGrid::ReadForeignHeader(long long row, const std::vector<SGridCell>& cells)
{
    int texts = 0;
    for (const SGridCell& cell : cells)
        texts += !cell.text.empty();
    // A header needs an identifier column and at least one more, so blank rows and a title in a
    // single cell are passed over and the next row is tried.
    if (texts < 2)
        return;
    headerRow = row;
    const QString chosen = sink.KeyColumn().trimmed();
    QStringList ignored;
    keyColumn = -1;
    commentColumn = -1;
    for (const SGridCell& cell : cells) {
        const QString name = QString::fromStdString(cell.text).trimmed();
        // The first match wins. A column the caller chose must match exactly, case included;
        // without one, a heading that reads like a key is taken.
        if (keyColumn < 0 && !name.isEmpty() && (chosen.isEmpty() ? IsKeyHeader(name) : name == chosen))
            keyColumn = cell.column;
    }
    if (keyColumn < 0 && !chosen.isEmpty()) {
        sink.Notice(QStringLiteral("в строке заголовка %1 нет столбца «%2»: идентификаторы не найдены")
                        .arg(row + 1).arg(chosen));
        // Falling back to another column would give wrong identifiers when the caller named one,
        // so no row below is read.
        finished = true;
        return;
    }
    // No heading reads like a key: the first filled cell of the header marks the identifiers.
    for (const SGridCell& cell : cells)
        if (keyColumn < 0 && !cell.text.empty())
            keyColumn = cell.column;
    sink.Notice(QStringLiteral("в файле нет строки-маркера экспорта: строка %1 прочитана как заголовок, "
                               "идентификаторы из столбца %2")
                    .arg(row + 1).arg(keyColumn + 1));
    for (const SGridCell& cell : cells) {
        if (cell.column == keyColumn || cell.text.empty() || cell.column >= kMaxColumn)
            continue;
        // Only the first comment column is taken; a second one ends up among the ignored headings.
        if (commentColumn < 0 && IsCommentHeader(QString::fromStdString(cell.text))) {
            commentColumn = cell.column;
            continue;
        }
        if (!LooksLikeLanguageCode(QString::fromStdString(cell.text))) {
            ignored << QStringLiteral("«%1»").arg(QString::fromStdString(cell.text));
            continue;
        }
        const int slot = sink.AddCode(cell.text.c_str(), where(row, cell.column));
        if (slot < 0)
            continue;
        // Columns between languages get -1: codes in columns 1 and 3 make a vector of four with -1
        // at 0 and 2. The resize also relies on ascending columns, since a smaller one coming
        // later would cut off slots already set.
        slotOfColumn.resize(size_t(cell.column) + 1, -1);
        slotOfColumn[size_t(cell.column)] = slot;
    }
    if (!ignored.isEmpty())
        sink.Notice(QStringLiteral("столбцы %1 не названы кодом языка и не прочитаны").arg(ignored.join(QStringLiteral(", "))));
}

void CSheetGrid::AmbiguousRow(long long row, const std::vector<SGridCell>& cells, const QString& reason)
{
    // Before a header has given a language column there is no slot to report a skipped text to.
    if (row >= 2 && !slotOfColumn.empty())
        SkipTexts(row, cells, reason);
}

void CSheetGrid::ReadHeader(const std::vector<SGridCell>& cells)
{
    for (const SGridCell& cell : cells) {
        if (cell.column < 2 || cell.text.empty())
            continue;
        // Stopping here is right only because the cells are in column order; the bound also keeps
        // a far cell from blowing up `slotOfColumn`.
        if (cell.column >= kMaxColumn)
            break;
        // `states` has the first claim on a heading, then the limit column; what remains is tried
        // as a language code.
        if (states.HeaderCell(cell.column, cell.text))
            continue;
        if (cell.text == std::string(kLimitHeader.data(), size_t(kLimitHeader.size()))) {
            limitColumn = cell.column;
            continue;
        }
        const int slot = sink.AddCode(cell.text.c_str(), where(1, cell.column));
        // Told before the slot is checked, so `states` hears of a refused language too, with its
        // negative slot.
        states.LanguageColumn(cell.text, slot);
        if (slot < 0)
            continue;
        slotOfColumn.resize(size_t(cell.column) + 1, -1);
        slotOfColumn[size_t(cell.column)] = slot;
    }
    states.HeaderDone();
}

int CSheetGrid::SlotOf(long long column) const
{
    // Columns outside the header's range give -1, so callers may ask about any cell.
    return column >= 0 && column < static_cast<long long>(slotOfColumn.size()) ? slotOfColumn[size_t(column)] : -1;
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
    // Without a language column there is nothing to import, so the remaining rows are not looked
    // at.
    if (slotOfColumn.empty()) {
        finished = true;
        return;
    }
    const auto keyCell = std::find_if(cells.begin(), cells.end(),
                                      [&](const SGridCell& cell) { return cell.column == keyColumn; });
    // In the export's layout the identifier has to be the row's first cell; in a foreign sheet it
    // may stand anywhere.
    if (keyCell == cells.end() || (!foreign && keyCell != cells.begin()))
        return;
    const SGridCell& key = *keyCell;
    if (!key.notText.isEmpty()) {
        // The row has no usable identifier, so its texts are reported as skipped instead of
        // vanishing silently.
        SkipTexts(row, cells, QStringLiteral("в ячейке идентификатора %1").arg(key.notText));
        return;
    }
    if (key.text.empty())
        return;
    // A row with nothing but its key is a group in the export's layout: "Menu" alone enters the
    // group "Menu". In a foreign sheet such a row is dropped. A cell with `notText` counts as
    // filled.
    bool more = false;
    for (size_t i = 0; i < cells.size() && !more; ++i)
        more = &cells[i] != &key && (!cells[i].text.empty() || !cells[i].notText.isEmpty());
    if (!more) {
        // Only the export's layout has group rows.
        if (!foreign)
            sink.EnterGroup(QString::fromStdString(key.text));
        return;
    }
    // The string is started first because the comment, limit and text calls that follow name no
    // string and apply to the current one.
    sink.StartString(key.text);
    for (const SGridCell& cell : cells) {
        if (cell.column == commentColumn && !cell.text.empty())
            sink.SetComment(cell.text.data(), cell.text.size());
        if (cell.column == limitColumn && !cell.text.empty())
            ReadLimitCell(sink, cell.text,
                          QStringLiteral("%1, строка «%2»").arg(where(row, cell.column), QString::fromStdString(key.text)));
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        if (&cells[i] == &key)
            continue;
        // Every cell but the key goes to `states`, before the slot check, as its own columns have
        // no slot.
        states.Cell(row, cells[i].column, cells[i].text);
        const int slot = SlotOf(cells[i].column);
        if (slot < 0)
            continue;
        // `notText` outranks the cell's text. A cell with neither sends nothing, so a blank
        // translation never reaches the sink as an empty text.
        if (!cells[i].notText.isEmpty())
            sink.SkipText(slot,
                          QStringLiteral("%1, строка «%2»")
                              .arg(where(row, cells[i].column), QString::fromStdString(key.text)),
                          cells[i].notText);
        else if (!cells[i].text.empty())
            sink.SetText(slot, cells[i].text.data(), cells[i].text.size());
    }
    states.RowDone();
}

QString ColumnLetters(long long column)
{
    QString letters;
    // Letters count from 1 with no zero digit, hence the n - 1. Column 25 gives "Z"; column 27
    // starts with n = 28, which gives "B", then n = 1 puts "A" in front: "AB".
    for (long long n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(ushort('A' + (n - 1) % 26)));
    return letters;
}
