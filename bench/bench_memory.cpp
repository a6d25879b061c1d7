// The translation memory at game scale, against anchors measured in the same run.
//
//   bench_memory [--runs N] [--lookups] PROJECT.zes MEMORY.tmx
//       --lookups: only the lookup table (for a profiler)
//       writes MEMORY.tmx first when it is not there: 1,000,000 units of
//       English sentences (3 to 14 words of a vocabulary of 20,000 with a
//       Zipf distribution, some with numbers and placeholders) and their
//       German translation. Prints Markdown tables: building the memory of
//       the TMX against reading the TMX alone, and lookups of sources of the
//       project in the memory of the project and the TMX.

#include "BenchTiming.h"
#include "CDataStorage.h"
#include "FileError.h"
#include "GroupWalk.h"
#include "MemoryFiles.h"
#include "TmxFile.h"
#include "TranslationMemory.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include <cmath>

namespace {

// Matters only when the TMX is written: main uses a file that is already there as it is, so delete
// it after changing this or kWords.
const int kUnits = 1000000;
const int kWords = 20000;

// Spells n in base 12, lowest digit first, one syllable per digit: 0 gives "ka", 14 gives "mi"
// then "lo", so "milo". No syllable begins another, so different numbers give different words, of
// at most four syllables below kWords. n must not be negative, as it indexes the table.
QString Word(int n)
{
    static const char* const syllables[] = {"ka", "lo", "mi", "ren", "sa", "to", "vu", "ze", "dor", "fi", "gal", "ish"};
    QString word;
    for (int i = n; ; i /= 12) {
        word += QLatin1String(syllables[i % 12]);
        if (i < 12)
            break;
    }
    return word;
}

// Zipf's law: word k is drawn with a weight of 1 / k.
class CVocabulary
{
public:
    // Keeps running sums, 1, 1.5, 1.83 and so on. They must stay ascending for the binary search
    // in Draw.
    CVocabulary()
    {
        double sum = 0;
        for (int k = 1; k <= kWords; ++k)
            cumulative.push_back(sum += 1.0 / k);
    }
    // Picks a point below the total and returns the index of the first sum that reaches it: 1.2
    // falls between 1 and 1.5 and gives 1. Indexes start at 0, so index i has the weight 1 / (i +
    // 1).
    int Draw(QRandomGenerator& random) const
    {
        const double at = random.generateDouble() * cumulative.back();
        return int(std::lower_bound(cumulative.begin(), cumulative.end(), at) - cumulative.begin());
    }

private:
    std::vector<double> cumulative;
};

// The ampersand goes first; the other way round, the "&lt;" made from "<" would itself be escaped
// again.
QString Escaped(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
}

void WriteMemory(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        Die(QStringLiteral("cannot write %1").arg(path));
    QTextStream out(&file);
    // Must match the encoding the XML declaration below names, whatever the system's locale.
    out.setCodec("UTF-8");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n"
           "<header creationtool=\"bench_memory\" srclang=\"en\" segtype=\"sentence\" o-tmf=\"none\" "
           "adminlang=\"en\" datatype=\"plaintext\"/>\n<body>\n";
    // A fixed seed, so that each newly written file holds the same units and results can be
    // compared.
    QRandomGenerator random(29);
    const CVocabulary vocabulary;
    for (int unit = 0; unit < kUnits; ++unit) {
        QStringList source;
        QStringList target;
        // bounded(12) gives 0 to 11, hence 3 to 14 words.
        const int words = 3 + int(random.bounded(12));
        for (int i = 0; i < words; ++i) {
            const int k = vocabulary.Draw(random);
            source << Word(k);
            // Upper case makes a target that differs from its source without a second vocabulary.
            target << Word(k).toUpper();
        }
        // One unit in four gets the same number as second word on both sides; position 1 exists
        // because there are at least three words.
        if (random.bounded(4) == 0) {
            const QString number = QString::number(random.bounded(1000));
            source.insert(1, number);
            target.insert(1, number);
        }
        // Escaped turns these tags into plain text of the segment, so they are not read as TMX
        // elements.
        if (random.bounded(5) == 0) {
            source << QStringLiteral("<b>%s</b>");
            target << QStringLiteral("<b>%s</b>");
        }
        out << "<tu><tuv xml:lang=\"en\"><seg>" << Escaped(source.join(QLatin1Char(' ')))
            << "</seg></tuv><tuv xml:lang=\"de\"><seg>" << Escaped(target.join(QLatin1Char(' ')))
            << "</seg></tuv></tu>\n";
    }
    out << "</body>\n</tmx>\n";
}

// Takes texts of the first language at even steps through the whole project: of 2,500 texts and a
// count of 1,000 it picks 0, 2, 5, 7 and so on. With fewer texts than count some repeat, and with
// none the result is empty.
std::vector<QString> SourcesOf(const CDataStorage& store, int count)
{
    std::vector<QString> all;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (const SElement* element : qAsConst(group->elements))
            if (!element->texts.value(store.languages.value(0)).isEmpty())
                all.push_back(element->texts.value(store.languages.value(0)));
    });
    std::vector<QString> picked;
    for (int i = 0; i < count && !all.empty(); ++i)
        picked.push_back(all[size_t(i) * all.size() / size_t(count)]);
    return picked;
}

void MeasureBuild(const QString& tmx, int runs)
{
    SFileError error;
    qint64 units = 0;
    const double read = MedianSeconds(runs, [&] {
        // The lambda runs once per run, so without this the printed count would add up over the
        // runs.
        units = 0;
        if (!ReadTmxFile(tmx, [&](STmxUnit&) { ++units; }, &error))
            Die(error.ToText());
    });
    // Opening and destroying the memory count towards the time too. Reading in 4 s and building in
    // 7 s gives 1.75, a pass.
    const double build = MedianSeconds(runs, [&] {
        CTranslationMemory memory;
        if (!memory.Open(QString(), &error) || !AddMemoryFile(memory, tmx, &error))
            Die(error.ToText());
    });
    std::printf("%lld units of %s (%.0f MB)\n\n", units, qPrintable(QFileInfo(tmx).fileName()),
                double(QFileInfo(tmx).size()) / 1e6);
    std::printf("| operation | median, s | x reading the TMX | target | result |\n|---|---:|---:|---|---|\n");
    std::printf("| read the TMX (every unit handed on) | %.2f | 1.00 |  |  |\n", read);
    std::printf("| build the memory of it (SQLite, FTS5 index) | %.2f | %.2f | <= 2x | %s |\n\n", build,
                build / read, build <= 2 * read ? "pass" : "**FAIL**");

}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    int runs = 3;
    // Options are recognised by position: --runs has to come before --lookups, otherwise too many
    // arguments remain and the usage is shown. A count that is not a number becomes 0 and is
    // refused below.
    if (arguments.value(0) == QLatin1String("--runs")) {
        runs = arguments.value(1).toInt();
        arguments = arguments.mid(2);
    }
    const bool lookupsOnly = arguments.value(0) == QLatin1String("--lookups");
    if (lookupsOnly)
        arguments.removeFirst();
    if (arguments.size() != 2 || runs < 1)
        Die(QStringLiteral("usage: bench_memory [--runs N] [--lookups] PROJECT.zes MEMORY.tmx"));
    const QString projectPath = arguments[0];
    const QString tmx = arguments[1];
    if (!QFileInfo::exists(tmx))
        WriteMemory(tmx);

    SFileError error;
    if (!lookupsOnly)
        MeasureBuild(tmx, runs);

    CDataStorage store;
    store.indexKeysOnOpen = false;
    if (!store.OpenProject(projectPath, &error))
        Die(error.ToText());
    CTranslationMemory memory;
    if (!memory.Open(QString(), &error))
        Die(error.ToText());
    AddProjectToMemory(memory, store, QFileInfo(projectPath).fileName());
    if (!AddMemoryFile(memory, tmx, &error))
        Die(error.ToText());
    const std::vector<QString> sources = SourcesOf(store, 1000);
    std::vector<double> times;
    size_t found = 0;
    // Each source is looked up once and timed by itself; --runs has no effect here.
    for (const QString& source : sources) {
        QElapsedTimer timer;
        timer.start();
        found += memory.Lookup(source, store.languages.value(0), QStringLiteral("de"), 70, 5).size();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The median and the slowest are read by position from the sorted times. Of 1,000 times the
    // median is the one at index 500.
    std::sort(times.begin(), times.end());
    std::printf("| lookup in %lld translations (%d strings x %d languages + the TMX), ms | |\n|---|---:|\n",
                memory.Size(), int(store.allElements.size()), int(store.languages.size()));
    std::printf("| median of %d sources of the project | %.2f |\n", int(sources.size()), times[times.size() / 2]);
    std::printf("| slowest | %.2f |\n", times.back());
    std::printf("| matches found (>= 70 %%, at most 5 each) | %zu |\n", found);
    // Judged by the slowest lookup, not the median, so a single one above 50 ms fails.
    std::printf("| target: within 50 ms | %s |\n", times.back() <= 50 ? "pass" : "**FAIL**");
    return 0;
}
