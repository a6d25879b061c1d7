#pragma once

#include "ConsistencyCheck.h"
#include "Finding.h"
#include "Glossary.h"
#include "LengthCheck.h"
#include "PluralCategory.h"
#include "Problem.h"
#include "TextCompare.h"
#include "TextShape.h"

#include <QHash>
#include <QMap>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class CDataStorage;

// Checks a project for what breaks the game or loses data: the language list,
// group names, identifiers, and every text against the text of the reference
// language (the first of the list unless another is chosen for the run).
// Nothing is stored in the records: the problems are a list of their own.
class CProjectCheck
{
public:
    // `reference` empty: the first language of the list that files can carry.
    explicit CProjectCheck(const CDataStorage& store, const QString& reference = QString());

    // The glossary's terms, checked in every translation from then on.
    void SetGlossary(std::vector<SGlossaryTerm> terms) { glossary = std::move(terms); }

    // What the reader noticed when the project was opened, listed first.
    void AddReadFindings(const FindingList& findings);

    // The reference language of this run; empty when the project has none.
    const QString& Reference() const { return reference; }
    // The languages checked against the reference, in the project's order.
    const QStringList& Languages() const { return codes; }

    // Every problem of the project: the language list first, then in walk order
    // of the groups, each string's problems by language in the list's order.
    ProblemList Run();

    // Indexes every identifier as it is now, for KeyChanged() and ForgetString()
    // after later edits; call it after Run() where strings will be edited.
    void IndexForEdits();

    // The problems of one string now, after an edit; Run() must have been called.
    ProblemList CheckString(const SGroup* group, const SElement* element);
    // Keeps the identifier index in step after `element` changed its identifier;
    // returns the other strings whose duplicate problems changed with it.
    using Places = std::vector<std::pair<const SGroup*, const SElement*>>;
    Places KeyChanged(const SGroup* group, const SElement* element);
    // After a text of `element` changed: the other strings whose consistency
    // problems (the same source translated differently, one translation for
    // different sources) changed with it.
    Places TextsChanged(const SElement* element);
    // Forgets a string that is about to be deleted; returns the strings whose
    // duplicate problems change with it.
    Places ForgetString(const SGroup* group, const SElement* element);

private:
    struct SPlace
    {
        const SGroup* group;
        const SElement* element;
        bool operator==(const SPlace& other) const { return element == other.element; }
    };

    void ListReadFindings(ProblemList* problems) const;
    void CheckLanguageList(ProblemList* problems);
    void CheckGroupName(const SGroup* group, ProblemList* problems);
    void CheckStringInto(const SGroup* group, const SElement* element, ProblemList* problems);
    void SortByRank();
    void CheckIdentity();
    void CheckTexts();
    void CheckMissingText(int rank);
    void CheckState(int rank, const QString& code);
    int RankOf(const QString& code) const;
    void CheckOneText(const QString& code, const QString& text, int rank);
    void CheckLength(const QString& code, const QString& text, int rank);
    void ForgetGroupLimits();
    const SLengthLimit* LimitOf(const SGroup* of, const SElement* checked);
    void CheckPluralForms();
    void CheckFormsOf(int rank);
    void CompareForm(int rank, EPluralCategory category, const QString& form);
    const QVector<EPluralCategory>& CategoriesOfRank(int rank);
    void AddTextFindings(int rank, const QString& language);
    void AddProblem(int rank, ESeverity severity, EProblemKind kind, const QString& language,
                    const QString& message);
    QString PathOf(const SGroup* group);
    Places PlacesOf(const QString& key, const SElement* except) const;
    void UpdateRepeated(const QString& key);
    void FindRepeatedKeys(const std::vector<SPlace>& places, std::vector<std::pair<uint, int>>* hashes);
    void InsertDuplicateProblems(const std::vector<SPlace>& places, const std::vector<int>& firstProblems,
                                 ProblemList* problems);
    void CheckDuplicate();

    const CDataStorage& store;
    CLengthCheck lengths;
    std::unique_ptr<CConsistencyCheck> consistency;
    std::vector<SGlossaryTerm> glossary;
    FindingList readFindings;
    QString reference;
    QStringList codes; // the checked languages; a text's rank is its code's place here
    int referenceRank = -1;
    std::vector<int> rankSlots; // open-addressed table of ranks by code (RankOf)
    std::vector<char> seen;     // which listed languages the string has a text in
    std::vector<std::pair<int, QMap<QString, QString>::const_iterator>> textsByRank;
    QMultiHash<QString, SPlace> placesByKey; // the repeated identifiers, or all (fullIndex)
    QSet<QString> repeatedKeys;              // identifiers of more than one string
    QHash<const SElement*, QString> indexedKeys; // with the full index: the identifier each string is under
    bool fullIndex = false;
    QHash<const SGroup*, QString> pathCache; // only groups named by duplicate messages

    // The string being checked.
    const SGroup* group = nullptr;
    const SElement* element = nullptr;
    ProblemList* output = nullptr; // where the string's problems go
    int firstProblem = 0;            // the string's first problem in it
    std::vector<int> ranks;          // the rank of each of them: -1 the string, then by language
    SPlaceholderSyntax syntax; // of the string's texts
    STextShape referenceShape;
    STextShape shape;
    TextFindingList textFindings;
    bool referenceHasText = false;
    QHash<const SGroup*, const SLengthLimit*> groupLimits; // the limit that holds in each group met
    const SGroup* limitGroup = nullptr;                    // the group met last, and its limit
    const SLengthLimit* limitOfGroup = nullptr;
    const SLengthLimit* limit = nullptr; // the string's, or its group's
    bool fontFaultTold = false;          // the string's font fault is told once
    QVector<QVector<EPluralCategory>> pluralCategories; // by rank, filled at the first plural string
    STextShape formReference; // the reference without its number, for a form that says it in words
};
