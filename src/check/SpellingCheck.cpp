#include "SpellingCheck.h"

#include "CDataStorage.h"
#include "GroupWalk.h"
#include "LanguageCode.h"
#include "ParallelBlocks.h"
#include "SpellDictionary.h"
#include "SpellWords.h"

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

struct SHit
{
    int place;
    int rank;
    QString word;
};

// One language's walk over the project.
struct SLanguageRun
{
    QString code;
    SDictionaryFiles files;
    int rank = 0;
    std::vector<SHit> hits;
};

class CTextSpeller
{
public:
    CTextSpeller(SLanguageRun* run, const QStringList& projectWords)
        : run(run), dictionary(run->code, run->files)
    {
        dictionary.AddKnownWords(projectWords);
    }

    // A word is named once per string and language, however often it occurs.
    void CheckString(int place, const SElement* element)
    {
        reported.clear();
        const auto text = element->texts.constFind(run->code);
        if (text != element->texts.cend())
            CheckText(place, *text);
        if (const STextExtra* extra = TextExtraOf(element, run->code))
            for (const QString& form : extra->forms)
                CheckText(place, form);
    }

private:
    void CheckText(int place, const QString& text)
    {
        if (text.isEmpty())
            return;
        ScanText(text, &shape);
        FindSpellWords(shape, &words);
        for (const SWordSpan& span : words) {
            const QStringView word = QStringView(text).mid(span.start, span.length);
            if (dictionary.Knows(word) || std::find(reported.begin(), reported.end(), word) != reported.end())
                continue;
            reported.push_back(word);
            run->hits.push_back({place, run->rank, word.toString()});
        }
    }

    SLanguageRun* run;
    CSpellDictionary dictionary;
    STextShape shape;
    std::vector<SWordSpan> words;
    std::vector<QStringView> reported;
};

void CheckLanguage(const std::vector<SPlace>& places, const QStringList& projectWords, SLanguageRun* run)
{
    CTextSpeller speller(run, projectWords);
    for (size_t i = 0; i < places.size(); ++i)
        speller.CheckString(int(i), places[i].element);
}

// Hunspell's suggestions for each distinct (language, word), on every core:
// a block loads its own dictionaries, since one Hunspell is not for two threads.
std::map<std::pair<int, QString>, QStringList> Suggestions(const std::vector<SLanguageRun>& runs,
                                                          const std::vector<SHit>& hits)
{
    std::vector<std::pair<int, QString>> wanted;
    for (const SHit& hit : hits)
        wanted.emplace_back(hit.rank, hit.word);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::vector<QStringList> found(wanted.size());

    RunInBlocks(wanted.size(), 4, AvailableCores(), [&](size_t, size_t begin, size_t end) {
        std::map<int, std::unique_ptr<CSpellDictionary>> dictionaries;
        for (size_t i = begin; i < end; ++i) {
            auto& dictionary = dictionaries[wanted[i].first];
            if (!dictionary) {
                const SLanguageRun& run = runs[size_t(wanted[i].first)];
                dictionary = std::make_unique<CSpellDictionary>(run.code, run.files);
            }
            found[i] = dictionary->Suggest(wanted[i].second);
        }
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

ProblemList CSpellingCheck::Run(bool withSuggestions)
{
    ProblemList problems;
    std::vector<SLanguageRun> runs;
    QSet<QString> seen;
    for (const QString& code : store.languages) {
        if (!IsValidLanguageCode(code) || seen.contains(code))
            continue;
        seen.insert(code);
        SLanguageRun run;
        run.code = code;
        run.files = FindDictionary(code);
        if (!run.files.IsFound()) {
            SProblem problem{ESeverity::Note, EProblemKind::Spelling, nullptr, nullptr, code,
                             QStringLiteral("для языка «%1» нет словаря Hunspell (искали в %2): орфография не "
                                            "проверена").arg(code, DictionaryFolders().join(QStringLiteral(", "))),
                             0, 0, {}, {}};
            problems.append(problem);
            continue;
        }
        run.rank = int(runs.size());
        runs.push_back(run);
    }
    std::vector<SPlace> places;
    WalkGroupsPreOrder(store.rootGroup, [&places](SGroup* group) {
        for (const SElement* element : group->elements)
            if (!element->key.isEmpty()) // dropped by the next save, with all its texts
                places.push_back({group, element});
    });
    RunInBlocks(runs.size(), 1, AvailableCores(), [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            CheckLanguage(places, projectWords, &runs[i]);
    });
    std::vector<SHit> hits;
    for (SLanguageRun& run : runs)
        hits.insert(hits.end(), std::make_move_iterator(run.hits.begin()), std::make_move_iterator(run.hits.end()));
    std::stable_sort(hits.begin(), hits.end(), [](const SHit& a, const SHit& b) {
        return a.place != b.place ? a.place < b.place : a.rank < b.rank;
    });
    const auto suggestions = withSuggestions ? Suggestions(runs, hits) : decltype(Suggestions(runs, hits))();
    problems.reserve(problems.size() + int(hits.size()));
    for (SHit& hit : hits) {
        const SPlace& place = places[size_t(hit.place)];
        SProblem problem{ESeverity::Note, EProblemKind::Spelling, place.group, place.element,
                         runs[size_t(hit.rank)].code, SpellingMessage(hit.word), 0, 0, {}, {}};
        if (withSuggestions)
            problem.suggestions = suggestions.at({hit.rank, hit.word});
        problem.word = std::move(hit.word);
        problems.append(problem);
    }
    return problems;
}
