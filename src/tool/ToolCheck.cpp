// "check": the project's problems for CI, as lines or as JSON.

#include "CDataStorage.h"
#include "CheckReport.h"
#include "FileError.h"
#include "Glossary.h"
#include "ProjectCheck.h"
#include "ProjectWords.h"
#include "SpellingCheck.h"
#include "Tool.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Spelling notes are notes: they never change the status.
int ExitStatus(const SProblemCounts& counts, bool strict)
{
    // With 0 errors and 3 warnings the status is kExitOk, or kExitProblems under strict; one error
    // gives kExitProblems either way.
    return counts.errors > 0 || (strict && counts.warnings > 0) ? kExitProblems : kExitOk;
}

void PrintText(const ProblemList& problems, const SProblemCounts& counts)
{
    CProblemReport report;
    QString block;
    for (const SProblem& problem : problems) {
        block += report.Line(problem);
        block += QLatin1Char('\n');
        // Written out in blocks of about a million characters, so memory doesn't grow with the
        // report. The size is tested after a whole line is added, so a block never ends inside a
        // line.
        if (block.size() > (1 << 20)) {
            PrintOutRaw(block.toUtf8());
            block.clear();
        }
    }
    PrintOutRaw(block.toUtf8());
    PrintOut(CProblemReport::Summary(counts));
}

// {"problems": [...], "reference": "en", "errors": 1, "warnings": 0, "notes": 2},
// one problem a line, so that a large report streams out.
void PrintJson(const ProblemList& problems, const SProblemCounts& counts, const QString& reference)
{
    CProblemReport report;
    QByteArray block = "{\"problems\":[";
    for (int i = 0; i < problems.size(); ++i) {
        // The comma goes before each problem but the first, so the last one needs no special case
        // even when blocks are flushed between them.
        block += i == 0 ? "\n" : ",\n";
        block += report.Json(problems[i]);
        if (block.size() > (1 << 20)) {
            PrintOutRaw(block);
            block.clear();
        }
    }
    const QJsonObject tail{
        {QStringLiteral("reference"), reference},
        {QStringLiteral("errors"), counts.errors},
        {QStringLiteral("warnings"), counts.warnings},
        {QStringLiteral("notes"), counts.notes},
    };
    // mid(1) drops the tail's opening brace, so its fields continue the object opened by
    // {"problems":[ and its closing brace ends the whole. With no problems the array holds just a
    // line break, which is still valid JSON.
    block += "\n]," + QJsonDocument(tail).toJson(QJsonDocument::Compact).mid(1) + '\n';
    PrintOutRaw(block);
}

} // namespace

// Bad arguments and unreadable files return kExitFailure before anything is printed to the report,
// so a report that has begun is always finished.
int RunCheck(const SToolArguments& arguments)
{
    const QString format = arguments.options.value(QStringLiteral("format"), QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return FailWith(QStringLiteral("неизвестный формат вывода «%1»: возможны text и json").arg(format));
    CDataStorage& store = ToolProject();
    FindingList findings;
    // Passing `findings` keeps the loader from printing them to standard error; they go to the
    // check instead.
    if (!LoadProjectOrReport(store, arguments.files[0], &findings))
        return kExitFailure;
    const QString source = arguments.options.value(QStringLiteral("source"));
    CProjectCheck check(store, source);
    check.AddReadFindings(findings);
    std::vector<SGlossaryTerm> glossary;
    SFileError glossaryError;
    if (!ReadGlossary(GlossaryPath(arguments.files[0]), &glossary, &glossaryError))
        return FailWith(glossaryError.ToText());
    // Taken before the glossary is moved into the check, which leaves `glossary` unusable; the
    // spelling pass below needs these words.
    const QStringList glossaryWords = GlossaryWords(glossary);
    check.SetGlossary(std::move(glossary));
    // An empty `source` means the option wasn't given, and the check's own reference stands. A
    // named one that the check didn't adopt ends the command.
    if (!source.isEmpty() && check.Reference() != source)
        return FailWith(QStringLiteral("%1: в списке языков проекта нет языка «%2»; в нём есть: %3")
                            .arg(arguments.files[0], source, check.Languages().join(QStringLiteral(", "))));
    ProblemList problems = check.Run();
    if (arguments.flags.contains(QStringLiteral("spelling"))) {
        // The project's word list is read only for spelling, so a broken one can't fail a run
        // without that flag.
        QStringList words;
        SFileError error;
        if (!ReadProjectWords(ProjectWordsPath(arguments.files[0]), &words, &error))
            return FailWith(error.ToText());
        words += glossaryWords;
        MergeSpelling(store, &problems, CSpellingCheck(store, words).Run(format == QLatin1String("json")));
    }
    // Counted after the spelling results are merged, so the totals cover the same problems that
    // are printed.
    SProblemCounts counts;
    for (const SProblem& problem : problems)
        counts.Add(problem.severity);
    if (format == QLatin1String("json"))
        PrintJson(problems, counts, check.Reference());
    else
        PrintText(problems, counts);
    return ExitStatus(counts, arguments.flags.contains(QStringLiteral("strict")));
}
