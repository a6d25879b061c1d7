// The underline of misspelled words while typing, against the same field
// without it, measured in the same run.
//
//   bench_spellfield [--runs N]
//       prints a Markdown table: per keystroke, a text typed a character at
//       a time into a text field as the editor pane makes it, shown on the
//       platform the program runs on (offscreen for figures without a
//       screen), with and without the spelling underline (CSpellingField
//       over Hunspell's ru and en dictionaries); each keystroke timed until
//       the field has been laid out and painted again; the underline's own
//       work on each keystroke of the longest text; and the pass over a
//       whole long field that a word added to the project dictionary causes.

#include "BenchTiming.h"
#include "SpellHighlighter.h"
#include "SpellingField.h"
#include "SpellingSession.h"
#include "TextEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextDocument>

#include <memory>

namespace {

struct SKeystrokes
{
    double median = 0;
    double most = 0;
};

void WaitForDictionary(CSpellingSession* session, const QString& language)
{
    QElapsedTimer timer;
    timer.start();
    while (!session->Dictionary(language)) {
        if (timer.elapsed() > 60000)
            Die(QStringLiteral("no Hunspell dictionary of ") + language);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

// A session that has looked up no word yet, as at the start of the editor.
std::unique_ptr<CSpellingSession> FreshSession(const QString& language)
{
    auto session = std::make_unique<CSpellingSession>();
    WaitForDictionary(session.get(), language);
    return session;
}

// Types `text` into a fresh field and returns the times of its keystrokes,
// in ms; with `spelled`, the field underlines through a fresh session.
std::vector<double> TypeInto(bool spelled, const QString& language, const QString& text)
{
    const std::unique_ptr<CSpellingSession> session = spelled ? FreshSession(language) : nullptr;
    CTextEdit field;
    field.setUndoRedoEnabled(false);
    if (session)
        new CSpellingField(&field, session.get(), language);
    field.resize(900, 300);
    field.show();
    QCoreApplication::processEvents();
    std::vector<double> times;
    for (const QChar c : text) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&field, &release);
        field.repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    if (field.toPlainText() != text)
        Die(QStringLiteral("the field holds another text than the one typed"));
    return times;
}

// The median and the most of each run's keystrokes, the median over the runs.
SKeystrokes Keystrokes(int runs, bool spelled, const QString& language, const QString& text)
{
    std::vector<double> medians;
    std::vector<double> most;
    for (int i = 0; i < runs; ++i) {
        std::vector<double> times = TypeInto(spelled, language, text);
        std::sort(times.begin(), times.end());
        medians.push_back(times[times.size() / 2]);
        most.push_back(times.back());
    }
    std::sort(medians.begin(), medians.end());
    std::sort(most.begin(), most.end());
    return {medians[medians.size() / 2], most[most.size() / 2]};
}

QString Repeated(const QString& sentence, int length)
{
    QString text;
    while (text.size() < length)
        text += sentence;
    return text.left(length);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int runs = 5;
    TakeArguments(0, QStringLiteral("bench_spellfield [--runs N]"), &runs);

    const QString ru = QStringLiteral("Вы нашли древний меч героя, но его клинок сломан: отнесите обломки "
                                      "кузнецу в деревне у реки, и он выкует оружие заново за 300 золотых.");
    const QString ruWrong = QStringLiteral("Вы нашли древний мечь героя, но его клинок сламан: отнесите [b]обломки[/b] "
                                           "кузнецу %1$s в деревне у реки, и он выкуит оружие заново за {gold} золотых. ");
    const QString en = QStringLiteral("You found the hero's ancient sword, but its blaed is broken: take the "
                                      "shards to the smith in <b>Riverdale</b>, and he will forge it anew for %d gold. ");
    struct SCase
    {
        const char* what;
        QString language;
        QString text;
    };
    const std::vector<SCase> cases{
        {"ru, 134 characters", QStringLiteral("ru"), ru},
        {"ru with misspellings and markup, one line of 2,000 characters", QStringLiteral("ru"), Repeated(ruWrong, 2000)},
        {"en with misspellings and markup, one line of 2,000 characters", QStringLiteral("en"), Repeated(en, 2000)},
    };
    std::printf("| text typed a character at a time | keystrokes | without spelling (anchor), median / most, ms "
                "| with the underline, median / most, ms | added, median, ms |\n|---|---:|---:|---:|---:|\n");
    for (const SCase& typed : cases) {
        const SKeystrokes plain = Keystrokes(runs, false, typed.language, typed.text);
        const SKeystrokes spelled = Keystrokes(runs, true, typed.language, typed.text);
        std::printf("| %s | %d | %.3f / %.3f | %.3f / %.3f | %.3f |\n", typed.what, int(typed.text.size()),
                    plain.median, plain.most, spelled.median, spelled.most, spelled.median - plain.median);
    }

    // The underline's own work on each keystroke: the line as typed so far
    // looked at whole, each new beginning of a word looked up in Hunspell.
    const std::unique_ptr<CSpellingSession> session = FreshSession(QStringLiteral("ru"));
    CTextEdit probe;
    auto* probeSpelling = new CSpellingField(&probe, session.get(), QStringLiteral("ru"));
    Q_UNUSED(probeSpelling);
    auto* lineHighlighter = probe.document()->findChild<CSpellHighlighter*>();
    const QString longLine = Repeated(ruWrong, 2000);
    std::vector<double> own;
    for (int i = 1; i <= longLine.size(); ++i) {
        const QString line = longLine.left(i);
        QElapsedTimer timer;
        timer.start();
        lineHighlighter->MisspelledAt(line, 0);
        own.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(own.begin(), own.end());
    std::printf("\nThe underline's own work per keystroke on the ru line of 2,000 characters: median %.3f ms, "
                "most %.3f ms\n", own[own.size() / 2], own.back());

    // A word added or skipped: every field looks at all its lines again.
    CTextEdit field;
    field.setUndoRedoEnabled(false);
    auto* spelling = new CSpellingField(&field, session.get(), QStringLiteral("ru"));
    Q_UNUSED(spelling);
    QString lines;
    for (int i = 0; i < 100; ++i)
        lines += Repeated(ruWrong, 200) + QLatin1Char('\n');
    field.SetText(lines);
    auto* highlighter = field.document()->findChild<CSpellHighlighter*>();
    const double again = MedianSeconds(runs, [&] { highlighter->Rehighlight(); });
    std::printf("\nEvery line of a field of 100 lines x 200 characters looked at again (a word added or skipped): "
                "%.3f ms\n", again * 1e3);
    return 0;
}
