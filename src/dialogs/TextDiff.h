#pragma once

#include <QString>
#include <QVector>

// Which characters of two texts differ, for marking them: every character
// of `before` not kept in `after` is removed, every one of `after` not taken
// from `before` is inserted. The longest common subsequence for texts of a
// few hundred characters; past that, what lies between the common beginning
// and the common end, so that long texts cost linear time.
struct STextDiff
{
    QVector<bool> removed;  // one per character of `before`
    QVector<bool> inserted; // one per character of `after`
};

STextDiff DiffTexts(const QString& before, const QString& after);
