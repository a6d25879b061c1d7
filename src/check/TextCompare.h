#pragma once

#include "PlaceholderSyntax.h"
#include "Problem.h"

#include <QString>

#include <vector>

struct STextShape;

// One thing a translation does differently from its reference text.
struct STextFinding
{
    ESeverity severity;
    EProblemKind kind;
    QString message;
};

using TextFindingList = std::vector<STextFinding>;

// Appends what `translation` does differently from `reference` (both scanned,
// neither empty): placeholders and tags (errors); white space at the ends,
// line breaks, escapes, double spaces and an unchanged text (warnings).
// `referenceLanguage` names the reference in messages; `syntax` which
// placeholders the texts have.
void CompareWithReference(const STextShape& reference, const STextShape& translation,
                          const QString& referenceLanguage, TextFindingList* findings,
                          const SPlaceholderSyntax& syntax = SPlaceholderSyntax());

// Errors any text or comment can have on its own: a character the project
// file cannot carry, a merge-conflict line.
void FindTextDamage(const STextShape& text, const QString& what, TextFindingList* findings);
