// One attribute value of hundreds of megabytes: the project reader against
// pugixml loading the same file, in the same run.
//
//   bench_long_value [--mib N] [--runs R] [DIR]
//       writes DIR/long-value.zes (a temporary folder when no DIR is given):
//       one string whose text is N MiB (512 unless told) of Russian and
//       English words, then prints a Markdown table of the median of R runs
//       (3 unless told) of each reader.

#include "BenchTiming.h"
#include "CDataStorage.h"
#include "FileError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

volatile size_t sink; // keeps the visits from being optimised away

bool WriteProject(const QString& path, qint64 valueBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("<project>\n <settings>\n  <languages>\n   <language name=\"en\"/>\n  </languages>\n"
               " </settings>\n <groups>\n  <group id=\"0\" name=\"Игра\"/>\n </groups>\n <strings>\n"
               "  <s key=\"long\" group=\"0\" comment=\"\" en=\"");
    const QByteArray words = QByteArray("Длинный текст для проверки, long text to check. ").repeated(20000);
    for (qint64 written = 0; written < valueBytes; written += words.size())
        if (file.write(words) != words.size())
            return false;
    file.write("\"/>\n </strings>\n</project>\n");
    return file.flush();
}

void PugiLoad(const QString& path)
{
    pugi::xml_document document;
    if (!document.load_file(QFile::encodeName(path).constData(), pugi::parse_default, pugi::encoding_auto))
        std::fprintf(stderr, "pugixml cannot parse %s\n", qPrintable(path));
    size_t total = 0;
    for (pugi::xml_node s : document.child("project").child("strings").children())
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
            total += size_t(*a.name()) + size_t(*a.value());
    sink = total;
}

void ProjectLoad(const QString& path)
{
    CDataStorage store;
    SFileError error;
    if (!store.OpenProject(path, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error.ToText()));
    sink = size_t(store.allElements.isEmpty() ? 0 : store.allElements.first()->texts.first().size());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    int mib = 512;
    int runs = 3;
    QString folder;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--mib") && i + 1 < arguments.size())
            mib = arguments[++i].toInt();
        else if (arguments[i] == QLatin1String("--runs") && i + 1 < arguments.size())
            runs = qMax(1, arguments[++i].toInt());
        else
            folder = arguments[i];
    }
    QTemporaryDir scratch;
    const QString path = (folder.isEmpty() ? scratch.path() : folder) + QStringLiteral("/long-value.zes");
    if (!WriteProject(path, qint64(mib) << 20)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 2;
    }
    const double anchor = MedianSeconds(runs, [&] { PugiLoad(path); });
    const double load = MedianSeconds(runs, [&] { ProjectLoad(path); });
    std::printf("| reader of one %d MiB attribute value | median of %d, s | x pugixml | target | result |\n"
                "|---|---:|---:|---|---|\n", mib, runs);
    std::printf("| pugixml load_file + every attribute (anchor) | %.3f | 1.00 |  |  |\n", anchor);
    std::printf("| project reader (OpenProject) | %.3f | %.2f | <= 3x | %s |\n", load, load / anchor,
                load <= 3 * anchor ? "pass" : "**FAIL**");
    return 0;
}
