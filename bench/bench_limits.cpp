// The length check at game scale, against an anchor measured in the same run.
//
//   bench_limits [--runs N] PROJECT.zes FONT.ttf
//       prints a Markdown table: the whole check of the project without
//       limits (the anchor), the same check with a limit on the root group
//       (80 characters and a box of 300 px x 2 lines in FONT at 16 px), the
//       length measure alone of every text, the same with every word new
//       (a number added to each text, so that no word is measured twice), and
//       the live measure of one text typed a character at a time.
//
// Run it on one core (`taskset -c 0`): the check uses one thread.

#include "BenchTiming.h"
#include "CDataStorage.h"
#include "FileError.h"
#include "GroupWalk.h"
#include "LengthCheck.h"
#include "ProjectCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

volatile int sink;

QVector<QString> EveryText(const CDataStorage& store)
{
    QVector<QString> texts;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (const SElement* element : group->elements)
            for (const QString& text : element->texts)
                texts.append(text);
    });
    return texts;
}

double MeasureAll(const SLengthLimit& limit, const QVector<QString>& texts, int runs)
{
    return MedianSeconds(runs, [&] {
        CLengthCheck check;
        int over = 0;
        for (const QString& text : texts)
            over += !check.Measure(limit, text).fits;
        sink = over;
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    int runs = 5;
    if (arguments.size() >= 2 && arguments[0] == QLatin1String("--runs")) {
        runs = arguments[1].toInt();
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 2)
        Die(QStringLiteral("usage: bench_limits [--runs N] PROJECT.zes FONT.ttf"));
    CDataStorage store;
    SFileError error;
    if (!store.OpenProject(arguments[0], &error))
        Die(error.ToText());
    SLengthLimit limit;
    limit.characters = 80;
    limit.font = arguments[1];
    limit.size = 16;
    limit.width = 300;
    limit.lines = 2;

    const double plain = MedianSeconds(runs, [&] { sink = CProjectCheck(store).Run().size(); });
    store.SetGroupLimit(store.rootGroup, limit);
    const double limited = MedianSeconds(runs, [&] { sink = CProjectCheck(store).Run().size(); });
    const QVector<QString> texts = EveryText(store);
    const double measured = MeasureAll(limit, texts, runs);
    QVector<QString> fresh = texts;
    for (int i = 0; i < fresh.size(); ++i)
        fresh[i] += QStringLiteral(" w%1").arg(i);
    const double freshMeasured = MeasureAll(limit, fresh, runs);

    // Typing a long text: each keystroke measures the whole text so far,
    // its last word new to the cache.
    const QString typed = QStringLiteral("Вы нашли древний меч героя, но его клинок сломан: отнесите обломки "
                                         "кузнецу в деревне у реки, и он выкует оружие заново за 300 золотых.");
    CLengthCheck live;
    live.Measure(limit, QString());
    std::vector<double> keystrokes;
    for (int i = 1; i <= typed.size(); ++i) {
        const QString text = typed.left(i);
        QElapsedTimer timer;
        timer.start();
        sink = live.Measure(limit, text).width;
        keystrokes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(keystrokes.begin(), keystrokes.end());

    std::printf("| what | result |\n|---|---|\n");
    std::printf("| texts | %d |\n", texts.size());
    std::printf("| the whole check without limits (anchor) | %.3f s |\n", plain);
    std::printf("| the whole check with the root group's limit | %.3f s (%.2fx the anchor; %.3f s more) |\n", limited,
                limited / plain, limited - plain);
    std::printf("| the length measure of every text | %.3f s |\n", measured);
    std::printf("| the same, every text with a word of its own | %.3f s |\n", freshMeasured);
    std::printf("| live measure per keystroke, %d keystrokes | median %.4f ms, most %.4f ms |\n",
                int(keystrokes.size()), keystrokes[keystrokes.size() / 2], keystrokes.back());
    return 0;
}
