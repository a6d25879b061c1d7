// The program's file work at game scale, timed against anchors measured in the
// same run on the same content, so that the ratios hold on any machine.
//
//   bench_core [--runs N] [--language CODE] PROJECT.zes WORKBOOK.xml GAME.xml
//       prints a Markdown table: median of N runs of every operation, as a ratio
//       to pugixml loading the project file and visiting every attribute (the
//       parser floor), the imports also to pugixml loading the import file.
//   bench_core --only OPERATION PROJECT.zes WORKBOOK.xml GAME.xml
//       does one operation once (after loading the project where it needs one),
//       for /usr/bin/time -v; see bench/run.sh.
//
// Outputs go beside the project file, so that saving includes the real flush
// to disk of that file system.

#include "CDataStorage.h"
#include "DeferredFree.h"
#include "FileError.h"
#include "FileFormats.h"
#include "TranslationImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct SInputs
{
    QString project;
    QString workbook;
    QString game;
    QString language = QStringLiteral("ru");
    QString output; // scratch file beside the project
};

volatile size_t sink; // keeps the visits from being optimised away

// An operation that cannot run: the table shows why instead of a time.
struct SBenchFailure
{
    QString why;
};

[[noreturn]] void Die(const QString& why)
{
    throw SBenchFailure{why};
}

void ReadIntoMemory(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Die(QStringLiteral("cannot read ") + path);
    sink = size_t(file.readAll().size());
}

void PugiLoad(const QString& path, bool visitAttributes)
{
    pugi::xml_document document;
    if (!document.load_file(QFile::encodeName(path).constData(), pugi::parse_default, pugi::encoding_auto))
        Die(QStringLiteral("pugixml cannot parse ") + path);
    if (!visitAttributes)
        return;
    size_t total = 0;
    pugi::xml_node node = document.first_child();
    while (node) {
        // Touching the first byte of name and value visits each attribute once.
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            total += size_t(*a.name()) + size_t(*a.value());
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling())
            node = node.parent();
        if (node)
            node = node.next_sibling();
    }
    sink = total;
}

void Load(CDataStorage& store, const QString& path)
{
    SFileError error;
    if (!store.OpenProject(path, &error))
        Die(error.ToText());
}

void Check(bool ok, const SFileError& error)
{
    if (!ok)
        Die(error.ToText());
}

// A project about to receive `language` from an import: its texts in that
// language are gone, so that the merge sets every one of them.
void LoadWithout(CDataStorage& store, const SInputs& in)
{
    Load(store, in.project);
    for (SElement* element : store.allElements)
        element->texts.remove(in.language);
}

void Import(CDataStorage& store, const QString& path, const SFileFormat& format, const QString& language)
{
    CTranslationReader reader;
    SFileError error;
    Check(reader.Load(path, format, &error), error);
    if (!reader.OfferedLanguages().contains(language))
        Die(QStringLiteral("%1 does not offer %2").arg(path, language));
    int changed = 0;
    Check(reader.Merge(store, language, &changed, &error), error);
    if (changed == 0)
        Die(QStringLiteral("the import of %1 changed nothing").arg(path));
}

struct SOperation
{
    const char* name;
    std::function<void(CDataStorage&, const SInputs&)> prepare; // untimed
    std::function<void(CDataStorage&, const SInputs&)> run;     // timed
};

const std::vector<SOperation>& Operations()
{
    auto none = [](CDataStorage&, const SInputs&) {};
    auto loaded = [](CDataStorage& s, const SInputs& in) { Load(s, in.project); };
    static const std::vector<SOperation> operations = {
        {"read-file", none, [](CDataStorage&, const SInputs& in) { ReadIntoMemory(in.project); }},
        {"pugixml-floor", none, [](CDataStorage&, const SInputs& in) { PugiLoad(in.project, true); }},
        {"pugixml-workbook", none, [](CDataStorage&, const SInputs& in) { PugiLoad(in.workbook, false); }},
        {"pugixml-game", none, [](CDataStorage&, const SInputs& in) { PugiLoad(in.game, false); }},
        {"load", none, [](CDataStorage& s, const SInputs& in) { Load(s, in.project); }},
        // What the editor's Open does: read into a fresh store, swap, and free
        // the replaced project on a worker thread.
        {"reopen", loaded, [](CDataStorage& s, const SInputs& in) {
             auto opened = std::make_unique<CDataStorage>();
             Load(*opened, in.project);
             s.Swap(*opened);
             FreeInBackground(std::move(opened));
         }},
        {"save", loaded, [](CDataStorage& s, const SInputs& in) {
             SFileError e;
             Check(s.SaveProject(in.output, &e), e);
         }},
        {"serialize", loaded, [](CDataStorage& s, const SInputs&) {
             QByteArray bytes;
             SFileError e;
             Check(s.SerializeProject(&bytes, &e), e);
             sink = size_t(bytes.size());
         }},
        {"export-game", loaded, [](CDataStorage& s, const SInputs& in) {
             SFileError e;
             Check(s.WriteGameXML(in.output, &e), e);
         }},
        {"export-excel", loaded, [](CDataStorage& s, const SInputs& in) {
             SFileError e;
             Check(s.WriteExcelXML(in.output, &e), e);
         }},
        {"import-excel", LoadWithout, [](CDataStorage& s, const SInputs& in) {
             Import(s, in.workbook, *FindFileFormat(QStringLiteral("excel")), in.language);
         }},
        {"import-game", LoadWithout, [](CDataStorage& s, const SInputs& in) {
             Import(s, in.game, *FindFileFormat(QStringLiteral("game")), in.language);
         }},
    };
    return operations;
}

const SOperation& Find(const QString& name)
{
    for (const SOperation& operation : Operations())
        if (name == QLatin1String(operation.name))
            return operation;
    Die(QStringLiteral("unknown operation ") + name);
}

// Seconds, or -1 with the reason printed when the operation fails.
double Median(const SOperation& operation, const SInputs& in, int runs)
{
    std::vector<double> seconds;
    try {
        for (int i = 0; i < runs; ++i) {
            CDataStorage store;
            operation.prepare(store, in);
            QElapsedTimer timer;
            timer.start();
            operation.run(store, in);
            seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
            WaitForBackgroundFrees(); // not into the next run's time
        }
    } catch (const SBenchFailure& failure) {
        std::fprintf(stderr, "bench_core: %s: %s\n", operation.name, failure.why.toUtf8().constData());
        return -1;
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

QString Row(const char* name, double seconds, double floor, double anchor, const char* target, double limit,
            double measured)
{
    if (seconds < 0)
        return QStringLiteral("| %1 | failed | | | %2 | **FAIL** |").arg(QLatin1String(name), QLatin1String(target));
    const QString anchorText = anchor > 0 ? QString::number(seconds / anchor, 'f', 2) : QString();
    const QString verdict = limit <= 0 ? QString() : measured <= limit ? QStringLiteral("pass")
                                                                        : QStringLiteral("**FAIL**");
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
        .arg(QLatin1String(name), QString::number(seconds, 'f', 3), QString::number(seconds / floor, 'f', 2),
             anchorText, QLatin1String(target), verdict);
}

void PrintTable(const SInputs& in, int runs)
{
    QMap<QString, double> t;
    for (const SOperation& operation : Operations())
        t[QLatin1String(operation.name)] = Median(operation, in, runs);
    const double floor = t[QStringLiteral("pugixml-floor")];
    const double loadSave = t[QStringLiteral("load")] + t[QStringLiteral("save")];
    const double excel = t[QStringLiteral("pugixml-workbook")];
    const double game = t[QStringLiteral("pugixml-game")];
    const QStringList rows = {
        QStringLiteral("| operation | median, s | x floor | x pugixml load of the import file | target | result |"),
        QStringLiteral("|---|---:|---:|---:|---|---|"),
        Row("read project file into memory", t[QStringLiteral("read-file")], floor, 0, "", 0, 0),
        Row("pugixml floor (load_file + every attribute)", floor, floor, 0, "", 0, 0),
        Row("pugixml load_file of the workbook", excel, floor, 0, "", 0, 0),
        Row("pugixml load_file of the game XML", game, floor, 0, "", 0, 0),
        Row("load (OpenProject)", t[QStringLiteral("load")], floor, 0, "", 0, 0),
        Row("Open over a loaded project, the replaced one freed on a worker thread", t[QStringLiteral("reopen")],
            floor, 0, "", 0, 0),
        Row("save (SaveProject, committed)", t[QStringLiteral("save")], floor, 0, "", 0, 0),
        Row("project serialised into memory (SerializeProject)", t[QStringLiteral("serialize")], floor, 0, "",
            0, 0),
        Row("load + save", loadSave, floor, 0, "<= 6x floor", 6, loadSave / floor),
        Row("game XML export", t[QStringLiteral("export-game")], floor, 0, "<= 2x floor", 2,
            t[QStringLiteral("export-game")] / floor),
        Row("workbook export", t[QStringLiteral("export-excel")], floor, 0, "<= 3x floor", 3,
            t[QStringLiteral("export-excel")] / floor),
        Row("workbook read + merge", t[QStringLiteral("import-excel")], floor, excel, "<= 3x its load", 3,
            t[QStringLiteral("import-excel")] / excel),
        Row("game XML read + merge", t[QStringLiteral("import-game")], floor, game, "<= 3x its load", 3,
            t[QStringLiteral("import-game")] / game),
    };
    for (const QString& row : rows)
        std::printf("%s\n", row.toUtf8().constData());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 5;
    QString only;
    SInputs in;
    while (arguments.size() > 3) {
        const QString option = arguments.takeFirst();
        const QString value = arguments.takeFirst();
        if (option == QLatin1String("--runs"))
            runs = std::max(1, value.toInt());
        else if (option == QLatin1String("--only"))
            only = value;
        else if (option == QLatin1String("--language"))
            in.language = value;
        else
            arguments.clear();
    }
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: bench_core [--runs N] [--language CODE] [--only OPERATION] "
                             "PROJECT.zes WORKBOOK.xml GAME.xml\n");
        return 2;
    }
    in.project = arguments[0];
    in.workbook = arguments[1];
    in.game = arguments[2];
    in.output = QFileInfo(in.project).absolutePath() + QStringLiteral("/bench-core-output.tmp");

    int status = 0;
    try {
        if (!only.isEmpty()) {
            const SOperation& operation = Find(only);
            CDataStorage store;
            operation.prepare(store, in);
            operation.run(store, in);
        } else {
            PrintTable(in, runs);
        }
    } catch (const SBenchFailure& failure) {
        std::fprintf(stderr, "bench_core: %s\n", failure.why.toUtf8().constData());
        status = 1;
    }
    QFile::remove(in.output);
    return status;
}
