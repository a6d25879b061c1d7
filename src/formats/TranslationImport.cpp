// Translation import: reading a workbook or a game XML file and assembling one
// language's translation map. The merge is in TranslationMerge.cpp.

#include "TranslationImport.h"

#include "FileError.h"
#include "FileFormats.h"
#include "ImportSink.h"
#include "LanguageCode.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// Spreadsheet programs allow 16384 columns; a header cell placed further out
// by a stray ss:Index names no language column.
constexpr long long maxColumn = 1 << 16;

const char* LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Spreadsheet programs write "ss:Worksheet" or "Worksheet", "ss:Data" or
// "Data": only the part after the prefix tells what an element is.
bool IsElement(pugi::xml_node node, const char* localName)
{
    if (node.type() != pugi::node_element)
        return false;
    const char* name = node.name();
    return std::strcmp(name, localName) == 0 || std::strcmp(LocalName(name), localName) == 0;
}

pugi::xml_node FirstChild(pugi::xml_node parent, const char* localName)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (IsElement(child, localName))
            return child;
    return pugi::xml_node();
}

pugi::xml_node NextSibling(pugi::xml_node node, const char* localName)
{
    for (node = node.next_sibling(); node; node = node.next_sibling())
        if (IsElement(node, localName))
            return node;
    return pugi::xml_node();
}

// The 0-based position of a row or cell: ss:Index (1-based) when it moves
// forward, otherwise right after the previous one.
long long NextPosition(pugi::xml_node node, long long next)
{
    const long long index = node.attribute("ss:Index").as_llong(0);
    return index - 1 > next ? index - 1 : next;
}

// All text inside the cell's data element, so that rich text such as
// "<B>Да</B>лее" reads as one text. False when the cell has no data element.
bool CellText(pugi::xml_node cell, std::string& text)
{
    text.clear();
    const pugi::xml_node data = FirstChild(cell, "Data");
    if (!data)
        return false;
    // An element's value is the text it starts with (parse_embed_pcdata).
    text += data.value();
    pugi::xml_node node = data.first_child();
    while (node) {
        text += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != data && !node.next_sibling())
            node = node.parent();
        node = node == data ? pugi::xml_node() : node.next_sibling();
    }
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

// QString::fromUtf8 drops a byte-order mark at the start, but here U+FEFF is
// a character of the text like any other.
QString TextFromUtf8(const char* text, size_t size)
{
    static const char bom[] = "\xEF\xBB\xBF";
    size_t marks = 0;
    while (size - marks * 3 >= 3 && std::memcmp(text + marks * 3, bom, 3) == 0)
        ++marks;
    QString decoded = QString::fromUtf8(text + marks * 3, int(size - marks * 3));
    if (marks)
        decoded.prepend(QString(int(marks), QChar(0xFEFF)));
    return decoded;
}

// Keeps the bytes of many short texts in large blocks, so that a copy of every
// text of a file costs little more than the texts themselves.
class CTextArena
{
public:
    const char* Add(const char* text, size_t size)
    {
        if (size > left) {
            const size_t block = size > blockSize ? size : blockSize;
            blocks.emplace_back(new char[block]);
            next = blocks.back().get();
            left = block;
        }
        char* kept = next;
        if (size)
            std::memcpy(kept, text, size);
        next += size;
        left -= size;
        return kept;
    }

    void Clear()
    {
        blocks.clear();
        next = nullptr;
        left = 0;
    }

private:
    // Small enough to fit the pages that the dropped rows of the document free.
    static constexpr size_t blockSize = 16 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks;
    char* next = nullptr;
    size_t left = 0;
};

// What the reader keeps of a file.
struct SReadContent : CImportSink
{
    struct SSpan
    {
        const char* text = nullptr; // null: the file gives no text here
        quint32 size = 0;
    };

    QString path;
    QStringList offered; // by slot: one slot per language that can be imported
    QVector<SFileError> refused;
    CTextArena keyBytes; // apart from the texts, so that sorting the identifiers stays in cache
    CTextArena textBytes;
    std::vector<SSpan> keys; // one per accepted row or `s`
    // keys.size() rows of offered.size() texts; in small blocks rather than one
    // large array, so that they fill the pages that the dropped rows of the
    // document free.
    std::deque<SSpan> texts;

    // The slot for a header code, or -1 when it is blank, refused or taken.
    int AddCode(const char* utf8, const QString& where) override
    {
        const QString code = TextFromUtf8(utf8, std::strlen(utf8)).trimmed();
        if (code.isEmpty())
            return -1;
        if (!IsValidLanguageCode(code)) {
            refused.append(SFileError{
                path, 0, 0,
                QStringLiteral("%1: код языка «%2» нельзя импортировать. %3")
                    .arg(where, code, LanguageCodeRule())});
            return -1;
        }
        // A code named by two columns imports the first of them: every text
        // of that code then comes from one column, never a mix of both.
        if (offered.contains(code))
            return -1;
        offered.append(code);
        return offered.size() - 1;
    }

    void StartString(std::string_view key) override
    {
        keys.push_back(SSpan{keyBytes.Add(key.data(), key.size()), quint32(key.size())});
        texts.resize(texts.size() + size_t(offered.size()));
    }

    // Within one row or `s` the first text for a slot counts. A text of 2 GiB
    // or more is no text: QString cannot hold it.
    void SetText(int slot, const char* text, size_t size) override
    {
        SSpan& span = texts[texts.size() - size_t(offered.size()) + size_t(slot)];
        if (!span.text && size <= size_t(std::numeric_limits<int>::max()))
            span = SSpan{textBytes.Add(text, size), quint32(size)};
    }

    void Clear()
    {
        offered.clear();
        refused.clear();
        keyBytes.Clear();
        textBytes.Clear();
        keys.clear();
        texts.clear();
    }
};

void ReadHeaderRow(pugi::xml_node row, CImportSink& out, std::vector<int>& slotOfColumn)
{
    std::string text;
    ForEachCell(row, [&](long long column, pugi::xml_node cell) {
        if (column >= maxColumn)
            return false;
        if (column < 2 || !CellText(cell, text))
            return true;
        const int slot = out.AddCode(text.c_str(), QStringLiteral("столбец %1").arg(column + 1));
        if (slot >= 0) {
            slotOfColumn.resize(size_t(column) + 1, -1);
            slotOfColumn[size_t(column)] = slot;
        }
        return true;
    });
}

void ReadStringRow(pugi::xml_node row, CImportSink& out, const std::vector<int>& slotOfColumn,
                   std::string& text)
{
    bool started = false;
    ForEachCell(row, [&](long long column, pugi::xml_node cell) {
        if (!started) {
            // Group rows carry ss:MergeAcross; rows without an identifier are notes.
            if (column != 0 || cell.attribute("ss:MergeAcross") || !CellText(cell, text) || text.empty())
                return false;
            out.StartString(text);
            started = true;
            return true;
        }
        if (column >= static_cast<long long>(slotOfColumn.size()))
            return false;
        const int slot = slotOfColumn[size_t(column)];
        if (slot >= 0 && CellText(cell, text))
            out.SetText(slot, text.data(), text.size());
        return true;
    });
}

// Each row is dropped from the document once read, so that the memory of the
// parsed rows is reused for the copy of their texts.
void ReadWorkbook(pugi::xml_node root, CImportSink& out)
{
    pugi::xml_node table = FirstChild(FirstChild(root, "Worksheet"), "Table");
    std::vector<int> slotOfColumn;
    std::string text;
    long long position = 0; // 0-based: the marker row, the header row, then strings
    for (pugi::xml_node row = FirstChild(table, "Row"); row;) {
        const pugi::xml_node next = NextSibling(row, "Row");
        position = NextPosition(row, position);
        if (position == 1) {
            ReadHeaderRow(row, out, slotOfColumn);
        } else if (position >= 2) {
            if (slotOfColumn.empty())
                break;
            ReadStringRow(row, out, slotOfColumn, text);
        }
        table.remove_child(row);
        row = next;
        ++position;
    }
}

// Finds the slot of an attribute name among the offered codes. Attributes
// mostly come in the same order on every `s`, so the code after the last one
// found is tried first.
class CCodeFinder
{
public:
    void Add(const QString& code, int slot) { codes.emplace_back(code.toUtf8().toStdString(), slot); }
    void Sort() { std::sort(codes.begin(), codes.end()); }
    bool Empty() const { return codes.empty(); }

    int Find(const char* name)
    {
        if (guess < codes.size() && codes[guess].first == name)
            return codes[guess++].second;
        const auto found = std::lower_bound(codes.begin(), codes.end(), name,
                                            [](const auto& code, const char* n) { return code.first < n; });
        if (found == codes.end() || found->first != name)
            return -1;
        guess = size_t(found - codes.begin()) + 1;
        return found->second;
    }

private:
    std::vector<std::pair<std::string, int>> codes;
    size_t guess = 0;
};

void ReadGameXml(pugi::xml_node root, CImportSink& out)
{
    CCodeFinder finder;
    int position = 0;
    for (pugi::xml_node language = FirstChild(FirstChild(root, "languages"), "language"); language;
         language = NextSibling(language, "language")) {
        const char* name = language.attribute("name").value();
        const int slot = out.AddCode(name, QStringLiteral("язык №%1").arg(++position));
        if (slot >= 0)
            finder.Add(TextFromUtf8(name, std::strlen(name)).trimmed(), slot);
    }
    if (finder.Empty())
        return;
    finder.Sort();
    pugi::xml_node strings = FirstChild(root, "strings");
    for (pugi::xml_node s = FirstChild(strings, "s"); s;) {
        const pugi::xml_node next = NextSibling(s, "s");
        const std::string_view key = s.attribute("key").value();
        if (!key.empty()) {
            out.StartString(key);
            for (pugi::xml_attribute attribute = s.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                const int slot = finder.Find(attribute.name());
                if (slot >= 0)
                    out.SetText(slot, attribute.value(), std::strlen(attribute.value()));
            }
        }
        // Dropped once read, so that the memory of the parsed strings is reused
        // for the copy of their texts.
        strings.remove_child(s);
        s = next;
    }
}

// Line and column of a byte offset of a UTF-8 file; false for other encodings,
// where pugixml's offset is not a place in the file.
bool LocateOffset(const QString& path, qint64 offset, qint64* line, qint64* column)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.peek(4);
    if (start.contains('\0') || start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF"))
        return false;
    *line = 1;
    *column = 1;
    while (offset > 0) {
        const QByteArray chunk = file.read(qMin<qint64>(offset, 1 << 20));
        if (chunk.isEmpty())
            break;
        offset -= chunk.size();
        for (const char c : chunk) {
            if (c == '\n') {
                ++*line;
                *column = 1;
            } else if ((uchar(c) & 0xC0) != 0x80) {
                ++*column;
            }
        }
    }
    return true;
}

bool LoadDocument(pugi::xml_document& document, const QString& path, SFileError* error)
{
    // pugixml would report a folder as lack of memory and wait forever on a pipe.
    const QFileInfo info(path);
    if (info.isDir())
        return Fail(error, path, QStringLiteral("это папка, а не файл"));
    if (info.exists() && !info.isFile())
        return Fail(error, path, QStringLiteral("это не обычный файл"));
    // parse_default alone drops text that is only white space, so a cell or a
    // rich-text run holding just " " would come back empty; keeping such text
    // where it is an element's only child costs no node in an indented file.
    // Embedding an element's leading text in the element spares a node for
    // every cell's text: a fifth of the workbook's document.
    const pugi::xml_parse_result result = document.load_file(path.toStdWString().c_str(),
        pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata, pugi::encoding_auto);
    switch (result.status) {
    case pugi::status_ok:
        return true;
    case pugi::status_file_not_found:
        // pugixml says so whenever the file does not open, also without the right to read it.
        return Fail(error, path,
                    QFileInfo::exists(path) ? QStringLiteral("не удалось открыть файл")
                                            : QStringLiteral("файл не найден"));
    case pugi::status_io_error:
        return Fail(error, path, QStringLiteral("не удалось прочитать файл"));
    case pugi::status_out_of_memory:
        return Fail(error, path, QStringLiteral("не хватает памяти, чтобы прочитать файл"));
    case pugi::status_no_document_element:
        return Fail(error, path, QStringLiteral("это не XML-файл: в нём нет ни одного элемента"));
    default:
        break;
    }
    qint64 line = 0;
    qint64 column = 0;
    if (!LocateOffset(path, result.offset, &line, &column))
        line = column = 0;
    return Fail(error, path,
                QStringLiteral("это не XML-файл (%1)").arg(QString::fromUtf8(result.description())),
                line, column);
}

std::string_view View(const SReadContent::SSpan& span)
{
    return std::string_view(span.text, span.size);
}

// Row numbers ordered by identifier, rows of one identifier in file order, so
// that the map is filled at its end in linear time. Identifiers usually share a
// long prefix ("STR_000..."): the rows are sorted by the eight bytes after the
// prefix all of them share, and only ties compare the whole identifiers.
std::vector<size_t> RowsByIdentifier(const std::vector<SReadContent::SSpan>& keys)
{
    size_t common = keys.empty() ? 0 : keys[0].size;
    for (const SReadContent::SSpan& key : keys) {
        common = std::min<size_t>(common, key.size);
        size_t i = 0;
        while (i < common && key.text[i] == keys[0].text[i])
            ++i;
        common = i;
    }
    struct SOrder
    {
        quint64 next8; // big-endian; identifiers hold no NUL, so the zero padding sorts first
        size_t row;
    };
    std::vector<SOrder> order(keys.size());
    for (size_t row = 0; row < keys.size(); ++row) {
        quint64 next8 = 0;
        for (size_t i = common; i < common + 8; ++i)
            next8 = next8 << 8 | (i < keys[row].size ? uchar(keys[row].text[i]) : 0);
        order[row] = SOrder{next8, row};
    }
    std::sort(order.begin(), order.end(), [&](const SOrder& a, const SOrder& b) {
        if (a.next8 != b.next8)
            return a.next8 < b.next8;
        const std::string_view restA = View(keys[a.row]).substr(std::min<size_t>(common + 8, keys[a.row].size));
        const std::string_view restB = View(keys[b.row]).substr(std::min<size_t>(common + 8, keys[b.row].size));
        return restA != restB ? restA < restB : a.row < b.row;
    });
    std::vector<size_t> rows(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        rows[i] = order[i].row;
    return rows;
}

} // namespace

bool ReadExcelXmlTranslations(const QString& path, CImportSink& sink, SFileError* error)
{
    pugi::xml_document document;
    if (!LoadDocument(document, path, error))
        return false;
    ReadWorkbook(document.document_element(), sink);
    return true;
}

bool ReadGameXmlTranslations(const QString& path, CImportSink& sink, SFileError* error)
{
    pugi::xml_document document;
    if (!LoadDocument(document, path, error))
        return false;
    ReadGameXml(document.document_element(), sink);
    return true;
}

struct CTranslationReader::SData : SReadContent
{
};

CTranslationReader::CTranslationReader() : data(new SData) {}

CTranslationReader::~CTranslationReader()
{
    delete data;
}

bool CTranslationReader::Load(const QString& path, const SFileFormat& format, SFileError* error)
{
    data->Clear();
    data->path = path;
    if (!format.read)
        return Fail(error, path, QStringLiteral("из формата %1 импортировать нельзя").arg(format.label));
    // A reader that fails part way leaves nothing of the file behind.
    if (format.read(path, *data, error))
        return true;
    data->Clear();
    return false;
}

QStringList CTranslationReader::OfferedLanguages() const
{
    return data->offered;
}

QVector<SFileError> CTranslationReader::RefusedLanguages() const
{
    return data->refused;
}

TranslationMap CTranslationReader::Assemble(const QString& code) const
{
    TranslationMap translation;
    const int slot = data->offered.indexOf(code.trimmed());
    if (slot < 0)
        return translation;
    // Converted in file order, the texts are read from memory in sequence.
    const size_t slotCount = size_t(data->offered.size());
    std::vector<QString> texts(data->keys.size());
    std::vector<bool> given(data->keys.size());
    for (size_t row = 0; row < texts.size(); ++row) {
        const SReadContent::SSpan& text = data->texts[row * slotCount + size_t(slot)];
        given[row] = text.text;
        if (text.text)
            texts[row] = TextFromUtf8(text.text, text.size);
    }
    const std::vector<size_t> rows = RowsByIdentifier(data->keys);
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string_view key = View(data->keys[rows[i]]);
        // An identifier in two rows takes the later row whole, also where that
        // row gives no text: the later row is the translator's last word.
        if (i + 1 < rows.size() && View(data->keys[rows[i + 1]]) == key)
            continue;
        if (given[rows[i]])
            translation.emplace_hint(translation.end(), key, std::move(texts[rows[i]]));
    }
    return translation;
}

SImportSummary CTranslationReader::Summarize(const CDataStorage& store, const QString& code) const
{
    const TranslationMap translation = Assemble(code);
    SImportSummary summary;
    if (!IsValidLanguageCode(code.trimmed()))
        return summary;
    std::unordered_set<const std::string*> known;
    ForEachImportedText(store.rootGroup, code.trimmed(), translation,
                        [&](SElement*, TranslationMap::const_iterator found, const QString&,
                            EImportOutcome outcome) {
                            known.insert(&found->first);
                            if (outcome == EImportOutcome::Changed)
                                ++summary.changed;
                            else if (outcome == EImportOutcome::DamageKept)
                                ++summary.damagedKept;
                            else if (outcome == EImportOutcome::Refused)
                                ++summary.refused;
                        });
    summary.unknownKeys = int(translation.size() - known.size());
    return summary;
}
