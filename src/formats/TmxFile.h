#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class CDataStorage;
struct SFileError;

// One translation unit of a TMX file: the text in its source language and
// every translation of it, by language code as the file writes it.
struct STmxUnit
{
    QString id; // tuid; may be empty
    QString sourceLanguage;
    QString source;
    std::vector<std::pair<QString, QString>> targets;
};

// What a read of a TMX file left out.
struct STmxSkipped
{
    int withoutSource = 0; // a unit with no variant in its source language
    int withoutTarget = 0; // a unit with no other variant that has text
};

// Reads a TMX file (1.4, and 1.1's `lang`), handing each unit on as it is
// read. A segment's text is its characters with the inline codes (bpt, ept,
// ph, it, hi) as the native text they hold, so "<b>" stays a tag as the
// project writes it. A document type declaration that names only the TMX
// schema is allowed, one that declares anything is refused.
using TmxUnitSink = std::function<void(STmxUnit& unit)>;
bool ReadTmxFile(const QString& path, const TmxUnitSink& sink, SFileError* error, STmxSkipped* skipped = nullptr);

// TMX 1.4 of the project's translations into `language`: a unit per string
// with the reference text, its identifier as tuid, and its finished
// translation (not one that needs review).
bool WriteTmxFile(CDataStorage& store, const QString& path, const QString& language, SFileError* error);
