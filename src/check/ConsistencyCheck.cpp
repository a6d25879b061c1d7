#include "ConsistencyCheck.h"

#include "CDataStorage.h"
#include "GroupWalk.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// Past this many, the variants are counted and not named.
const int kNamedVariants = 5;

// The variants with their counts, negated to sort the most frequent first.
using SortedVariants = std::vector<std::pair<int, QString>>;

QString Variants(const SortedVariants& sorted, const QString& except)
{
    QStringList named;
    const int shown = int(sorted.size()) - (except.isNull() ? 0 : 1);
    for (const auto& variant : sorted) {
        if (named.size() == std::min(shown, kNamedVariants))
            break;
        if (except.isNull() || variant.second != except)
            named << QStringLiteral("«%1» (%2)").arg(variant.second).arg(-variant.first);
    }
    if (shown > kNamedVariants)
        named << QStringLiteral("и ещё %1").arg(shown - kNamedVariants);
    return named.join(QStringLiteral(", "));
}

// A key of a text from its length and five of its characters: far cheaper
// than a hash of every character. Equal texts have equal keys; texts with
// equal keys are compared whole before anything is said of them.
uint CheapKey(const QString& text)
{
    const int n = text.size();
    const QChar* c = text.constData();
    quint64 key = quint64(n) * 0x9E3779B97F4A7C15ull;
    if (n > 0)
        key ^= (quint64(c[0].unicode()) << 48) ^ (quint64(c[n - 1].unicode()) << 32)
             ^ (quint64(c[n / 2].unicode()) << 16) ^ c[(n - 1) / 3].unicode() ^ (quint64(c[(2 * n) / 3].unicode()) << 8);
    key *= 0xBF58476D1CE4E5B9ull;
    return uint(key >> 32);
}

} // namespace

CConsistencyCheck::CConsistencyCheck(const CDataStorage& store, const QStringList& codes, int referenceRank)
    : store(store), codes(codes), referenceRank(referenceRank)
{
    for (int rank = 0; rank < codes.size(); ++rank)
        rankOf.insert(codes[rank], rank);
}

// The project's codes are usually one shared string each: a pointer
// compare finds most, a text compare the rest.
int CConsistencyCheck::RankOf(const QString& code) const
{
    for (int rank = 0; rank < codes.size(); ++rank)
        if (codes[rank].constData() == code.constData())
            return rank;
    return rankOf.value(code, -1);
}

const QString& CConsistencyCheck::TextOf(size_t index, int rank) const
{
    static const QString none;
    const QString* text = texts[index * size_t(codes.size()) + size_t(rank)];
    return text ? *text : none;
}

// Each text of each string that takes part, found and hashed once.
void CConsistencyCheck::Collect()
{
    elements.clear();
    groups.clear();
    texts.clear();
    hashes.clear();
    const size_t width = size_t(codes.size());
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (const SElement* element : qAsConst(group->elements)) {
            if (element->key.isEmpty())
                continue;
            const size_t first = texts.size();
            texts.resize(first + width, nullptr);
            hashes.resize(first + width, 0);
            for (auto text = element->texts.cbegin(); text != element->texts.cend(); ++text) {
                const int rank = RankOf(text.key());
                if (rank >= 0 && !text->isEmpty()) {
                    texts[first + size_t(rank)] = &*text;
                    hashes[first + size_t(rank)] = CheapKey(*text);
                }
            }
            // Without a reference text the string takes no part.
            if (!texts[first + size_t(referenceRank)]) {
                texts.resize(first);
                hashes.resize(first);
                continue;
            }
            elements.push_back(element);
            groups.push_back(group);
        }
    });
}

void CConsistencyCheck::Run()
{
    flagged.clear();
    lastAsked = nullptr;
    lastFound = nullptr;
    if (referenceRank < 0)
        return;
    Collect();
    for (int rank = 0; rank < codes.size(); ++rank) {
        if (rank == referenceRank)
            continue;
        FindRuns(rank, true);
        FindRuns(rank, false);
    }
    Keep();
    entries = std::vector<SEntry>();
    sortRoom = std::vector<SEntry>();
    texts = std::vector<const QString*>();
    hashes = std::vector<uint>();
}

// Texts sorted by the hash of what they share stand side by side: only a
// run of equal hashes whose other texts differ is compared as strings.
void CConsistencyCheck::FindRuns(int rank, bool bySource)
{
    const size_t width = size_t(codes.size());
    entries.clear();
    for (size_t i = 0; i < elements.size(); ++i) {
        const uint target = hashes[i * width + size_t(rank)];
        if (!texts[i * width + size_t(rank)])
            continue;
        const uint source = hashes[i * width + size_t(referenceRank)];
        const quint64 shared = bySource ? source : target;
        entries.push_back({(shared << 32) | (bySource ? target : source), int(i)});
    }
    SortEntries();
    std::vector<size_t> run;
    for (size_t begin = 0, end = 0; begin < entries.size(); begin = end) {
        end = begin + 1;
        while (end < entries.size() && entries[end].keys >> 32 == entries[begin].keys >> 32)
            ++end;
        if (end - begin < 2 || AllAlike(rank, begin, end))
            continue;
        run.clear();
        for (size_t i = begin; i < end; ++i)
            run.push_back(size_t(entries[i].index));
        CheckRun(rank, bySource, run);
    }
}

// A radix sort by the keys, 16 bits at a time: linear in the entries, and a
// check of ten languages sorts every string's entry 18 times.
void CConsistencyCheck::SortEntries()
{
    sortRoom.resize(entries.size());
    std::vector<size_t> starts(size_t(1) << 16);
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const SEntry& entry : entries)
            ++starts[(entry.keys >> shift) & 0xFFFF];
        size_t start = 0;
        for (size_t& bucket : starts)
            start += std::exchange(bucket, start);
        for (const SEntry& entry : entries)
            sortRoom[starts[(entry.keys >> shift) & 0xFFFF]++] = entry;
        entries.swap(sortRoom);
    }
}

// Whether every string of a run of equal keys has the same source and the
// same translation: then there is nothing to say.
bool CConsistencyCheck::AllAlike(int rank, size_t begin, size_t end) const
{
    if (entries[begin].keys != entries[end - 1].keys)
        return false;
    const size_t first = size_t(entries[begin].index);
    for (size_t i = begin + 1; i < end; ++i) {
        const size_t index = size_t(entries[i].index);
        if (TextOf(index, rank) != TextOf(first, rank) || TextOf(index, referenceRank) != TextOf(first, referenceRank))
            return false;
    }
    return true;
}

// Strings whose keys are alike, grouped by the text they share. A run is
// a few strings: its texts are told apart by key and then in whole, with no
// hash table and no copy of any text; each message is built once.
void CConsistencyCheck::CheckRun(int rank, bool bySource, const std::vector<size_t>& run)
{
    const int sharedRank = bySource ? referenceRank : rank;
    const int otherRank = bySource ? rank : referenceRank;
    struct SShared
    {
        size_t first;           // the first string of the run with this text
        std::vector<SVariant> counts;
        SortedVariants variants;
        QString message;        // the same source translated differently
        std::vector<std::pair<size_t, QString>> byOwn; // one translation for other sources than its own
    };
    // The variants, most frequent first, sorted once for a run of strings.
    const auto sorted = [&](const std::vector<SVariant>& counts) {
        SortedVariants variants;
        for (const SVariant& variant : counts)
            variants.emplace_back(-variant.second, TextOf(variant.first, otherRank));
        std::sort(variants.begin(), variants.end());
        return variants;
    };
    std::vector<SShared> shares;
    std::vector<size_t> shareOfIndex(run.size());
    for (size_t k = 0; k < run.size(); ++k) {
        const QString& text = TextOf(run[k], sharedRank);
        size_t s = 0;
        while (s < shares.size() && TextOf(shares[s].first, sharedRank) != text)
            ++s;
        if (s == shares.size())
            shares.push_back({run[k], {}, {}, {}, {}});
        shareOfIndex[k] = s;
        Count(run[k], otherRank, &shares[s].counts);
    }
    for (size_t k = 0; k < run.size(); ++k) {
        SShared& of = shares[shareOfIndex[k]];
        if (of.counts.size() < 2)
            continue;
        if (of.variants.empty())
            of.variants = sorted(of.counts);
        if (bySource) {
            if (of.message.isEmpty())
                of.message = QStringLiteral("тот же исходный текст переведён по-разному: %1")
                                 .arg(Variants(of.variants, QString()));
            found.push_back({run[k], {rank, {ESeverity::Warning, EProblemKind::Inconsistent, of.message}}});
            continue;
        }
        const QString& own = TextOf(run[k], otherRank);
        auto message = std::find_if(of.byOwn.begin(), of.byOwn.end(),
                                    [&](const auto& byOwn) { return SameText(byOwn.first, run[k], otherRank); });
        if (message == of.byOwn.end()) {
            of.byOwn.emplace_back(run[k], QStringLiteral("тот же перевод и у другого исходного текста: %1")
                                              .arg(Variants(of.variants, own)));
            message = of.byOwn.end() - 1;
        }
        found.push_back({run[k], {rank, {ESeverity::Note, EProblemKind::Reused, message->second}}});
    }
}

bool CConsistencyCheck::SameText(size_t a, size_t b, int rank) const
{
    const size_t width = size_t(codes.size());
    return hashes[a * width + size_t(rank)] == hashes[b * width + size_t(rank)] && TextOf(a, rank) == TextOf(b, rank);
}

// One more string with the text of language `rank` of `index` among `counts`.
void CConsistencyCheck::Count(size_t index, int rank, std::vector<SVariant>* counts) const
{
    for (SVariant& variant : *counts)
        if (SameText(variant.first, index, rank)) {
            ++variant.second;
            return;
        }
    counts->push_back({index, 1});
}

// The findings by string, in the order they were found: one insert a string.
void CConsistencyCheck::Keep()
{
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t begin = 0, end = 0; begin < found.size(); begin = end) {
        end = begin + 1;
        while (end < found.size() && found[end].first == found[begin].first)
            ++end;
        std::vector<std::pair<int, STextFinding>> findings;
        findings.reserve(end - begin);
        for (size_t i = begin; i < end; ++i)
            findings.push_back(std::move(found[i].second));
        flagged.insert(elements[found[begin].first], std::move(findings));
    }
    found = std::vector<std::pair<size_t, std::pair<int, STextFinding>>>();
}

void CConsistencyCheck::Find(const SElement* element, int rank, TextFindingList* findings) const
{
    // The texts of a string are asked for one after another: one lookup a string.
    if (element != lastAsked) {
        lastAsked = element;
        const auto found = flagged.constFind(element);
        lastFound = found == flagged.cend() ? nullptr : &found.value();
    }
    if (!lastFound)
        return;
    for (const auto& [flaggedRank, finding] : *lastFound)
        if (flaggedRank == rank)
            findings->push_back(finding);
}

namespace {

bool SameFindings(const std::vector<std::pair<int, STextFinding>>& a, const std::vector<std::pair<int, STextFinding>>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first == y.first && x.second.kind == y.second.kind && x.second.message == y.second.message;
    });
}

} // namespace

// The whole project again: a sort of hashes per language, cheap beside what
// a wrong list would cost; only the strings whose findings changed are named.
CConsistencyCheck::Places CConsistencyCheck::Recheck(const SElement* element)
{
    const Flagged before = flagged;
    Run();
    QSet<const SElement*> changed;
    for (auto entry = before.cbegin(); entry != before.cend(); ++entry) {
        const auto now = flagged.constFind(entry.key());
        if (now == flagged.cend() || !SameFindings(*now, entry.value()))
            changed.insert(entry.key());
    }
    for (auto entry = flagged.cbegin(); entry != flagged.cend(); ++entry)
        if (!before.contains(entry.key()))
            changed.insert(entry.key());
    changed.remove(element);
    Places places;
    for (size_t i = 0; i < elements.size(); ++i)
        if (changed.contains(elements[i]))
            places.emplace_back(groups[i], elements[i]);
    return places;
}
