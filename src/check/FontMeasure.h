#pragma once

#include <QHash>
#include <QString>

#include <vector>

struct FT_FaceRec_;
struct hb_buffer_t;
struct hb_font_t;

// How a text lies in a box of the game: its widest line in 1/64 pixel and
// the number of its lines.
struct STextLayout
{
    qint64 widest = 0;
    int lines = 0;
};

// A font file of the game at one pixel size, shaped by HarfBuzz as FreeType
// reads it, and the game's word wrap. The rule: a line feed starts a new
// line; elsewhere a line may break only where Unicode's line-breaking rules
// (UAX #14) allow, such as after a space or a hyphen and between CJK
// characters; each line takes as many words (the pieces between two such
// places) as fit, each word shaped alone with its kerning and ligatures; the
// spaces at the end of a line take no room; a word wider than the box stays
// whole on its line and overflows it.
class CFontMeasure
{
public:
    CFontMeasure() = default;
    CFontMeasure(const CFontMeasure&) = delete;
    CFontMeasure& operator=(const CFontMeasure&) = delete;
    ~CFontMeasure();

    // False, with why in Russian, when the file is no font FreeType can read.
    bool Open(const QString& path, int pixelSize, QString* why);
    // `text` laid out in lines at most `width` pixels wide.
    STextLayout Layout(const QString& text, int width);

    // Where a line may break in `text` (the offsets after which a new line
    // may start), as UAX #14 puts them; exposed for the tests.
    static void LineBreaks(const QChar* text, int length, std::vector<int>* breaks);

private:
    struct SWord
    {
        qint32 whole;   // with its trailing spaces
        qint32 trimmed; // without them
    };

    SWord WordWidth(const QChar* text, int length);
    SWord Shape(const QChar* text, int length);
    void LayoutParagraph(const QChar* text, int length, qint64 width, STextLayout* layout);

    FT_FaceRec_* face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    // Words recur across a project's texts: each is shaped once. Bounded so
    // that a long run cannot grow it without end.
    QHash<QString, SWord> words;
    std::vector<int> breaks;
};
