// The import dialog's preview at game scale: what merging one language would
// change, computed once for a language, against reading the file in the
// same run.
//
//   bench_preview [--runs N] PROJECT.zes GAME.xml CODE
//       prints a Markdown table of medians.

#include "BenchTiming.h"
#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "ImportPreview.h"
#include "TranslationImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    int runs = 0;
    const QStringList arguments = TakeArguments(3, QStringLiteral("bench_preview [--runs N] PROJECT.zes GAME.xml CODE"), &runs);
    CDataStorage store;
    SFileError error;
    if (!store.OpenProject(arguments[0], &error))
        Die(error.ToText());
    // Every string receives a text, so every one is a row of the preview.
    for (SElement* element : store.allElements)
        element->texts.remove(arguments[2]);
    CTranslationReader reader;
    const double read = MedianSeconds(runs, [&] {
        if (!reader.Load(arguments[1], *FindFileFormat(QStringLiteral("game")), &error))
            Die(error.ToText());
    });
    int rows = 0;
    const double preview = MedianSeconds(runs, [&] { rows = PreviewImport(reader, store, arguments[2]).rows.size(); });
    std::printf("%lld strings, %d rows in the preview of %s, median of %d runs\n\n",
                qlonglong(store.allElements.size()), rows, qPrintable(arguments[2]), runs);
    std::printf("| operation | median, s | target |\n|---|---:|---|\n");
    std::printf("| reading the game XML file (anchor) | %.3f | |\n", read);
    std::printf("| preview of one language | %.3f | <= 1 s |\n", preview);
    return 0;
}
