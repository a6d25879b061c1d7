#pragma once

#include "PluralCategory.h"

#include <QSharedDataPointer>
#include <QString>

#include <string>
#include <string_view>

struct SElement;
struct SStringExtra;

// Inside the import a form of a plural string beside Other travels as a text
// of its own, under the string's identifier, U+001F and the category
// ("coins\x1fone"), so that pairing, summaries and the merge treat it as any
// text. No identifier of a project holds U+001F, which XML cannot carry.
std::string FormKey(std::string_view key, EPluralCategory category);
// The string's identifier and the category of a form key; false for an
// ordinary identifier.
bool SplitFormKey(std::string_view key, std::string_view* base, EPluralCategory* category);
// "coins [one]" for a form key, as reports name it; else the identifier.
QString ShownKey(std::string_view key);

// A workbook gives a form of a plural string a row of its own, right after
// the string's, under the identifier and the category: "coins [one]"; its
// cells are the forms of each language (empty where a language has not that
// category). A plural string's `other` is its own row.
QString FormRowKey(const QString& key, EPluralCategory category);
// The form key of such a row's identifier (UTF-8), or empty for any other.
std::string FormKeyOfRow(std::string_view rowKey);

// The form a plural string holds in `language`, or null.
const QString* HeldForm(const SElement* element, const QString& language, EPluralCategory category);
// Sets a form beside Other, as the import does on a worker thread: the
// string alone is touched.
void PutForm(SElement* element, const QString& language, EPluralCategory category, const QString& text);
// The same on a string's extra data that is not (yet) the string's.
void PutForm(QSharedDataPointer<SStringExtra>& extra, const QString& language, EPluralCategory category,
             const QString& text);
