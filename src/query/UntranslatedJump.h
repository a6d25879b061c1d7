#pragma once

#include "StringQuery.h"

#include <QString>
#include <QStringList>

class CTranslationProgress;
struct SElement;
struct SGroup;

// The next string, in the order the project file lists them, after `from`
// (or from the start when `from` is empty or not in the tree), that lacks a
// text (none or an empty one) in one of `languages`, or in `onlyLanguage`
// when that is given; backwards when `forward` is false. The walk starts at
// `from` and goes round the tree once, so `from` itself comes last. Strings
// without an identifier are passed over: they are not written. `language`
// receives the first language the found string lacks. A null element when
// there is none; at once, without a walk, when the `progress` kept in step
// with the project counts no string without a text in those languages.
SFoundString FindUntranslated(SGroup* root, const QStringList& languages, const SFoundString& from, bool forward,
                              const QString& onlyLanguage, QString* language,
                              const CTranslationProgress* progress = nullptr);

// The same walk to the next string whose text of `language` needs work: it
// has none, an empty one, or one that needs review.
SFoundString FindNeedingWork(SGroup* root, const QString& language, const SFoundString& from, bool forward);
