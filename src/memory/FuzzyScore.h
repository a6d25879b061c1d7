#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// One piece of a text as the memory compares texts: a word, a number, a
// placeholder or tag as the check engine finds them, or one other character
// that is not white space.
struct SMemoryToken
{
    enum class EKind : quint8 { Word, Number, Code, Mark };
    EKind kind;
    QStringView text;
};

// The pieces of `text` in order; white space separates them and is not one.
std::vector<SMemoryToken> MemoryTokens(QStringView text);

// How alike two source texts are, 0 to 100: one minus the edit distance over
// their pieces divided by the longer one's count, rounded down. A placeholder
// or a tag is one piece, compared whole; a number stands for any number and a
// word that differs only in case counts as the same, but only equal texts
// score 100, so a source that differs only in its numbers, its case or its
// white space scores 99 at most.
int FuzzyScore(QStringView first, QStringView second);
int FuzzyScore(QStringView first, const std::vector<SMemoryToken>& firstTokens, QStringView second);
