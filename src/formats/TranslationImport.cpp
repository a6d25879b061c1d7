// Translation import: what any format's reader gives, kept compactly, and one
// language's translation map assembled from it. The merge is in TranslationMerge.cpp.

#include "TranslationImport.h"

#include "FileError.h"
#include "FileFormats.h"
#include "ImportSink.h"
#include "ImportXml.h"
#include "LanguageCode.h"
#include "NulCharacter.h"
#include "ParallelBlocks.h"
#include "PluralKey.h"
#include "SpreadsheetValues.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <string_view>
#include <vector>

namespace {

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
    // Slots are counted in 24 bits, so that a text with its state stays 16 bytes.
    static constexpr int kMaxSlots = 1 << 24;
    struct SText
    {
        const char* text;
        quint32 size;
        quint32 slot : 24;
        quint32 state : 8; // ETextState; Translated unless the file says otherwise
    };
    // The source a text was made from, where the file names it beside the state.
    struct SPrevious
    {
        size_t row;
        int slot;
        SSpan source;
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
    int unnamedSlot = -1;              // the slot of a file that names no language
    QString unnamedMissing;            // what such a file lacks
    // Per row, once a reader gives a source: the source text and its
    // language, an index into sourceLanguages.
    std::vector<SSpan> sources;
    std::vector<quint32> sourceLanguageOfRow;
    QStringList sourceLanguages;
    // Per row, once a reader gives one: the identifier of a project made
    // from the file (CImportSink::SetCatalogKey).
    std::vector<SSpan> catalogKeys;
    // Receives what the file says of its strings beyond their texts.
    CImportSink* structure = nullptr;
    std::vector<SPrevious> previousSources; // few: only texts marked for review name one
    std::vector<char> tellsStates;          // by slot
    QString keyColumn;
    bool formRows = false; // a workbook or the game XML, whose rows may be forms

    QString KeyColumn() const override { return keyColumn; }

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
        if (slotOfCode.contains(code) || offered.size() >= kMaxSlots)
            return -1;
        offered.append(code);
        slotOfCode.insert(code, offered.size() - 1);
        lastRowOfSlot.push_back(0);
        return offered.size() - 1;
    }

    int AddUnnamedLanguage(const QString& missing) override
    {
        if (unnamedSlot < 0 && offered.size() < kMaxSlots) {
            unnamedSlot = offered.size();
            unnamedMissing = missing;
            offered.append(QString());
            lastRowOfSlot.push_back(0);
        }
        return unnamedSlot;
    }

    void StartString(std::string_view given) override
    {
        // A workbook's row of a form ("coins [one]") is that form (PluralKey.h).
        const std::string form = formRows ? FormKeyOfRow(given) : std::string();
        const std::string_view key = form.empty() ? given : std::string_view(form);
        keys.push_back(SSpan{keyBytes.Add(key.data(), key.size()), quint32(key.size())});
        firstText.push_back(texts.size());
        if (structure)
            structure->StartString(key);
    }

    void SetCatalogKey(std::string_view key) override
    {
        if (keys.empty())
            return;
        catalogKeys.resize(keys.size());
        catalogKeys.back() = SSpan{keyBytes.Add(key.data(), key.size()), quint32(key.size())};
        if (structure)
            structure->SetCatalogKey(key);
    }

    void EnterGroup(const QString& name, int depth) override
    {
        if (structure)
            structure->EnterGroup(name, depth);
    }

    void SetComment(const char* text, size_t size) override
    {
        if (structure)
            structure->SetComment(text, size);
    }

    void SetLengthLimit(const SLengthLimit& limit) override
    {
        if (structure)
            structure->SetLengthLimit(limit);
    }

    void SetCatalogNotes(const SCatalogNotes& notes) override
    {
        if (structure)
            structure->SetCatalogNotes(notes);
    }

    void SetPlural(const char* singular, size_t size) override
    {
        if (structure)
            structure->SetPlural(singular, size);
    }

    // Within one row or `s` the first text for a slot counts. A text of 2 GiB
    // or more is no text: QString cannot hold it.
    void SetText(int slot, const char* text, size_t size) override
    {
        if (lastRowOfSlot[size_t(slot)] == keys.size() || size > size_t(std::numeric_limits<int>::max()))
            return;
        lastRowOfSlot[size_t(slot)] = keys.size();
        texts.push_back(SText{textBytes.Add(text, size), quint32(size), quint32(slot),
                              quint32(ETextState::Translated)});
    }

    // Of the current row's text in that slot: a workbook gives its states
    // after all the row's texts. A row has few texts.
    void SetState(int slot, ETextState state, const char* previousSource, size_t size) override
    {
        if (keys.empty())
            return;
        SText* text = nullptr;
        for (size_t i = texts.size(); i > firstText.back() && !text; --i)
            if (texts[i - 1].slot == quint32(slot))
                text = &texts[i - 1];
        if (!text)
            return;
        text->state = quint32(state);
        if (previousSource && size <= size_t(std::numeric_limits<int>::max()))
            previousSources.push_back(
                SPrevious{keys.size() - 1, slot, SSpan{textBytes.Add(previousSource, size), quint32(size)}});
    }

    void TellsStates(int slot) override
    {
        if (slot >= 0 && size_t(slot) < lastRowOfSlot.size()) {
            tellsStates.resize(lastRowOfSlot.size());
            tellsStates[size_t(slot)] = true;
        }
    }

    void SetSource(const QString& language, const char* text, size_t size) override
    {
        if (keys.empty() || size > size_t(std::numeric_limits<int>::max()))
            return;
        int index = sourceLanguages.indexOf(language);
        if (index < 0) {
            sourceLanguages.append(language);
            index = sourceLanguages.size() - 1;
        }
        sources.resize(keys.size());
        sourceLanguageOfRow.resize(keys.size());
        sources.back() = SSpan{textBytes.Add(text, size), quint32(size)};
        sourceLanguageOfRow.back() = quint32(index);
        if (structure)
            structure->SetSource(language, text, size);
    }

    void SkipText(int slot, const QString& where, const QString& reason) override
    {
        skipped.append(SSkipped{slot, where, reason});
    }

    void Notice(const QString& text) override
    {
        refused.append(SFileError{path, 0, 0, text});
    }

    // The slot of a code the caller asks for: a named one, or the one slot
    // of a file that names no language.
    int SlotOf(const QString& code) const
    {
        const QString trimmed = code.trimmed();
        if (slotOfCode.contains(trimmed))
            return slotOfCode.value(trimmed);
        return slotOfCode.isEmpty() && IsValidLanguageCode(trimmed) ? unnamedSlot : -1;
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
        unnamedSlot = -1;
        unnamedMissing.clear();
        sources.clear();
        sourceLanguageOfRow.clear();
        sourceLanguages.clear();
        catalogKeys.clear();
        previousSources.clear();
        tellsStates.clear();
    }
};

// On the CSV route LibreOffice rewrites identifiers as it rewrites any cell
// it takes for a value: "0010" comes back as "10". A file identifier that is
// such a rendering of another identifier of the project names no string for
// certain.
struct SRenderedKey
{
    std::string fileKey;
    QString projectKey;
    bool alsoInProject; // the project holds the file's identifier too
};

// Identifiers are mostly words ("STR_0001_TITLE"): only one made of the
// characters of numbers, amounts, dates and times, or a truth word, can come
// back as another. Tested first, so that a large project costs one glance
// per identifier.
bool MayReadAsValue(const QString& key)
{
    const auto valueCharacter = [](QChar c) {
        const ushort u = c.unicode();
        return (u >= '0' && u <= '9') || u == ' ' || u == '+' || u == '-' || u == '.' || u == ',' || u == '/'
            || u == ':' || u == '%' || u == '$' || u == '(' || u == ')' || u == 'e' || u == 'E' || u == 0x20AC
            || u == 0x20BD || u == 0x00A0;
    };
    if (std::all_of(key.cbegin(), key.cend(), valueCharacter))
        return true;
    // "true", "false", "истина", "ложь", maybe padded: nothing longer.
    if (key.size() > 12)
        return false;
    const QString lower = key.trimmed().toLower();
    return lower == QLatin1String("true") || lower == QLatin1String("false") || lower == QStringLiteral("истина")
        || lower == QStringLiteral("ложь");
}

std::vector<SRenderedKey> RenderedKeys(const CDataStorage& store, const TranslationMap& translation)
{
    std::vector<SRenderedKey> found;
    for (const SElement* element : store.allElements) {
        if (!MayReadAsValue(element->key))
            continue;
        QStringList renderings = ValueRenderings(element->key);
        renderings.removeDuplicates();
        for (const QString& rendering : qAsConst(renderings)) {
            // A date's year is any two digits: such identifiers are left alone.
            if (rendering == element->key || rendering.contains(QLatin1Char('#')))
                continue;
            std::string fileKey = rendering.toStdString();
            if (translation.count(fileKey))
                found.push_back(SRenderedKey{std::move(fileKey), element->key, store.KeyExists(rendering)});
        }
    }
    return found;
}

SFileError RenderedKeyReport(const QString& path, const SRenderedKey& rendered)
{
    const QString fileKey = QString::fromStdString(rendered.fileKey);
    const QString reason = rendered.alsoInProject
        ? QStringLiteral("«%1»: так программа таблиц записывает и идентификатор «%2», так что чей это перевод, "
                         "не понять; не импортирован (CSV через программу таблиц меняет идентификаторы, .xlsx — нет)")
        : QStringLiteral("«%1»: похоже, это идентификатор «%2», который программа таблиц записала как значение; "
                         "не импортирован (CSV через программу таблиц меняет идентификаторы, .xlsx — нет)");
    return SFileError{path, 0, 0, reason.arg(fileKey, rendered.projectKey)};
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

struct CTranslationReader::SData : SReadContent
{
};

CTranslationReader::CTranslationReader() : data(new SData) {}

CTranslationReader::~CTranslationReader()
{
    delete data;
}

bool CTranslationReader::Load(const QString& path, const SFileFormat& format, SFileError* error,
                              CImportSink* structure)
{
    data->Clear();
    data->path = path;
    data->structure = structure;
    data->damageRule = format.damage;
    data->formRows = format.id == QLatin1String("excel") || format.id == QLatin1String("xlsx")
                     || format.id == QLatin1String("csv") || format.id == QLatin1String("game");
    if (!format.read)
        return Fail(error, path, QStringLiteral("из формата %1 импортировать нельзя").arg(format.label));
    // A reader that fails part way leaves nothing of the file behind.
    bool read = false;
    try {
        read = format.read(path, *data, error);
    } catch (const std::bad_alloc&) {
        Fail(error, path, QStringLiteral("не хватает памяти, чтобы прочитать файл"));
    }
    data->structure = nullptr;
    if (!read)
        data->Clear();
    return read;
}

QStringList CTranslationReader::OfferedLanguages() const
{
    QStringList named = data->offered;
    named.removeAll(QString());
    return named;
}

QString CTranslationReader::UnnamedLanguage() const
{
    return data->slotOfCode.isEmpty() ? data->unnamedMissing : QString();
}

bool CTranslationReader::Gives(const QString& code) const
{
    return data->SlotOf(code) >= 0;
}

QVector<SFileError> CTranslationReader::RefusedLanguages() const
{
    return data->refused;
}

// The row whose text of a slot each identifier of the file takes: the one row
// of it that gives a text there, or the first of several that give the same
// text. Identifiers whose rows give different texts are ambiguous.
struct CTranslationReader::SChosenRows
{
    std::vector<std::pair<std::string_view, size_t>> rows; // by identifier
    std::vector<QString> texts;                             // by row
    std::vector<unsigned char> states;                      // by row: ETextState of its text
    std::unordered_map<size_t, QString> previousOfRow;      // the source a row's text was made from, where named
    QVector<SFileError> ambiguous;
    QVector<SFileError> withNul; // texts left out for their NUL, in file order
    std::vector<SSourceMatch> bySource;
    std::deque<std::string> matchedKeys; // the identifiers rows found by their source point into
};

// The report of the text of `slot` in `row`, which holds a NUL.
SFileError CTranslationReader::NulLeftOut(size_t row, int slot) const
{
    const size_t last = row + 1 < data->keys.size() ? data->firstText[row + 1] : data->texts.size();
    size_t i = data->firstText[row];
    while (i + 1 < last && data->texts[i].slot != quint32(slot))
        ++i;
    const SReadContent::SText& text = data->texts[i];
    const SReadContent::SSpan& key = data->keys[row];
    return SFileError{data->path, 0, 0,
                      QStringLiteral("«%1»: %2").arg(TextFromUtf8(key.text, key.size),
                                                     NulLeftOutReason(text.text, FindNul(text.text, text.size)))};
}

CTranslationReader::SChosenRows CTranslationReader::ChooseRows(int slot) const
{
    SChosenRows chosen;
    if (slot < 0)
        return chosen;
    // Converted in file order, the texts are read from memory in sequence;
    // blocks of rows on several cores.
    const size_t rowCount = data->keys.size();
    chosen.texts.resize(rowCount);
    chosen.states.assign(rowCount, (unsigned char)(ETextState::Translated));
    std::vector<char> given(rowCount);
    std::vector<char> nul(rowCount);
    RunInBlocks(rowCount, 16384, 4, [&](size_t, size_t begin, size_t end) {
        for (size_t row = begin; row < end; ++row) {
            const size_t last = row + 1 < rowCount ? data->firstText[row + 1] : data->texts.size();
            for (size_t i = data->firstText[row]; i < last; ++i) {
                const SReadContent::SText& text = data->texts[i];
                if (text.slot == quint32(slot)) {
                    // Found here, where every text is read anyway, on several cores.
                    if (FindNul(text.text, text.size) < text.size)
                        nul[row] = true;
                    else
                        chosen.texts[row] = TextFromUtf8(text.text, text.size);
                    chosen.states[row] = (unsigned char)text.state;
                    given[row] = !nul[row];
                    break;
                }
            }
        }
    });
    for (size_t row = 0; row < rowCount; ++row)
        if (nul[row])
            chosen.withNul.append(NulLeftOut(row, slot));
    for (const SReadContent::SPrevious& previous : data->previousSources)
        if (previous.slot == slot)
            chosen.previousOfRow.emplace(previous.row, TextFromUtf8(previous.source.text, previous.source.size));
    const std::vector<size_t> rows = RowsByIdentifier(data->keys);
    chosen.rows.reserve(rows.size());
    for (size_t i = 0; i < rows.size();) {
        const std::string_view key = View(data->keys[rows[i]]);
        size_t end = i;
        int giving = 0;
        size_t first = 0;
        bool differ = false;
        for (; end < rows.size() && View(data->keys[rows[end]]) == key; ++end) {
            const size_t row = rows[end];
            if (!given[row])
                continue;
            if (giving++ == 0)
                first = row;
            else if (chosen.texts[row] != chosen.texts[first])
                differ = true;
        }
        // Two rows of one identifier with different texts: which one the
        // translator meant cannot be told, so neither is imported. A row
        // without a text in this language (a file of a package for another
        // language) says nothing about it.
        if (differ)
            chosen.ambiguous.append(SFileError{
                data->path, 0, 0,
                QStringLiteral("«%1»: идентификатор встречается в файле %2 раз(а) с разными текстами; "
                               "ни один из них не импортирован")
                    .arg(QString::fromUtf8(key.data(), int(key.size())))
                    .arg(giving)});
        else if (giving)
            chosen.rows.emplace_back(key, first);
        i = end;
    }
    return chosen;
}

QVector<SFileError> CTranslationReader::SkippedTexts(const QString& code) const
{
    QVector<SFileError> texts;
    const int slot = data->SlotOf(code);
    if (slot < 0)
        return texts;
    for (const SReadContent::SSkipped& skipped : data->skipped)
        if (skipped.slot == slot)
            texts.append(SFileError{data->path, 0, 0, QStringLiteral("%1: %2").arg(skipped.where, skipped.reason)});
    const SChosenRows chosen = ChooseRows(slot);
    texts += chosen.withNul;
    texts += chosen.ambiguous;
    return texts;
}

TranslationMap CTranslationReader::Assemble(const QString& code) const
{
    TranslationMap translation;
    SChosenRows chosen = ChooseRows(data->SlotOf(code));
    for (const auto& [key, row] : chosen.rows)
        translation.emplace_hint(translation.end(), key, std::move(chosen.texts[row]));
    return translation;
}

// A row whose identifier the project lacks takes the one a project made
// from the file would give it, where the project has that one; else the
// strings whose text is the source it was translated from.
CTranslationReader::SChosenRows CTranslationReader::ChooseFor(const CDataStorage& store, int slot) const
{
    SChosenRows chosen = ChooseRows(slot);
    bool renamed = false;
    std::vector<size_t> unknown; // entries of chosen.rows
    for (size_t i = 0; i < chosen.rows.size(); ++i) {
        auto& [key, row] = chosen.rows[i];
        const bool catalog = row < data->catalogKeys.size() && data->catalogKeys[row].text;
        const bool sourced = row < data->sources.size() && data->sources[row].text;
        // A form names its string's identifier, and is never given by its source.
        std::string_view base;
        EPluralCategory category;
        const bool form = SplitFormKey(key, &base, &category);
        const auto exists = [&](std::string_view named) {
            std::string_view string = named;
            SplitFormKey(named, &string, &category);
            return store.KeyExists(QString::fromUtf8(string.data(), int(string.size())));
        };
        if ((!catalog && !sourced) || exists(key))
            continue;
        const std::string_view other = catalog ? View(data->catalogKeys[row]) : std::string_view();
        if (catalog && exists(other)) {
            key = other;
            renamed = true;
        } else if (sourced && !form) {
            unknown.push_back(i);
        }
    }
    if (!unknown.empty())
        renamed |= MatchSources(store, chosen, unknown);
    if (renamed)
        std::stable_sort(chosen.rows.begin(), chosen.rows.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    return chosen;
}

namespace {

// The language a row's source is in, as the project names it: the project's
// first for a file that names none, and "en" for a file's "en-US" where the
// project has no "en-US" (Translate Toolkit's po2xliff names en-US).
QString ProjectSourceLanguage(const CDataStorage& store, const QString& named)
{
    if (named.isEmpty())
        return store.languages.value(0);
    if (store.languages.contains(named))
        return named;
    const QString primary = named.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    return store.languages.contains(primary) ? primary : named;
}

} // namespace

// As msgmerge does for exact matches: a source held by one string goes to
// it, one held by several goes to all of them; a string the file names by
// its identifier keeps that row's text, and strings that two rows' sources
// reach with different texts take neither.
bool CTranslationReader::MatchSources(const CDataStorage& store, SChosenRows& chosen,
                                      const std::vector<size_t>& unknown) const
{
    QHash<QString, QHash<QString, QVector<const SElement*>>> holders; // language: text: strings
    const auto holdersIn = [&](const QString& language) -> const QHash<QString, QVector<const SElement*>>& {
        auto found = holders.find(language);
        if (found == holders.end()) {
            found = holders.insert(language, {});
            // A text found by its source alone may be any form: a plural
            // string takes its forms only under its own identifier.
            for (const SElement* element : store.allElements) {
                const QString text = element->texts.value(language);
                if (!text.isEmpty() && !element->key.isEmpty() && !IsPlural(element))
                    (*found)[text].append(element);
            }
        }
        return *found;
    };
    std::unordered_map<std::string, size_t> rowOfMatched; // a matched identifier: the row that gave it
    std::unordered_set<std::string> disputed;
    std::vector<std::pair<std::string_view, size_t>> added;
    for (size_t i : unknown) {
        const size_t row = chosen.rows[i].second;
        const SReadContent::SSpan& span = data->sources[row];
        const QString source = TextFromUtf8(span.text, span.size);
        const QString language = ProjectSourceLanguage(
            store, data->sourceLanguages.value(int(data->sourceLanguageOfRow[row])));
        const QVector<const SElement*> strings = holdersIn(language).value(source);
        if (strings.isEmpty())
            continue;
        SSourceMatch match{QString::fromUtf8(chosen.rows[i].first.data(), int(chosen.rows[i].first.size())),
                           source, {}};
        chosen.rows[i].first = std::string_view(); // no longer an identifier of the file's own
        for (const SElement* element : strings) {
            std::string key = element->key.toStdString();
            const auto taken = rowOfMatched.find(key);
            if (taken != rowOfMatched.end()) {
                if (chosen.texts[taken->second] != chosen.texts[row])
                    disputed.insert(key);
                continue;
            }
            match.keys << element->key;
            chosen.matchedKeys.push_back(key);
            rowOfMatched.emplace(std::move(key), row);
            added.emplace_back(chosen.matchedKeys.back(), row);
        }
        chosen.bySource.push_back(std::move(match));
    }
    chosen.rows.erase(std::remove_if(chosen.rows.begin(), chosen.rows.end(),
                                     [](const auto& entry) { return entry.first.data() == nullptr; }),
                      chosen.rows.end());
    std::unordered_set<std::string_view> named;
    for (const auto& entry : chosen.rows)
        named.insert(entry.first);
    for (const auto& entry : added) {
        const std::string key(entry.first);
        if (disputed.count(key))
            chosen.ambiguous.append(SFileError{
                data->path, 0, 0,
                QStringLiteral("«%1»: исходный текст этой строки переведён в файле по-разному; "
                               "ни один перевод не импортирован")
                    .arg(QString::fromStdString(key))});
        else if (!named.count(entry.first))
            chosen.rows.push_back(entry);
    }
    for (SSourceMatch& match : chosen.bySource)
        match.keys.erase(std::remove_if(match.keys.begin(), match.keys.end(),
                                        [&](const QString& key) {
                                            const QByteArray bytes = key.toUtf8();
                                            const std::string_view view(bytes.constData(), size_t(bytes.size()));
                                            return disputed.count(std::string(view)) || named.count(view);
                                        }),
                         match.keys.end());
    // A row whose strings another row of the same text reached first gave nothing of its own.
    chosen.bySource.erase(std::remove_if(chosen.bySource.begin(), chosen.bySource.end(),
                                         [](const SSourceMatch& match) { return match.keys.isEmpty(); }),
                          chosen.bySource.end());
    return true;
}

std::vector<SSourceMatch> CTranslationReader::SourceMatches(const CDataStorage& store, const QString& code) const
{
    return ChooseFor(store, data->SlotOf(code)).bySource;
}

std::vector<SOlderSource> CTranslationReader::OlderSources(const CDataStorage& store, const QString& code) const
{
    const int slot = data->SlotOf(code);
    if (data->sources.empty() || slot < 0)
        return {};
    return OlderOf(store, ChooseFor(store, slot));
}

namespace {

// Whether UTF-8 bytes read as `text`, compared in place: nearly every source
// a file gives is the project's text, and a string built for each one would
// cost an allocation per string just after the file's document was freed.
// Anything but well-formed UTF-8 is compared as TextFromUtf8 reads it.
bool SameText(std::string_view utf8, const QString& text)
{
    const ushort* units = text.utf16();
    const int count = text.size();
    int at = 0;
    for (size_t i = 0; i < utf8.size();) {
        const uchar lead = uchar(utf8[i]);
        uint code = lead;
        size_t length = 1;
        if (lead >= 0x80) {
            length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            bool wellFormed = lead >= 0xC2 && lead <= 0xF4 && i + length <= utf8.size();
            code = lead & (0x7Fu >> length);
            for (size_t k = 1; k < length && wellFormed; ++k) {
                wellFormed = (uchar(utf8[i + k]) & 0xC0) == 0x80;
                code = code << 6 | (uchar(utf8[i + k]) & 0x3F);
            }
            wellFormed = wellFormed && !(length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
                && !(length == 4 && (code < 0x10000 || code > 0x10FFFF));
            if (!wellFormed)
                return TextFromUtf8(utf8.data(), utf8.size()) == text;
        }
        if (code >= 0x10000) {
            if (at + 1 >= count || units[at] != QChar::highSurrogate(code) || units[at + 1] != QChar::lowSurrogate(code))
                return false;
            at += 2;
        } else {
            if (at >= count || units[at] != code)
                return false;
            ++at;
        }
        i += length;
    }
    return at == count;
}

} // namespace

// Blocks of strings on several cores, each looked up by identifier among the
// rows that give a source (chosen.rows are in identifier order), without an
// allocation per string, as in the merge that follows.
std::vector<SOlderSource> CTranslationReader::OlderOf(const CDataStorage& store, const SChosenRows& chosen) const
{
    std::vector<std::pair<std::string_view, size_t>> rows;
    for (const auto& [key, row] : chosen.rows)
        if (row < data->sources.size() && data->sources[row].text)
            rows.emplace_back(key, row);
    if (rows.empty())
        return {};
    QStringList languages = data->sourceLanguages;
    for (QString& language : languages)
        if (language.isEmpty())
            language = store.languages.value(0);
    const QVector<SElement*>& elements = store.allElements;
    const size_t count = size_t(elements.size());
    std::vector<std::vector<SOlderSource>> found(BlockCount(count, 8192, 4));
    RunInBlocks(count, 8192, 4, [&](size_t block, size_t begin, size_t end) {
        std::string utf8;
        for (size_t i = begin; i < end; ++i) {
            SElement* element = elements[int(i)];
            const std::string_view key = Utf8Of(element->key, utf8);
            const auto find = [&](std::string_view k) {
                const auto at = std::lower_bound(rows.cbegin(), rows.cend(), k,
                                                 [](const auto& row, std::string_view k) { return row.first < k; });
                return at != rows.cend() && at->first == k ? at : rows.cend();
            };
            auto given = key.empty() ? rows.cend() : find(key);
            // A plural entry whose Other the file lacks (gettext's Russian)
            // gives the source with each of its forms.
            for (EPluralCategory category : kPluralCategories)
                if (given == rows.cend() && !key.empty() && category != EPluralCategory::Other && IsPlural(element))
                    given = find(FormKey(key, category));
            if (given == rows.cend())
                continue;
            const size_t row = given->second;
            const QString& language = languages.at(int(data->sourceLanguageOfRow[row]));
            // A project without the file's source language, or without that
            // string's text in it, has nothing to compare with.
            const auto current = element->texts.constFind(language);
            if (current == element->texts.cend() || current->isEmpty())
                continue;
            const std::string_view source = View(data->sources[row]);
            if (!SameText(source, *current))
                found[block].push_back(
                    SOlderSource{element, language, TextFromUtf8(source.data(), source.size()), *current});
        }
    });
    std::vector<SOlderSource> older;
    for (std::vector<SOlderSource>& part : found)
        older.insert(older.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    return older;
}

QVector<SFileError> CTranslationReader::LeftOut(const CDataStorage& store, const QString& code) const
{
    QVector<SFileError> texts;
    const int slot = data->SlotOf(code);
    if (slot < 0)
        return texts;
    for (const SReadContent::SSkipped& skipped : data->skipped)
        if (skipped.slot == slot)
            texts.append(SFileError{data->path, 0, 0, QStringLiteral("%1: %2").arg(skipped.where, skipped.reason)});
    const SChosenRows chosen = ChooseFor(store, slot);
    texts += chosen.withNul;
    texts += chosen.ambiguous;
    Take(store, code, nullptr, nullptr, nullptr, &texts);
    if (data->damageRule == EDamageRule::Csv)
        for (const SRenderedKey& rendered : RenderedKeys(store, Assemble(code)))
            texts.append(RenderedKeyReport(data->path, rendered));
    return texts;
}

QVector<SFileError> CTranslationReader::ForReview(const CDataStorage& store, const QString& code) const
{
    QVector<SFileError> texts;
    std::vector<SOlderSource> older;
    STranslationStates states;
    const TranslationMap translation = Certain(store, code, &older, nullptr, &states);
    QHash<QString, const SOlderSource*> olderOf;
    for (const SOlderSource& entry : older)
        olderOf.insert(entry.element->key, &entry);
    // Only what the import changes is named, as the summary counts it: a text
    // the project holds already as needing review is no news.
    std::unordered_set<const std::string*> changing;
    ForEachImportedText(store, code.trimmed(), translation, data->damageRule, &states,
                        [&](SElement*, EPluralCategory, TranslationMap::const_iterator found, const QString&,
                            EImportOutcome outcome, const STextExtra* state) {
                            if (outcome == EImportOutcome::Changed && state
                                && state->state == ETextState::NeedsReview)
                                changing.insert(&found->first);
                        });
    for (const auto& [key, text] : translation) {
        if (!changing.count(&key))
            continue;
        const QString name = QString::fromStdString(key);
        const SOlderSource* stale = olderOf.value(name);
        const QString reason = stale
            ? QStringLiteral("переведено с другого исходного текста [%1]: в файле «%2», в проекте «%3»")
                  .arg(stale->language, stale->fileSource, stale->projectSource)
            : QStringLiteral("в файле перевод помечен как незаконченный");
        texts.append(SFileError{data->path, 0, 0,
                                QStringLiteral("«%1»: %2; импортировано как требующее проверки").arg(name, reason)});
    }
    return texts;
}

TranslationMap CTranslationReader::Certain(const CDataStorage& store, const QString& code,
                                          std::vector<SOlderSource>* older, std::vector<SSourceMatch>* bySource,
                                          STranslationStates* states) const
{
    return Take(store, code, older, bySource, states, nullptr);
}

TranslationMap CTranslationReader::Take(const CDataStorage& store, const QString& code,
                                       std::vector<SOlderSource>* older, std::vector<SSourceMatch>* bySource,
                                       STranslationStates* taken, QVector<SFileError>* unfinishedReference) const
{
    STranslationStates own;
    STranslationStates* states = taken ? taken : &own;
    TranslationMap translation;
    const int slot = data->SlotOf(code);
    SChosenRows chosen = ChooseFor(store, slot);
    std::vector<SOlderSource> found;
    if (!data->sources.empty())
        found = OlderOf(store, chosen);
    states->told = slot >= 0 && size_t(slot) < data->tellsStates.size() && data->tellsStates[size_t(slot)];
    for (const auto& [key, row] : chosen.rows) {
        const auto state = ETextState(chosen.states[row]);
        if (state != ETextState::NeedsReview && state != ETextState::Approved)
            continue;
        STextExtra extra{state, std::nullopt};
        const auto previous = chosen.previousOfRow.find(row);
        if (previous != chosen.previousOfRow.end())
            extra.oldSource = previous->second;
        states->marked.emplace(std::string(key), std::move(extra));
    }
    // A translation of another source needs review whatever the file says,
    // with the source it was made from.
    for (const SOlderSource& entry : found) {
        STextExtra& extra = states->marked[entry.element->key.toStdString()];
        extra.state = ETextState::NeedsReview;
        if (!extra.oldSource)
            extra.oldSource = entry.fileSource;
    }
    for (const auto& [key, row] : chosen.rows)
        translation.emplace_hint(translation.end(), key, chosen.texts[row]); // shared: rows found by source give several strings one text
    if (data->damageRule == EDamageRule::Csv)
        for (const SRenderedKey& rendered : RenderedKeys(store, translation)) {
            translation.erase(rendered.fileKey);
            states->marked.erase(rendered.fileKey);
        }
    // A text of the reference language has no state to say it needs review:
    // it is left out, as the source of every translation must be certain.
    if (code.trimmed() == store.languages.value(0)) {
        std::vector<std::string> unfinished;
        for (const auto& [key, extra] : states->marked)
            if (extra.state == ETextState::NeedsReview)
                unfinished.push_back(key);
        std::sort(unfinished.begin(), unfinished.end());
        for (const std::string& key : unfinished) {
            translation.erase(key);
            states->marked.erase(key);
            if (unfinishedReference)
                unfinishedReference->append(SFileError{
                    data->path, 0, 0,
                    QStringLiteral("«%1»: в файле перевод помечен как незаконченный или сделан с другого исходного "
                                   "текста; в исходный язык проекта не импортирован")
                        .arg(QString::fromStdString(key))});
        }
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](const SOlderSource& entry) {
                                       return !translation.count(entry.element->key.toStdString());
                                   }),
                    found.end());
    }
    if (older)
        *older = std::move(found);
    if (bySource)
        *bySource = std::move(chosen.bySource);
    return translation;
}

SImportSummary CTranslationReader::Summarize(const CDataStorage& store, const QString& code) const
{
    SImportSummary summary;
    if (!IsValidLanguageCode(code.trimmed()))
        return summary;
    try {
        std::vector<SOlderSource> older;
        STranslationStates states;
        const TranslationMap translation = Certain(store, code, &older, nullptr, &states);
        summary.olderSource = int(older.size());
        // The map entries some string takes its text from; sorted and counted
        // once, rather than kept in a set entry by entry.
        std::vector<const std::string*> known;
        known.reserve(translation.size());
        const SElement* lastChanged = nullptr; // a string's forms and text are visited together
        ForEachImportedText(store, code.trimmed(), translation, data->damageRule, &states,
                            [&](SElement* element, EPluralCategory, TranslationMap::const_iterator found,
                                const QString&, EImportOutcome outcome, const STextExtra* state) {
                                known.push_back(&found->first);
                                if (outcome == EImportOutcome::Changed) {
                                    summary.changed += element != lastChanged;
                                    lastChanged = element;
                                    if (state && state->state == ETextState::NeedsReview)
                                        ++summary.needsReview;
                                } else if (outcome == EImportOutcome::Unchanged) {
                                    ++summary.unchanged;
                                } else if (outcome == EImportOutcome::DamageKept) {
                                    ++summary.damagedKept;
                                } else if (outcome == EImportOutcome::Refused) {
                                    ++summary.refused;
                                }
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
        STranslationStates states;
        TranslationMap translation = Certain(store, code, nullptr, nullptr, &states);
        const int count =
            store.FillTranslateFromExcel(code.trimmed(), translation, data->damageRule, previous, &states);
        if (changed)
            *changed = count;
        return true;
    } catch (const std::bad_alloc&) {
        return Fail(error, data->path,
                    QStringLiteral("не хватает памяти, чтобы импортировать перевод «%1»; проект не изменён")
                        .arg(code.trimmed()));
    }
}

void CTranslationReader::SetKeyColumn(const QString& header)
{
    data->keyColumn = header;
}

EDamageRule CTranslationReader::DamageRule() const
{
    return data->damageRule;
}
