/*
 * Judges a text against a limit by two independent measures: a count of graphemes, and a box of so
 * many pixels and lines in a given font. Measure fills in a verdict, with FontOf supplying the
 * opened font, and LengthVerdictText words that verdict beside the limit it was measured with.
 * Fonts stay open as long as the CLengthCheck that holds them.
 */
#include "LengthCheck.h"

#include <QDir>
#include <QTextBoundaryFinder>

namespace {

// Below U+0300 and in the Cyrillic block before its combining marks every
// character is a grapheme of its own, save CR LF; most texts are only these.
bool OneGraphemeEach(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // CR is sent to the full finder because CR LF is one grapheme made of two characters.
        if (!(u < 0x300 || (u >= 0x400 && u < 0x483)) || u == '\r')
            return false;
    }
    return true;
}

QString RussianLines(int count)
{
    const int tens = count % 100;
    const int ones = count % 10;
    // 11 to 14 are tested first, as they break the rule of the last digit: 21 takes "строка", but
    // 11 and 112 take "строк".
    const char* word = tens >= 11 && tens <= 14 ? "строк"
                       : ones == 1                ? "строка"
                       : ones >= 2 && ones <= 4   ? "строки"
                                                  : "строк";
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(word));
}

} // namespace

int GraphemeCount(const QString& text)
{
    if (OneGraphemeEach(text))
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString LengthVerdictText(const SLengthLimit& limit, const SLengthVerdict& verdict)
{
    QStringList parts;
    if (verdict.characters >= 0)
        parts << QStringLiteral("%1 / %2").arg(verdict.characters).arg(limit.characters);
    // A font fault takes the place of the box figures, which were not measured in that case.
    if (!verdict.fontFault.isEmpty())
        parts << QStringLiteral("шрифт «%1»: %2").arg(limit.font, verdict.fontFault);
    else if (verdict.width >= 0)
        parts << QStringLiteral("%1 px / %2 px, %3 из %4")
                     .arg(verdict.width)
                     .arg(limit.width)
                     .arg(RussianLines(verdict.lines))
                     .arg(limit.lines);
    return parts.join(QStringLiteral(", "));
}

QString CLengthCheck::FontPath(const QString& name) const
{
    // With no project folder a relative name is left as it is, and so is resolved against the
    // working directory.
    return QDir::isAbsolutePath(name) || folder.isEmpty() ? name : QDir(folder).filePath(name);
}

CLengthCheck::SFont& CLengthCheck::FontOf(const SLengthLimit& limit)
{
    if (lastFont && lastKey.second == limit.size && lastKey.first == limit.font)
        return *lastFont;
    lastKey = qMakePair(limit.font, limit.size);
    SFont& font = fonts[lastKey];
    // A new entry has neither a font nor a fault. Open sets a fault whenever it fails, so a bad
    // file is tried once and its reason is given again for later texts.
    if (!font.measure && font.fault.isEmpty()) {
        font.measure = std::make_unique<CFontMeasure>();
        if (!font.measure->Open(FontPath(limit.font), limit.size, &font.fault))
            font.measure.reset();
    }
    lastFont = &font;
    return font;
}

SLengthVerdict CLengthCheck::Measure(const SLengthLimit& limit, const QString& text)
{
    SLengthVerdict verdict;
    if (limit.HasCount()) {
        verdict.characters = GraphemeCount(text);
        verdict.fits = verdict.characters <= limit.characters;
    }
    if (!limit.HasBox())
        return verdict;
    SFont& font = FontOf(limit);
    if (!font.measure) {
        verdict.fontFault = font.fault;
        // A box that cannot be measured counts as not fitting, even when the character count is
        // within its limit.
        verdict.fits = false;
        return verdict;
    }
    const STextLayout layout = font.measure->Layout(text, limit.width);
    // Rounds up, so the shown width agrees with the exact test below: for 300 px, 19200 units show
    // as 300 and fit, while 19201 show as 301 and do not.
    verdict.width = int((layout.widest + 63) / 64);
    verdict.lines = layout.lines;
    verdict.fits = verdict.fits && layout.widest <= qint64(limit.width) * 64 && layout.lines <= limit.lines;
    return verdict;
}
