#pragma once

#include "StringQuery.h"

#include <QString>
#include <QStringList>

struct SElement;
struct SGroup;

// The next string, in the order the project file lists them, after `from`
// (or from the start when `from` is null or not in the tree), that lacks a
// text (none or an empty one) in one of `languages`, or in `onlyLanguage`
// when that is given; backwards when `forward` is false. The walk goes round
// the tree once, so `from` itself comes last. Strings without an identifier
// are passed over: they are not written. `language` receives the first
// language the found string lacks. A null element when there is none.
SFoundString FindUntranslated(SGroup* root, const QStringList& languages, const SElement* from, bool forward,
                              const QString& onlyLanguage, QString* language);

// The same walk to the next string whose text of `language` needs work: it
// has none, an empty one, or one that needs review.
SFoundString FindNeedingWork(SGroup* root, const QString& language, const SElement* from, bool forward);
