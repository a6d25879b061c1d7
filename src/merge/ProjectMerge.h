#pragma once

#include <QString>
#include <QVector>

class CDataStorage;

// Something both sides of a merge changed so that no result keeps both.
struct SMergeConflict
{
    QString place;  // "Игра / Меню: menu_start [en]", "группа Игра / Меню"
    QString reason; // Russian, for the user
    bool markers = false; // the merged text holds both versions between conflict markers
};

struct SMergeReport
{
    QVector<SMergeConflict> conflicts; // languages, then in the walk order of the merged project
};

// Three-way merge of two projects that both began as `base`, string by string
// and field by field: strings are matched by identifier (or, renamed, by
// their content), groups by their path of names (see MatchGroups). A change
// made on one side only is taken; the same change on both sides is taken once
// (an empty text counts as no text); a text or comment changed on both sides
// differently holds both versions between conflict markers; a conflicting
// group, a string deleted on one side and changed on the other, or a string
// put into different groups or renamed differently keep ours (or the changed
// string) and are reported; so are a rename that would give two groups one
// name (the rename gives way) and a removed language whose texts the other
// side edited (the language stays). `merged` must be empty; it receives the
// result. The conflicts of languages come first in the report.
SMergeReport MergeProjects(const CDataStorage& base, const CDataStorage& ours, const CDataStorage& theirs,
                           CDataStorage& merged);
