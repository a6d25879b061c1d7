// The merge of one language's translation map into the project, and the rule
// that decides, string by string, what an imported text does.

#include "TranslationMerge.h"

#include "GroupWalk.h"
#include "LanguageCode.h"
#include "ParallelBlocks.h"
#include "PluralKey.h"
#include "SpreadsheetValues.h"
#include "XmlChars.h"

#include <algorithm>
#include <iterator>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

namespace {

QString UpToNul(const QString& text)
{
    const int nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

bool CarriesInXml(const QString& text)
{
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        uint c = text.at(i).unicode();
        if (c >= 0x20 && c < 0xD800)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < size && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(ushort(c), text.at(++i).unicode());
        if (!XmlChars::IsXmlCodePoint(c))
            return false;
    }
    return true;
}

// LibreOffice keeps a cell as an ODF paragraph, where a run of spaces at its
// start is one counted <text:s>, and elsewhere one space followed by the
// rest counted (a single one uncounted); line breaks and tabs are elements
// of their own. Its Excel XML 2003 export writes a counted <text:s> one space
// too wide and drops <text:line-break> and <text:tab>.
QString SavedAsExcelXml(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    const int size = text.size();
    for (int i = 0; i < size;) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ')) {
            int end = i;
            while (end < size && text.at(end) == QLatin1Char(' '))
                ++end;
            const int run = end - i;
            out += QString(run + (run >= (i == 0 ? 2 : 3) ? 1 : 0), QLatin1Char(' '));
            i = end;
            continue;
        }
        if (c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            out += c;
        ++i;
    }
    return out;
}

// `text` as LibreOffice 7.4 saves a cell it did not touch in `rule`'s format,
// straight from the file it opened or, `throughOds`, after the workbook was
// kept in LibreOffice's own format on the way: a cell read from an .ods has
// lost its tabs.
QString SavedByLibreOffice(QString text, EDamageRule rule, bool throughOds)
{
    if (throughOds)
        text.remove(QLatin1Char('\t'));
    switch (rule) {
    case EDamageRule::ExcelXml:
        return SavedAsExcelXml(text);
    case EDamageRule::Xlsx:
        // A cell with a line feed is a cell of paragraphs, saved with LF
        // between them; CR alone does not make one.
        if (!text.contains(QLatin1Char('\n')))
            return text;
        return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    case EDamageRule::Csv:
        return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    case EDamageRule::None:
        break;
    }
    return text;
}

// The entries of a translation map by hash, open addressed: a lookup costs one
// or two cache misses instead of one per level of the map's tree.
class CKeyIndex
{
public:
    explicit CKeyIndex(const TranslationMap& translation) : end(translation.cend())
    {
        size_t size = 16;
        while (size < translation.size() * 2)
            size *= 2;
        mask = size - 1;
        table.assign(size, SSlot{0, end});
        for (auto it = translation.cbegin(); it != translation.cend(); ++it) {
            const size_t hash = std::hash<std::string_view>()(it->first);
            size_t i = hash & mask;
            while (table[i].entry != end)
                i = (i + 1) & mask;
            table[i] = SSlot{hash, it};
        }
    }

    TranslationMap::const_iterator Find(std::string_view key) const
    {
        const size_t hash = std::hash<std::string_view>()(key);
        for (size_t i = hash & mask; table[i].entry != end; i = (i + 1) & mask)
            if (table[i].hash == hash && table[i].entry->first == key)
                return table[i].entry;
        return end;
    }

private:
    struct SSlot
    {
        size_t hash;
        TranslationMap::const_iterator entry;
    };
    TranslationMap::const_iterator end;
    std::vector<SSlot> table;
    size_t mask = 0;
};

// Every string of the tree under `root`, in the order of their addresses,
// which changes no outcome: the strings and their texts, allocated together
// when the project was read, are then read from memory in sequence instead of
// at random. Taken at its full size at once: growing a large block in steps
// costs the allocator a sweep over the small blocks the parsed file freed.
std::vector<SElement*> ElementsByAddress(SGroup* root)
{
    size_t count = 0;
    WalkGroupsPreOrder(root, [&](SGroup* group) { count += size_t(group->elements.size()); });
    std::vector<SElement*> elements;
    elements.reserve(count);
    WalkGroupsPreOrder(root, [&](SGroup* group) {
        elements.insert(elements.end(), group->elements.cbegin(), group->elements.cend());
    });
    std::sort(elements.begin(), elements.end(), std::less<SElement*>());
    return elements;
}

const STextExtra kFinished;

// A file that marks a text for review without naming its source (an XLIFF
// draft) keeps the source the project knows it was made from; one that
// gives an approved text back unchanged as merely translated (PO has no
// word for approved) leaves it approved.
const STextExtra* KeptState(const STextExtra* held, const STextExtra* state, bool sameText)
{
    if (!held || !state)
        return state;
    if (state->state == ETextState::NeedsReview && !state->oldSource && held->state == ETextState::NeedsReview)
        return held;
    if (sameText && state->state == ETextState::Translated && held->state == ETextState::Approved)
        return held;
    return state;
}

// The state and source only: a plural text's forms are no part of what a file says of it.
bool SameState(const STextExtra* held, const STextExtra& state)
{
    return held ? held->state == state.state && held->oldSource == state.oldSource : state.IsPlain();
}

// The forms beside Other of a plural string that the map holds (FormKey).
// A form has no state of its own: the text's state is Other's, which a form
// that needs review (a translation of an older source) marks too.
template <typename Decided>
void DecideForms(const CKeyIndex& index, TranslationMap::const_iterator end, SElement* element, std::string_view key,
                 const QString& language, EDamageRule rule, const STextExtra* marked, Decided&& decided)
{
    const STextExtra* state = marked && marked->state == ETextState::NeedsReview ? marked : nullptr;
    for (EPluralCategory category : kPluralCategories) {
        if (category == EPluralCategory::Other)
            continue;
        const auto found = index.Find(FormKey(key, category));
        if (found == end)
            continue;
        const QString imported = UpToNul(found->second);
        const EImportOutcome outcome = DecideImportedText(HeldForm(element, language, category), imported, rule);
        decided(element, category, found, imported, outcome, state);
    }
}

// Decides, for blocks of strings on several cores, what each string whose
// identifier the map holds would receive, and calls decided(block, element,
// found, imported, outcome, state) on the block's own thread. A string is
// handled by one block only, so `decided` may change that string.
template <typename Decided>
void DecideInBlocks(const std::vector<SElement*>& elements, const QString& language,
                    const TranslationMap& translation, EDamageRule rule, const STranslationStates* states,
                    bool reference, Decided&& decided)
{
    const CKeyIndex index(translation);
    RunInBlocks(elements.size(), 8192, 4, [&](size_t block, size_t begin, size_t end) {
        std::string utf8;
        for (size_t i = begin; i < end; ++i) {
            SElement* element = elements[i];
            if (element->key.isEmpty())
                continue;
            const std::string_view key = Utf8Of(element->key, utf8);
            if (IsPlural(element))
                DecideForms(index, translation.cend(), element, key, language, rule,
                            reference ? nullptr : ImportedState(states, std::string(key)),
                            [&](auto&&... form) { decided(block, form...); });
            const auto found = index.Find(key);
            if (found == translation.cend())
                continue;
            const QString imported = UpToNul(found->second);
            const auto current = element->texts.constFind(language);
            const QString* currentText = current == element->texts.cend() ? nullptr : &current.value();
            EImportOutcome outcome = DecideImportedText(currentText, imported, rule);
            const STextExtra* held = TextExtraOf(element, language);
            const STextExtra* state =
                reference ? nullptr
                          : KeptState(held, ImportedState(states, found->first), outcome == EImportOutcome::Unchanged);
            if (outcome == EImportOutcome::Unchanged && state && currentText && !currentText->isEmpty()
                && !SameState(held, *state))
                outcome = EImportOutcome::Changed;
            // A new text the file says nothing of is a finished translation.
            if (outcome == EImportOutcome::Changed && !state && !reference)
                state = &kFinished;
            decided(block, element, EPluralCategory::Other, found, imported, outcome, state);
        }
    });
}

} // namespace

std::string_view Utf8Of(const QString& text, std::string& buffer)
{
    buffer.resize(size_t(text.size()));
    const QChar* chars = text.constData();
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = chars[i].unicode();
        if (c >= 0x80) {
            const QByteArray utf8 = text.toUtf8();
            buffer.assign(utf8.constData(), size_t(utf8.size()));
            break;
        }
        buffer[size_t(i)] = char(c);
    }
    return buffer;
}

const STextExtra* ImportedState(const STranslationStates* states, const std::string& key)
{
    if (!states)
        return nullptr;
    const auto marked = states->marked.find(key);
    if (marked != states->marked.end())
        return &marked->second;
    return states->told ? &kFinished : nullptr;
}

void ForEachImportedText(const CDataStorage& store, const QString& language, const TranslationMap& translation,
                         EDamageRule rule, const STranslationStates* states, const VisitImportedText& visit)
{
    const std::vector<SElement*> elements = ElementsByAddress(store.rootGroup);
    struct SDecision
    {
        SElement* element;
        EPluralCategory category;
        TranslationMap::const_iterator found;
        QString imported;
        EImportOutcome outcome;
        const STextExtra* state;
    };
    std::vector<std::vector<SDecision>> decisions(BlockCount(elements.size(), 8192, 4));
    DecideInBlocks(elements, language, translation, rule, states, language == store.languages.value(0),
                   [&](size_t block, SElement* element, EPluralCategory category, TranslationMap::const_iterator found,
                       const QString& imported, EImportOutcome outcome, const STextExtra* state) {
                       decisions[block].push_back(SDecision{element, category, found, imported, outcome, state});
                   });
    // The visits follow in order on this thread.
    for (const std::vector<SDecision>& block : decisions)
        for (const SDecision& decision : block)
            visit(decision.element, decision.category, decision.found, decision.imported, decision.outcome,
                  decision.state);
}

bool IsSpreadsheetDamage(const QString& current, const QString& imported, EDamageRule rule)
{
    if (rule == EDamageRule::None || current == imported)
        return false;
    if (SavedByLibreOffice(current, rule, false) == imported || SavedByLibreOffice(current, rule, true) == imported)
        return true;
    // A CSV cell holds no type: LibreOffice reads every text that looks like a
    // value as one, in every column, and writes back the value.
    return rule == EDamageRule::Csv && IsRenderedValue(current, imported);
}

EImportOutcome DecideImportedText(const QString* current, const QString& imported, EDamageRule rule)
{
    if (current ? *current == imported : imported.isEmpty())
        return EImportOutcome::Unchanged;
    // pugixml accepts "&#1;" and raw control characters; in the project they
    // would make the next save fail.
    if (!CarriesInXml(imported))
        return EImportOutcome::Refused;
    if (!current)
        return EImportOutcome::Changed;
    // LibreOffice damages the white space of every cell it saves, touched or
    // not: such a text is the current one damaged, not a translation.
    if (IsSpreadsheetDamage(*current, imported, rule))
        return EImportOutcome::DamageKept;
    return EImportOutcome::Changed;
}

int CDataStorage::FillTranslateFromExcel(const QString& language, TranslationMap& translation, EDamageRule rule,
                                         std::vector<STextChange>* previous, const STranslationStates* states)
{
    // A code the project file cannot carry would make the next save unreadable.
    if (!IsValidLanguageCode(language))
        return 0;
    // Each string changes on the thread that decided it, while its texts are
    // in that core's cache. A change is noted (with the text and extra data
    // it replaces) before it is made, and should memory run out anywhere,
    // every change made is undone: the project changes whole or not at all.
    // Undoing allocates nothing: the entries exist, or are removed.
    const std::vector<SElement*> elements = ElementsByAddress(rootGroup);
    std::vector<std::vector<STextChange>> changes(BlockCount(elements.size(), 8192, 4));
    auto undoAll = [&] {
        for (std::vector<STextChange>& made : changes)
            for (STextChange& change : made) {
                SetText(change.element, language, std::move(change.text));
                change.element->extra.swap(change.extra);
            }
    };
    const bool reference = language == languages.value(0);
    size_t count = 0;
    try {
        DecideInBlocks(elements, language, translation, rule, states, reference,
                       [&](size_t block, SElement* element, EPluralCategory category, TranslationMap::const_iterator,
                           const QString& imported, EImportOutcome outcome, const STextExtra* state) {
                           if (outcome != EImportOutcome::Changed)
                               return;
                           std::vector<STextChange>& made = changes[block];
                           const auto current = element->texts.find(language);
                           const bool had = current != element->texts.end();
                           // One note a string, taken before its first change (its forms come first).
                           if (made.empty() || made.back().element != element)
                               made.push_back(STextChange{element, had ? std::optional<QString>(*current)
                                                                       : std::nullopt,
                                                          element->extra, true});
                           if (category != EPluralCategory::Other) {
                               PutForm(element, language, category, imported);
                               if (state)
                                   SetTextExtraOf(element, language, *state);
                               return;
                           }
                           const QString before = had ? *current : QString();
                           if (had)
                               *current = imported;
                           else
                               element->texts.insert(language, imported);
                           if (state)
                               SetTextExtraOf(element, language, *state);
                           if (reference)
                               ReferenceTextChanged(element, before);
                       });
        for (const std::vector<STextChange>& made : changes)
            count += made.size();
        if (previous) {
            previous->clear();
            previous->reserve(count);
            for (std::vector<STextChange>& made : changes)
                std::move(made.begin(), made.end(), std::back_inserter(*previous));
        }
    } catch (const std::bad_alloc&) {
        undoAll();
        throw;
    }
    return int(count);
}
