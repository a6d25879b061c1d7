/*
 * Lays a text out in a box by greedy word wrap, with widths taken from shaped glyphs in 1/64
 * pixel. Open must succeed before Layout is called, because shaping uses the font and the buffer
 * without testing them. Layout cuts the text at line feeds, and LayoutParagraph fills lines with
 * the pieces that LineBreaks marks off. The width of each piece comes from WordWidth, which shapes
 * only what its cache lacks. The cache, the buffer and the break list belong to the object and
 * change during Layout, so one object cannot serve two threads at once.
 */
#include "FontMeasure.h"

#include <QFile>
#include <QTextBoundaryFinder>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

namespace {

constexpr int kMostWords = 1 << 18;

// One FreeType library for the process: opening it per font costs more than
// a small project's whole check.
FT_Library Library()
{
    // Initialised once, even when threads race for it. A failed start is remembered as null, which
    // Open turns into its first error.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// Letters of Latin and Cyrillic, the space, and . , : ; ! ?
// before a space or at the end: in a text of only these, UAX #14 breaks
// exactly after a run of spaces, unless that punctuation follows the run.
// Qt's full breaker is needed for anything else (digits, which Qt keeps
// together across a space as in "1 000", a letter right after such
// punctuation, quotes, brackets, hyphens, other scripts).
bool IsPlainLetter(ushort u)
{
    // The gaps are deliberate: U+00D7 and U+00F7 are the multiplication and division signs, and
    // U+0483 to U+0489 are combining marks.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')
        || (u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7) || (u >= 0x400 && u <= 0x482)
        || (u >= 0x48A && u <= 0x4FF);
}

bool IsClosingPunctuation(ushort u)
{
    return u == '.' || u == ',' || u == ':' || u == ';' || u == '!' || u == '?';
}

// Returns false before anything is added to breaks, so LineBreaks can hand the same vector to Qt's
// breaker. "Hi, you" gives 4 and 7: after the space, and the end.
bool PlainBreaks(const QChar* text, int length, std::vector<int>* breaks)
{
    for (int i = 0; i < length; ++i) {
        const ushort u = text[i].unicode();
        if (IsPlainLetter(u) || u == ' ')
            continue;
        if (IsClosingPunctuation(u) && (i + 1 == length || text[i + 1] == QLatin1Char(' ')))
            continue;
        return false;
    }
    for (int i = 1; i < length; ++i)
        if (text[i - 1] == QLatin1Char(' ') && text[i] != QLatin1Char(' ') && !IsClosingPunctuation(text[i].unicode()))
            breaks->push_back(i);
    // The end of the text closes the last piece. LineBreaks keeps length 0 away from here, so this
    // offset is above zero.
    breaks->push_back(length);
    return true;
}

bool IsSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

CFontMeasure::~CFontMeasure()
{
    // A part can be null when Open failed or was not called. The HarfBuzz font goes before the
    // FreeType face it reads from.
    if (buffer)
        hb_buffer_destroy(buffer);
    if (font)
        hb_font_destroy(font);
    if (face)
        FT_Done_Face(face);
}

bool CFontMeasure::Open(const QString& path, int pixelSize, QString* why)
{
    if (!Library()) {
        *why = QStringLiteral("не удалось запустить FreeType");
        return false;
    }
    if (!QFile::exists(path)) {
        *why = QStringLiteral("файла шрифта нет");
        return false;
    }
    const FT_Error failed = FT_New_Face(Library(), QFile::encodeName(path).constData(), 0, &face);
    if (failed || !face) {
        // Keeps the destructor from releasing a face that was not opened.
        face = nullptr;
        *why = QStringLiteral("это не файл шрифта, который читает FreeType (ошибка %1)").arg(failed);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    // The HarfBuzz face takes its own reference to the FreeType face, and the font one to the
    // HarfBuzz face, so the local handle can be dropped at once.
    hb_face_t* shaped = hb_ft_face_create_referenced(face);
    font = hb_font_create(shaped);
    hb_face_destroy(shaped);
    // The design's advances at that size in 1/64 pixel, unhinted, as hb-shape
    // gives them with --font-size.
    hb_font_set_scale(font, pixelSize * 64, pixelSize * 64);
    buffer = hb_buffer_create();
    return true;
}

CFontMeasure::SWord CFontMeasure::Shape(const QChar* text, int length)
{
    int trimmedLength = length;
    while (trimmedLength > 0 && IsSpace(text[trimmedLength - 1]))
        --trimmedLength;
    // Clearing also resets the script and direction found for the previous word, so the guess
    // below starts afresh.
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text), length, 0, length);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    SWord word{0, 0};
    for (unsigned i = 0; i < count; ++i) {
        word.whole += positions[i].x_advance;
        // Clusters are UTF-16 offsets into this word, as the text was added from offset 0. For "to
        // " the trimmed length is 2, so the space at cluster 2 counts in whole only.
        if (infos[i].cluster < unsigned(trimmedLength))
            word.trimmed += positions[i].x_advance;
    }
    return word;
}

CFontMeasure::SWord CFontMeasure::WordWidth(const QChar* text, int length)
{
    // Borrows the caller's characters, so a lookup that hits copies no text. This key must not be
    // stored.
    const QString key = QString::fromRawData(text, length);
    const auto found = words.constFind(key);
    if (found != words.cend())
        return *found;
    const SWord word = Shape(text, length);
    // A full cache is emptied as a whole; the words are simply shaped again when they come back.
    if (words.size() >= kMostWords)
        words.clear();
    // Stores a deep copy of the characters, since the cache outlives the text they came from.
    words.insert(QString(text, length), word);
    return word;
}

void CFontMeasure::LayoutParagraph(const QChar* text, int length, qint64 width, STextLayout* layout)
{
    // Counted before any word is placed, so an empty paragraph still takes one line, of width 0.
    ++layout->lines;
    qint64 line = 0;     // the current line with its trailing spaces
    qint64 inked = 0;    // without them
    bool started = false;
    auto place = [&](int begin, int end) {
        const SWord word = WordWidth(text + begin, end - begin);
        // Only the trimmed width must fit. In a 6400-unit box, a word of 3500 with its space (3200
        // without) and a next one of 3200 make 6700, so the second wraps and the first line counts
        // as 3200. Without started, an overwide first word would leave an empty line above it.
        if (started && line + word.trimmed > width) {
            layout->widest = qMax(layout->widest, inked);
            ++layout->lines;
            line = 0;
        }
        inked = line + word.trimmed;
        line += word.whole;
        started = true;
    };
    breaks.clear();
    LineBreaks(text, length, &breaks);
    int begin = 0;
    for (const int end : breaks) {
        place(begin, end);
        begin = end;
    }
    // The place lambda records a line only when the next one begins, so the last line is recorded
    // here.
    layout->widest = qMax(layout->widest, inked);
}

void CFontMeasure::LineBreaks(const QChar* text, int length, std::vector<int>* breaks)
{
    if (length == 0 || PlainBreaks(text, length, breaks))
        return;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text, length);
    // The finder returns -1 once past the end, which stops the loop; the end itself is reported as
    // a boundary.
    for (int end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary())
        breaks->push_back(end);
}

STextLayout CFontMeasure::Layout(const QString& text, int width)
{
    STextLayout layout;
    const QChar* data = text.constData();
    const int size = text.size();
    for (int begin = 0;;) {
        int end = begin;
        while (end < size && data[end] != QLatin1Char('\n'))
            ++end;
        // Drops the carriage return of a CR LF pair, which would otherwise be shaped as a
        // character.
        const int paragraphEnd = end > begin && data[end - 1] == QLatin1Char('\r') ? end - 1 : end;
        LayoutParagraph(data + begin, paragraphEnd - begin, qint64(width) * 64, &layout);
        // Tested after the paragraph is laid out, so an empty text gives one line and "a\n" gives
        // two.
        if (end == size)
            break;
        begin = end + 1;
    }
    return layout;
}
