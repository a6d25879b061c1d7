#pragma once

#include "PluralCategory.h"

#include <QString>
#include <QStringList>
#include <QVector>

class CDataStorage;
struct SElement;

// How far one language is: strings with a non-empty text among the strings
// that have an identifier (a string without one is never written); a plural
// string counts once every category of the language has its form.
struct SLanguageProgress
{
    QString language;
    int translated = 0;
    int total = 0;

    // Rounded down, so that 100 % means nothing is missing.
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

private:
    void Add(const SElement& element, int sign);

    QVector<SLanguageProgress> languages;
    QVector<QVector<EPluralCategory>> categories; // of each of `languages`
    // Indexes into `languages` sorted by code, for one pass over a string's texts.
    QVector<int> byCode;
};
