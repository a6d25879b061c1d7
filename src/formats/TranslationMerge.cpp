// The merge of one language's translation map into the project, and the rule
// that decides, string by string, what an imported text does.

#include "TranslationMerge.h"

#include "GroupWalk.h"
#include "LanguageCode.h"
#include "XmlChars.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

namespace {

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

QString WithoutWhiteSpace(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            result.append(c);
    return result;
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

} // namespace

void ForEachImportedText(SGroup* root, const QString& language, const TranslationMap& translation,
                         const VisitImportedText& visit)
{
    std::vector<SElement*> elements;
    WalkGroupsPreOrder(root, [&](SGroup* group) {
        elements.insert(elements.end(), group->elements.cbegin(), group->elements.cend());
    });
    // The group walk finds the strings; they are visited in the order of their
    // addresses, which changes no outcome: the strings and their texts,
    // allocated together when the project was read, are then read from memory
    // in sequence instead of at random.
    std::sort(elements.begin(), elements.end(), std::less<SElement*>());
    const CKeyIndex index(translation);
    for (SElement* element : elements) {
        if (element->key.isEmpty())
            continue;
        const QByteArray utf8 = element->key.toUtf8();
        const auto found = index.Find(std::string_view(utf8.constData(), size_t(utf8.size())));
        if (found == translation.cend())
            continue;
        const QString imported = UpToNul(found->second);
        const auto current = element->texts.constFind(language);
        const QString* currentText = current == element->texts.cend() ? nullptr : &current.value();
        visit(element, found, imported, DecideImportedText(currentText, imported));
    }
}

EImportOutcome DecideImportedText(const QString* current, const QString& imported)
{
    if (current && *current == imported)
        return EImportOutcome::Unchanged;
    // pugixml accepts "&#1;" and raw control characters; in the project they
    // would make the next save fail.
    if (!CarriesInXml(imported))
        return EImportOutcome::Refused;
    if (!current)
        return EImportOutcome::Changed;
    // LibreOffice drops line breaks and tabs, turns CRLF into CR and widens runs
    // of spaces in every cell it saves, touched or not: such a text is the
    // current one damaged, not a translation.
    if (HoldsFragileWhiteSpace(*current) && WithoutWhiteSpace(*current) == WithoutWhiteSpace(imported))
        return EImportOutcome::DamageKept;
    return EImportOutcome::Changed;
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
