// Translation import: reading a workbook or a game XML file and assembling one
// language's translation map. The merge is in TranslationMerge.cpp.

#include "TranslationImport.h"

#include "FileError.h"
#include "FileFormats.h"
#include "ImportSink.h"
#include "ImportSource.h"
#include "LanguageCode.h"
#include "ParallelBlocks.h"
#include "Utf8Check.h"

#include <QHash>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// Spreadsheet programs allow 16384 columns; a header cell placed further out
// by a stray ss:Index names no language column.
constexpr long long maxColumn = 1 << 16;
// Far beyond the rows and columns of any sheet, and far enough from the ends
// of long long that the arithmetic on positions cannot overflow.
constexpr long long maxPosition = 1LL << 40;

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
    const QByteArray original = source.Original(start, end);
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

// A character reference to a surrogate or beyond U+10FFFF ("&#xD800;") comes
// out of pugixml as bytes that are not UTF-8. QString::fromUtf8 would make them
// U+FFFD, a character the file does not hold; each such byte becomes a lone
// surrogate instead, which the merge refuses like any character that XML
// cannot carry.
QString TextWithInvalidBytes(const char* text, size_t size)
{
    QString decoded;
    size_t done = 0;
    while (done < size) {
        const qint64 invalid = FirstInvalidUtf8(text + done, size - done);
        const size_t valid = invalid < 0 ? size - done : size_t(invalid);
        decoded += QString::fromUtf8(text + done, int(valid));
        done += valid;
        if (done < size)
            decoded += QChar(ushort(0xDC00 + uchar(text[done++])));
    }
    return decoded;
}

// QString::fromUtf8 drops a byte-order mark at the start, but here U+FEFF is
// a character of the text like any other.
QString TextFromUtf8(const char* text, size_t size)
{
    if (!size)
        return QString(QLatin1String(""));
    static const char bom[] = "\xEF\xBB\xBF";
    size_t marks = 0;
    while (size - marks * 3 >= 3 && std::memcmp(text + marks * 3, bom, 3) == 0)
        ++marks;
    QString decoded = QString::fromUtf8(text + marks * 3, int(size - marks * 3));
    if (decoded.contains(QChar(QChar::ReplacementCharacter)) && FirstInvalidUtf8(text, size) >= 0)
        decoded = TextWithInvalidBytes(text + marks * 3, size - marks * 3);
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
            // Owned before the list grows, which may throw.
            std::unique_ptr<char[]> added(new char[block]);
            blocks.push_back(std::move(added));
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

// What the reader keeps of a file: the identifier of every accepted row or
// `s`, and only the texts the file gives, so that memory follows the file's
// size however many languages it names.
struct SReadContent : CImportSink
{
    struct SSpan
    {
        const char* text = nullptr;
        quint32 size = 0;
    };
    struct SText
    {
        const char* text;
        quint32 size;
        quint32 slot;
    };

    QString path;
    EDamageRule damageRule = EDamageRule::None;
    QStringList offered; // by slot: one slot per language that can be imported
    QHash<QString, int> slotOfCode;
    QVector<SFileError> refused;
    struct SSkipped
    {
        int slot;
        QString where;
        QString reason;
    };
    QVector<SSkipped> skipped;
    CTextArena keyBytes; // apart from the texts, so that sorting the identifiers stays in cache
    CTextArena textBytes;
    std::vector<SSpan> keys;         // one per accepted row or `s`
    std::vector<size_t> firstText;   // per row: its first entry of `texts`
    // The texts of all rows in row order; in small blocks rather than one large
    // array, so that they fill the pages that the dropped rows of the document
    // free.
    std::deque<SText> texts;
    std::vector<size_t> lastRowOfSlot; // per slot: 1 + the row of its latest text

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
        if (slotOfCode.contains(code))
            return -1;
        offered.append(code);
        slotOfCode.insert(code, offered.size() - 1);
        lastRowOfSlot.push_back(0);
        return offered.size() - 1;
    }

    void StartString(std::string_view key) override
    {
        keys.push_back(SSpan{keyBytes.Add(key.data(), key.size()), quint32(key.size())});
        firstText.push_back(texts.size());
    }

    // Within one row or `s` the first text for a slot counts. A text of 2 GiB
    // or more is no text: QString cannot hold it.
    void SetText(int slot, const char* text, size_t size) override
    {
        if (lastRowOfSlot[size_t(slot)] == keys.size() || size > size_t(std::numeric_limits<int>::max()))
            return;
        lastRowOfSlot[size_t(slot)] = keys.size();
        texts.push_back(SText{textBytes.Add(text, size), quint32(size), quint32(slot)});
    }

    void SkipText(int slot, const QString& where, const QString& reason) override
    {
        skipped.append(SSkipped{slot, where, reason});
    }

    void Clear()
    {
        offered.clear();
        slotOfCode.clear();
        refused.clear();
        skipped.clear();
        keyBytes.Clear();
        textBytes.Clear();
        keys.clear();
        firstText.clear();
        texts.clear();
        lastRowOfSlot.clear();
    }
};

void ReadHeaderRow(pugi::xml_node row, const CImportSource& source, CImportSink& out,
                   std::vector<int>& slotOfColumn)
{
    std::string text;
    ForEachCell(row, [&](long long column, pugi::xml_node cell) {
        if (column >= maxColumn)
            return false;
        if (column < 2 || !CellText(cell, source, text))
            return true;
        const int slot = out.AddCode(text.c_str(), QStringLiteral("столбец %1").arg(column + 1));
        if (slot >= 0) {
            slotOfColumn.resize(size_t(column) + 1, -1);
            slotOfColumn[size_t(column)] = slot;
        }
        return true;
    });
}

void ReadStringRow(pugi::xml_node row, const CImportSource& source, CImportSink& out,
                   const std::vector<int>& slotOfColumn, std::string& text)
{
    bool started = false;
    ForEachCell(row, [&](long long column, pugi::xml_node cell) {
        if (!started) {
            // Group rows carry ss:MergeAcross; rows without an identifier are notes.
            if (column != 0 || cell.attribute("ss:MergeAcross") || !CellText(cell, source, text)
                || text.empty())
                return false;
            out.StartString(text);
            started = true;
            return true;
        }
        if (column >= static_cast<long long>(slotOfColumn.size()))
            return false;
        const int slot = slotOfColumn[size_t(column)];
        if (slot >= 0 && CellText(cell, source, text))
            out.SetText(slot, text.data(), text.size());
        return true;
    });
}

// Each row is dropped from the document once read, so that the memory of the
// parsed rows is reused for the copy of their texts.
void ReadWorkbook(pugi::xml_node root, const CImportSource& source, CImportSink& out)
{
    pugi::xml_node table = FirstChild(FirstChild(root, "Worksheet"), "Table");
    std::vector<int> slotOfColumn;
    std::string text;
    long long position = 0; // 0-based: the marker row, the header row, then strings
    for (pugi::xml_node row = FirstChild(table, "Row"); row;) {
        const pugi::xml_node next = NextSibling(row, "Row");
        position = NextPosition(row, position);
        if (position == 1) {
            ReadHeaderRow(row, source, out, slotOfColumn);
        } else if (position >= 2) {
            if (slotOfColumn.empty())
                break;
            ReadStringRow(row, source, out, slotOfColumn, text);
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

// parse_default alone drops text that is only white space, so a cell or a
// rich-text run holding just " " would come back empty; keeping such text
// where it is an element's only child costs no node in an indented file.
// Embedding an element's leading text in the element spares a node for
// every cell's text: a fifth of the workbook's document.
constexpr unsigned kSpreadsheetParsing = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// Parses the source in place; the document owns its bytes from then on.
bool ParseDocument(pugi::xml_document& document, CImportSource& source, const QString& path,
                   SFileError* error, unsigned options = kSpreadsheetParsing)
{
    const size_t size = source.Size();
    const pugi::xml_parse_result result =
        document.load_buffer_inplace_own(source.Release(), size, options, pugi::encoding_utf8);
    switch (result.status) {
    case pugi::status_ok:
        return true;
    case pugi::status_out_of_memory:
        return Fail(error, path, QStringLiteral("не хватает памяти, чтобы прочитать файл"));
    case pugi::status_no_document_element:
        return Fail(error, path, QStringLiteral("это не XML-файл: в нём нет ни одного элемента"));
    default:
        break;
    }
    qint64 line = 0;
    qint64 column = 0;
    source.Locate(result.offset, &line, &column);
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
    CImportSource source;
    pugi::xml_document document;
    if (!source.Read(path, error) || !ParseDocument(document, source, path, error))
        return false;
    ReadWorkbook(document.document_element(), source, sink);
    return true;
}

bool ReadGameXmlTranslations(const QString& path, CImportSink& sink, SFileError* error)
{
    CImportSource source;
    pugi::xml_document document;
    if (!source.Read(path, error) || !ParseDocument(document, source, path, error))
        return false;
    ReadGameXml(document.document_element(), sink);
    return true;
}

bool LoadTranslationDocument(pugi::xml_document& document, const QString& path, SFileError* error,
                             unsigned options)
{
    CImportSource source;
    return source.Read(path, error) && ParseDocument(document, source, path, error, options);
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
    data->damageRule = format.spreadsheet ? EDamageRule::Spreadsheet : EDamageRule::None;
    if (!format.read)
        return Fail(error, path, QStringLiteral("из формата %1 импортировать нельзя").arg(format.label));
    // A reader that fails part way leaves nothing of the file behind.
    try {
        if (format.read(path, *data, error))
            return true;
    } catch (const std::bad_alloc&) {
        Fail(error, path, QStringLiteral("не хватает памяти, чтобы прочитать файл"));
    }
    data->Clear();
    return false;
}

QStringList CTranslationReader::OfferedLanguages() const
{
    return data->offered;
}

QVector<SFileError> CTranslationReader::SkippedTexts(const QString& code) const
{
    QVector<SFileError> texts;
    const int slot = data->offered.indexOf(code.trimmed());
    for (const SReadContent::SSkipped& skipped : data->skipped)
        if (skipped.slot == slot)
            texts.append(SFileError{data->path, 0, 0, QStringLiteral("%1: %2").arg(skipped.where, skipped.reason)});
    return texts;
}

QVector<SFileError> CTranslationReader::RefusedLanguages() const
{
    return data->refused;
}

TranslationMap CTranslationReader::Assemble(const QString& code) const
{
    TranslationMap translation;
    const int slot = data->slotOfCode.value(code.trimmed(), -1);
    if (slot < 0)
        return translation;
    // Converted in file order, the texts are read from memory in sequence;
    // blocks of rows on several cores.
    const size_t rowCount = data->keys.size();
    std::vector<QString> texts(rowCount);
    std::vector<char> given(rowCount);
    RunInBlocks(rowCount, 16384, 4, [&](size_t, size_t begin, size_t end) {
        for (size_t row = begin; row < end; ++row) {
            const size_t last = row + 1 < rowCount ? data->firstText[row + 1] : data->texts.size();
            for (size_t i = data->firstText[row]; i < last; ++i) {
                const SReadContent::SText& text = data->texts[i];
                if (text.slot == quint32(slot)) {
                    given[row] = true;
                    texts[row] = TextFromUtf8(text.text, text.size);
                    break;
                }
            }
        }
    });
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
    SImportSummary summary;
    if (!IsValidLanguageCode(code.trimmed()))
        return summary;
    try {
        const TranslationMap translation = Assemble(code);
        // The map entries some string takes its text from; sorted and counted
        // once, rather than kept in a set entry by entry.
        std::vector<const std::string*> known;
        known.reserve(translation.size());
        ForEachImportedText(store.rootGroup, code.trimmed(), translation, data->damageRule,
                            [&](SElement*, TranslationMap::const_iterator found, const QString&,
                                EImportOutcome outcome) {
                                known.push_back(&found->first);
                                if (outcome == EImportOutcome::Changed)
                                    ++summary.changed;
                                else if (outcome == EImportOutcome::DamageKept)
                                    ++summary.damagedKept;
                                else if (outcome == EImportOutcome::Refused)
                                    ++summary.refused;
                            });
        std::sort(known.begin(), known.end());
        known.erase(std::unique(known.begin(), known.end()), known.end());
        summary.unknownKeys = int(translation.size() - known.size());
    } catch (const std::bad_alloc&) {
        summary = SImportSummary();
        summary.outOfMemory = true;
    }
    return summary;
}

bool CTranslationReader::Merge(CDataStorage& store, const QString& code, int* changed, SFileError* error,
                               std::vector<STextChange>* previous) const
{
    try {
        TranslationMap translation = Assemble(code);
        const int count = store.FillTranslateFromExcel(code.trimmed(), translation, data->damageRule, previous);
        if (changed)
            *changed = count;
        return true;
    } catch (const std::bad_alloc&) {
        return Fail(error, data->path,
                    QStringLiteral("не хватает памяти, чтобы импортировать перевод «%1»; проект не изменён")
                        .arg(code.trimmed()));
    }
}

EDamageRule CTranslationReader::DamageRule() const
{
    return data->damageRule;
}
