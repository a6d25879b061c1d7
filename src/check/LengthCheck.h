#pragma once

#include "FontMeasure.h"
#include "LengthLimit.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>

// How one text stands against its length limit.
struct SLengthVerdict
{
    int characters = -1; // graphemes counted; -1: the limit counts none
    int width = -1;      // the widest line in whole pixels (rounded up); -1: no box
    int lines = 0;
    bool fits = true;
    QString fontFault;   // the box could not be measured: why (the font file's fault)
};

// The characters of `text` as the player sees them: a letter with its accents,
// an emoji with its modifiers are one each.
int GraphemeCount(const QString& text);

// "42 / 40", "312 px / 300 px, 2 строки из 2": the measure against the limit.
QString LengthVerdictText(const SLengthLimit& limit, const SLengthVerdict& verdict);

// Measures texts against limits, the fonts named relative to the project's
// folder; each font file at each size is opened once.
class CLengthCheck
{
public:
    explicit CLengthCheck(const QString& projectFolder = QString()) : folder(projectFolder) {}

    SLengthVerdict Measure(const SLengthLimit& limit, const QString& text);
    // The font file `name` of a limit, as the check opens it.
    QString FontPath(const QString& name) const;

private:
    struct SFont
    {
        std::unique_ptr<CFontMeasure> measure; // null when it could not be opened
        QString fault;
    };
    SFont& FontOf(const SLengthLimit& limit);

    QString folder;
    std::map<QPair<QString, int>, SFont> fonts; // a node each: addresses stay
    // Most strings share their group's limit: the font found last is tried first.
    QPair<QString, int> lastKey;
    SFont* lastFont = nullptr;
};
