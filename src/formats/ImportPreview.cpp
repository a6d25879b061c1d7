/*
 * Works out what importing one language would change, and later writes the rows the user kept.
 * PreviewImport leaves the project as it is: Decide runs the merge rule over the reader's texts,
 * counts the outcomes and turns each changed text into a row. ApplyPreviewRows takes that preview
 * and writes its rows through the element pointers they hold, so the strings must still exist by
 * then. Both answer for running out of memory: the preview becomes a flag, the application is
 * rolled back and throws.
 */
#include "ImportPreview.h"

#include "CDataStorage.h"
#include "GroupWalk.h"
#include "PluralKey.h"
#include "TranslationImport.h"
#include "TranslationMerge.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <new>
#include <unordered_set>

namespace {

// The group goes into the preview row; the order serves only to sort the rows.
struct SPlace
{
    SGroup* group;
    int order;
};

// Each string's group and its position in the order of the project file.
QHash<const SElement*, SPlace> PlacesOf(const CDataStorage& store)
{
    // Built once for the whole project, so that each changed text finds its group by a lookup
    // instead of a search through the tree.
    QHash<const SElement*, SPlace> places;
    places.reserve(store.allElements.size());
    int order = 0;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (const SElement* element : group->elements)
            places.insert(element, SPlace{group, order++});
    });
    return places;
}

void Decide(SImportPreview& preview, const CTranslationReader& reader, const CDataStorage& store,
            const QString& code)
{
    std::vector<SOlderSource> older;
    STranslationStates states;
    // One call fills three more results: the translations of an older source, the matches made by
    // source text, and the states the file gives.
    const TranslationMap translation = reader.Certain(store, code, &older, &preview.bySource, &states);
    preview.olderSource = int(older.size());
    // Turns the matches round: one file identifier may serve several project strings, and each of
    // those keys then leads back to it. A string missing here gives an empty `bySource` in its
    // row.
    QHash<QString, QString> fileKeyOf; // a string found by its source: the file's identifier
    for (const SSourceMatch& match : preview.bySource)
        for (const QString& key : match.keys)
            fileKeyOf.insert(key, match.fileKey);
    const QHash<const SElement*, SPlace> places = PlacesOf(store);
    // Holds addresses of the map's own keys, not copies. This works because `translation` is const
    // and outlives the set.
    std::unordered_set<const std::string*> known;
    QVector<int> order;
    ForEachImportedText(store, code, translation, reader.DamageRule(), &states,
                        [&](SElement* element, EPluralCategory category, TranslationMap::const_iterator found,
                            const QString& imported, EImportOutcome outcome, const STextExtra* state) {
                            known.insert(&found->first);
                            if (outcome == EImportOutcome::Unchanged)
                                ++preview.unchanged;
                            else if (outcome == EImportOutcome::DamageKept)
                                ++preview.damagedKept;
                            else if (outcome == EImportOutcome::Refused)
                                ++preview.refused;
                            // The other outcomes end as counters; only a change makes a row.
                            if (outcome != EImportOutcome::Changed)
                                return;
                            const auto current = element->texts.constFind(code);
                            // Null means that no text is held, which differs from an empty one:
                            // both count as new, but `hadText` is false only for null.
                            const QString* held = category == EPluralCategory::Other
                                                      ? (current == element->texts.cend() ? nullptr : &*current)
                                                      : HeldForm(element, code, category);
                            const bool had = held;
                            const QString text = had ? *held : QString();
                            (text.isEmpty() ? preview.newTexts : preview.changedTexts) += 1;
                            if (state && state->state == ETextState::NeedsReview)
                                ++preview.needsReview;
                            preview.rows.append(SPreviewRow{places.value(element).group, element, had, text, imported,
                                                            fileKeyOf.value(element->key),
                                                            state ? std::optional<STextExtra>(*state) : std::nullopt,
                                                            category});
                            // Grows in step with `rows`: entry i is the file position of row i.
                            order.append(places.value(element).order);
                        });
    // The merge visits strings in memory order; the user reads them in the file's order.
    QVector<int> byOrder(preview.rows.size());
    // Sorts indices rather than rows: with order 7, 2, 2 the indices become 1, 2, 0. Rows of one
    // plural string share a position, so they end up side by side, as ApplyPreviewRows needs, and
    // the stable sort keeps their forms in the merge's sequence.
    std::iota(byOrder.begin(), byOrder.end(), 0);
    std::stable_sort(byOrder.begin(), byOrder.end(), [&](int a, int b) { return order[a] < order[b]; });
    QVector<SPreviewRow> sorted;
    sorted.reserve(preview.rows.size());
    for (int i : byOrder)
        sorted.append(preview.rows[i]);
    preview.rows = sorted;
    // A key the merge never visited belongs to no string of the project.
    for (auto entry = translation.cbegin(); entry != translation.cend(); ++entry)
        if (!known.count(&entry->first))
            preview.unknownKeys.append(ShownKey(entry->first));
}

} // namespace

SImportPreview PreviewImport(const CTranslationReader& reader, const CDataStorage& store, const QString& code)
{
    SImportPreview preview;
    preview.reference = store.languages.value(0);
    preview.language = code.trimmed();
    try {
        Decide(preview, reader, store, preview.language);
    } catch (const std::bad_alloc&) {
        // Drops the half-filled rows and counters, so that a partial result can't pass for a
        // complete one.
        preview = SImportPreview();
        preview.language = code.trimmed();
        preview.outOfMemory = true;
    }
    return preview;
}

int ApplyPreviewRows(const SImportPreview& preview, const QVector<bool>& chosen,
                     std::vector<STextChange>* previous)
{
    // A preview that could not be made lists nothing to import: applying it
    // fails the way making it did, so that no caller reports it as done.
    if (preview.outOfMemory)
        throw std::bad_alloc();
    const bool reference = preview.language == preview.reference;
    int applied = 0;
    int done = 0;
    // Taken before the first change: noting one after it allocates nothing.
    std::vector<STextChange> noted;
    // One note per row is the upper bound, so the vector never grows while texts are being
    // changed.
    noted.reserve(size_t(preview.rows.size()));
    try {
        for (; done < preview.rows.size(); ++done) {
            // `value` yields false past the end, so a non-empty list shorter than the rows leaves
            // the remaining ones out.
            if (!chosen.isEmpty() && !chosen.value(done))
                continue;
            const SPreviewRow& row = preview.rows[done];
            // One note a string, before its first change: its rows are neighbours.
            if (noted.empty() || noted.back().element != row.element) {
                const auto text = row.element->texts.constFind(preview.language);
                // A missing text is noted as nullopt, apart from an empty one, so that undoing
                // removes the entry instead of leaving an empty text.
                noted.push_back(STextChange{row.element,
                                            text == row.element->texts.cend() ? std::nullopt
                                                                              : std::optional<QString>(*text),
                                            row.element->extra, true});
            }
            // Rows of a plural form end here: they leave `texts` alone and mark no translations.
            if (row.category != EPluralCategory::Other) {
                PutForm(row.element, preview.language, row.category, row.imported);
                if (row.state)
                    SetTextExtraOf(row.element, preview.language, *row.state);
                continue;
            }
            row.element->texts.insert(preview.language, row.imported);
            if (row.state)
                SetTextExtraOf(row.element, preview.language, *row.state);
            // `row.current` is the reference text as it was before the insert above, kept in the
            // row since the preview.
            if (reference)
                MarkTranslationsForReview(row.element, preview.reference, row.current);
        }
        // Counts strings, not rows: a plural string with three chosen rows adds one.
        applied = int(noted.size());
    } catch (const std::bad_alloc&) {
        // Undoing allocates nothing: the entries exist, or are removed.
        for (STextChange& change : noted) {
            // The failing string may be noted but not yet changed. Its old text is then written
            // over itself, or a key that isn't there is removed, and neither does harm.
            if (change.text)
                *change.element->texts.find(preview.language) = *change.text;
            else
                change.element->texts.remove(preview.language);
            change.element->extra.swap(change.extra);
        }
        throw;
    }
    // Reached only on success: after a throw the caller's vector keeps what it held.
    if (previous)
        *previous = std::move(noted);
    return applied;
}
