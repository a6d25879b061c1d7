// Translation import: reading a workbook or a game XML file, one language's
// translation map, and the merge of that map into the project.

#include "TranslationImport.h"

#include "FileError.h"
#include "GroupWalk.h"
#include "LanguageCode.h"

#include <QFile>

#include <pugixml.hpp>

#include <cstring>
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
    return node.type() == pugi::node_element && std::strcmp(LocalName(node.name()), localName) == 0;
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
    pugi::xml_node node = data.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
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
struct SReadContent
{
    struct SSpan
    {
        const char* text = nullptr; // null: the file gives no text here
        quint32 size = 0;
    };

    QString path;
    QStringList offered; // by slot: one slot per language that can be imported
    QVector<SFileError> refused;
    CTextArena arena;
    std::vector<SSpan> keys;  // one per accepted row or `s`
    std::vector<SSpan> texts; // keys.size() rows of offered.size() slots

    // The slot for a header code, or -1 when it is blank, refused or taken.
    int AddCode(const char* utf8, const QString& where)
    {
        const QString code = QString::fromUtf8(utf8).trimmed();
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

    void Reserve(size_t rows)
    {
        keys.reserve(rows);
        texts.reserve(rows * size_t(offered.size()));
    }

    SSpan Keep(const char* text, size_t size) { return SSpan{arena.Add(text, size), quint32(size)}; }

    void StartString(const std::string& key)
    {
        keys.push_back(Keep(key.data(), key.size()));
        texts.resize(texts.size() + size_t(offered.size()));
    }

    // Within one row or `s` the first text for a slot counts.
    void SetText(int slot, const char* text, size_t size)
    {
        SSpan& span = texts[texts.size() - size_t(offered.size()) + size_t(slot)];
        if (!span.text)
            span = Keep(text, size);
    }

    void Clear()
    {
        offered.clear();
        refused.clear();
        arena.Clear();
        keys.clear();
        texts.clear();
    }
};

using SData = SReadContent;

size_t CountChildren(pugi::xml_node parent, const char* localName)
{
    size_t count = 0;
    for (pugi::xml_node node = FirstChild(parent, localName); node; node = NextSibling(node, localName))
        ++count;
    return count;
}

void ReadHeaderRow(pugi::xml_node row, SData& out, std::vector<int>& slotOfColumn)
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

void ReadStringRow(pugi::xml_node row, SData& out, const std::vector<int>& slotOfColumn,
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
void ReadWorkbook(pugi::xml_node root, SData& out)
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
            out.Reserve(CountChildren(table, "Row"));
        } else if (position >= 2 && !slotOfColumn.empty()) {
            ReadStringRow(row, out, slotOfColumn, text);
        }
        table.remove_child(row);
        row = next;
        ++position;
    }
}

void ReadGameXml(pugi::xml_node root, SData& out)
{
    std::map<std::string, int, std::less<>> slotOfCode;
    int position = 0;
    for (pugi::xml_node language = FirstChild(FirstChild(root, "languages"), "language"); language;
         language = NextSibling(language, "language")) {
        const int slot = out.AddCode(language.attribute("name").value(),
                                     QStringLiteral("язык №%1").arg(++position));
        if (slot >= 0)
            slotOfCode.emplace(out.offered[slot].toUtf8().toStdString(), slot);
    }
    if (slotOfCode.empty())
        return;
    pugi::xml_node strings = FirstChild(root, "strings");
    out.Reserve(CountChildren(strings, "s"));
    std::string key;
    for (pugi::xml_node s = FirstChild(strings, "s"); s;) {
        const pugi::xml_node next = NextSibling(s, "s");
        key = s.attribute("key").value();
        if (!key.empty()) {
            out.StartString(key);
            for (pugi::xml_attribute attribute = s.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                const auto found = slotOfCode.find(std::string_view(attribute.name()));
                if (found != slotOfCode.end())
                    out.SetText(found->second, attribute.value(), std::strlen(attribute.value()));
            }
        }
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
    const pugi::xml_parse_result result = document.load_file(
        path.toStdWString().c_str(), pugi::parse_default, pugi::encoding_auto);
    switch (result.status) {
    case pugi::status_ok:
        return true;
    case pugi::status_file_not_found:
        return Fail(error, path, QStringLiteral("файл не найден"));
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

QString UpToNul(const QString& text)
{
    const int nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

bool HoldsFragileWhiteSpace(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
        || text.contains(QLatin1Char('\t')) || text.contains(QLatin1String("  "));
}

QString WithoutWhiteSpace(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            result.append(c);
    return result;
}

// Calls visit(element, imported text, outcome) for every string of the project
// whose identifier the map holds, in the order of the group walk.
template <typename Visit>
void ForEachImportedText(SGroup* root, const QString& language, const TranslationMap& translation,
                         Visit&& visit)
{
    std::string id;
    WalkGroupsPreOrder(root, [&](SGroup* group) {
        for (SElement* element : group->elements) {
            if (element->key.isEmpty())
                continue;
            const QByteArray utf8 = element->key.toUtf8();
            id.assign(utf8.constData(), size_t(utf8.size()));
            const auto found = translation.find(id);
            if (found == translation.end())
                continue;
            const QString imported = UpToNul(found->second);
            const auto current = element->texts.constFind(language);
            const QString* currentText = current == element->texts.cend() ? nullptr : &current.value();
            visit(element, found, imported, DecideImportedText(currentText, imported));
        }
    });
}

} // namespace

struct CTranslationReader::SData : SReadContent
{
};

EImportOutcome DecideImportedText(const QString* current, const QString& imported)
{
    if (!current)
        return EImportOutcome::Changed;
    if (*current == imported)
        return EImportOutcome::Unchanged;
    // LibreOffice drops line breaks and tabs, turns CRLF into CR and widens runs
    // of spaces in every cell it saves, touched or not: such a text is the
    // current one damaged, not a translation.
    if (HoldsFragileWhiteSpace(*current) && WithoutWhiteSpace(*current) == WithoutWhiteSpace(imported))
        return EImportOutcome::DamageKept;
    return EImportOutcome::Changed;
}

CTranslationReader::CTranslationReader() : data(new SData) {}

CTranslationReader::~CTranslationReader()
{
    delete data;
}

bool CTranslationReader::Load(const QString& path, EImportFormat format, SFileError* error)
{
    data->Clear();
    data->path = path;
    pugi::xml_document document;
    if (!LoadDocument(document, path, error))
        return false;
    if (format == EImportFormat::Excel)
        ReadWorkbook(document.document_element(), *data);
    else
        ReadGameXml(document.document_element(), *data);
    return true;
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
    const size_t slotCount = size_t(data->offered.size());
    for (size_t row = 0; row < data->keys.size(); ++row) {
        const SReadContent::SSpan& key = data->keys[row];
        const SReadContent::SSpan& text = data->texts[row * slotCount + size_t(slot)];
        std::string id(key.text, key.size);
        // An identifier in two rows takes the later row whole, also where that
        // row gives no text: the later row is the translator's last word.
        if (text.text)
            translation.insert_or_assign(std::move(id), QString::fromUtf8(text.text, int(text.size)));
        else
            translation.erase(id);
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
                        });
    summary.unknownKeys = int(translation.size() - known.size());
    return summary;
}

int CDataStorage::FillTranslateFromExcel(const QString& language, TranslationMap& translation)
{
    // A code the project file cannot carry would make the next save unreadable.
    if (!IsValidLanguageCode(language))
        return 0;
    int changed = 0;
    ForEachImportedText(rootGroup, language, translation,
                        [&](SElement* element, TranslationMap::const_iterator, const QString& imported,
                            EImportOutcome outcome) {
                            if (outcome != EImportOutcome::Changed)
                                return;
                            element->texts.insert(language, imported);
                            ++changed;
                        });
    return changed;
}
