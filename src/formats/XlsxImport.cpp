// Reading an .xlsx workbook: the first worksheet, found through the
// package's relationships, its cells by their references, their texts from
// the shared strings, inline strings or the values shown.

#include "XlsxFormat.h"

#include "FileError.h"
#include "ImportXml.h"
#include "SheetGrid.h"
#include "ZipArchive.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The text of a 0-based column such as in a failure's place, "лист «X», ячейка B12".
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

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Appends a string of the spreadsheet format with its "_x000D_" escapes
// decoded (Excel writes a carriage return so, LibreOffice control characters).
void AppendDecoded(std::string& out, const char* text)
{
    for (const char* p = text; *p;) {
        if (p[0] == '_' && p[1] == 'x' && IsHex(p[2]) && IsHex(p[3]) && IsHex(p[4]) && IsHex(p[5]) && p[6] == '_') {
            const uint c = uint(std::stoul(std::string(p + 2, 4), nullptr, 16));
            const QByteArray utf8 = QString(QChar(ushort(c))).toUtf8();
            out.append(utf8.constData(), size_t(utf8.size()));
            p += 7;
        } else {
            out += *p++;
        }
    }
}

// A string item (<si>, <is>): its own <t> and the <t> of every rich-text run
// <r>, in order; phonetic runs <rPh> are not part of the text.
std::string StringItem(pugi::xml_node item)
{
    std::string text;
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        if (Is(child, "t"))
            AppendDecoded(text, child.child_value());
        else if (Is(child, "r"))
            AppendDecoded(text, Child(child, "t").child_value());
    }
    return text;
}

// A number as a spreadsheet shows it in a general cell: "7", not "7.0" or "7E+0".
std::string NumberText(const char* value)
{
    char* end = nullptr;
    const double number = std::strtod(value, &end);
    if (end == value || *end != '\0' || !std::isfinite(number))
        return value;
    return QString::number(number, 'g', 15).toUpper().toStdString();
}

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
        QString sheetPart;
        QString sharedPart;
        if (!FindWorkbook(&workbook.name) || !Load(workbook)
            || !FindSheet(workbook, &sheetPart, &sharedPart))
            return false;
        // A missing shared-strings part only matters to a cell that refers to it.
        if (archive.Contains(sharedPart) && !ReadSharedStrings(sharedPart))
            return false;
        SPart sheet;
        sheet.name = sheetPart;
        return Load(sheet) && ReadSheet(sheet);
    }

private:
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

    // The first sheet of the workbook's tab order that is a worksheet.
    bool FindSheet(const SPart& workbook, QString* sheet, QString* shared)
    {
        if (!Relationship(workbook.name, "/sharedStrings", nullptr, shared))
            return false;
        const pugi::xml_node sheets = Child(workbook.document.document_element(), "sheets");
        for (pugi::xml_node s = Child(sheets, "sheet"); s; s = Next(s, "sheet")) {
            if (!Relationship(workbook.name, "/worksheet", Attribute(s, "id").value(), sheet))
                return false;
            if (sheet->isEmpty())
                continue;
            sheetName = QString::fromUtf8(s.attribute("name").value());
            if (!archive.Contains(*sheet))
                return Refuse(QStringLiteral("в архиве нет листа «%1» (части «%2»)").arg(sheetName, *sheet));
            return true;
        }
        return Refuse(QStringLiteral("в книге нет ни одного листа с ячейками"));
    }

    bool ReadSharedStrings(const QString& name)
    {
        SPart part;
        part.name = name;
        if (!Load(part))
            return false;
        const pugi::xml_node sst = part.document.document_element();
        for (pugi::xml_node si = Child(sst, "si"); si; si = Next(si, "si"))
            sharedStrings.push_back(StringItem(si));
        return true;
    }

    // Column and row (0-based) of a reference such as "C7"; false when it is not one.
    static bool ParseReference(const char* reference, long long* column, long long* row)
    {
        long long c = 0;
        const char* p = reference;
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

    // The text a cell shows; false (with the place) when the workbook is damaged.
    bool CellText(pugi::xml_node cell, long long row, long long column, std::string* text)
    {
        text->clear();
        const char* type = cell.attribute("t").value();
        const pugi::xml_node value = Child(cell, "v");
        if (std::strcmp(type, "inlineStr") == 0) {
            *text = StringItem(Child(cell, "is"));
        } else if (std::strcmp(type, "s") == 0) {
            if (!value)
                return true;
            char* end = nullptr;
            const unsigned long long index = std::strtoull(value.child_value(), &end, 10);
            if (end == value.child_value() || *end != '\0' || index >= sharedStrings.size())
                return Refuse(QStringLiteral("ссылка на общую строку «%1», а их в книге %2: книга повреждена")
                                  .arg(QString::fromUtf8(value.child_value())).arg(sharedStrings.size()),
                              CellPlace(sheetName, row, column));
            *text = sharedStrings[size_t(index)];
        } else if (std::strcmp(type, "str") == 0) {
            AppendDecoded(*text, value.child_value());
        } else if (std::strcmp(type, "b") == 0) {
            if (value)
                *text = std::strcmp(value.child_value(), "0") == 0 ? "FALSE" : "TRUE";
        } else if (*type == '\0' || std::strcmp(type, "n") == 0) {
            if (value)
                *text = NumberText(value.child_value());
        } else {
            // "e" (an error such as #N/A) and "d" (a date): the value as written.
            *text = value.child_value();
        }
        return true;
    }

    bool ReadSheet(const SPart& sheet)
    {
        CSheetGrid grid(sink, [this](long long c) { return CellPlace(sheetName, 1, c); });
        const pugi::xml_node data = Child(sheet.document.document_element(), "sheetData");
        std::vector<SGridCell> cells;
        long long rowIndex = -1;
        for (pugi::xml_node row = Child(data, "row"); row && !grid.Finished(); row = Next(row, "row")) {
            const long long given = row.attribute("r").as_llong(0);
            rowIndex = given > rowIndex + 1 && given <= (1LL << 24) ? given - 1 : rowIndex + 1;
            cells.clear();
            long long columnIndex = -1;
            bool ordered = true;
            for (pugi::xml_node cell = Child(row, "c"); cell; cell = Next(cell, "c")) {
                // A reference places the cell; without one it follows the last.
                long long column = columnIndex + 1;
                long long referencedRow = 0;
                ParseReference(cell.attribute("r").value(), &column, &referencedRow);
                ordered = ordered && column > columnIndex;
                columnIndex = column;
                SGridCell read{column, std::string()};
                if (!CellText(cell, rowIndex, column, &read.text))
                    return false;
                if (!read.text.empty())
                    cells.push_back(std::move(read));
            }
            if (!ordered)
                std::stable_sort(cells.begin(), cells.end(),
                                 [](const SGridCell& a, const SGridCell& b) { return a.column < b.column; });
            grid.Row(rowIndex, cells);
        }
        return true;
    }

    QString path;
    CImportSink& sink;
    SFileError* error;
    CZipArchive archive;
    QString sheetName;
    std::vector<std::string> sharedStrings;
};

} // namespace

bool ReadXlsxTranslations(const QString& path, CImportSink& sink, SFileError* error)
{
    return CXlsxReader(path, sink, error).Read();
}
