// The reader of the Excel XML 2003 workbook: the marker row, the header row
// of language codes, then a row per string, cell by cell.

#include "FileError.h"
#include "ImportSink.h"
#include "ImportSource.h"
#include "ImportXml.h"
#include "NulCharacter.h"
#include "SheetLayout.h"
#include "SheetStates.h"
#include "TranslationImport.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Spreadsheet programs allow 16384 columns; a header cell placed further out
// by a stray ss:Index names no language column.
constexpr long long maxColumn = 1 << 16;
// Far beyond the rows and columns of any sheet, and far enough from the ends
// of long long that the arithmetic on positions cannot overflow.
constexpr long long maxPosition = 1LL << 40;

// The 0-based position of a row or cell: ss:Index (1-based) when it moves
// forward, otherwise right after the previous one.
long long NextPosition(pugi::xml_node node, long long next)
{
    const long long index = std::clamp(node.attribute("ss:Index").as_llong(0), 0LL, maxPosition);
    return index - 1 > next ? index - 1 : next;
}

// Every text and CDATA section under `parent`, in document order.
void AppendTexts(pugi::xml_node parent, std::string& text)
{
    // An element's value is the text it starts with (parse_embed_pcdata).
    text += parent.value();
    pugi::xml_node node = parent.first_child();
    while (node) {
        text += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != parent && !node.next_sibling())
            node = node.parent();
        node = node == parent ? pugi::xml_node() : node.next_sibling();
    }
}

// Where the text of the file after `node` and its content starts: the next
// node in document order that is not inside `node`, or -1 at the end.
ptrdiff_t OffsetAfter(pugi::xml_node node)
{
    for (; node; node = node.parent()) {
        for (pugi::xml_node next = node.next_sibling(); next; next = next.next_sibling()) {
            const ptrdiff_t offset = next.offset_debug();
            if (offset > 0)
                return next.type() == pugi::node_element ? offset - 1 : offset;
        }
    }
    return -1;
}

// The text of a data element with markup inside (rich text, CDATA), read
// again from the file's own bytes with white space kept: the document of the
// whole file drops text that is only white space where an element has other
// children ("<B>Hello</B> <I>world</I>"), because keeping it would cost a node
// for every line break between the cells of an indented file.
bool RichText(pugi::xml_node data, const CImportSource& source, std::string& text)
{
    const ptrdiff_t start = data.offset_debug() - 1;
    ptrdiff_t end = OffsetAfter(data);
    if (end < 0)
        end = ptrdiff_t(source.Size());
    if (start < 0 || end <= start)
        return false;
    QByteArray original = source.Original(start, end);
    MarkNulReferences(original.data(), size_t(original.size()));
    pugi::xml_document fragment;
    // The closing tags of the cell and row follow the data element in these
    // bytes; pugixml keeps what it read before stopping at them.
    fragment.load_buffer(original.constData(), size_t(original.size()),
                         pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment,
                         pugi::encoding_utf8);
    const pugi::xml_node copy = fragment.first_child();
    if (copy.type() != pugi::node_element || std::strcmp(copy.name(), data.name()) != 0)
        return false;
    AppendTexts(copy, text);
    return true;
}

// All text inside the cell's data element, so that rich text such as
// "<B>Да</B>лее" reads as one text. False when the cell has no data element.
bool CellText(pugi::xml_node cell, const CImportSource& source, std::string& text)
{
    text.clear();
    const pugi::xml_node data = FirstChild(cell, "Data");
    if (!data)
        return false;
    if (data.first_child() && RichText(data, source, text))
        return true;
    text.clear();
    AppendTexts(data, text);
    return true;
}

// Calls visit(column, cell) for every cell of a row with its 0-based column,
// honouring ss:Index and the columns that a merged cell covers.
template <typename Visit>
void ForEachCell(pugi::xml_node row, Visit&& visit)
{
    long long next = 0;
    for (pugi::xml_node cell = FirstChild(row, "Cell"); cell; cell = NextSibling(cell, "Cell")) {
        const long long column = NextPosition(cell, next);
        if (!visit(column, cell))
            return;
        const long long across = cell.attribute("ss:MergeAcross").as_llong(0);
        next = column + 1 + (across > 0 && across < maxColumn ? across : 0);
    }
}

bool IsLimitHeader(const std::string& text)
{
    return text == std::string(kLimitHeader.data(), size_t(kLimitHeader.size()));
}

void ReadHeaderRow(pugi::xml_node row, const CImportSource& source, CImportSink& out,
                   std::vector<int>& slotOfColumn, CSheetStates& states, long long* limitColumn)
{
    std::string text;
    ForEachCell(row, [&](long long column, pugi::xml_node cell) {
        if (column >= maxColumn)
            return false;
        if (column < 2 || !CellText(cell, source, text) || states.HeaderCell(column, text))
            return true;
        if (IsLimitHeader(text)) {
            *limitColumn = column;
            return true;
        }
        const int slot = out.AddCode(text.c_str(), QStringLiteral("столбец %1").arg(column + 1));
        states.LanguageColumn(text, slot);
        if (slot >= 0) {
            slotOfColumn.resize(size_t(column) + 1, -1);
            slotOfColumn[size_t(column)] = slot;
        }
        return true;
    });
    states.HeaderDone();
}

void ReadStringRow(pugi::xml_node row, long long position, const CImportSource& source, CImportSink& out,
                   const std::vector<int>& slotOfColumn, CSheetStates& states, long long limitColumn,
                   std::string& text)
{
    bool started = false;
    ForEachCell(row, [&](long long column, pugi::xml_node cell) {
        if (!started) {
            // Group rows carry ss:MergeAcross; rows without an identifier are notes.
            if (column != 0 || !CellText(cell, source, text) || text.empty())
                return false;
            if (cell.attribute("ss:MergeAcross")) {
                const QString name = QString::fromStdString(text);
                std::string note;
                const pugi::xml_node comment = FirstChild(cell, "Comment");
                if (comment)
                    AppendTexts(comment, note);
                out.EnterGroup(name, DepthOfGroupNote(QString::fromStdString(note)));
                return false;
            }
            out.StartString(text);
            started = true;
            return true;
        }
        if (column == 1 && CellText(cell, source, text) && !text.empty())
            out.SetComment(text.data(), text.size());
        const int slot = column < static_cast<long long>(slotOfColumn.size()) ? slotOfColumn[size_t(column)] : -1;
        if (column < 2 || !CellText(cell, source, text))
            return true;
        if (slot >= 0)
            out.SetText(slot, text.data(), text.size());
        else if (column == limitColumn && !text.empty())
            ReadLimitCell(out, text, QStringLiteral("строка %1, столбец %2").arg(position + 1).arg(column + 1));
        else
            states.Cell(position, column, text);
        return true;
    });
    states.RowDone();
}

// Each row is dropped from the document once read, so that the memory of the
// parsed rows is reused for the copy of their texts.
void ReadWorkbook(pugi::xml_node root, const CImportSource& source, CImportSink& out)
{
    pugi::xml_node table = FirstChild(FirstChild(root, "Worksheet"), "Table");
    std::vector<int> slotOfColumn;
    CSheetStates states(out, [](long long row, long long column) {
        return QStringLiteral("строка %1, столбец %2").arg(row + 1).arg(column + 1);
    });
    long long limitColumn = -1;
    std::string text;
    long long position = 0; // 0-based: the marker row, the header row, then strings
    for (pugi::xml_node row = FirstChild(table, "Row"); row;) {
        const pugi::xml_node next = NextSibling(row, "Row");
        position = NextPosition(row, position);
        if (position == 1) {
            ReadHeaderRow(row, source, out, slotOfColumn, states, &limitColumn);
        } else if (position >= 2) {
            if (slotOfColumn.empty())
                break;
            ReadStringRow(row, position, source, out, slotOfColumn, states, limitColumn, text);
        }
        RemoveChild(table, row);
        row = next;
        ++position;
    }
}

} // namespace

bool ReadExcelXmlTranslations(const QString& path, CImportSink& sink, SFileError* error)
{
    CImportSource source;
    pugi::xml_document document;
    if (!source.Read(path, error) || !ParseImportDocument(document, source, path, error))
        return false;
    ReadWorkbook(document.document_element(), source, sink);
    return true;
}
