#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class CDataStorage;
struct SFileError;
struct SFileFormat;
struct SGroup;

// Exit statuses of every command, documented in the help.
enum EExitStatus {
    kExitOk = 0,
    kExitProblems = 1, // "check" found something that loses data or breaks the game file
    kExitFailure = 2,  // a file could not be read or written, or the arguments are wrong
};

// The arguments after the command name.
struct SToolArguments
{
    QStringList files;
    QMap<QString, QString> options; // "--from" -> "excel"
};

// Output is always UTF-8, whatever the locale, so that pipelines can rely on it.
void PrintOut(const QString& line);
void PrintError(const QString& line);
int FailWith(const SFileError& error);
int FailWith(const QString& message);

// Reads the project at `path`; on failure prints the reason and returns false.
bool LoadProjectOrReport(CDataStorage& store, const QString& path);
// "Игра / Меню / Пауза"
QString GroupPathOf(const SGroup* group);

// "export-<id>": the project to a file of that format.
int RunExport(const SFileFormat& format, const SToolArguments& arguments);
int RunSave(const SToolArguments& arguments);
int RunImport(const SToolArguments& arguments);
int RunLanguages(const SToolArguments& arguments);
int RunCheck(const SToolArguments& arguments);
int RunStats(const SToolArguments& arguments);
