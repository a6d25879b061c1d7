#include "ProjectCheck.h"

#include "CDataStorage.h"
#include "GroupPath.h"
#include "GroupWalk.h"
#include "LanguageCode.h"
#include "XmlWriter.h"

#include <algorithm>

namespace {

size_t CodeHash(const QString& code)
{
    size_t hash = size_t(code.size());
    for (const QChar c : code)
        hash = hash * 31 + c.unicode();
    return hash * 0x9E3779B97F4A7C15ull >> 20;
}

} // namespace

CProjectCheck::CProjectCheck(const CDataStorage& store, const QString& chosenReference)
    : store(store)
{
    QSet<QString> seen;
    for (const QString& code : store.languages) {
        if (IsValidLanguageCode(code) && !seen.contains(code))
            codes.append(code);
        seen.insert(code);
    }
    reference = codes.contains(chosenReference) ? chosenReference : codes.value(0);
    referenceRank = codes.indexOf(reference);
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
}

// A language code's place in the list, or -1: looked up for every text, so a
// few multiplications instead of QHash's hashing or QString comparisons.
int CProjectCheck::RankOf(const QString& code) const
{
    const size_t mask = rankSlots.size() - 1;
    for (size_t slot = CodeHash(code) & mask;; slot = (slot + 1) & mask) {
        const int rank = rankSlots[slot];
        if (rank < 0)
            return -1;
        const QString& listed = codes[rank];
        if (listed.size() == code.size()
            && std::equal(listed.constData(), listed.constData() + listed.size(), code.constData()))
            return rank;
    }
}

ProblemList CProjectCheck::Run()
{
    ProblemList problems;
    placesByKey.clear();
    placesByKey.reserve(store.allElements.size());
    repeatedKeys.clear();
    indexedKeys.clear();
    pathCache.clear();
    WalkGroupsPreOrder(store.rootGroup, [this](SGroup* group) {
        for (const SElement* element : group->elements) {
            if (element->key.isEmpty())
                continue;
            if (placesByKey.contains(element->key))
                repeatedKeys.insert(element->key);
            placesByKey.insert(element->key, {group, element});
        }
    });
    ListReadFindings(&problems);
    CheckLanguageList(&problems);
    WalkGroupsPreOrder(store.rootGroup, [this, &problems](SGroup* group) {
        CheckGroupName(group, &problems);
        for (const SElement* element : group->elements)
            CheckStringInto(group, element, &problems);
    });
    return problems;
}

ProblemList CProjectCheck::CheckString(const SGroup* group, const SElement* element)
{
    ProblemList problems;
    CheckStringInto(group, element, &problems);
    return problems;
}

void CProjectCheck::AddReadFindings(const FindingList& findings)
{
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
    firstProblem = into->size();
    ranks.clear();
    CheckIdentity();
    // A string without identifier is lost with all its texts; one error says it.
    if (!element->key.isEmpty())
        CheckTexts();
    SortByRank();
}

// Texts are checked in the order of their codes, problems are listed in the
// order of the language list: a stable insertion sort of the few of one string.
void CProjectCheck::SortByRank()
{
    SProblem* first = output->data() + firstProblem;
    for (size_t i = 1; i < ranks.size(); ++i) {
        for (size_t k = i; k > 0 && ranks[k - 1] > ranks[k]; --k) {
            std::swap(ranks[k - 1], ranks[k]);
            std::swap(first[k - 1], first[k]);
        }
    }
}

void CProjectCheck::CheckIdentity()
{
    if (element->key.isEmpty()) {
        AddProblem(-1, ESeverity::Error, EProblemKind::EmptyKey, QString(),
                   element->comment.isEmpty()
                       ? QStringLiteral("будет удалена при следующем сохранении")
                       : QStringLiteral("будет удалена при следующем сохранении (комментарий «%1»)")
                             .arg(element->comment));
    } else if (!repeatedKeys.isEmpty() && repeatedKeys.contains(element->key)) {
        const auto others = PlacesOf(element->key, element);
        if (!others.empty()) {
            const SGroup* other = others.back().first;
            const QString where = other == group ? QStringLiteral("в этой же группе")
                                                 : QStringLiteral("в группе «%1»").arg(PathOf(other));
            const QString count = others.size() == 1 ? QStringLiteral("есть ещё у строки")
                                                     : QStringLiteral("есть ещё у %1 строк, например у строки")
                                                           .arg(others.size());
            AddProblem(-1, ESeverity::Error, EProblemKind::DuplicateKey, QString(),
                       QStringLiteral("идентификатор %1 %2; игра и импорт увидят только один из текстов")
                           .arg(count, where));
        }
    }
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
    textsByRank.clear();
    seen.assign(size_t(codes.size()), 0);
    referenceHasText = false;
    for (auto text = texts.cbegin(); text != texts.cend(); ++text) {
        const int rank = RankOf(text.key());
        textsByRank.emplace_back(rank, text);
        if (rank < 0)
            continue;
        seen[size_t(rank)] = 1;
        if (rank == referenceRank && !text->isEmpty()) {
            referenceHasText = true;
            ScanText(*text, &referenceShape);
        }
    }
    for (const auto& text : textsByRank)
        CheckOneText(text.second.key(), *text.second, text.first);
    for (int rank = 0; rank < codes.size(); ++rank)
        if (!seen[size_t(rank)])
            CheckMissingText(rank);
}

void CProjectCheck::CheckMissingText(int rank)
{
    if (referenceHasText && rank != referenceRank)
        AddProblem(rank, ESeverity::Note, EProblemKind::MissingText, codes[rank], QStringLiteral("нет текста"));
}

// `rank` -1: a code not in the language list, whose text is written to the
// project file all the same but compared with nothing.
void CProjectCheck::CheckOneText(const QString& code, const QString& text, int rank)
{
    const bool listed = rank >= 0;
    if (!listed) {
        rank = codes.size();
        if (!IsValidLanguageCode(code))
            AddProblem(rank, ESeverity::Error, EProblemKind::LanguageCode, code,
                       QStringLiteral("текст с недопустимым кодом языка «%1» — проект и игровой XML с ним не "
                                      "записать").arg(code));
    }
    const bool isReference = rank == referenceRank;
    const bool compared = listed && referenceHasText && !isReference;
    if (text.isEmpty()) {
        if (compared)
            AddProblem(rank, ESeverity::Note, EProblemKind::MissingText, code, QStringLiteral("пустой текст"));
        return;
    }
    textFindings.clear();
    if (isReference) {
        FindTextDamage(referenceShape, QStringLiteral("текст"), &textFindings);
    } else {
        if (compared)
            ScanText(text, &shape);
        else
            ScanDamage(text, &shape);
        FindTextDamage(shape, QStringLiteral("текст"), &textFindings);
        if (compared)
            CompareWithReference(referenceShape, shape, reference, &textFindings);
    }
    AddTextFindings(rank, code);
}

void CProjectCheck::AddTextFindings(int rank, const QString& language)
{
    for (STextFinding& finding : textFindings)
        AddProblem(rank, finding.severity, finding.kind, language, finding.message);
    textFindings.clear();
}

void CProjectCheck::AddProblem(int rank, ESeverity severity, EProblemKind kind, const QString& language,
                               const QString& message)
{
    ranks.push_back(rank);
    output->append(SProblem{severity, kind, group, element, language, message});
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
    for (auto place = placesByKey.constFind(key); place != placesByKey.cend() && place.key() == key; ++place)
        if (place->element != except)
            places.emplace_back(place->group, place->element);
    return places;
}

void CProjectCheck::UpdateRepeated(const QString& key)
{
    if (placesByKey.count(key) > 1)
        repeatedKeys.insert(key);
    else
        repeatedKeys.remove(key);
}

QString CProjectCheck::IndexedKey(const SElement* element)
{
    if (indexedKeys.isEmpty())
        for (auto place = placesByKey.cbegin(); place != placesByKey.cend(); ++place)
            indexedKeys.insert(place->element, place.key());
    return indexedKeys.value(element);
}

CProjectCheck::Places CProjectCheck::KeyChanged(const SGroup* changedGroup, const SElement* changed)
{
    const QString oldKey = IndexedKey(changed);
    indexedKeys.insert(changed, changed->key);
    placesByKey.remove(oldKey, {changedGroup, changed});
    if (!changed->key.isEmpty())
        placesByKey.insert(changed->key, {changedGroup, changed});
    UpdateRepeated(oldKey);
    UpdateRepeated(changed->key);
    Places affected = PlacesOf(oldKey, changed);
    if (changed->key != oldKey) {
        const Places now = PlacesOf(changed->key, changed);
        affected.insert(affected.end(), now.begin(), now.end());
    }
    return affected;
}

CProjectCheck::Places CProjectCheck::ForgetString(const SGroup* forgottenGroup, const SElement* forgotten)
{
    const QString key = IndexedKey(forgotten);
    indexedKeys.remove(forgotten);
    placesByKey.remove(key, {forgottenGroup, forgotten});
    UpdateRepeated(key);
    return PlacesOf(key, forgotten);
}
