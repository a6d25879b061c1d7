/*
 * Checks the spelling of all translations and merges the results into another problem list. A run
 * loads one speller per language that has a dictionary, collects the strings in walk order, and
 * lets the languages go over them in parallel, each writing only to its own hits. The hits are
 * then joined, sorted into project order and turned into problems. The spellers stay alive after
 * the run, so rechecking one string, adding words and asking about a word reuse their dictionaries
 * and have nothing to work with before it.
 */
#include "SpellingCheck.h"

#include "CDataStorage.h"
#include "GroupWalk.h"
#include "LanguageCode.h"
#include "ParallelBlocks.h"
#include "SpellDictionary.h"
#include "SpellWords.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

struct SPlace
{
    const SGroup* group;
    const SElement* element;
};

} // namespace

// One language's dictionary and what its walk over the project found.
struct SLanguageSpeller
{
    struct SHit
    {
        // Index into the list of strings of the current run, which lets hits be sorted without
        // walking the project again.
        int place;
        // Index into the loaded spellers, not into the project's language list: languages that
        // were skipped or have no dictionary take no number.
        int rank;
        QString word;
    };

    QString code;
    SDictionaryFiles files;
    int rank = 0;
    std::unique_ptr<CSpellDictionary> dictionary;
    std::vector<SHit> hits;
    STextShape shape;
    std::vector<SWordSpan> words;
    // Views into the texts of the string being checked. They are valid only while those texts stay
    // unchanged, hence the clearing at the start of each string.
    std::vector<QStringView> reported;

    // A word is named once per string and language, however often it occurs.
    void CheckString(int place, const SElement* element)
    {
        reported.clear();
        const auto text = element->texts.constFind(code);
        if (text != element->texts.cend())
            CheckText(place, *text);
        // Plural forms share `reported` with the main text, so a word misspelt in several forms
        // gives one hit.
        if (const STextExtra* extra = TextExtraOf(element, code))
            for (const QString& form : extra->forms)
                CheckText(place, form);
    }

    void CheckText(int place, const QString& text)
    {
        if (text.isEmpty())
            return;
        ScanText(text, &shape);
        FindSpellWords(shape, &words);
        for (const SWordSpan& span : words) {
            const QStringView word = QStringView(text).mid(span.start, span.length);
            // The comparison is by content and case-sensitive, so "Teh" and "teh" are reported
            // separately.
            if (dictionary->Knows(word) || std::find(reported.begin(), reported.end(), word) != reported.end())
                continue;
            reported.push_back(word);
            hits.push_back({place, rank, word.toString()});
        }
    }
};

namespace {

using Languages = std::vector<std::unique_ptr<SLanguageSpeller>>;
using SHit = SLanguageSpeller::SHit;

void CheckLanguage(const std::vector<SPlace>& places, const QStringList& projectWords, SLanguageSpeller* language)
{
    // The dictionary is loaded inside the worker, so its verdict cache is used by just this thread
    // during the walk. Project words must go in before the first lookup, or they would be
    // reported.
    language->dictionary = std::make_unique<CSpellDictionary>(language->code, language->files);
    language->dictionary->AddKnownWords(projectWords);
    for (size_t i = 0; i < places.size(); ++i)
        language->CheckString(int(i), places[i].element);
}

// Hunspell's suggestions for each distinct (language, word), each language
// on a thread of its own with the dictionary its walk loaded: Hunspell's
// instances load one at a time (CSpellDictionary), and a load costs as much
// as a few suggestions.
std::map<std::pair<int, QString>, QStringList> Suggestions(const Languages& languages, const std::vector<SHit>& hits)
{
    std::vector<std::pair<int, QString>> wanted;
    for (const SHit& hit : hits)
        wanted.emplace_back(hit.rank, hit.word);
    std::sort(wanted.begin(), wanted.end());
    // Sorting first puts equal pairs side by side for the removal, so a word misspelt in fifty
    // strings costs one slow request per language.
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::vector<QStringList> found(wanted.size());
    // Blocks are ranges of languages, not of words: each worker scans the whole list and takes the
    // words whose rank is in its range. This keeps a dictionary on one thread, and each result
    // slot is written by one worker only, so no lock is needed.
    RunInBlocks(languages.size(), 1, AvailableCores(), [&](size_t, size_t begin, size_t end) {
        for (size_t i = 0; i < wanted.size(); ++i)
            if (size_t(wanted[i].first) >= begin && size_t(wanted[i].first) < end)
                found[i] = languages[size_t(wanted[i].first)]->dictionary->Suggest(wanted[i].second);
    });
    std::map<std::pair<int, QString>, QStringList> suggestions;
    for (size_t i = 0; i < wanted.size(); ++i)
        suggestions.emplace(std::move(wanted[i]), std::move(found[i]));
    return suggestions;
}

} // namespace

QString SpellingMessage(const QString& word)
{
    return QStringLiteral("нет в словаре: «%1»").arg(word);
}

CSpellingCheck::CSpellingCheck(const CDataStorage& store, const QStringList& projectWords)
    : store(store), projectWords(projectWords)
{
}

CSpellingCheck::~CSpellingCheck() = default;

ProblemList CSpellingCheck::Run(bool withSuggestions)
{
    ProblemList problems;
    // Frees the previous run's dictionaries with their cached verdicts; words kept in
    // `projectWords` are given to the new ones.
    languages.clear();
    QSet<QString> seen;
    for (const QString& code : store.languages) {
        // A code listed twice is checked once, otherwise each of its problems would appear twice.
        if (!IsValidLanguageCode(code) || seen.contains(code))
            continue;
        seen.insert(code);
        auto language = std::make_unique<SLanguageSpeller>();
        language->code = code;
        language->files = FindDictionary(code);
        if (!language->files.IsFound()) {
            SProblem problem{ESeverity::Note, EProblemKind::Spelling, nullptr, nullptr, code,
                             QStringLiteral("для языка «%1» нет словаря Hunspell (искали в %2): орфография не "
                                            "проверена").arg(code, DictionaryFolders().join(QStringLiteral(", "))),
                             0, 0, {}, {}};
            problems.append(problem);
            continue;
        }
        // Taken before the push, so the rank equals the speller's index, which later lookups by
        // `hit.rank` depend on.
        language->rank = int(languages.size());
        languages.push_back(std::move(language));
    }
    std::vector<SPlace> places;
    WalkGroupsPreOrder(store.rootGroup, [&places](SGroup* group) {
        for (const SElement* element : group->elements)
            if (!element->key.isEmpty()) // dropped by the next save, with all its texts
                places.push_back({group, element});
    });
    // The list of strings is complete by now and is only read by the workers; each changes just
    // the spellers in its own range.
    RunInBlocks(languages.size(), 1, AvailableCores(), [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            CheckLanguage(places, projectWords, languages[i].get());
    });
    std::vector<SHit> hits;
    for (auto& language : languages) {
        hits.insert(hits.end(), std::make_move_iterator(language->hits.begin()),
                    std::make_move_iterator(language->hits.end()));
        language->hits = std::vector<SHit>();
    }
    // The hits arrive language by language and leave string by string: (place 0, rank 0), (2, 0),
    // (0, 1) becomes (0, 0), (0, 1), (2, 0). A stable sort is needed because words of one string
    // and language compare equal and must keep their text order.
    std::stable_sort(hits.begin(), hits.end(), [](const SHit& a, const SHit& b) {
        return a.place != b.place ? a.place < b.place : a.rank < b.rank;
    });
    // Without suggestions this is an empty map; decltype only names the type and does not run the
    // slow search.
    const auto suggestions = withSuggestions ? Suggestions(languages, hits) : decltype(Suggestions(languages, hits))();
    problems.reserve(problems.size() + int(hits.size()));
    for (SHit& hit : hits) {
        const SPlace& place = places[size_t(hit.place)];
        SProblem problem{ESeverity::Note, EProblemKind::Spelling, place.group, place.element,
                         languages[size_t(hit.rank)]->code, SpellingMessage(hit.word), 0, 0, {}, {}};
        // The key is always there, since the map was built from these same hits. The lookup has to
        // precede the move of `hit.word` below.
        if (withSuggestions)
            problem.suggestions = suggestions.at({hit.rank, hit.word});
        problem.word = std::move(hit.word);
        problems.append(problem);
    }
    return problems;
}

// Uses the spellers of the last run and fills in no suggestions, which keeps it quick enough to
// follow an edit.
ProblemList CSpellingCheck::CheckString(const SGroup* group, const SElement* element)
{
    ProblemList problems;
    if (element->key.isEmpty())
        return problems;
    for (auto& language : languages) {
        language->hits.clear();
        // The place is a dummy here, as the group and element are already known to the caller.
        language->CheckString(0, element);
        for (SHit& hit : language->hits) {
            SProblem problem{ESeverity::Note, EProblemKind::Spelling, group, element, language->code,
                             SpellingMessage(hit.word), 0, 0, {}, {}};
            problem.word = std::move(hit.word);
            problems.append(problem);
        }
        language->hits.clear();
    }
    return problems;
}

void CSpellingCheck::AddKnownWords(const QStringList& words)
{
    // Stored for the next run as well as given to the loaded dictionaries. Problems already
    // returned are not touched; the caller has to check those strings again.
    projectWords += words;
    for (auto& language : languages)
        language->dictionary->AddKnownWords(words);
}

bool CSpellingCheck::Knows(const QString& language, QStringView word)
{
    for (auto& speller : languages)
        if (speller->code == language)
            return speller->dictionary->Knows(word);
    // A language without a loaded dictionary knows no word, so false here does not prove a
    // misspelling.
    return false;
}

// Merges two lists that must each already be in project order; neither is sorted here. Spelling
// problems at places 2 and 4 merged into problems at -1 and 4 give -1, 2, 4, 4, with the existing
// problem first at place 4.
void MergeSpelling(const CDataStorage& store, ProblemList* problems, const ProblemList& spelling)
{
    QHash<const void*, int> order; // a group's place before its strings, then each string's
    WalkGroupsPreOrder(store.rootGroup, [&order](SGroup* group) {
        // The size is read before the insertion, so numbers run from 0 without gaps, and a group
        // comes just ahead of its own strings.
        order.insert(group, order.size());
        for (const SElement* element : group->elements)
            order.insert(element, order.size());
    });
    const auto placeOf = [&order](const SProblem& problem) {
        // Problems tied to neither a string nor a group, such as the note about a missing
        // dictionary, get -1 and sort before everything else.
        return problem.element ? order.value(problem.element) : problem.group ? order.value(problem.group) : -1;
    };
    ProblemList merged;
    merged.reserve(problems->size() + spelling.size());
    int next = 0;
    for (SProblem& problem : *problems) {
        const int place = placeOf(problem);
        // The strict comparison puts a string's spelling problems after its other problems.
        for (; next < spelling.size() && placeOf(spelling[next]) < place; ++next)
            merged.append(spelling[next]);
        merged.append(std::move(problem));
    }
    for (; next < spelling.size(); ++next)
        merged.append(spelling[next]);
    problems->swap(merged);
}
