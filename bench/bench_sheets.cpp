// The whole project out to .xlsx and CSV and one language back, at game scale,
// against anchors measured in the same run: the Excel XML 2003 export of the
// same project (the export target) and pugixml loading the worksheet part of
// the exported .xlsx (the import target).
//
//   bench_sheets [--runs N] PROJECT.zes CODE
//       prints a Markdown table of medians; files are written beside PROJECT.

#include "BenchTiming.h"
#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "TranslationImport.h"
#include "ZipArchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Looks up a format by its id for Export and Import. An unknown id ends in Die, which must not
// return, because the pointer is dereferenced right after the check.
const SFileFormat& Format(const char* id)
{
    const SFileFormat* format = FindFileFormat(QString::fromLatin1(id));
    if (!format)
        Die(QStringLiteral("no format ") + QString::fromLatin1(id));
    return *format;
}

void Export(CDataStorage& store, const char* format, const QString& path)
{
    SFileError error;
    if (!Format(format).write(store, path, QString(), &error))
        Die(error.ToText());
}

// Reads the file into a fresh CTranslationReader, then merges the texts of `code` into the store.
// Both steps run in one call, so the import figures cover reading and merging together.
void Import(CDataStorage& store, const QString& path, const char* format, const QString& code)
{
    CTranslationReader reader;
    SFileError error;
    if (!reader.Load(path, Format(format), &error))
        Die(error.ToText());
    int changed = 0;
    if (!reader.Merge(store, code, &changed, &error))
        Die(error.ToText());
    // Reload has taken this language out of the store beforehand, so a merge that changes nothing
    // means the run did not do the work being measured.
    if (changed == 0)
        Die(QStringLiteral("the import of %1 changed nothing").arg(path));
}

// Opens the project again and drops the texts of `code` from each string, which gives the next
// Import something to fill in. Without this, a second run would merge texts that the first had
// already put there.
void Reload(CDataStorage& store, const QString& project, const QString& code)
{
    SFileError error;
    if (!store.OpenProject(project, &error))
        Die(error.ToText());
    for (SElement* element : store.allElements)
        element->texts.remove(code);
}

// The worksheet part of the .xlsx as a file of its own, for pugixml to load.
QString ExtractSheet(const QString& xlsx)
{
    CZipArchive archive;
    QByteArray sheet;
    SFileError error;
    if (!archive.Open(xlsx, &error) || !archive.Read(QStringLiteral("xl/worksheets/sheet1.xml"), &sheet, &error))
        Die(error.ToText());
    // For a project `game.zes` this gives `game.zes.bench.xlsx.sheet1.xml`, next to the workbook
    // it was taken from.
    const QString path = xlsx + QStringLiteral(".sheet1.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(sheet) != sheet.size())
        Die(QStringLiteral("cannot write ") + path);
    return path;
}

double MiB(const QString& path)
{
    // 1048576 is 1024 x 1024, so a file of 3,145,728 bytes gives 3.0.
    return double(QFile(path).size()) / 1048576;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    int runs = 0;
    const QStringList arguments = TakeArguments(2, QStringLiteral("bench_sheets [--runs N] PROJECT.zes CODE"), &runs);
    const QString project = arguments[0];
    const QString code = arguments[1];
    const QString book = project + QStringLiteral(".bench.xml");
    const QString xlsx = project + QStringLiteral(".bench.xlsx");
    const QString csv = project + QStringLiteral(".bench.csv");
    CDataStorage store;
    Reload(store, project, QString());
    auto none = [] {};
    // The exports come before any run strips a language, so the files written here still hold the
    // texts of `code` that the imports below read back.
    const double exportBook = MedianSeconds(runs, none, [&] { Export(store, "excel", book); });
    const double exportXlsx = MedianSeconds(runs, none, [&] { Export(store, "xlsx", xlsx); });
    const double exportCsv = MedianSeconds(runs, none, [&] { Export(store, "csv", csv); });
    const QString sheet = ExtractSheet(xlsx);
    // The document is local to the lambda, so each run parses into an empty one and also frees the
    // tree it built.
    const double pugixml = MedianSeconds(runs, none, [&] {
        pugi::xml_document document;
        if (!document.load_file(QFile::encodeName(sheet).constData()))
            Die(QStringLiteral("pugixml cannot read ") + sheet);
    });
    // Passed as the preparation step of both import measures, since Import alters the store and
    // each run has to start without the language.
    auto reload = [&] { Reload(store, project, code); };
    const double importXlsx = MedianSeconds(runs, reload, [&] { Import(store, xlsx, "xlsx", code); });
    const double importCsv = MedianSeconds(runs, reload, [&] { Import(store, csv, "csv", code); });
    std::printf("%lld strings, language %s, median of %d runs; workbook %.1f MiB, .xlsx %.1f MiB "
                "(worksheet part %.1f MiB), CSV %.1f MiB\n\n",
                qlonglong(store.allElements.size()), qPrintable(code), runs, MiB(book), MiB(xlsx), MiB(sheet),
                MiB(csv));
    std::printf("| operation | median, s | x Excel XML 2003 export | x pugixml load of the worksheet | target |\n"
                "|---|---:|---:|---:|---|\n");
    // Divides each time by both anchors: 3.0 s against a 1.5 s Excel XML export prints 2.00, and
    // each anchor shows 1.00 in its own column. The target is only printed, not compared with the
    // result.
    auto row = [&](const char* name, double seconds, const char* target) {
        std::printf("| %s | %.3f | %.2f | %.2f | %s |\n", name, seconds, seconds / exportBook, seconds / pugixml,
                    target);
    };
    row("Excel XML 2003 export (anchor)", exportBook, "");
    row("pugixml load_file of the worksheet part (anchor)", pugixml, "");
    row(".xlsx export", exportXlsx, "<= 3x Excel XML 2003 export");
    row(".xlsx read + merge", importXlsx, "<= 3x pugixml");
    row("CSV export", exportCsv, "");
    row("CSV read + merge", importCsv, "");
    // Removal waits until here because the summary line above reads the sizes of these four files.
    for (const QString& path : {book, xlsx, csv, sheet})
        QFile::remove(path);
    return 0;
}
