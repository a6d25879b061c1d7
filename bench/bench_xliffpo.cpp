// One language out to XLIFF and PO and back, at game scale, against anchors
// measured in the same run: pugixml loading the exported XLIFF file, and
// libgettextpo reading the exported PO file (the parser the import uses).
//
//   bench_xliffpo [--runs N] PROJECT.zes CODE
//       prints a Markdown table of medians; files are written beside PROJECT.

#include "BenchTiming.h"
#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "TranslationImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <gettext-po.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The dereference at the end relies on Die not returning when the id is unknown.
const SFileFormat& Format(const char* id)
{
    const SFileFormat* format = FindFileFormat(QString::fromLatin1(id));
    if (!format)
        Die(QStringLiteral("no format ") + QString::fromLatin1(id));
    return *format;
}

// Reading and merging run as one piece of work, so the import rows in the table cover both.
void Import(CDataStorage& store, const QString& path, const char* format, const QString& code)
{
    CTranslationReader reader;
    SFileError error;
    if (!reader.Load(path, Format(format), &error))
        Die(error.ToText());
    int changed = 0;
    if (!reader.Merge(store, code, &changed, &error))
        Die(error.ToText());
    // The file holds the texts the project started with, so a merge changes something only if
    // Reload took them out first. Without this check a run that did no merging work would pass as
    // a fast one.
    if (changed == 0)
        Die(QStringLiteral("the import of %1 changed nothing").arg(path));
}

void Export(CDataStorage& store, const char* format, const QString& path, const QString& code)
{
    SFileError error;
    if (!Format(format).write(store, path, code, &error))
        Die(error.ToText());
}

// Brings the store back to the project on disk, less the texts of one language. The first call in
// main passes a null code because the exports need the texts of the measured language in place.
void Reload(CDataStorage& store, const QString& project, const QString& code)
{
    SFileError error;
    if (!store.OpenProject(project, &error))
        Die(error.ToText());
    for (SElement* element : store.allElements)
        element->texts.remove(code);
}

// The handler struct of libgettextpo takes two callbacks, one for a message about a single place
// and one for a message about two. Both drop the text; main notices a failed read by the null file
// it gets back.
void IgnoreError(int, po_message_t, const char*, size_t, size_t, int, const char*) {}
void IgnoreError2(int, po_message_t, const char*, size_t, size_t, int, const char*, po_message_t, const char*,
                  size_t, size_t, int, const char*)
{
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    int runs = 0;
    const QStringList arguments = TakeArguments(2, QStringLiteral("bench_xliffpo [--runs N] PROJECT.zes CODE"), &runs);
    const QString project = arguments[0];
    const QString code = arguments[1];
    // The suffix is added to the full project name: game.zes gives game.zes.bench.xlf.
    const QString xliff = project + QStringLiteral(".bench.xlf");
    const QString po = project + QStringLiteral(".bench.po");
    CDataStorage store;
    Reload(store, project, QString());
    auto none = [] {};
    // The exports come first because each later measurement reads the files they leave. Every run
    // writes to the same path, so the last run's file is the one used.
    const double exportXliff = MedianSeconds(runs, none, [&] { Export(store, "xliff", xliff, code); });
    const double exportPo = MedianSeconds(runs, none, [&] { Export(store, "po", po, code); });
    // The document is local to the work, so each run parses into a new one and also pays for
    // releasing it.
    const double pugixml = MedianSeconds(runs, none, [&] {
        pugi::xml_document document;
        if (!document.load_file(QFile::encodeName(xliff).constData()))
            Die(QStringLiteral("pugixml cannot read ") + xliff);
    });
    const double gettext = MedianSeconds(runs, none, [&] {
        static const po_xerror_handler handler{IgnoreError, IgnoreError2};
        po_file_t file = po_file_read(QFile::encodeName(po).constData(), &handler);
        if (!file)
            Die(QStringLiteral("libgettextpo cannot read ") + po);
        // Freed inside the work, so parsed files do not pile up over the runs.
        po_file_free(file);
    });
    // Needed before every import run, not just the first: a merge puts the texts back, and a
    // second one would find nothing to change and end in Die.
    auto reload = [&] { Reload(store, project, code); };
    const double importXliff = MedianSeconds(runs, reload, [&] { Import(store, xliff, "xliff", code); });
    const double importPo = MedianSeconds(runs, reload, [&] { Import(store, po, "po", code); });
    std::printf("%lld strings, language %s, median of %d runs; XLIFF %.1f MiB, PO %.1f MiB\n\n",
                qlonglong(store.allElements.size()), qPrintable(code), runs,
                double(QFile(xliff).size()) / 1048576, double(QFile(po).size()) / 1048576);
    std::printf("| operation | median, s | x pugixml load of the XLIFF | x libgettextpo read of the PO | target |\n"
                "|---|---:|---:|---:|---|\n");
    // Both ratios divide by an anchor, so each anchor shows 1.00 in its own column. With pugixml
    // at 0.5 s, an export of 0.9 s shows 1.80. The target is printed as given and not compared;
    // the PO rows name pugixml too, so they are judged by the first ratio.
    auto row = [&](const char* name, double seconds, const char* target) {
        std::printf("| %s | %.3f | %.2f | %.2f | %s |\n", name, seconds, seconds / pugixml, seconds / gettext, target);
    };
    row("pugixml load_file of the XLIFF (anchor)", pugixml, "");
    row("libgettextpo po_file_read of the PO (anchor)", gettext, "");
    row("XLIFF export", exportXliff, "<= 2x pugixml");
    row("XLIFF read + merge", importXliff, "<= 2x pugixml");
    row("PO export", exportPo, "<= 2x pugixml");
    row("PO read + merge", importPo, "<= 2x pugixml");
    // Removed last, since the imports and the sizes in the heading still need the files.
    QFile::remove(xliff);
    QFile::remove(po);
    return 0;
}
