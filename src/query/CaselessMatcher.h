#pragma once

#include <QString>
#include <QStringMatcher>
#include <QVector>

// Case-insensitive substring search, as QString::contains with
// Qt::CaseInsensitive finds it, but first looking for the needle's first
// character in each of its cases with Qt's vectorised single-character search:
// most texts hold none of them and are passed over at memory speed.
class CCaselessMatcher
{
public:
    explicit CCaselessMatcher(const QString& needle);
    bool IsIn(QStringView text) const;

private:
    bool Verify(QStringView text, int at) const;

    QString needle;
    // Every UTF-16 unit that folds to the same as the needle's first one.
    QVector<QChar> firstUnits;
    // For a needle that starts with a surrogate, where folding is not per unit.
    QStringMatcher fallback;
};
