#pragma once

#include "TextCompare.h"

#include <QString>
#include <QStringList>

#include <vector>

struct SFileError;

// One term of the project's glossary: a word or phrase of the reference
// language and what translations of a text that holds it must do.
struct SGlossaryTerm
{
    enum class EKind { Required, Keep, Forbidden };
    QString term;
    QString language; // empty: every language
    QString translation; // required or forbidden; a kept term is itself
    EKind kind = EKind::Required;
    qint64 line = 0;
};

// PROJECT.glossary.csv beside PROJECT.zes.
QString GlossaryPath(const QString& projectPath);

// Reads the glossary: UTF-8 CSV with a header row "term,language,translation,kind"
// (the columns by name, in any order; kind empty is a required translation,
// "keep" a name that stays as it is in every language, "forbidden" a
// translation not to use). A missing file is an empty glossary; a file that
// cannot be read, or a row without a term, stops with its line.
bool ReadGlossary(const QString& path, std::vector<SGlossaryTerm>* terms, SFileError* error);

// The words of every term and translation, as the spelling finds words: a
// name or term the team chose is no misspelling in any language.
QStringList GlossaryWords(const std::vector<SGlossaryTerm>& terms);

// Warnings for the translation into `language` of a reference text: a term
// whose required translation it lacks, a kept name it lacks, a forbidden
// translation it uses. Terms are found whole, case aside.
void CheckGlossary(const std::vector<SGlossaryTerm>& terms, const QString& reference, const QString& translation,
                   const QString& language, TextFindingList* findings);
