// Reading an .xlsx workbook: the worksheet that holds the export's marker
// row (else the first), found through the package's relationships, its cells
// by their references, their texts from the shared strings, inline strings
// or the values shown. The worksheet and the shared strings are unpacked and
// parsed piece by piece, so memory grows with the texts, not with the XML.

#include "XlsxFormat.h"

#include "FileError.h"
#include "ImportSink.h"
#include "ImportXml.h"
#include "SheetGrid.h"
#include "SheetLayout.h"
#include "XlsxCells.h"
#include "XmlPull.h"
#include "ZipArchive.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The text of a 0-based cell such as in a failure's place, "лист «X», ячейка B12".
QString CellPlace(const QString& sheet, long long row, long long column)
{
    return QStringLiteral("лист «%1», ячейка %2%3").arg(sheet, ColumnLetters(column)).arg(row + 1);
}

const char* LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Elements by their name without prefix: writers differ in the prefixes
// they give the same namespace ("x:c" or "c").
bool Is(pugi::xml_node node, const char* localName)
{
    return node.type() == pugi::node_element && std::strcmp(LocalName(node.name()), localName) == 0;
}

pugi::xml_node Child(pugi::xml_node parent, const char* localName)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (Is(child, localName))
            return child;
    return pugi::xml_node();
}

pugi::xml_node Next(pugi::xml_node node, const char* localName)
{
    for (node = node.next_sibling(); node; node = node.next_sibling())
        if (Is(node, localName))
            return node;
    return pugi::xml_node();
}

pugi::xml_attribute Attribute(pugi::xml_node node, const char* localName)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(LocalName(a.name()), localName) == 0)
            return a;
    return pugi::xml_attribute();
}

// A small part (workbook, relationships, styles), read whole.
struct SPart
{
    QString name;
    QByteArray bytes; // parsed in place: the document points into it
    pugi::xml_document document;
};

// Line and column of a byte offset of a part, in characters.
void Locate(const QByteArray& bytes, qint64 offset, qint64* line, qint64* column)
{
    *line = 1;
    *column = 1;
    for (qint64 i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[int(i)] == '\n') {
            ++*line;
            *column = 1;
        } else if ((uchar(bytes[int(i)]) & 0xC0) != 0x80) {
            ++*column;
        }
    }
}

// Where a cell's characters go while its part is read: the elements of a
// worksheet and of the shared strings that the reader looks into.
enum class EKind : char { Other, Root, SheetData, Row, Cell, Value, Item, ItemText, Run, RunText, Phonetic };

EKind Classify(EKind parent, std::string_view name, bool shared)
{
    switch (parent) {
    case EKind::Root:
        if (shared)
            return name == "si" ? EKind::Item : EKind::Other;
        return name == "sheetData" ? EKind::SheetData : EKind::Other;
    case EKind::SheetData:
        return name == "row" ? EKind::Row : EKind::Other;
    case EKind::Row:
        return name == "c" ? EKind::Cell : EKind::Other;
    case EKind::Cell:
        return name == "v" ? EKind::Value : name == "is" ? EKind::Item : EKind::Other;
    case EKind::Item:
        // Phonetic runs <rPh> are not part of the text.
        return name == "t" ? EKind::ItemText : name == "r" ? EKind::Run : EKind::Other;
    case EKind::Run:
        return name == "t" ? EKind::RunText : EKind::Other;
    default:
        return EKind::Other;
    }
}

// Column and row (0-based) of a reference such as "C7"; false when it is not one.
bool ParseReference(const std::string& reference, long long* column, long long* row)
{
    long long c = 0;
    const char* p = reference.c_str();
    for (; *p >= 'A' && *p <= 'Z' && c <= 1 << 20; ++p)
        c = c * 26 + (*p - 'A' + 1);
    long long r = 0;
    const char* digits = p;
    for (; *p >= '0' && *p <= '9' && r <= 1 << 24; ++p)
        r = r * 10 + (*p - '0');
    if (c == 0 || p == digits || *p != '\0' || r == 0)
        return false;
    *column = c - 1;
    *row = r - 1;
    return true;
}

// A cell as its part gives it, before it becomes a text.
struct SRawCell
{
    long long column = 0;
    std::string type;
    std::string style;
    std::string value;
    std::string item; // of an inline string
    std::string piece; // the <t> being read
};

class CXlsxReader
{
public:
    CXlsxReader(const QString& path, CImportSink& sink, SFileError* error)
        : path(path)
        , sink(sink)
        , error(error)
    {
    }

    bool Read()
    {
        if (!archive.Open(path, error))
            return false;
        SPart workbook;
        QString sharedPart;
        QString stylesPart;
        if (!FindWorkbook(&workbook.name) || !Load(workbook) || !ListSheets(workbook)
            || !Relationship(workbook.name, "/sharedStrings", nullptr, &sharedPart)
            || !Relationship(workbook.name, "/styles", nullptr, &stylesPart))
            return false;
        // A missing part only matters to a cell that refers to it.
        if (archive.Contains(sharedPart) && !ReadSharedStrings(sharedPart))
            return false;
        if (archive.Contains(stylesPart) && !ReadStyles(stylesPart))
            return false;
        size_t chosen = 0;
        if (!ChooseSheet(&chosen))
            return false;
        sheetName = sheets[chosen].name;
        if (sheets.size() > 1)
            sink.Notice(SheetNotice(chosen));
        return ReadSheet(sheets[chosen].part);
    }

private:
    struct SSheet
    {
        QString name;
        QString part;
    };

    bool Refuse(const QString& reason, const QString& place = QString())
    {
        Fail(error, path, reason);
        if (error)
            error->place = place;
        return false;
    }

    bool Load(SPart& part)
    {
        if (!archive.Read(part.name, &part.bytes, error))
            return false;
        const pugi::xml_parse_result result = part.document.load_buffer_inplace(
            part.bytes.data(), size_t(part.bytes.size()),
            pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata | pugi::parse_doctype,
            pugi::encoding_auto);
        const ptrdiff_t declaration = result ? DocumentTypeOffset(part.document) : -1;
        if (result && declaration < 0)
            return true;
        qint64 line = 0;
        qint64 column = 0;
        Locate(part.bytes, result ? declaration : result.offset, &line, &column);
        return Refuse(result ? DocumentTypeReason()
                             : QStringLiteral("это не XML (%1)").arg(QString::fromUtf8(result.description())),
                      QStringLiteral("часть «%1», строка %2, столбец %3").arg(part.name).arg(line).arg(column));
    }

    // The target of the first relationship of `type` (the end of its URI) in
    // the relationships of `source`, resolved to a part name; empty if none.
    bool Relationship(const QString& source, const char* type, const char* id, QString* target)
    {
        const int slash = source.lastIndexOf(QLatin1Char('/'));
        const QString folder = source.left(slash + 1);
        SPart rels;
        rels.name = folder + QStringLiteral("_rels/") + source.mid(slash + 1) + QStringLiteral(".rels");
        target->clear();
        if (!archive.Contains(rels.name))
            return true;
        if (!Load(rels))
            return false;
        for (pugi::xml_node r = Child(rels.document.document_element(), "Relationship"); r;
             r = Next(r, "Relationship")) {
            const char* kind = r.attribute("Type").value();
            const size_t length = std::strlen(kind);
            const size_t typeLength = std::strlen(type);
            const bool typeFits = length >= typeLength && std::strcmp(kind + length - typeLength, type) == 0;
            if (!typeFits || (id && std::strcmp(r.attribute("Id").value(), id) != 0))
                continue;
            const QString to = QString::fromUtf8(r.attribute("Target").value());
            if (QString::fromUtf8(r.attribute("TargetMode").value()) == QLatin1String("External"))
                return Refuse(QStringLiteral("часть «%1» ссылается на внешний файл «%2»").arg(rels.name, to));
            *target = ResolvePartName(folder, to);
            if (target->isEmpty())
                return Refuse(QStringLiteral("часть «%1» ссылается на «%2» за пределами архива").arg(rels.name, to));
            return true;
        }
        return true;
    }

    bool FindWorkbook(QString* name)
    {
        if (!Relationship(QStringLiteral(""), "/officeDocument", nullptr, name))
            return false;
        if (name->isEmpty())
            *name = QStringLiteral("xl/workbook.xml");
        if (!archive.Contains(*name))
            return Refuse(QStringLiteral("в архиве нет книги (части «%1»): это не книга .xlsx").arg(*name));
        return true;
    }

    // The sheets of the workbook's tab order that are worksheets (not charts).
    bool ListSheets(const SPart& workbook)
    {
        const pugi::xml_node list = Child(workbook.document.document_element(), "sheets");
        for (pugi::xml_node s = Child(list, "sheet"); s; s = Next(s, "sheet")) {
            SSheet sheet{QString::fromUtf8(s.attribute("name").value()), QString()};
            if (!Relationship(workbook.name, "/worksheet", Attribute(s, "id").value(), &sheet.part))
                return false;
            if (sheet.part.isEmpty())
                continue;
            if (!archive.Contains(sheet.part))
                return Refuse(QStringLiteral("в архиве нет листа «%1» (части «%2»)").arg(sheet.name, sheet.part));
            sheets.push_back(sheet);
        }
        if (sheets.empty())
            return Refuse(QStringLiteral("в книге нет ни одного листа с ячейками"));
        return true;
    }

    // The first worksheet whose cell A1 is the export's marker; the first
    // worksheet when none is (the marker row was deleted or never there).
    bool ChooseSheet(size_t* chosen)
    {
        *chosen = 0;
        for (size_t i = 0; i < sheets.size() && sheets.size() > 1; ++i) {
            bool marked = false;
            sheetName = sheets[i].name;
            if (!Stream(sheets[i].part, false, [&](long long row, const std::vector<SGridCell>& cells) {
                    marked = row == 0 && !cells.empty() && cells.front().column == 0
                        && QString::fromStdString(cells.front().text).trimmed() == kWorkbookMarker;
                    return false;
                }))
                return false;
            if (marked) {
                *chosen = i;
                markerFound = true;
                return true;
            }
        }
        return true;
    }

    QString SheetNotice(size_t chosen) const
    {
        QStringList others;
        for (size_t i = 0; i < sheets.size(); ++i)
            if (i != chosen)
                others << QStringLiteral("«%1»").arg(sheets[i].name);
        return QStringLiteral("в книге несколько листов: прочитан лист «%1», %2; не прочитаны: %3")
            .arg(sheets[chosen].name,
                 markerFound ? QStringLiteral("в нём строка-маркер экспорта")
                             : QStringLiteral("первый: строки-маркера экспорта нет ни в одном"),
                 others.join(QStringLiteral(", ")));
    }

    bool ReadStyles(const QString& name)
    {
        SPart part;
        part.name = name;
        if (!Load(part))
            return false;
        cellKinds = CellKindsOfStyles(part.document.document_element());
        return true;
    }

    bool ReadSharedStrings(const QString& name)
    {
        return Stream(name, true, [](long long, const std::vector<SGridCell>&) { return true; });
    }

    // The cells of the sheet by the layout; a row number given twice makes
    // both rows ambiguous, so a row is handed over only once the next one
    // shows another number.
    bool ReadSheet(const QString& part)
    {
        CSheetGrid grid(sink, [this](long long r, long long c) { return CellPlace(sheetName, r, c); });
        std::vector<SGridCell> held;
        long long heldRow = -1;
        bool heldTwice = false;
        auto release = [&] {
            if (heldRow < 0)
                return;
            if (heldTwice)
                grid.AmbiguousRow(heldRow, held, QStringLiteral("строка %1 записана в листе дважды: какая из "
                                                                "двух верна, неизвестно").arg(heldRow + 1));
            else
                grid.Row(heldRow, held);
        };
        const bool read = Stream(part, false, [&](long long row, std::vector<SGridCell>& cells) {
            if (row == heldRow) {
                heldTwice = true;
                grid.AmbiguousRow(row, cells, QStringLiteral("строка %1 записана в листе дважды: какая из "
                                                             "двух верна, неизвестно").arg(row + 1));
                return true;
            }
            release();
            held.swap(cells);
            heldRow = row;
            heldTwice = false;
            return !grid.Finished();
        });
        if (read)
            release();
        return read;
    }

    // Reads a worksheet (or the shared strings, `shared`) piece by piece,
    // handing each row to `onRow` while it returns true.
    template <typename OnRow>
    bool Stream(const QString& part, bool shared, OnRow&& onRow);

    bool StartRow(CXmlPull& pull, long long* rowIndex);
    bool CellText(SRawCell& raw, long long row, SGridCell* cell);
    static void SortRow(long long row, std::vector<SGridCell>& cells);

    QString path;
    CImportSink& sink;
    SFileError* error;
    CZipArchive archive;
    std::vector<SSheet> sheets;
    bool markerFound = false;
    QString sheetName;
    std::vector<std::string> sharedStrings;
    std::vector<ECellKind> cellKinds; // by style index
    std::string scratch;
};

// The text of a cell, or why it holds none that can be imported; false (with
// the place) when the workbook is damaged.
bool CXlsxReader::CellText(SRawCell& raw, long long row, SGridCell* cell)
{
    cell->column = raw.column;
    cell->text.clear();
    cell->notText.clear();
    if (raw.type == "s") {
        if (raw.value.empty())
            return true;
        char* end = nullptr;
        const unsigned long long index = std::strtoull(raw.value.c_str(), &end, 10);
        if (*end != '\0' || index >= sharedStrings.size())
            return Refuse(QStringLiteral("ссылка на общую строку «%1», а их в книге %2: книга повреждена")
                              .arg(QString::fromStdString(raw.value)).arg(sharedStrings.size()),
                          CellPlace(sheetName, row, raw.column));
        cell->text = sharedStrings[size_t(index)];
        return true;
    }
    char* end = nullptr;
    const unsigned long style = std::strtoul(raw.style.c_str(), &end, 10);
    const ECellKind kind = style < cellKinds.size() ? cellKinds[style] : ECellKind::Number;
    cell->notText = CellValue(raw.type, raw.value, raw.item, kind, &cell->text);
    return true;
}

void CXlsxReader::SortRow(long long row, std::vector<SGridCell>& cells)
{
    // A reference places the cell; cells out of order are sorted, and a
    // column given twice in a row is ambiguous.
    if (!std::is_sorted(cells.begin(), cells.end(), [](const SGridCell& a, const SGridCell& b) {
            return a.column < b.column;
        }))
        std::stable_sort(cells.begin(), cells.end(),
                         [](const SGridCell& a, const SGridCell& b) { return a.column < b.column; });
    for (size_t i = 1; i < cells.size(); ++i)
        if (cells[i].column == cells[i - 1].column) {
            const QString twice = QStringLiteral("ячейка %1%2 записана в строке дважды: какая из двух верна, "
                                                 "неизвестно").arg(ColumnLetters(cells[i].column)).arg(row + 1);
            cells[i].notText = twice;
            cells[i - 1].notText = twice;
        }
}

// Where a start tag of a worksheet's row or cell leads: the row's number
// (0-based), or the cell's column and raw attributes.
bool CXlsxReader::StartRow(CXmlPull& pull, long long* rowIndex)
{
    std::string& number = scratch;
    pull.Attribute("r", &number);
    const long long given = std::atoll(number.c_str());
    if (given <= 0 || given > (1LL << 24)) {
        ++*rowIndex;
        return true;
    }
    // Rows come in ascending order; a number given twice makes both rows
    // ambiguous (the caller sees the same number again), one that goes back
    // leaves no way to tell which cells the translator saw.
    if (given - 1 < *rowIndex)
        return Refuse(QStringLiteral("строка %1 записана после строки %2: книга повреждена")
                          .arg(given).arg(*rowIndex + 1),
                      QStringLiteral("лист «%1», строка %2").arg(sheetName).arg(given));
    *rowIndex = given - 1;
    return true;
}

template <typename OnRow>
bool CXlsxReader::Stream(const QString& part, bool shared, OnRow&& onRow)
{
    if (!archive.OpenPart(part, error))
        return false;
    CXmlPull pull([this](char* to, long long max) { return archive.ReadPart(to, max, error); });
    std::vector<EKind> open;
    SRawCell raw;
    std::vector<SGridCell> cells;
    long long rowIndex = -1;
    long long columnIndex = -1;
    for (;;) {
        const CXmlPull::EToken token = pull.Next();
        if (token == CXmlPull::EToken::Finished)
            break;
        if (token == CXmlPull::EToken::Failed) {
            archive.ClosePart();
            if (pull.Reason().isEmpty())
                return false;
            return Refuse(pull.Reason(), QStringLiteral("часть «%1», строка %2, столбец %3")
                                             .arg(part).arg(pull.Line()).arg(pull.Column()));
        }
        const EKind kind = open.empty() ? EKind::Other : open.back();
        if (token == CXmlPull::EToken::Text) {
            if (kind == EKind::Value)
                pull.AppendText(raw.value);
            else if (kind == EKind::ItemText || kind == EKind::RunText)
                pull.AppendText(raw.piece);
            continue;
        }
        if (token == CXmlPull::EToken::Start) {
            const EKind started = open.empty() ? EKind::Root : Classify(kind, pull.Name(), shared);
            open.push_back(started);
            if (started == EKind::Row) {
                cells.clear();
                columnIndex = -1;
                if (!StartRow(pull, &rowIndex)) {
                    archive.ClosePart();
                    return false;
                }
            } else if (started == EKind::Cell) {
                // A reference places the cell; without one it follows the last.
                long long column = columnIndex + 1;
                long long referencedRow = 0;
                pull.Attribute("r", &scratch);
                ParseReference(scratch, &column, &referencedRow);
                columnIndex = column;
                raw.column = column;
                pull.Attribute("t", &raw.type);
                pull.Attribute("s", &raw.style);
                raw.value.clear();
                raw.item.clear();
            } else if (started == EKind::Item) {
                raw.item.clear();
            }
            continue;
        }
        open.pop_back();
        if (kind == EKind::ItemText || kind == EKind::RunText) {
            AppendDecoded(raw.item, raw.piece);
            raw.piece.clear();
        } else if (kind == EKind::Item && shared) {
            sharedStrings.push_back(std::move(raw.item));
            raw.item.clear();
        } else if (kind == EKind::Cell) {
            SGridCell cell;
            if (!CellText(raw, rowIndex, &cell)) {
                archive.ClosePart();
                return false;
            }
            if (!cell.text.empty() || !cell.notText.isEmpty())
                cells.push_back(std::move(cell));
        } else if (kind == EKind::Row) {
            SortRow(rowIndex, cells);
            if (!onRow(rowIndex, cells))
                break;
        }
    }
    archive.ClosePart();
    return true;
}

} // namespace

bool ReadXlsxTranslations(const QString& path, CImportSink& sink, SFileError* error)
{
    return CXlsxReader(path, sink, error).Read();
}
