#pragma once

#include "PluralCategory.h"

#include <QString>
#include <QStringList>
#include <QVector>

class CDataStorage;
struct SElement;

// How far one language is, among the strings that have an identifier (a
// string without one is never written): the strings by the state of their
// text. A string without a text, or a plural one lacking the form of a
// category of the language, is untranslated; only translated and approved
// texts are done.
struct SLanguageProgress
{
    QString language;
    int total = 0;
    int untranslated = 0;
    int needsReview = 0;
    int translated = 0;
    int approved = 0;

    int Done() const { return translated + approved; }
    // Of the done ones, rounded down, so that 100 % means nothing is missing.
    int Percent() const;
    // "en 28 / 31 · 90 %"
    QString Text() const;
};

// The progress of every listed language, kept up to date string by string:
// an edit calls Forget before and Count after the change, so no keystroke
// costs a full recount.
class CTranslationProgress
{
public:
    void Recount(const CDataStorage& store);
    void Forget(const SElement& element);
    void Count(const SElement& element);
    const QVector<SLanguageProgress>& Languages() const { return languages; }
    // Whether every string with an identifier has a text of `language` (and
    // of each of its plural forms); false for a language not counted.
    bool NoneUntranslated(const QString& language) const;

private:
    void Add(const SElement& element, int sign);

    QVector<SLanguageProgress> languages;
    QVector<QVector<EPluralCategory>> categories; // of each of `languages`
    // Indexes into `languages` sorted by code, for one pass over a string's texts.
    QVector<int> byCode;
};
