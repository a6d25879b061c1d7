/*
 * Compares two projects and collects a line of text for each difference found. Both are indexed
 * and their groups matched first; then the languages, groups and strings are compared in turn, all
 * appending to one list, so the order of these steps is the order of the report. Groups are paired
 * by the match, strings by identifier and occurrence wherever they stand. The indexes point into
 * the two projects, which must stay alive and unchanged meanwhile.
 */
#include "ProjectDiff.h"

#include "CDataStorage.h"
#include "GroupMatch.h"
#include "ProjectIndex.h"
#include "ProjectListing.h"

#include <QHash>

#include <optional>

namespace {

QString Quoted(const QString& value)
{
    return QStringLiteral("«%1»").arg(ListingLine(value));
}

// A missing value is printed without quotes and an existing one with them, so the word for "none"
// cannot be taken for a text that reads the same.
QString Quoted(const std::optional<QString>& value)
{
    return value ? Quoted(*value) : QStringLiteral("нет");
}

// "нет" for a single string, else the number placeholder quoted.
QString PluralValue(const SElement& element)
{
    return IsPlural(&element) ? Quoted(NumberPlaceholderOf(&element)) : QStringLiteral("нет");
}

// Keeps a form that is absent apart from one that is there but empty, so adding an empty form
// counts as a change.
std::optional<QString> FormValue(const STextExtra& text, EPluralCategory category)
{
    const auto found = text.forms.constFind(category);
    return found == text.forms.cend() ? std::nullopt : std::optional<QString>(*found);
}

// Whether the items both lists hold keep their order; `place` maps an item of
// `before` to its position.
template <typename Place>
bool SameOrder(const QVector<int>& after, Place place)
{
    int last = -1;
    for (int item : after) {
        const int at = place(item);
        // A negative place means the item was not in the old list, so it says nothing about order.
        // Places 0, -1, 2, 1 fail at the last item, as 1 comes before 2.
        if (at < 0)
            continue;
        if (at < last)
            return false;
        last = at;
    }
    return true;
}

class CProjectDiff
{
public:
    CProjectDiff(const CDataStorage& before, const CDataStorage& after)
        : before(before)
        , after(after)
        , old(before)
        , now(after)
        , match(MatchGroups(old, now))
        , matchedBy(old.Groups().size(), -1)
        , oldPlaceInParent(old.Groups().size(), 0)
    {
        for (const auto& group : old.Groups())
            for (int i = 0; i < group.children.size(); ++i)
                oldPlaceInParent[group.children[i]] = i;
        // Turns the match round; old groups left at -1 are the removed ones.
        for (int g = 0; g < match.size(); ++g)
            if (match[g] >= 0)
                matchedBy[match[g]] = g;
    }

    // To be called once per object, since lines is only ever appended to.
    QStringList Run()
    {
        Languages();
        Groups();
        Strings();
        return lines;
    }

private:
    void Languages()
    {
        // Codes are counted rather than looked up, so repeats are told apart: with en, en, de
        // before and en, de after, the second en exceeds the new count of 1 and gives one removal
        // line.
        QHash<QString, int> oldCount;
        for (const QString& code : before.languages)
            ++oldCount[code];
        QHash<QString, int> newCount;
        for (const QString& code : after.languages)
            if (++newCount[code] > oldCount.value(code))
                lines << QStringLiteral("+ язык: ") + ListingLine(code);
        QHash<QString, int> seen;
        for (const QString& code : before.languages)
            if (++seen[code] > newCount.value(code))
                lines << QStringLiteral("- язык: ") + ListingLine(code);
        // Only codes known to both versions are compared for order, so putting fr between en and
        // de gives an addition but no order line.
        QStringList kept;
        for (const QString& code : after.languages)
            if (oldCount.contains(code))
                kept << code;
        QStringList keptBefore;
        for (const QString& code : before.languages)
            if (newCount.contains(code))
                keptBefore << code;
        if (kept != keptBefore)
            lines << QStringLiteral("~ порядок языков: %1 → %2")
                         .arg(Quoted(keptBefore.join(QStringLiteral(", "))), Quoted(kept.join(QStringLiteral(", "))));
    }

    void Groups()
    {
        // Held back until the end so that order lines follow the added, renamed and removed
        // groups.
        QStringList reordered;
        for (int g = 0; g < now.Groups().size(); ++g) {
            const auto& group = now.Groups()[g];
            const int was = match[g];
            if (was < 0) {
                lines << QStringLiteral("+ группа: ") + ListingLine(now.PathOf(g));
                continue;
            }
            const auto& oldGroup = old.Groups()[was];
            const int oldParent = oldGroup.parent;
            // The parents are compared through the match, not by path. Below a renamed group the
            // paths of all subgroups change, yet their parent is still the same group, so only the
            // renamed one gets a line. A group put under a new parent counts as moved, because
            // that parent's match is -1. The root has no parent and cannot move.
            const bool moved = group.parent >= 0 && match[group.parent] != oldParent;
            if (moved || group.group->name != oldGroup.group->name)
                lines << QStringLiteral("группа: %1 → %2").arg(Quoted(old.PathOf(was)), Quoted(now.PathOf(g)));
            // Both order checks count only items that were already in this same group, so one that
            // is new or came from another group does not make the rest look reordered.
            if (!SameOrder(group.children, [&](int child) { return OldPlaceOfGroup(child, was); }))
                reordered << QStringLiteral("~ порядок групп в ") + Quoted(now.PathOf(g));
            if (!SameOrder(StringsOf(g), [&](int string) { return OldPlaceOfString(string, was); }))
                reordered << QStringLiteral("~ порядок строк в ") + Quoted(now.PathOf(g));
        }
        for (int g = 0; g < old.Groups().size(); ++g)
            if (matchedBy[g] < 0)
                lines << QStringLiteral("- группа: ") + ListingLine(old.PathOf(g));
        lines += reordered;
    }

    QVector<int> StringsOf(int g) const
    {
        QVector<int> strings;
        for (int s = now.Groups()[g].stringBegin; s < now.Groups()[g].stringEnd; ++s)
            strings.append(s);
        return strings;
    }

    // Where a group stood among the children of `oldParent`, -1 when elsewhere or new.
    int OldPlaceOfGroup(int child, int oldParent) const
    {
        const int was = match[child];
        // A place among another parent's children cannot be compared with places here.
        if (was < 0 || old.Groups()[was].parent != oldParent)
            return -1;
        return oldPlaceInParent[was];
    }

    int OldPlaceOfString(int string, int oldGroup) const
    {
        const int was = OldString(string);
        if (was < 0 || old.Strings()[was].group != oldGroup)
            return -1;
        // The strings of a group lie side by side in the index, so the distance from the first one
        // is the place within the group.
        return was - old.Groups()[oldGroup].stringBegin;
    }

    int OldString(int string) const
    {
        const auto& entry = now.Strings()[string];
        // Repeated identifiers pair up by number: when the first of three is dropped, the other
        // two become occurrences 0 and 1, are compared with the old first and second, and the old
        // third is listed as removed.
        return old.FindString(entry.element->key, entry.occurrence);
    }

    void Strings()
    {
        // Marks the old strings that found a partner; those still at 0 after the loop are the
        // removed ones.
        QVector<char> kept(old.Strings().size(), 0);
        for (int s = 0; s < now.Strings().size(); ++s) {
            const auto& entry = now.Strings()[s];
            const QString key = ListingLine(entry.element->key);
            const int was = OldString(s);
            if (was < 0) {
                lines << QStringLiteral("+ %1: %2").arg(ListingLine(now.PathOf(entry.group)), key);
                continue;
            }
            kept[was] = 1;
            const auto& oldEntry = old.Strings()[was];
            // Compared through the match as well, so a string that stays in a renamed group gets
            // no line, while one in an added group, whose match is -1, does.
            if (match[entry.group] != oldEntry.group)
                lines << QStringLiteral("~ %1 [группа]: %2 → %3")
                             .arg(key, Quoted(old.PathOf(oldEntry.group)), Quoted(now.PathOf(entry.group)));
            Fields(key, *oldEntry.element, *entry.element);
        }
        for (int s = 0; s < old.Strings().size(); ++s)
            if (!kept[s])
                lines << QStringLiteral("- ") + ListingLine(old.Strings()[s].element->key);
    }

    void Fields(const QString& key, const SElement& was, const SElement& is)
    {
        if (was.comment != is.comment)
            lines << QStringLiteral("~ %1 [комментарий]: %2 → %3").arg(key, Quoted(was.comment), Quoted(is.comment));
        if (was.texts != is.texts)
            Texts(key, was, is);
        Extras(key, was, is);
    }

    void Texts(const QString& key, const SElement& was, const SElement& is)
    {
        auto a = was.texts.cbegin();
        auto b = is.texts.cbegin();
        // Walks both maps side by side in key order, each turn taking the smaller code, or both
        // when equal. With de, en before and en, fr after, de has only an old text, en has both
        // and fr only a new one.
        while (a != was.texts.cend() || b != is.texts.cend()) {
            std::optional<QString> from, to;
            QString code;
            // The end checks come before the keys are read, since an iterator at the end has no
            // key.
            if (b == is.texts.cend() || (a != was.texts.cend() && a.key() < b.key())) {
                code = a.key();
                from = *a++;
            } else if (a == was.texts.cend() || b.key() < a.key()) {
                code = b.key();
                to = *b++;
            } else {
                code = a.key();
                from = *a++;
                to = *b++;
            }
            // A language that is absent differs from one with an empty text, so gaining an empty
            // text is reported too.
            if (from != to)
                lines << QStringLiteral("~ %1 [%2]: %3 → %4").arg(key, ListingLine(code), Quoted(from), Quoted(to));
        }
    }

    // "~ menu_start [en, состояние]: переведено → требует проверки"
    void Extras(const QString& key, const SElement& was, const SElement& is)
    {
        if (SameExtra(&was, &is))
            return;
        // Both are compared, because a plural string may stay plural and only change its
        // placeholder.
        if (IsPlural(&was) != IsPlural(&is) || NumberPlaceholderOf(&was) != NumberPlaceholderOf(&is))
            lines << QStringLiteral("~ %1 [%2]: %3 → %4")
                         .arg(key, PluralField(), PluralValue(was), PluralValue(is));
        // Gathers the codes of both versions, where either may have no extra data. Sorting fixes
        // the order of the lines, and dropping duplicates keeps a language present in both from
        // being compared twice.
        QStringList codes;
        for (const SElement* element : {&was, &is})
            if (const SStringExtra* extra = element->extra.constData())
                codes += extra->languages.keys();
        codes.sort();
        codes.removeDuplicates();
        for (const QString& code : qAsConst(codes)) {
            const STextExtra* from = TextExtraOf(&was, code);
            const STextExtra* to = TextExtraOf(&is, code);
            // Stands in for a version without an entry for this language, so an entry that holds
            // only default values gives no lines. The references below may point to it, so it has
            // to live as long as they do.
            const STextExtra plain;
            const STextExtra& a = from ? *from : plain;
            const STextExtra& b = to ? *to : plain;
            // Leaves the bracket open for the field name, and the lines below close it. They call
            // arg on their own literal before joining, so a "%1" inside the identifier is not
            // filled in.
            const QString field = QStringLiteral("~ %1 [%2, ").arg(key, ListingLine(code));
            if (a.state != b.state)
                lines << field + StateField()
                        + QStringLiteral("]: %1 → %2").arg(TextStateName(a.state), TextStateName(b.state));
            if (a.oldSource != b.oldSource)
                lines << field + OldSourceField()
                        + QStringLiteral("]: %1 → %2").arg(Quoted(a.oldSource), Quoted(b.oldSource));
            for (EPluralCategory category : kPluralCategories)
                if (FormValue(a, category) != FormValue(b, category))
                    lines << field + FormField(category)
                            + QStringLiteral("]: %1 → %2").arg(Quoted(FormValue(a, category)),
                                                               Quoted(FormValue(b, category)));
        }
    }

    const CDataStorage& before;
    const CDataStorage& after;
    // Both indexes must stay declared before match, as members are initialised in this order and
    // match is computed from them.
    const CProjectIndex old;
    const CProjectIndex now;
    const QVector<int> match;
    QVector<int> matchedBy;
    QVector<int> oldPlaceInParent;
    QStringList lines;
};

} // namespace

QStringList DiffProjects(const CDataStorage& before, const CDataStorage& after)
{
    return CProjectDiff(before, after).Run();
}
