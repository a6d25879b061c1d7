#include "ProjectMerge.h"

#include "CDataStorage.h"
#include "ConflictMarkers.h"
#include "GroupMatch.h"
#include "GroupWalk.h"
#include "OrderMerge.h"
#include "ProjectListing.h"
#include "ProjectIndex.h"
#include "RefusedCharacter.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace {

enum ESide { kBase, kOurs, kTheirs };

enum class EPick { Ours, Theirs, Conflict };

// The three-way rule: a change on one side wins, the same change on both is one change.
template <typename T>
EPick Pick(const T& base, const T& ours, const T& theirs)
{
    if (ours == theirs || theirs == base)
        return EPick::Ours;
    if (ours == base)
        return EPick::Theirs;
    return EPick::Conflict;
}

const QString kNoCode;

// Which branch, as in "в нашей ветке".
const QString kDeletedWhere[] = {QString(), QStringLiteral("нашей"), QStringLiteral("их")};

struct SGroupRecord
{
    int side[3] = {-1, -1, -1}; // the group's index in each version, -1 where it is absent
    QString name;
    std::optional<SLengthLimit> limit;
    int parent = -1;           // merged parent record
    bool mustKeep = false;     // in the merge whatever it holds
    int deletedOn = -1;        // the side that deleted it while the other kept it
    bool holds = false;        // a kept string or group is in it
    SGroup* result = nullptr;
};

struct SStringRecord
{
    int side[3] = {-1, -1, -1};
    int group = -1; // merged group record
    SElement* result = nullptr; // null when the merge deletes the string
};

struct SPendingConflict
{
    int record;
    QString field; // empty for the string or group as a whole
    QString reason;
    bool markers = false;
};

class CProjectMerge
{
public:
    CProjectMerge(const CDataStorage& base, const CDataStorage& ours, const CDataStorage& theirs)
        : stores{&base, &ours, &theirs}
        , index{CProjectIndex(base), CProjectIndex(ours), CProjectIndex(theirs)}
    {
    }

    SMergeReport Run(CDataStorage& merged)
    {
        MatchGroupRecords();
        MergeGroupFields();
        BreakParentCycles();
        MatchStringRecords();
        MergeStrings();
        KeepGroupsThatHoldSomething();
        SeparateSiblingsOfOneName();
        BuildTree(merged);
        MergeLanguages(merged);
        return Report(merged);
    }

private:
    const SGroup* GroupOf(int side, int record) const
    {
        const int g = groups[record].side[side];
        return g < 0 ? nullptr : index[side].Groups()[g].group;
    }

    int ParentRecord(int side, int g) const
    {
        const int parent = index[side].Groups()[g].parent;
        return parent < 0 ? -1 : groupRecordOf[side][parent];
    }

    int NewGroupRecord()
    {
        groups.append(SGroupRecord());
        return groups.size() - 1;
    }

    void MatchGroupRecords()
    {
        const int baseCount = index[kBase].Groups().size();
        groups.resize(qMax(baseCount, 1)); // an empty base still has the root every side shares
        for (int b = 0; b < baseCount; ++b)
            groups[b].side[kBase] = b;
        for (int b = 0; b < baseCount; ++b)
            groupRecordOf[kBase].append(b);

        const QVector<int> oursMatch = MatchGroups(index[kBase], index[kOurs]);
        QHash<QString, QVector<int>> addedByOurs; // parent record + name -> records
        for (int o = 0; o < oursMatch.size(); ++o) {
            const int record = o == 0 ? 0 : oursMatch[o] >= 0 ? oursMatch[o] : NewGroupRecord();
            groups[record].side[kOurs] = o;
            groupRecordOf[kOurs].append(record);
            if (record >= baseCount)
                addedByOurs[AddedKey(ParentRecord(kOurs, o), index[kOurs].Groups()[o].group->name)].append(record);
        }
        const QVector<int> theirsMatch = MatchGroups(index[kBase], index[kTheirs]);
        for (int t = 0; t < theirsMatch.size(); ++t) {
            int record = t == 0 ? 0 : theirsMatch[t];
            if (record < 0) {
                // Both sides added a group at the same path: one group.
                auto same = addedByOurs.find(AddedKey(ParentRecord(kTheirs, t), index[kTheirs].Groups()[t].group->name));
                if (same != addedByOurs.end() && !same->isEmpty())
                    record = same->takeFirst();
                else
                    record = NewGroupRecord();
            }
            groups[record].side[kTheirs] = t;
            groupRecordOf[kTheirs].append(record);
        }
    }

    static QString AddedKey(int parentRecord, const QString& name)
    {
        return QString::number(parentRecord) + QChar(1) + name;
    }

    void MergeGroupFields()
    {
        for (int r = 0; r < groups.size(); ++r) {
            SGroupRecord& record = groups[r];
            const int b = record.side[kBase];
            const int o = record.side[kOurs];
            const int t = record.side[kTheirs];
            const QString baseName = b >= 0 ? GroupOf(kBase, r)->name : QString();
            const int baseParent = b >= 0 ? ParentRecord(kBase, b) : -2;
            if (o >= 0 && t >= 0) {
                const QString& theirsName = GroupOf(kTheirs, r)->name;
                MergeGroupField(r, baseName, GroupOf(kOurs, r)->name, theirsName, &record.name, [&] {
                    return QStringLiteral("название изменено в обеих ветках по-разному (в их ветке — «%1»)")
                        .arg(theirsName);
                });
                MergeGroupField(r, b >= 0 ? GroupOf(kBase, r)->limit : std::nullopt, GroupOf(kOurs, r)->limit,
                                GroupOf(kTheirs, r)->limit, &record.limit, [] {
                                    return QStringLiteral("ограничение длины изменено в обеих ветках по-разному");
                                });
                MergeGroupField(r, baseParent, ParentRecord(kOurs, o), ParentRecord(kTheirs, t), &record.parent, [&] {
                    return QStringLiteral("группа перенесена в обеих ветках в разные места (в их ветке — в «%1»)")
                        .arg(index[kTheirs].PathOf(index[kTheirs].Groups()[t].parent));
                });
                record.mustKeep = true;
                continue;
            }
            const int present = o >= 0 ? kOurs : t >= 0 ? kTheirs : kBase;
            if (present == kBase && b < 0)
                continue; // the root of an empty base that neither side has
            record.name = GroupOf(present, r)->name;
            record.limit = GroupOf(present, r)->limit;
            record.parent = ParentRecord(present, record.side[present]);
            if (present == kBase || b < 0) {
                record.mustKeep = b < 0;
                continue;
            }
            record.deletedOn = present == kOurs ? kTheirs : kOurs;
            const bool changed = record.name != baseName || record.parent != baseParent;
            if (!changed)
                continue;
            // A group conflict keeps ours: kept when we changed it, deleted when we deleted it.
            record.mustKeep = present == kOurs;
            conflictsOfGroups.append({r, QString(),
                                      QStringLiteral("группа удалена в %1 ветке и изменена в %2; %3")
                                          .arg(kDeletedWhere[record.deletedOn], kDeletedWhere[present],
                                               record.mustKeep ? QStringLiteral("она оставлена")
                                                               : QStringLiteral("она удалена"))});
            record.deletedOn = -1;
        }
        groups[0].mustKeep = true;
        groups[0].parent = -1;
    }

    // `why` is asked only on a conflict: messages are built for the few, not for every group.
    template <typename T, typename Why>
    void MergeGroupField(int r, const T& base, const T& ours, const T& theirs, T* merged, Why why)
    {
        switch (Pick(base, ours, theirs)) {
        case EPick::Ours:
            *merged = ours;
            break;
        case EPick::Theirs:
            *merged = theirs;
            break;
        case EPick::Conflict:
            *merged = ours;
            conflictsOfGroups.append({r, QString(), why() + QStringLiteral("; оставлено как в нашей")});
            break;
        }
    }

    // Each side moved a group into the other: the moves are undone as ours.
    void BreakParentCycles()
    {
        QVector<char> state(groups.size(), 0); // 0 unseen, 1 on the current path, 2 known to reach the root
        for (int start = 0; start < groups.size(); ++start) {
            QVector<int> path;
            int r = start;
            while (r >= 0 && state[r] == 0) {
                state[r] = 1;
                path.append(r);
                r = groups[r].parent;
            }
            if (r >= 0 && state[r] == 1) {
                for (int i = path.indexOf(r); i < path.size(); ++i)
                    UndoMove(path[i]);
                for (int p : path)
                    state[p] = 0;
                --start; // walk again from the same group with the repaired parents
                continue;
            }
            for (int p : path)
                state[p] = 2;
        }
    }

    void UndoMove(int r)
    {
        SGroupRecord& record = groups[r];
        const int o = record.side[kOurs];
        const int oursParent = o >= 0 ? ParentRecord(kOurs, o) : 0;
        if (record.parent == oursParent && o >= 0)
            return;
        record.parent = oursParent;
        conflictsOfGroups.append({r, QString(),
                                  QStringLiteral("группы перенесены в обеих ветках одна в другую; "
                                                 "оставлено как в нашей")});
    }

    void MatchStringRecords()
    {
        for (int side = kBase; side <= kTheirs; ++side) {
            const auto& sideStrings = index[side].Strings();
            QVector<int> records(sideStrings.size(), -1);
            if (side != kBase)
                for (int s = 0; s < sideStrings.size(); ++s) {
                    const int found = index[kBase].FindString(sideStrings[s].element->key, sideStrings[s].occurrence);
                    if (found >= 0) {
                        records[s] = stringRecordOf[kBase][found];
                        strings[records[s]].side[side] = s;
                    }
                }
            if (side != kBase)
                MatchRenames(side, &records);
            stringRecordOf[side].reserve(sideStrings.size());
            for (int s = 0; s < sideStrings.size(); ++s) {
                int record = records[s];
                if (record < 0 && side == kTheirs) {
                    // Both sides added this identifier: one string, merged field by field.
                    const int found = index[kOurs].FindString(sideStrings[s].element->key, sideStrings[s].occurrence);
                    if (found >= 0)
                        record = stringRecordOf[kOurs][found];
                }
                if (record < 0) {
                    record = strings.size();
                    strings.append(SStringRecord());
                }
                strings[record].side[side] = s;
                stringRecordOf[side].append(record);
            }
        }
    }

    // What a string holds apart from its identifier, or empty when it holds
    // no text: the same content under a new identifier in the same group is a rename.
    QString Content(int side, int s) const
    {
        const auto& string = index[side].Strings()[s];
        QString content;
        for (auto text = string.element->texts.cbegin(); text != string.element->texts.cend(); ++text)
            if (!text->isEmpty())
                content += text.key() + QChar(1) + *text + QChar(2);
        if (content.isEmpty())
            return content;
        return QString::number(groupRecordOf[side][string.group]) + QChar(3) + string.element->comment + QChar(3)
            + content;
    }

    // A string of `side` whose identifier the base lacks, with the content of
    // exactly one base string that `side` lacks, and the other way round, is
    // that string renamed: it takes the base string's record.
    void MatchRenames(int side, QVector<int>* records)
    {
        QHash<QString, int> lost; // content -> base string, -1 when several have it
        const int baseCount = index[kBase].Strings().size();
        for (int b = 0; b < baseCount; ++b) {
            if (strings[stringRecordOf[kBase][b]].side[side] >= 0)
                continue;
            const QString content = Content(kBase, b);
            if (!content.isEmpty())
                lost[content] = lost.contains(content) ? -1 : b;
        }
        if (lost.isEmpty())
            return;
        QHash<QString, int> added; // content -> string of `side`, -1 when several have it
        for (int s = 0; s < records->size(); ++s) {
            if ((*records)[s] >= 0)
                continue;
            const QString content = Content(side, s);
            if (lost.value(content, -1) >= 0)
                added[content] = added.contains(content) ? -1 : s;
        }
        for (auto rename = added.cbegin(); rename != added.cend(); ++rename) {
            if (*rename < 0)
                continue;
            const int record = stringRecordOf[kBase][lost.value(rename.key())];
            (*records)[*rename] = record;
            strings[record].side[side] = *rename;
        }
    }

    const SElement* ElementOf(int side, int record) const
    {
        const int s = strings[record].side[side];
        return s < 0 ? nullptr : index[side].Strings()[s].element;
    }

    int GroupRecordOfString(int side, int record) const
    {
        const int s = strings[record].side[side];
        return s < 0 ? -2 : groupRecordOf[side][index[side].Strings()[s].group];
    }

    bool Unchanged(int side, int record) const
    {
        const SElement* changed = ElementOf(side, record);
        const SElement* base = ElementOf(kBase, record);
        return GroupRecordOfString(side, record) == GroupRecordOfString(kBase, record) && changed->key == base->key
            && changed->comment == base->comment && SameTexts(changed->texts, base->texts)
            && SameExtra(changed, base);
    }

    void MergeStrings()
    {
        for (int r = 0; r < strings.size(); ++r) {
            const SElement* base = ElementOf(kBase, r);
            const SElement* ours = ElementOf(kOurs, r);
            const SElement* theirs = ElementOf(kTheirs, r);
            if (ours && theirs) {
                MergeBothKept(r);
                continue;
            }
            const int present = ours ? kOurs : theirs ? kTheirs : kBase;
            if (present == kBase || (base && Unchanged(present, r)))
                continue; // deleted, or deleted on one side and untouched on the other
            if (base)
                conflictsOfStrings.append({r, QString(),
                                           QStringLiteral("строка удалена в %1 ветке и изменена в %2; "
                                                          "оставлена с изменением")
                                               .arg(kDeletedWhere[present == kOurs ? kTheirs : kOurs],
                                                    kDeletedWhere[present])});
            strings[r].result = new SElement(*ElementOf(present, r));
            strings[r].group = GroupRecordOfString(present, r);
        }
    }

    void MergeBothKept(int r)
    {
        static const SElement kNoString;
        const SElement* base = ElementOf(kBase, r);
        const SElement& b = base ? *base : kNoString;
        const SElement& o = *ElementOf(kOurs, r);
        const SElement& t = *ElementOf(kTheirs, r);
        auto* merged = new SElement;
        const EPick key = Pick(b.key, o.key, t.key);
        merged->key = key == EPick::Theirs ? t.key : o.key;
        strings[r].result = merged;
        if (key == EPick::Conflict)
            conflictsOfStrings.append({r, QString(),
                                       QStringLiteral("идентификатор изменён в обеих ветках по-разному (в их ветке — "
                                                      "«%1»); оставлен как в нашей").arg(t.key)});

        const int oursGroup = GroupRecordOfString(kOurs, r);
        const int theirsGroup = GroupRecordOfString(kTheirs, r);
        const EPick group = Pick(GroupRecordOfString(kBase, r), oursGroup, theirsGroup);
        strings[r].group = group == EPick::Theirs ? theirsGroup : oursGroup;
        if (group == EPick::Conflict)
            conflictsOfStrings.append({r, QStringLiteral("группа"),
                                       QStringLiteral("строка перенесена в обеих ветках в разные группы "
                                                      "(в их ветке — «%1»); оставлена в нашей")
                                           .arg(index[kTheirs].PathOf(groups[theirsGroup].side[kTheirs]))});

        merged->comment = MergeText(r, QStringLiteral("комментарий"), b.comment, o.comment, t.comment);
        merged->texts = MergeTexts(r, b.texts, o.texts, t.texts);
        if (b.extra || o.extra || t.extra || !SameReference(b, o, t))
            MergeExtras(b, o, t, merged);
        if (b.extra || o.extra || t.extra)
            MergePlural(r, b, o, t, merged);
        if (b.extra || o.extra || t.extra)
            MergeCatalogNotes(b, o, t, merged);
        if (b.extra || o.extra || t.extra)
            MergeLimit(r, b, o, t, merged);
    }

    // A string's length limit merges as one value.
    void MergeLimit(int r, const SElement& b, const SElement& o, const SElement& t, SElement* merged)
    {
        auto limit = [](const SElement& e) { return e.extra ? e.extra->limit : std::nullopt; };
        const EPick pick = Pick(limit(b), limit(o), limit(t));
        if (pick == EPick::Conflict)
            conflictsOfStrings.append({r, QStringLiteral("ограничение длины"),
                                       QStringLiteral("ограничение длины изменено в обеих ветках по-разному; "
                                                      "оставлено как в нашей")});
        const std::optional<SLengthLimit> chosen = pick == EPick::Theirs ? limit(t) : limit(o);
        if (!chosen)
            return;
        if (!merged->extra)
            merged->extra = new SStringExtra;
        merged->extra->limit = chosen;
    }

    // What the gettext catalog said of the message merges as one value; both
    // sides change it only by making the project again: ours is kept then.
    static void MergeCatalogNotes(const SElement& b, const SElement& o, const SElement& t, SElement* merged)
    {
        auto notes = [](const SElement& e) { return e.extra ? e.extra->catalog : SCatalogNotes(); };
        const SCatalogNotes chosen = Pick(notes(b), notes(o), notes(t)) == EPick::Theirs ? notes(t) : notes(o);
        if (chosen.IsEmpty())
            return;
        if (!merged->extra)
            merged->extra = new SStringExtra;
        merged->extra->catalog = chosen;
    }

    // Whether the string is plural, and by which placeholder, merges as one
    // value; a string made single on the merged side keeps no forms.
    void MergePlural(int r, const SElement& b, const SElement& o, const SElement& t, SElement* merged)
    {
        auto flag = [](const SElement& e) { return qMakePair(IsPlural(&e), NumberPlaceholderOf(&e)); };
        const EPick pick = Pick(flag(b), flag(o), flag(t));
        const auto chosen = pick == EPick::Theirs ? flag(t) : flag(o);
        if (pick == EPick::Conflict)
            conflictsOfStrings.append({r, QStringLiteral("множественное число"),
                                       QStringLiteral("формы множественного числа изменены в обеих ветках по-разному; "
                                                      "оставлены как в нашей")});
        if (!merged->extra)
            merged->extra = new SStringExtra;
        // Marked plural first, so that making it single drops any form a side brought.
        merged->extra->plural = true;
        if (!chosen.first) {
            if (pick != EPick::Conflict && (FormsChanged(b, o) || FormsChanged(b, t)))
                conflictsOfStrings.append({r, PluralField(),
                                           QStringLiteral("строка сделана единственной в одной ветке, а её формы "
                                                          "изменены в другой; формы не сохранены")});
            CDataStorage::SetPlural(merged, false, QString());
            return;
        }
        merged->extra->numberPlaceholder = chosen.second;
        QStringList codes;
        for (const SElement* element : {&b, &o, &t})
            if (const SStringExtra* extra = element->extra.constData())
                codes += extra->languages.keys();
        codes.removeDuplicates();
        for (const QString& code : qAsConst(codes))
            MergeForms(r, code, b, o, t, merged);
    }

    // Whether a side that kept the string plural changed any of its forms.
    static bool FormsChanged(const SElement& base, const SElement& side)
    {
        if (!IsPlural(&side))
            return false;
        auto forms = [](const SElement& e) {
            QMap<QString, QMap<EPluralCategory, QString>> all;
            if (const SStringExtra* extra = e.extra.constData())
                for (auto text = extra->languages.cbegin(); text != extra->languages.cend(); ++text)
                    if (!text->forms.isEmpty())
                        all.insert(text.key(), text->forms);
            return all;
        };
        return forms(base) != forms(side);
    }

    // Each form merges on its own, as a text does; changed on both sides
    // differently, ours is kept and the conflict named.
    void MergeForms(int r, const QString& code, const SElement& b, const SElement& o, const SElement& t,
                    SElement* merged)
    {
        auto forms = [&](const SElement& e) {
            const STextExtra* extra = TextExtraOf(&e, code);
            return extra ? extra->forms : QMap<EPluralCategory, QString>();
        };
        const QMap<EPluralCategory, QString> fb = forms(b), fo = forms(o), ft = forms(t);
        QMap<EPluralCategory, QString> result;
        for (EPluralCategory category : kPluralCategories) {
            auto form = [category](const QMap<EPluralCategory, QString>& f) {
                return f.contains(category) ? std::optional<QString>(f.value(category)) : std::nullopt;
            };
            const EPick pick = Pick(form(fb), form(fo), form(ft));
            if (pick == EPick::Conflict)
                conflictsOfStrings.append({r, QStringLiteral("%1, %2").arg(code, FormField(category)),
                                           QStringLiteral("форма изменена в обеих ветках по-разному (в их ветке — "
                                                          "«%1»); оставлена как в нашей")
                                               .arg(ft.value(category))});
            if (const std::optional<QString> chosen = pick == EPick::Theirs ? form(ft) : form(fo))
                result.insert(category, *chosen);
        }
        STextExtra& entry = merged->extra->languages[code];
        entry.forms = result;
        if (entry.IsPlain())
            merged->extra->languages.remove(code);
    }

    const QString& Reference() const { return stores[kOurs]->languages.isEmpty() ? kNoCode : stores[kOurs]->languages.first(); }

    bool SameReference(const SElement& b, const SElement& o, const SElement& t) const
    {
        const QString& code = Reference();
        const QString ours = o.texts.value(code);
        return b.texts.value(code) == ours && t.texts.value(code) == ours;
    }

    static int Finished(const std::optional<STextExtra>& extra)
    {
        const ETextState state = extra ? extra->state : ETextState::Translated;
        return state == ETextState::NeedsReview ? 0 : state == ETextState::Translated ? 1 : 2;
    }

    static std::optional<STextExtra> ExtraOf(const SElement& element, const QString& code)
    {
        const STextExtra* extra = TextExtraOf(&element, code);
        return extra ? std::optional<STextExtra>(*extra) : std::nullopt;
    }

    // A state goes with its text: a text taken from one side keeps that side's
    // state, and a text both sides hold alike merges its state three-way (set
    // differently on both, the less finished one: no side's doubt is lost).
    // A text translated from another reference than the merged one needs review.
    void MergeExtras(const SElement& b, const SElement& o, const SElement& t, SElement* merged)
    {
        QStringList codes = merged->texts.keys();
        for (const SElement* element : {&b, &o, &t})
            if (const SStringExtra* extra = element->extra.constData())
                codes += extra->languages.keys();
        codes.sort();
        codes.removeDuplicates();
        const QString& reference = Reference();
        const QString mergedReference = merged->texts.value(reference);
        for (const QString& code : qAsConst(codes)) {
            const std::optional<QString> textOf[] = {Meant(Text(b, code)), Meant(Text(o, code)), Meant(Text(t, code))};
            const std::optional<STextExtra> eb = ExtraOf(b, code), eo = ExtraOf(o, code), et = ExtraOf(t, code);
            // The side whose text or state is taken; none when both hold both alike.
            const SElement* from = nullptr;
            std::optional<STextExtra> extra = eo;
            const EPick text = Pick(textOf[kBase], textOf[kOurs], textOf[kTheirs]);
            if (text != EPick::Conflict && textOf[kOurs] != textOf[kTheirs]) {
                from = text == EPick::Theirs ? &t : &o;
                extra = text == EPick::Theirs ? et : eo;
            } else if (eo != et) {
                const EPick state = Pick(eb, eo, et);
                const bool theirs = state == EPick::Theirs || (state == EPick::Conflict && Finished(et) < Finished(eo));
                from = theirs ? &t : &o;
                extra = theirs ? et : eo;
            }
            // Translated from another reference than the merged one: by the side
            // it came from, or by both when both hold it alike.
            auto differs = [&](const SElement* side) { return side->texts.value(reference) != mergedReference; };
            // The reference itself is translated from nothing; its own state merges as any other.
            const SElement* stale = code == reference ? nullptr
                : from                              ? (differs(from) ? from : nullptr)
                : differs(&o) && differs(&t)        ? &o
                                                    : nullptr;
            if (stale && !merged->texts.value(code).isEmpty() && (!extra || extra->state != ETextState::NeedsReview)) {
                STextExtra review = extra.value_or(STextExtra());
                review.state = ETextState::NeedsReview;
                review.oldSource = stale->texts.value(reference);
                extra = std::move(review);
            }
            if (extra && !extra->IsPlain()) {
                if (!merged->extra)
                    merged->extra = new SStringExtra;
                merged->extra->languages.insert(code, *extra);
            }
        }
    }

    static std::optional<QString> Text(const SElement& element, const QString& code)
    {
        const auto found = element.texts.constFind(code);
        return found == element.texts.cend() ? std::nullopt : std::optional<QString>(*found);
    }

    QString MergeText(int r, const QString& field, const QString& base, const QString& ours,
                      const QString& theirs)
    {
        switch (Pick(base, ours, theirs)) {
        case EPick::Ours:
            return ours;
        case EPick::Theirs:
            return theirs;
        case EPick::Conflict:
            break;
        }
        conflictsOfStrings.append({r, field, QStringLiteral("изменено в обеих ветках по-разному"), true});
        return ConflictText(ours, theirs);
    }

    using Texts = QMap<QString, QString>;

    // Showing a group gives its strings empty texts in every language: an
    // empty text is no text, or a teammate who only looked at a group would
    // turn every translation that came in meanwhile into a conflict.
    static std::optional<QString> Meant(const std::optional<QString>& text)
    {
        return text && !text->isEmpty() ? text : std::nullopt;
    }

    static bool SameTexts(const Texts& a, const Texts& b)
    {
        auto holds = [](const Texts& texts, const Texts& other) {
            for (auto text = texts.cbegin(); text != texts.cend(); ++text)
                if (!text->isEmpty() && other.value(text.key()) != *text)
                    return false;
            return true;
        };
        return holds(a, b) && holds(b, a);
    }

    Texts MergeTexts(int r, const Texts& base, const Texts& ours, const Texts& theirs)
    {
        switch (Pick(base, ours, theirs)) {
        case EPick::Ours:
            return ours;
        case EPick::Theirs:
            return theirs;
        case EPick::Conflict:
            break;
        }
        // Language by language, over the three maps in their common (sorted) order.
        Texts merged;
        auto nb = base.cbegin(), no = ours.cbegin(), nt = theirs.cbegin();
        while (nb != base.cend() || no != ours.cend() || nt != theirs.cend()) {
            QString code;
            bool found = false;
            auto lowest = [&](Texts::const_iterator at, const Texts& map) {
                if (at != map.cend() && (!found || at.key() < code)) {
                    code = at.key();
                    found = true;
                }
            };
            lowest(nb, base);
            lowest(no, ours);
            lowest(nt, theirs);
            auto take = [&](auto& at, const Texts& map) {
                std::optional<QString> value;
                if (at != map.cend() && at.key() == code)
                    value = *at++;
                return value;
            };
            const std::optional<QString> b = take(nb, base);
            const std::optional<QString> o = take(no, ours);
            const std::optional<QString> t = take(nt, theirs);
            std::optional<QString> value;
            EPick pick = Pick(Meant(b), Meant(o), Meant(t));
            // Alike as meant, one empty and one missing: the side that changed
            // it decides, so that the result does not depend on which is ours.
            if (pick != EPick::Conflict && Meant(o) == Meant(t) && o != t)
                pick = Pick(b, o, t) == EPick::Theirs ? EPick::Theirs : EPick::Ours;
            switch (pick) {
            case EPick::Ours:
                value = o;
                break;
            case EPick::Theirs:
                value = t;
                break;
            case EPick::Conflict:
                value = ConflictText(o.value_or(QString()), t.value_or(QString()));
                conflictsOfStrings.append({r, code, QStringLiteral("текст изменён в обеих ветках по-разному"), true});
                break;
            }
            if (value)
                merged.insert(merged.cend(), code, *value);
        }
        return merged;
    }

    void MarkHolding(int r)
    {
        for (; r >= 0 && !groups[r].holds; r = groups[r].parent)
            groups[r].holds = true;
    }

    bool Kept(int r) const { return groups[r].mustKeep || groups[r].holds; }

    void KeepGroupsThatHoldSomething()
    {
        for (const SStringRecord& string : strings)
            if (string.result)
                MarkHolding(string.group);
        for (int r = 0; r < groups.size(); ++r)
            if (groups[r].mustKeep)
                MarkHolding(groups[r].parent);
        for (int r = 0; r < groups.size(); ++r)
            if (groups[r].deletedOn >= 0 && !groups[r].mustKeep && groups[r].holds)
                conflictsOfGroups.append({r, QString(),
                                          QStringLiteral("группа удалена в %1 ветке, но в другой в ней есть "
                                                         "изменённые или новые строки или группы; она оставлена")
                                              .arg(kDeletedWhere[groups[r].deletedOn])});
    }

    // Whether `side` itself has the group of record `r` by that name in that group.
    bool SameOn(int side, int r, int parent, const QString& name) const
    {
        const int g = groups[r].side[side];
        return g >= 0 && GroupOf(side, r)->name == name && ParentRecord(side, g) == parent;
    }

    // Whether the merge made `members`, groups of one name in one group: no
    // side has them all there (a side may keep two groups of one name).
    bool MergedIntoOneName(const QVector<int>& members, int parent, const QString& name) const
    {
        for (const int side : {kOurs, kTheirs})
            if (std::all_of(members.begin(), members.end(), [&](int m) { return SameOn(side, m, parent, name); }))
                return false;
        return true;
    }

    // Two groups of one name in one group, which a path cannot tell apart: a
    // rename on one side to the name of a group the other side added or
    // renamed to. The renames give way, theirs first, until one group has the
    // name; two that came there otherwise (moves) are left and reported.
    void SeparateSiblingsOfOneName()
    {
        QHash<QString, QVector<int>> named; // parent record + name -> kept records
        for (int r = 1; r < groups.size(); ++r)
            if (Kept(r))
                named[AddedKey(groups[r].parent, groups[r].name)].append(r);
        for (const int side : {kTheirs, kOurs}) {
            for (int r = 1; r < groups.size(); ++r) {
                SGroupRecord& record = groups[r];
                if (!Kept(r) || record.side[kBase] < 0 || record.side[side] < 0)
                    continue;
                const QString& baseName = GroupOf(kBase, r)->name;
                if (record.name == baseName || GroupOf(side, r)->name != record.name)
                    continue;
                QVector<int>& members = named[AddedKey(record.parent, record.name)];
                if (members.size() < 2 || !MergedIntoOneName(members, record.parent, record.name))
                    continue;
                conflictsOfGroups.append({r, QString(),
                                          QStringLiteral("группа переименована в %1 ветке в «%2», но рядом есть "
                                                         "другая группа «%2»; оставлено прежнее название")
                                              .arg(kDeletedWhere[side], record.name)});
                members.removeOne(r);
                record.name = baseName;
                named[AddedKey(record.parent, record.name)].append(r);
            }
        }
        for (auto same = named.cbegin(); same != named.cend(); ++same) {
            const QVector<int>& members = *same;
            if (members.size() < 2 || !MergedIntoOneName(members, groups[members[0]].parent, groups[members[0]].name))
                continue;
            for (int i = 1; i < members.size(); ++i)
                conflictsOfGroups.append({members[i], QString(),
                                          QStringLiteral("рядом есть другая группа с тем же названием; "
                                                         "переименуйте одну из них")});
        }
    }

    // The records of a list of one version: its groups' children or its group's strings.
    QVector<int> ChildRecords(int side, int r) const
    {
        QVector<int> records;
        const int g = groups[r].side[side];
        if (g >= 0)
            for (int child : index[side].Groups()[g].children)
                records.append(groupRecordOf[side][child]);
        return records;
    }

    QVector<int> StringRecords(int side, int r) const
    {
        QVector<int> records;
        const int g = groups[r].side[side];
        if (g < 0)
            return records;
        const auto& group = index[side].Groups()[g];
        records.reserve(group.stringEnd - group.stringBegin);
        for (int s = group.stringBegin; s < group.stringEnd; ++s)
            records.append(stringRecordOf[side][s]);
        return records;
    }

    void BuildTree(CDataStorage& merged)
    {
        QVector<QVector<int>> childMembers(groups.size());
        QVector<QVector<int>> stringMembers(groups.size());
        for (int r = 0; r < groups.size(); ++r) {
            if (!Kept(r))
                continue;
            groups[r].result = new SGroup;
            groups[r].result->name = groups[r].name;
            groups[r].result->limit = groups[r].limit;
            if (r != 0)
                childMembers[groups[r].parent].append(r);
        }
        for (int r = 0; r < strings.size(); ++r)
            if (strings[r].result)
                stringMembers[strings[r].group].append(r);

        COrderMerge groupOrder(groups.size());
        COrderMerge stringOrder(strings.size());
        for (int r = 0; r < groups.size(); ++r) {
            SGroup* group = groups[r].result;
            if (!group)
                continue;
            for (int child : groupOrder.Merge(ChildRecords(kBase, r), ChildRecords(kOurs, r),
                                              ChildRecords(kTheirs, r), childMembers[r])) {
                group->children.append(groups[child].result);
                groups[child].result->parent = group;
            }
            for (int string : stringOrder.Merge(StringRecords(kBase, r), StringRecords(kOurs, r),
                                                StringRecords(kTheirs, r), stringMembers[r]))
                group->elements.append(strings[string].result);
        }
        merged.rootGroup = groups[0].result;
        WalkGroupsPreOrder(merged.rootGroup, [&](SGroup* group) { merged.allElements += group->elements; });
    }

    void MergeLanguages(CDataStorage& merged)
    {
        QHash<QString, int> records; // code + its occurrence in the list
        QVector<QString> codes;
        QVector<int> lists[3];
        QVector<QVector<char>> in(3);
        for (int side = kBase; side <= kTheirs; ++side) {
            QHash<QString, int> seen;
            for (const QString& code : stores[side]->languages) {
                const QString id = code + QChar(1) + QString::number(seen[code]++);
                auto found = records.find(id);
                if (found == records.end()) {
                    found = records.insert(id, codes.size());
                    codes.append(code);
                }
                lists[side].append(*found);
            }
        }
        for (int side = kBase; side <= kTheirs; ++side) {
            in[side].fill(0, codes.size());
            for (int record : lists[side])
                in[side][record] = 1;
        }
        QVector<int> members;
        for (int record = 0; record < codes.size(); ++record) {
            if (in[kOurs][record] == in[kBase][record] ? in[kTheirs][record] : in[kOurs][record]) {
                members.append(record);
                continue;
            }
            // Removing a language from the list keeps its texts: the other
            // side's edits of them would sit in a column nobody sees.
            const int removedOn = in[kBase][record] && in[kTheirs][record] ? kOurs : kTheirs;
            const int kept = removedOn == kOurs ? kTheirs : kOurs;
            if (!in[kBase][record] || !in[kept][record])
                continue;
            const int edited = TextsChangedOn(kept, codes[record]);
            if (edited == 0)
                continue;
            members.append(record);
            conflictsOfLanguages.append({QStringLiteral("язык %1").arg(codes[record]),
                                         QStringLiteral("удалён из списка в %1 ветке, а в %2 изменены его тексты "
                                                        "(строк: %3); язык оставлен в списке")
                                             .arg(kDeletedWhere[removedOn], kDeletedWhere[kept])
                                             .arg(edited)});
        }
        for (int record : COrderMerge(codes.size()).Merge(lists[kBase], lists[kOurs], lists[kTheirs], members))
            merged.languages.append(codes[record]);
    }

    // How many strings `side` gave another text of `code` than the base has.
    int TextsChangedOn(int side, const QString& code) const
    {
        int changed = 0;
        for (int r = 0; r < strings.size(); ++r) {
            const SElement* element = ElementOf(side, r);
            if (!element)
                continue;
            const SElement* base = ElementOf(kBase, r);
            // value() gives no text as an empty one, which is the same to the merge.
            changed += element->texts.value(code) != (base ? base->texts.value(code) : QString()) ? 1 : 0;
        }
        return changed;
    }

    QString StringPlace(const SPendingConflict& conflict) const
    {
        const SStringRecord& record = strings[conflict.record];
        int side = kOurs;
        while (record.side[side] < 0)
            side = side == kOurs ? kTheirs : kBase;
        const auto& entry = index[side].Strings()[record.side[side]];
        const QString group = record.result ? GroupPath(groups[record.group].result) : index[side].PathOf(entry.group);
        const QString field = conflict.field.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(conflict.field);
        return QStringLiteral("%1: %2%3").arg(group, entry.element->key, field);
    }

    QString GroupPlace(int r) const
    {
        if (groups[r].result)
            return QStringLiteral("группа %1").arg(GroupPath(groups[r].result));
        const int side = groups[r].side[kOurs] >= 0 ? kOurs : groups[r].side[kTheirs] >= 0 ? kTheirs : kBase;
        return QStringLiteral("группа %1").arg(index[side].PathOf(groups[r].side[side]));
    }

    // The languages first, then in the walk order of the merge; what it deleted comes last.
    SMergeReport Report(const CDataStorage& merged) const
    {
        QMultiHash<const SGroup*, int> ofGroup;
        QMultiHash<const SElement*, int> ofString;
        for (int i = 0; i < conflictsOfGroups.size(); ++i)
            ofGroup.insert(groups[conflictsOfGroups[i].record].result, i);
        for (int i = 0; i < conflictsOfStrings.size(); ++i)
            ofString.insert(strings[conflictsOfStrings[i].record].result, i);
        SMergeReport report;
        report.conflicts = conflictsOfLanguages;
        auto addGroup = [&](int i) {
            report.conflicts.append({GroupPlace(conflictsOfGroups[i].record), conflictsOfGroups[i].reason});
        };
        auto addString = [&](int i) {
            const SPendingConflict& conflict = conflictsOfStrings[i];
            report.conflicts.append({StringPlace(conflict), conflict.reason, conflict.markers});
        };
        auto inOrder = [](QList<int> list) {
            std::sort(list.begin(), list.end());
            return list;
        };
        WalkGroupsPreOrder(merged.rootGroup, [&](SGroup* group) {
            if (ofGroup.contains(group))
                for (int i : inOrder(ofGroup.values(group)))
                    addGroup(i);
            if (ofString.isEmpty())
                return;
            for (const SElement* element : group->elements)
                if (ofString.contains(element))
                    for (int i : inOrder(ofString.values(element)))
                        addString(i);
        });
        for (int i : inOrder(ofGroup.values(nullptr)))
            addGroup(i);
        for (int i : inOrder(ofString.values(nullptr)))
            addString(i);
        return report;
    }

    const CDataStorage* stores[3];
    const CProjectIndex index[3];
    QVector<int> groupRecordOf[3];  // a version's group index -> its record
    QVector<int> stringRecordOf[3]; // a version's string index -> its record
    QVector<SGroupRecord> groups;   // record 0 is the root
    QVector<SStringRecord> strings;
    QVector<SPendingConflict> conflictsOfGroups;
    QVector<SPendingConflict> conflictsOfStrings;
    QVector<SMergeConflict> conflictsOfLanguages;
};

} // namespace

SMergeReport MergeProjects(const CDataStorage& base, const CDataStorage& ours, const CDataStorage& theirs,
                           CDataStorage& merged)
{
    return CProjectMerge(base, ours, theirs).Run(merged);
}
