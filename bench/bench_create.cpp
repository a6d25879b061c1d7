// A project made from a game's catalogs (l10n-tool create) against the anchor
// measured in the same run: libgettextpo reading the same files, the parser
// the PO import uses.
//
//   bench_create [--runs N] FOLDER
//       FOLDER from make_catalogs.py: game.pot and a PO per language; prints
//       a Markdown table of medians.

#include "BenchTiming.h"
#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "ProjectFromFiles.h"

#include <QDir>
#include <QFile>

#include <gettext-po.h>

#include <cstdio>

namespace {

void Ignore(int, po_message_t, const char*, size_t, size_t, int, const char*) {}
void Ignore2(int, po_message_t, const char*, size_t, size_t, int, const char*, po_message_t, const char*, size_t,
             size_t, int, const char*)
{
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    int runs = 0;
    const QString folder = TakeArguments(1, QStringLiteral("bench_create [--runs N] FOLDER"), &runs)[0];
    QStringList files{QDir(folder).filePath(QStringLiteral("game.pot"))};
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.po")}, QDir::Files, QDir::Name))
        files << QDir(folder).filePath(name);
    const po_xerror_handler handler{Ignore, Ignore2};
    const double anchor = MedianSeconds(runs, [&] {
        for (const QString& path : files) {
            po_file_t file = po_file_read(QFile::encodeName(path).constData(), &handler);
            if (!file)
                Die(QStringLiteral("libgettextpo cannot read ") + path);
            po_file_free(file);
        }
    });
    SProjectFiles input;
    input.paths = files;
    input.format = FindFileFormat(QStringLiteral("po"));
    int strings = 0;
    const double made = MedianSeconds(runs, [&] {
        CDataStorage store;
        SMadeProject summary;
        SFileError error;
        if (!MakeProjectFromFiles(input, store, &summary, &error))
            Die(error.ToText());
        strings = summary.strings;
    });
    std::printf("%d files, %d strings\n\n", int(files.size()), strings);
    std::printf("| operation | median, s | x libgettextpo |\n|---|---|---|\n");
    std::printf("| libgettextpo po_file_read of every file (anchor) | %.3f | 1.00 |\n", anchor);
    std::printf("| project made from the files | %.3f | %.2f |\n", made, made / anchor);
    return 0;
}
