#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class CDataStorage;
struct SFileError;
struct SFileFormat;

// What a team already has, to make a project of: the files of one format
// (a template and a catalog per language, an XLIFF per language, a workbook).
struct SProjectFiles
{
    QStringList paths;
    const SFileFormat* format = nullptr;
    // The reference language (the project's first): the msgids of a catalog
    // are its texts. Empty: the source language an XLIFF file names, else "en".
    QString sourceLanguage;
    QString name; // of the project (its root group); a workbook names its own
    // Of a sheet without the export's layout: the header of its column of
    // identifiers; empty: one headed like "key" or "id", else the first.
    QString keyColumn;
};

// What was made, for the preview and the tool's summary.
struct SMadeProject
{
    int groups = 0;
    int strings = 0;
    QStringList languages;
    // Every text or string of the files the project does not take, with the
    // file and the reason (the import's own reasons: markup without its
    // original, rows with different texts...), in file order.
    QVector<SFileError> leftOut;
    // Each translation taken as needing review (fuzzy, a draft, an older
    // source), with the file and the reason.
    QVector<SFileError> forReview;
    QVector<SFileError> notices; // refused language codes, which sheet was read
    int needReview = 0; // translations kept as needing review (fuzzy, drafts, older sources)
};

// Builds a new project in `store` (which must be empty) from the files, each
// read by its format's import reader: every string any file names, in the
// order the files name them, with its source text and comment; the groups
// the files give (an XLIFF <file>, a workbook's group rows), else one group
// named after the first file; then every language of every file, imported by
// the import's own rule, so that a text the import would leave out is left
// out here too and named; an unfinished translation (a fuzzy PO entry) is
// kept as needing review instead. False with a report when a file cannot be read;
// `store` is then empty.
bool MakeProjectFromFiles(const SProjectFiles& files, CDataStorage& store, SMadeProject* made, SFileError* error);
