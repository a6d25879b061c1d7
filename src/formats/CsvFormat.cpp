// CSV out and back: the workbook's table, one record per row.

#include "CsvFormat.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "OutputFile.h"
#include "Progress.h"
#include "SheetGrid.h"
#include "SheetLayout.h"
#include "SheetStates.h"
#include "Utf8Check.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding; the reader
// skips it when present.
const char kBom[] = "\xEF\xBB\xBF";

// Semicolons count as well as commas because the reader accepts either as separator. Blanks at the
// ends are quoted so that they are not taken for padding. Testing single bytes works since these
// are all ASCII and cannot occur inside a longer UTF-8 character.
bool NeedsQuotes(const QByteArray& field)
{
    if (field.isEmpty())
        return false;
    const char first = field.front();
    const char last = field.back();
    if (first == ' ' || first == '\t' || last == ' ' || last == '\t')
        return true;
    for (const char c : field)
        if (c == '"' || c == ',' || c == ';' || c == '\n' || c == '\r')
            return true;
    return false;
}

void AppendField(QByteArray& out, const QString& text)
{
    const QByteArray field = text.toUtf8();
    if (!NeedsQuotes(field)) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        // A quote inside a quoted field is doubled: a"b is written as "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// Every record has the same number of fields, as RFC 4180 asks.
void AppendRecord(QByteArray& out, const QStringList& cells, int width)
{
    // Missing cells become empty fields and surplus ones are dropped: one cell x at width 4 gives
    // x,,, and the line end.
    for (int i = 0; i < width; ++i) {
        if (i > 0)
            out += ',';
        if (i < cells.size())
            AppendField(out, cells[i]);
    }
    out += "\r\n";
}

} // namespace

bool WriteCsv(const CDataStorage& store, const QString& path, SFileError* error)
{
    COutputFile file;
    if (!file.Open(path, error))
        return false;
    QIODevice* device = file.Device();
    const QStringList states = StateColumnLanguages(store);
    const bool limits = HasLengthLimits(store.rootGroup);
    // With 3 languages, 2 state columns and limits present, this is 2 + 3 + 2 + 1 = 8 fields. The
    // header and all rows use the same width.
    const int width = 2 + store.languages.size() + states.size() + (limits ? 1 : 0);
    QByteArray out(kBom);
    AppendRecord(out, QStringList{kWorkbookMarker}, width);
    AppendRecord(out, HeaderCells(store.languages, states) + (limits ? QStringList{kLimitHeader} : QStringList()),
                 width);
    const std::vector<SSheetRow> rows = SheetRows(store.rootGroup, store.languages);
    // Progress is reported every 2048 rows and after the last: 5000 rows report at 2048, 4096 and
    // 5000.
    for (size_t i = 0; i < rows.size(); ++i) {
        const SSheetRow& row = rows[i];
        AppendRecord(out, SheetRowCells(row, store.languages, states, limits), width);
        // Handing the text over at about a mebibyte at a time keeps a large project from being
        // held in memory twice; the remainder is written after the loop.
        if (out.size() >= (1 << 20)) {
            device->write(out);
            out.clear();
        }
        // An empty reason: the user stopped the export; the old file stays.
        if (((i + 1) % 2048 == 0 || i + 1 == rows.size()) && !CProgress::Report(qint64(i + 1), qint64(rows.size()))) {
            file.Cancel();
            return Fail(error, path, QString());
        }
    }
    device->write(out);
    return file.Commit(error);
}

namespace {

// Line and column (1-based, in characters) of a byte offset.
void Locate(const QByteArray& bytes, qint64 offset, qint64* line, qint64* column)
{
    *line = 1;
    *column = 1;
    for (qint64 i = 0; i < offset; ++i) {
        const char c = bytes[int(i)];
        if (c == '\n') {
            ++*line;
            *column = 1;
        } else if ((uchar(c) & 0xC0) != 0x80) {
            // Only bytes that begin a character get here, so a two-byte Cyrillic letter moves the
            // column by one.
            ++*column;
        }
    }
}

// The separator of the file: the first comma or semicolon outside quotes in
// its first two records (the marker row holds none).
char DetectSeparator(const QByteArray& bytes, int from)
{
    bool quoted = false;
    int records = 0;
    for (int i = from; i < bytes.size() && records < 2; ++i) {
        const char c = bytes[i];
        // A doubled quote flips the flag twice and so leaves it as it was, which spares this scan
        // any look ahead.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == ';'))
            return c;
        else if (!quoted && c == '\n')
            ++records;
    }
    // A file with a single column shows no separator, and a comma then serves as well as any.
    return ',';
}

// Pulls records one at a time, Next() calling Field() for each field. It only points into the
// caller's bytes, which must outlive it and stay unchanged.
class CCsvParser
{
public:
    CCsvParser(const QByteArray& bytes, int from, char separator)
        : p(bytes.constData())
        , size(bytes.size())
        , i(from)
        , separator(separator)
    {
    }

    // The next record's fields; false at the end of the file. A quote never
    // closed sets `openQuote` to its offset and ends the file.
    bool Next(std::vector<SGridCell>& cells, int* openQuote)
    {
        cells.clear();
        // A line break at the end of the file therefore does not produce one more, empty record.
        if (i >= size)
            return false;
        for (long long column = 0;; ++column) {
            SGridCell cell;
            cell.column = column;
            const char end = Field(cell.text, openQuote);
            if (*openQuote >= 0)
                return false;
            // Empty fields are left out, but the column number still advances: a,,b gives cells in
            // columns 0 and 2. A blank line gives no cells yet still counts as a record, so the
            // caller's row numbers stay right.
            if (!cell.text.empty())
                cells.push_back(std::move(cell));
            if (end != separator)
                return true;
        }
    }

private:
    // Reads a field; returns what ended it: the separator, '\n' or '\0' at the end.
    char Field(std::string& text, int* openQuote)
    {
        bool quoted = false;
        int quoteAt = -1;
        while (i < size) {
            const char c = p[i++];
            if (quoted) {
                if (c != '"') {
                    text += c;
                } else if (i < size && p[i] == '"') {
                    text += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == '"' && quoteAt < 0 && text.empty()) {
                quoted = true;
                // The position has already moved past the quote, so its own offset is one less;
                // this is what gets reported if the quote is never closed.
                quoteAt = i - 1;
            } else if (c == separator) {
                return c;
            } else if (c == '\n' || c == '\r') {
                // CR LF, a lone LF and a lone CR each end one record; without this step CR LF
                // would count as two.
                if (c == '\r' && i < size && p[i] == '\n')
                    ++i;
                return '\n';
            } else {
                // Text after a closing quote, or a quote inside an unquoted
                // field, is kept as it stands, as spreadsheet programs do.
                text += c;
            }
        }
        if (quoted)
            *openQuote = quoteAt;
        return '\0';
    }

    const char* p;
    int size;
    int i;
    char separator;
};

bool ReadFileBytes(const QString& path, QByteArray* bytes, SFileError* error)
{
    const QFileInfo info(path);
    if (info.isDir())
        return Fail(error, path, QStringLiteral("это папка, а не файл"));
    if (info.exists() && !info.isFile())
        return Fail(error, path, QStringLiteral("это не обычный файл"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, path,
                    info.exists() ? QStringLiteral("не удалось открыть файл") : QStringLiteral("файл не найден"));
    *bytes = file.readAll();
    // readAll() returns whatever it got even on failure, so only the file's error state tells a
    // broken read from a short or empty file.
    if (file.error() != QFileDevice::NoError)
        return Fail(error, path, QStringLiteral("не удалось прочитать файл (%1)").arg(file.errorString()));
    return true;
}

} // namespace

bool ReadCsvTranslations(const QString& path, CImportSink& sink, SFileError* error)
{
    QByteArray bytes;
    if (!ReadFileBytes(path, &bytes, error))
        return false;
    const int start = bytes.startsWith(kBom) ? 3 : 0;
    const qint64 invalid = FirstInvalidUtf8(bytes.constData() + start, size_t(bytes.size() - start));
    // The check starts after the byte order mark, while Locate counts from the start of the file:
    // with a mark, position 10 becomes 13.
    const qint64 bad = invalid < 0 ? -1 : invalid + start;
    qint64 line = 0;
    qint64 column = 0;
    if (bad >= 0) {
        Locate(bytes, bad, &line, &column);
        return Fail(error, path,
                    QStringLiteral("файл не в кодировке UTF-8; сохраните его как «CSV UTF-8»"), line, column);
    }
    CSheetGrid grid(sink, [](long long, long long c) { return QStringLiteral("столбец %1").arg(c + 1); });
    CCsvParser parser(bytes, start, DetectSeparator(bytes, start));
    std::vector<SGridCell> cells;
    int openQuote = -1;
    // Stops as soon as the grid needs no more rows, leaving the rest of the file unparsed.
    for (long long row = 0; !grid.Finished() && parser.Next(cells, &openQuote); ++row)
        grid.Row(row, cells);
    // Next() returns false both at the end of the file and at an unclosed quote, and only
    // openQuote tells them apart. The records before that quote have already gone to the grid.
    if (openQuote < 0)
        return true;
    Locate(bytes, openQuote, &line, &column);
    return Fail(error, path, QStringLiteral("кавычка, открытая здесь, не закрыта до конца файла"), line, column);
}
