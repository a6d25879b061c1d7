/*
 * Checks a whole project or one string of it and returns the problems in project order. Run walks
 * the groups and sends each string through CheckStringInto, which sets the current group, element,
 * output and limit as members; the smaller checks read these and report through AddProblem.
 * Repeated identifiers are found after the walk and their errors merged in. For edits, an index of
 * all identifiers is kept up to date, and KeyChanged, TextsChanged and ForgetString return other
 * strings whose problems the change may affect. The scan buffers are shared members, so one object
 * does one check at a time.
 */
#include "ProjectCheck.h"

#include "CDataStorage.h"
#include "GroupPath.h"
#include "GroupWalk.h"
#include "LanguageCode.h"
#include "XmlWriter.h"

#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// The multiplication binds before the shift. The callers keep only the low bits of the result, so
// the shift brings better mixed upper bits down to them.
size_t CodeHash(const QString& code)
{
    size_t hash = size_t(code.size());
    for (const QChar c : code)
        hash = hash * 31 + c.unicode();
    return hash * 0x9E3779B97F4A7C15ull >> 20;
}

} // namespace

CProjectCheck::CProjectCheck(const CDataStorage& store, const QString& chosenReference)
    : store(store), lengths(store.filePath.isEmpty() ? QString() : QFileInfo(store.filePath).absolutePath())
{
    // Only the first occurrence of a valid code gets a rank, so ranks have gaps neither for
    // invalid codes nor for repeated ones.
    QSet<QString> seen;
    for (const QString& code : store.languages) {
        if (IsValidLanguageCode(code) && !seen.contains(code))
            codes.append(code);
        seen.insert(code);
    }
    // An unknown choice falls back to the first language. With no valid code the reference is
    // empty and its rank -1.
    reference = codes.contains(chosenReference) ? chosenReference : codes.value(0);
    referenceRank = codes.indexOf(reference);
    // A power of two, so that size - 1 works as a mask, and at least four times the codes: 5 codes
    // give 32 slots. The free slots are also what ends the search in RankOf.
    size_t size = 16;
    while (size < size_t(codes.size()) * 4)
        size *= 2;
    rankSlots.assign(size, -1);
    for (int rank = 0; rank < codes.size(); ++rank) {
        size_t slot = CodeHash(codes[rank]) & (size - 1);
        while (rankSlots[slot] >= 0)
            slot = (slot + 1) & (size - 1);
        rankSlots[slot] = rank;
    }
    consistency = std::make_unique<CConsistencyCheck>(store, codes, referenceRank);
}

// A language code's place in the list, or -1: looked up for every text, so a
// few multiplications instead of QHash's hashing or QString comparisons.
int CProjectCheck::RankOf(const QString& code) const
{
    const size_t mask = rankSlots.size() - 1;
    // Probes the same way the constructor filled the table, so a free slot proves that the code is
    // not listed.
    for (size_t slot = CodeHash(code) & mask;; slot = (slot + 1) & mask) {
        const int rank = rankSlots[slot];
        if (rank < 0)
            return -1;
        const QString& listed = codes[rank];
        // The sizes must be compared first, because std::equal reads as many characters from
        // `code` as `listed` has.
        if (listed.size() == code.size()
            && std::equal(listed.constData(), listed.constData() + listed.size(), code.constData()))
            return rank;
    }
}

// One walk checks every string; repeated identifiers are found from the
// hashes taken on the way and their errors put in afterwards, so that each
// identifier is read while it is in the cache anyway.
ProblemList CProjectCheck::Run()
{
    ProblemList problems;
    // Each group comes first with a null element, then its own strings, so a place's index follows
    // project order.
    std::vector<SPlace> places;
    places.reserve(size_t(store.allElements.size()));
    WalkGroupsPreOrder(store.rootGroup, [&places](SGroup* group) {
        places.push_back({group, nullptr});
        for (const SElement* element : group->elements)
            places.push_back({group, element});
    });
    placesByKey.clear();
    // While this set is empty CheckDuplicate returns at once, so the walk below reports no
    // repeated identifiers; InsertDuplicateProblems adds them when all are known.
    repeatedKeys.clear();
    indexedKeys.clear();
    fullIndex = false;
    pathCache.clear();
    ForgetGroupLimits();
    ListReadFindings(&problems);
    CheckLanguageList(&problems);
    // Has to come before the walk, since CheckOneText asks it for the findings of each
    // translation.
    consistency->Run();
    std::vector<std::pair<uint, int>> hashes;
    hashes.reserve(places.size());
    std::vector<int> firstProblems(places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        const SPlace& place = places[i];
        // Where this place's problems begin, even if it turns out to have none; the later merge
        // cuts the list at these positions.
        firstProblems[i] = problems.size();
        if (!place.element) {
            CheckGroupName(place.group, &problems);
            continue;
        }
        // Strings without an identifier are left out, or they would all count as repeats of each
        // other.
        if (!place.element->key.isEmpty())
            hashes.emplace_back(qHash(place.element->key), int(i));
        CheckStringInto(place.group, place.element, &problems);
    }
    FindRepeatedKeys(places, &hashes);
    if (!repeatedKeys.isEmpty())
        InsertDuplicateProblems(places, firstProblems, &problems);
    return problems;
}

// Identifiers sorted by their hash stand side by side when equal: no
// allocation per string, where a hash of every identifier would cost one.
// Only repeated identifiers are indexed; the whole index is built at the
// editor's request (IndexForEdits).
void CProjectCheck::FindRepeatedKeys(const std::vector<SPlace>& places, std::vector<std::pair<uint, int>>* hashes)
{
    // The place index is the second part of the pair, so strings of equal hash stay in project
    // order.
    std::sort(hashes->begin(), hashes->end());
    for (size_t run = 0; run < hashes->size();) {
        size_t end = run + 1;
        while (end < hashes->size() && (*hashes)[end].first == (*hashes)[run].first)
            ++end;
        for (size_t a = run; a < end; ++a) {
            const SPlace& place = places[size_t((*hashes)[a].second)];
            for (size_t b = run; b < end; ++b) {
                // Equal hashes do not prove equal identifiers, so the texts are compared as well.
                // The break after the first match puts each place into the index once, however
                // many repeats it has.
                if (a != b && places[size_t((*hashes)[b].second)].element->key == place.element->key) {
                    repeatedKeys.insert(place.element->key);
                    placesByKey.insert(place.element->key, place);
                    break;
                }
            }
        }
        run = end;
    }
}

// Each repeated identifier's error goes first among its string's problems,
// where a check of that string alone puts it.
void CProjectCheck::InsertDuplicateProblems(const std::vector<SPlace>& places, const std::vector<int>& firstProblems,
                                            ProblemList* problems)
{
    ProblemList merged;
    merged.reserve(problems->size() + placesByKey.size());
    ProblemList duplicate;
    int copied = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const SPlace& place = places[i];
        if (!place.element || !repeatedKeys.contains(place.element->key))
            continue;
        // Moves everything that precedes this string's own problems. With firstProblems[i] of 7
        // and 4 already copied, problems 4, 5 and 6 move, then the duplicate error follows, then
        // the rest.
        for (; copied < firstProblems[i]; ++copied)
            merged.append(std::move((*problems)[copied]));
        duplicate.clear();
        // CheckDuplicate and AddProblem work on these members, which still hold the last string of
        // the walk.
        group = place.group;
        element = place.element;
        output = &duplicate;
        ranks.clear();
        CheckDuplicate();
        merged += duplicate;
    }
    for (; copied < problems->size(); ++copied)
        merged.append(std::move((*problems)[copied]));
    problems->swap(merged);
}

// Must be called before an identifier is edited for the first time after Run: KeyChanged takes the
// old identifier from this index, and an index built after the edit would already hold the new
// one. Later calls return at once until Run resets the flag.
void CProjectCheck::IndexForEdits()
{
    if (fullIndex)
        return;
    fullIndex = true;
    placesByKey.clear();
    WalkGroupsPreOrder(store.rootGroup, [this](SGroup* group) {
        for (const SElement* element : group->elements)
            if (!element->key.isEmpty()) {
                placesByKey.insert(element->key, {group, element});
                indexedKeys.insert(element, element->key);
            }
    });
}

ProblemList CProjectCheck::CheckString(const SGroup* group, const SElement* element)
{
    // A group may have been renamed since the last string named it, or its limit changed.
    pathCache.clear();
    ForgetGroupLimits();
    // Repeated identifiers and consistency are not worked out anew here: the string is checked
    // against what Run and the change methods have recorded.
    ProblemList problems;
    CheckStringInto(group, element, &problems);
    return problems;
}

void CProjectCheck::AddReadFindings(const FindingList& findings)
{
    // Findings add up over several calls, and Run lists them without clearing them, so each run
    // reports them again.
    readFindings += findings;
}

// Only the reader knows the file as it was: where a string's group was
// missing, which encoding it came in. A refused character it saw is in the
// project too and is named with its string by the checks of the string.
void CProjectCheck::ListReadFindings(ProblemList* problems) const
{
    for (const SFinding& finding : readFindings) {
        if (finding.refusedCharacter)
            continue;
        SProblem problem;
        problem.kind = EProblemKind::ReadFinding;
        problem.severity = finding.severity == SFinding::ESeverity::Error     ? ESeverity::Error
                         : finding.severity == SFinding::ESeverity::Warning ? ESeverity::Warning
                                                                             : ESeverity::Note;
        problem.message = finding.place.isEmpty() ? finding.text : finding.place + QStringLiteral(": ") + finding.text;
        problem.line = finding.line;
        problem.column = finding.column;
        problems->append(problem);
    }
}

void CProjectCheck::CheckLanguageList(ProblemList* problems)
{
    QSet<QString> seen;
    for (const QString& code : store.languages) {
        SProblem problem;
        problem.language = code;
        // An invalid code is reported as such each time it occurs and not as a repeat as well. Its
        // severity is SProblem's default, Error.
        if (!IsValidLanguageCode(code)) {
            problem.kind = EProblemKind::LanguageCode;
            problem.message = QStringLiteral("недопустимый код «%1» — проект и игровой XML с ним не записать")
                                  .arg(code);
        } else if (seen.contains(code)) {
            problem.severity = ESeverity::Note;
            problem.kind = EProblemKind::RepeatedLanguage;
            problem.message = QStringLiteral("код «%1» указан дважды").arg(code);
        }
        seen.insert(code);
        // An empty message means that neither branch found anything.
        if (!problem.message.isEmpty())
            problems->append(problem);
    }
}

void CProjectCheck::CheckGroupName(const SGroup* checked, ProblemList* problems)
{
    ScanDamage(checked->name, &shape);
    if (shape.refusedCharacter == 0)
        return;
    SProblem problem;
    problem.kind = EProblemKind::RefusedCharacter;
    problem.group = checked;
    problem.message = QStringLiteral("название группы содержит символ %1, который нельзя записать в файл проекта")
                          .arg(CharacterName(shape.refusedCharacter));
    problems->append(problem);
}

void CProjectCheck::CheckStringInto(const SGroup* checkedGroup, const SElement* checked, ProblemList* into)
{
    group = checkedGroup;
    element = checked;
    output = into;
    // The output may already hold other strings' problems; ranks[i] belongs to the problem at
    // firstProblem + i.
    firstProblem = into->size();
    ranks.clear();
    limit = LimitOf(group, element);
    // Without flags the default applies: all syntaxes on, format strings guessed.
    syntax = element->extra && !element->extra->catalog.flags.isEmpty() ? SyntaxOfFlags(element->extra->catalog.flags)
                                                                        : SPlaceholderSyntax();
    fontFaultTold = false;
    CheckIdentity();
    // A string without identifier is lost with all its texts; one error says it.
    if (!element->key.isEmpty()) {
        CheckTexts();
        if (IsPlural(element))
            CheckPluralForms();
    }
    SortByRank();
}

// Texts are checked in the order of their codes, problems are listed in the
// order of the language list: a stable insertion sort of the few of one string.
void CProjectCheck::SortByRank()
{
    SProblem* first = output->data() + firstProblem;
    for (size_t i = 1; i < ranks.size(); ++i) {
        // Equal ranks are not swapped, so one language's problems keep their order. Ranks -1, 2, 0
        // become -1, 0, 2, with problems about the whole string in front.
        for (size_t k = i; k > 0 && ranks[k - 1] > ranks[k]; --k) {
            std::swap(ranks[k - 1], ranks[k]);
            std::swap(first[k - 1], first[k]);
        }
    }
}

void CProjectCheck::CheckDuplicate()
{
    if (repeatedKeys.isEmpty() || !repeatedKeys.contains(element->key))
        return;
    // The string itself is left out: of three strings with one identifier each reports 2 others.
    const auto others = PlacesOf(element->key, element);
    if (others.empty())
        return;
    const SGroup* other = others.back().first;
    const QString where =
        other == group ? QStringLiteral("в этой же группе") : QStringLiteral("в группе «%1»").arg(PathOf(other));
    const QString count = others.size() == 1
        ? QStringLiteral("есть ещё у строки")
        : QStringLiteral("есть ещё у %1 строк, например у строки").arg(others.size());
    AddProblem(-1, ESeverity::Error, EProblemKind::DuplicateKey, QString(),
               QStringLiteral("идентификатор %1 %2; игра и импорт увидят только один из текстов").arg(count, where));
}

void CProjectCheck::CheckIdentity()
{
    if (element->key.isEmpty()) {
        AddProblem(-1, ESeverity::Error, EProblemKind::EmptyKey, QString(),
                   element->comment.isEmpty()
                       ? QStringLiteral("будет удалена при следующем сохранении")
                       : QStringLiteral("будет удалена при следующем сохранении (комментарий «%1»)")
                             .arg(element->comment));
    } else {
        CheckDuplicate();
    }
    // The buffers are shared, so the findings on the identifier must be taken before the comment
    // is scanned into the same shape.
    textFindings.clear();
    ScanDamage(element->key, &shape);
    FindTextDamage(shape, QStringLiteral("идентификатор"), &textFindings);
    ScanDamage(element->comment, &shape);
    FindTextDamage(shape, QStringLiteral("комментарий"), &textFindings);
    AddTextFindings(-1, QString());
}

// The texts in the order of the language list, the reference first found:
// one walk over the string's texts, no lookup by code.
void CProjectCheck::CheckTexts()
{
    const auto& texts = element->texts;
    // Iterators are kept with their ranks, so the second loop needs no further lookup.
    textsByRank.clear();
    seen.assign(size_t(codes.size()), 0);
    referenceHasText = false;
    for (auto text = texts.cbegin(); text != texts.cend(); ++text) {
        const int rank = RankOf(text.key());
        textsByRank.emplace_back(rank, text);
        if (rank < 0)
            continue;
        seen[size_t(rank)] = 1;
        // The reference has to be scanned before any text is compared: "en" as the reference comes
        // after "de" in the order of codes. An empty reference counts as none, which turns the
        // comparisons off.
        if (rank == referenceRank && !text->isEmpty()) {
            referenceHasText = true;
            ScanText(*text, &referenceShape);
        }
    }
    for (const auto& text : textsByRank)
        CheckOneText(text.second.key(), *text.second, text.first);
    // A language whose text is present but empty is marked as seen and reported by CheckOneText,
    // so it does not get two problems.
    for (int rank = 0; rank < codes.size(); ++rank)
        if (!seen[size_t(rank)])
            CheckMissingText(rank);
}

void CProjectCheck::CheckMissingText(int rank)
{
    if (referenceHasText && rank != referenceRank)
        AddProblem(rank, ESeverity::Note, EProblemKind::MissingText, codes[rank], QStringLiteral("нет текста"));
}

// A translation that needs review is no error, but someone must look at it:
// the change of its source is named where it is known.
void CProjectCheck::CheckState(int rank, const QString& code)
{
    // The old source text is optional; without it the message only asks for a review.
    const STextExtra* extra = TextExtraOf(element, code);
    if (!extra || extra->state != ETextState::NeedsReview)
        return;
    AddProblem(rank, ESeverity::Note, EProblemKind::NeedsReview, code,
               extra->oldSource ? QStringLiteral("требует проверки: исходный текст изменился, перевод сделан с «%1»")
                                      .arg(*extra->oldSource)
                                : QStringLiteral("требует проверки"));
}

// `rank` -1: a code not in the language list, whose text is written to the
// project file all the same but compared with nothing.
void CProjectCheck::CheckOneText(const QString& code, const QString& text, int rank)
{
    const bool listed = rank >= 0;
    if (!listed) {
        // One past the last rank sorts these problems behind all listed languages. It also differs
        // from a referenceRank of -1, so in a project without valid languages the text is not
        // mistaken for the reference.
        rank = codes.size();
        if (!IsValidLanguageCode(code))
            AddProblem(rank, ESeverity::Error, EProblemKind::LanguageCode, code,
                       QStringLiteral("текст с недопустимым кодом языка «%1» — проект и игровой XML с ним не "
                                      "записать").arg(code));
    }
    const bool isReference = rank == referenceRank;
    const bool compared = listed && referenceHasText && !isReference;
    // Nothing else applies to an empty text; it is only worth a note where the reference has one.
    if (text.isEmpty()) {
        if (compared)
            AddProblem(rank, ESeverity::Note, EProblemKind::MissingText, code, QStringLiteral("пустой текст"));
        return;
    }
    textFindings.clear();
    if (isReference) {
        // CheckTexts has already scanned this text into referenceShape.
        FindTextDamage(referenceShape, QStringLiteral("текст"), &textFindings);
    } else {
        if (compared)
            ScanText(text, &shape);
        else
            ScanDamage(text, &shape);
        FindTextDamage(shape, QStringLiteral("текст"), &textFindings);
        if (compared) {
            CompareWithReference(referenceShape, shape, reference, &textFindings, syntax);
            consistency->Find(element, rank, &textFindings);
            if (!glossary.empty())
                CheckGlossary(glossary, referenceShape.text.toString(), text, code, &textFindings);
        }
    }
    AddTextFindings(rank, code);
    if (listed && !isReference)
        CheckState(rank, code);
    // The limit holds for the reference and for unlisted codes too, not only for translations.
    if (limit)
        CheckLength(code, text, rank);
}

void CProjectCheck::ForgetGroupLimits()
{
    // The remembered pointers lead into the groups' own limits, so they must go before a check
    // that follows a change of limits.
    groupLimits.clear();
    limitGroup = nullptr;
    limitOfGroup = nullptr;
}

// LengthLimitOf, with the nearest limit above each group remembered, so that
// a deep tree is walked up once per group, not once per string.
const SLengthLimit* CProjectCheck::LimitOf(const SGroup* of, const SElement* checked)
{
    // A string's own limit wins over that of any group.
    if (checked->extra && checked->extra->limit)
        return &*checked->extra->limit;
    // Strings of one group usually follow each other, and this answers them without a lookup.
    if (of == limitGroup)
        return limitOfGroup;
    QVarLengthArray<const SGroup*, 16> passed;
    const SLengthLimit* found = nullptr;
    for (const SGroup* up = of; up; up = up->parent) {
        if (up->limit) {
            found = &*up->limit;
            break;
        }
        const auto known = groupLimits.constFind(up);
        if (known != groupLimits.cend()) {
            found = *known;
            break;
        }
        passed.append(up);
    }
    // Stores the answer for each group on the way, null included, so a branch without limits is
    // not climbed again. With a limit on A in A/B/C, a string in C stores it for C and B.
    for (const SGroup* up : passed)
        groupLimits.insert(up, found);
    limitGroup = of;
    limitOfGroup = found;
    return found;
}

void CProjectCheck::CheckLength(const QString& code, const QString& text, int rank)
{
    const SLengthVerdict verdict = lengths.Measure(*limit, text);
    if (verdict.fits)
        return;
    // A font that cannot be used is reported once per string, not once per language. The number of
    // characters can still be judged: with a limit of 20, a count of 20 ends here and 25 goes on
    // to the error below.
    if (!verdict.fontFault.isEmpty()) {
        if (!fontFaultTold)
            AddProblem(-1, ESeverity::Error, EProblemKind::LengthLimit, QString(),
                       QStringLiteral("рамку текстов не проверить: шрифт «%1» (%2): %3")
                           .arg(limit->font, lengths.FontPath(limit->font), verdict.fontFault));
        fontFaultTold = true;
        if (verdict.characters < 0 || verdict.characters <= limit->characters)
            return;
    }
    AddProblem(rank, ESeverity::Error, EProblemKind::LengthLimit, code,
               QStringLiteral("текст не помещается: %1").arg(LengthVerdictText(*limit, verdict)));
}

void CProjectCheck::AddTextFindings(int rank, const QString& language)
{
    for (STextFinding& finding : textFindings)
        AddProblem(rank, finding.severity, finding.kind, language, finding.message);
    // Leaves the buffer empty, so that these findings are not added again under another language.
    textFindings.clear();
}

void CProjectCheck::AddProblem(int rank, ESeverity severity, EProblemKind kind, const QString& language,
                               const QString& message)
{
    // Rank and problem must be added together, or SortByRank would move the wrong problems.
    ranks.push_back(rank);
    output->append(SProblem{severity, kind, group, element, language, message, 0, 0, {}, {}});
}

QString CProjectCheck::PathOf(const SGroup* named)
{
    auto cached = pathCache.constFind(named);
    if (cached == pathCache.cend())
        cached = pathCache.insert(named, GroupPath(named));
    return *cached;
}

CProjectCheck::Places CProjectCheck::PlacesOf(const QString& key, const SElement* except) const
{
    Places places;
    // Entries with the same key stand together, the latest inserted first. The last place returned
    // is therefore the earliest inserted, and CheckDuplicate names that one in its message.
    for (auto place = placesByKey.constFind(key); place != placesByKey.cend() && place.key() == key; ++place)
        if (place->element != except)
            places.emplace_back(place->group, place->element);
    return places;
}

void CProjectCheck::UpdateRepeated(const QString& key)
{
    // The count is only right with the full index, so both callers build it first. The empty
    // identifier is not indexed and so does not count as repeated.
    if (placesByKey.count(key) > 1)
        repeatedKeys.insert(key);
    else
        repeatedKeys.remove(key);
}

CProjectCheck::Places CProjectCheck::KeyChanged(const SGroup* changedGroup, const SElement* changed)
{
    IndexForEdits();
    // The string already carries its new identifier; only the index still knows the old one. A
    // string not yet indexed gives an empty one.
    const QString oldKey = indexedKeys.value(changed);
    indexedKeys.insert(changed, changed->key);
    placesByKey.remove(oldKey, {changedGroup, changed});
    if (!changed->key.isEmpty())
        placesByKey.insert(changed->key, {changedGroup, changed});
    UpdateRepeated(oldKey);
    UpdateRepeated(changed->key);
    Places affected = PlacesOf(oldKey, changed);
    // After a change from "a" to "b", strings with "a" may lose their duplicate error and those
    // with "b" may gain one. With an unchanged identifier the second search would list the same
    // places twice.
    if (changed->key != oldKey) {
        const Places now = PlacesOf(changed->key, changed);
        affected.insert(affected.end(), now.begin(), now.end());
    }
    return affected;
}

CProjectCheck::Places CProjectCheck::TextsChanged(const SElement* changed)
{
    return consistency->Recheck(changed);
}

CProjectCheck::Places CProjectCheck::ForgetString(const SGroup* forgottenGroup, const SElement* forgotten)
{
    IndexForEdits();
    const QString key = indexedKeys.value(forgotten);
    indexedKeys.remove(forgotten);
    placesByKey.remove(key, {forgottenGroup, forgotten});
    // Has to follow the removal, so that an identifier left with one string stops counting as
    // repeated. The places returned may then have lost their duplicate error.
    UpdateRepeated(key);
    return PlacesOf(key, forgotten);
}
