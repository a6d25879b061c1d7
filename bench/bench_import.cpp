// Importing one language of a large workbook or game XML file into a loaded
// project, against pugixml's own load_file of the same file.
//
//   bench_import <import file> excel|game <project.zes>
//
// Prints the time of each step and the peak memory above the loaded project;
// the targets: the whole import within 3x the load_file time, the peak within
// 2.5x the import file's size. Exits with 1 when the input cannot be read.

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "TranslationImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <pugixml.hpp>

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Resident and peak resident memory of this process in bytes (Linux).
qint64 StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stoll(line.substr(prefix.size())) * 1024;
    return -1;
}

// Lets VmHWM start again from the current resident size.
void ResetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double MiB(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const SFileFormat* found = argc == 4 ? FindFileFormat(QString::fromLocal8Bit(argv[2])) : nullptr;
    if (!found || !found->read) {
        std::fprintf(stderr, "usage: bench_import <import file> %s <project.zes>\n",
                     qPrintable(ImportFormatIds().join(QLatin1Char('|'))));
        return 1;
    }
    const SFileFormat& format = *found;
    const QString importPath = QString::fromLocal8Bit(argv[1]);
    const qint64 fileSize = QFileInfo(importPath).size();

    CDataStorage store;
    SFileError error;
    if (!store.OpenProject(QString::fromLocal8Bit(argv[3]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.ToText()));
        return 1;
    }
    // pugixml first: both loads then start from the same trimmed heap.
    QElapsedTimer timer;
    ResetPeak();
    const qint64 beforeDocument = StatusBytes("VmRSS");
    double pugiMs = 0;
    {
        pugi::xml_document document;
        timer.start();
        document.load_file(importPath.toStdWString().c_str(), pugi::parse_default, pugi::encoding_auto);
        pugiMs = Ms(timer);
    }
    const qint64 documentPeak = StatusBytes("VmHWM") - beforeDocument;

    ResetPeak();
    const qint64 projectRss = StatusBytes("VmRSS");

    double loadMs = 0, offerMs = 0, assembleMs = 0, mergeMs = 0;
    int offered = 0, merged = 0;
    qint64 readerRss = 0;
    size_t assembled = 0;
    QString code;
    {
        CTranslationReader reader;
        timer.start();
        if (!reader.Load(importPath, format, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error.ToText()));
            return 1;
        }
        loadMs = Ms(timer);
        timer.start();
        const QStringList languages = reader.OfferedLanguages();
        offerMs = Ms(timer);
        offered = languages.size();
        if (!languages.isEmpty()) {
            code = languages.first();
            timer.start();
            TranslationMap translation = reader.Assemble(code);
            assembleMs = Ms(timer);
            assembled = translation.size();
            timer.start();
            merged = store.FillTranslateFromExcel(code, translation, reader.DamageRule());
            mergeMs = Ms(timer);
        }
        // What the reader keeps while the dialog stays open (untimed).
        malloc_trim(0);
        readerRss = StatusBytes("VmRSS") - projectRss;
    }
    const qint64 importPeak = StatusBytes("VmHWM") - projectRss;

    const double importMs = loadMs + offerMs + assembleMs + mergeMs;
    QTextStream out(stdout);
    out << "file " << importPath << " (" << argv[2] << "), " << QString::number(MiB(fileSize), 'f', 1)
        << " MiB; project " << store.allElements.size() << " strings, "
        << QString::number(MiB(projectRss), 'f', 1) << " MiB resident\n";
    out << "offered " << offered << " languages; assembled \"" << code << "\": " << assembled
        << " texts; merged " << merged << " changed strings\n";
    out << "time ms: read " << loadMs << ", offer " << offerMs << ", assemble " << assembleMs
        << ", merge " << mergeMs << ", import total " << importMs << "; pugixml load_file " << pugiMs
        << "\n";
    out << "time ratio import / load_file: " << QString::number(importMs / pugiMs, 'f', 2)
        << " (target <= 3.00)\n";
    out << "peak above project MiB: import " << QString::number(MiB(importPeak), 'f', 1)
        << ", pugixml document alone " << QString::number(MiB(documentPeak), 'f', 1)
        << "; still held with the reader open " << QString::number(MiB(readerRss), 'f', 1) << "\n";
    out << "memory ratio import peak / file size: "
        << QString::number(double(importPeak) / double(fileSize), 'f', 2) << " (target <= 2.50); "
        << "document alone / file size: " << QString::number(double(documentPeak) / double(fileSize), 'f', 2)
        << "\n";
    return 0;
}
