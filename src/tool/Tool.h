#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

#include "Finding.h"

class CDataStorage;
struct SFileError;
struct SFileFormat;

// Exit statuses of every command, documented in the help.
enum EExitStatus {
    kExitOk = 0,
    kExitProblems = 1, // "check" found something that loses data or breaks the game file,
                       // "merge" left conflicts, "diff" found the projects differ
    kExitFailure = 2,  // a file could not be read or written, or the arguments are wrong
};

// The arguments after the command name.
struct SToolArguments
{
    QStringList files;
    QMap<QString, QString> options; // "--from" -> "excel"
    QStringList flags;              // "--strict" -> "strict"
    QMap<QString, QStringList> lists; // options that may be given again: "--memory" -> every file
};

// Output is always UTF-8, whatever the locale, so that pipelines can rely on it.
void PrintOut(const QString& line);
void PrintOutRaw(const QByteArray& bytes);
void PrintError(const QString& line);
int FailWith(const SFileError& error);
int FailWith(const QString& message);

// The one project a command works on. It is never freed: at exit the system
// takes its memory back at once, where freeing a million strings one by one
// would take seconds.
CDataStorage& ToolProject();
// Reads the project at `path`; on failure prints the reason and returns false.
// What the reader found goes to `findings`, or without it to standard error.
bool LoadProjectOrReport(CDataStorage& store, const QString& path, FindingList* findings = nullptr);
// The name of an output file as the library takes it: "-" is standard output,
// which then carries the file, so that the messages go to standard error.
QString OutputPath(const QString& name);
// Whether two names are one file: by device and inode where both exist (a
// hard link, a symbolic link, /dev/stdout sent to a file), else by the path
// with every link resolved.
bool SameFile(const QString& first, const QString& second);
// False, with the reason printed, when writing the output named `output` (as
// the user gave it; "-" is standard output) would replace `input`, the
// command's `inputNoun` ("проект", "файл перевода"), under any name. A command
// that makes a new version of `input` (save, an import into its project, git's
// merge driver) may replace it, `mayReplace`, but never write into it as a
// stream (standard output sent to it), which would mix the old and the new.
bool OutputSparesInput(const QString& output, const QString& input, const QString& inputNoun,
                       bool mayReplace = false);

// "export-<id>": the project to a file of that format.
int RunExport(const SFileFormat& format, const SToolArguments& arguments);
int RunSave(const SToolArguments& arguments);
int RunImport(const SToolArguments& arguments);
// "create": a new project from translation files.
int RunCreate(const SToolArguments& arguments);
// What an import would change (--dry-run), as text lines or "json", with the
// texts of the file it would leave out (`skipped`, as the import names them)
// and those it would bring in as needing review (`forReview`).
struct SImportPreview;
struct SSourceMatch;
// How many texts went to strings by their source text, and each source that several strings share.
void PrintSourceMatches(const std::vector<SSourceMatch>& matches);
int PrintImportPreview(const SImportPreview& preview, const QVector<SFileError>& skipped,
                       const QVector<SFileError>& forReview, const QString& format);
int RunLanguages(const SToolArguments& arguments);
int RunCheck(const SToolArguments& arguments);
int RunPretranslate(const SToolArguments& arguments);
int RunStats(const SToolArguments& arguments);
// "usage": the project's identifiers against the game's source tree.
int RunUsage(const SToolArguments& arguments);
int RunMerge(const SToolArguments& arguments);
int RunDiff(const SToolArguments& arguments);
int RunDump(const SToolArguments& arguments);
