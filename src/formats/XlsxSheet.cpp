/*
 * Builds worksheet rows as XML, compresses them on several threads and puts them into a package
 * that libxlsxwriter wrote with an empty sheet. The constructor hands out blocks of rows; each is
 * checked, measured, turned into XML and deflated independently, and its results stay in its
 * SBlock. The const methods later gather those results in block order, which is row order.
 * WritePackage() deflates the text before and after the rows and joins the pieces into one stream,
 * copying the other parts still compressed. It succeeds only if no block was refused or left
 * unbuilt, so callers check Stopped() and Refused() first.
 */
#include "XlsxSheet.h"

#include "Progress.h"
#include "RefusedCharacter.h"
#include "SheetGrid.h"

#include <QFile>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

const char kSheetPart[] = "xl/worksheets/sheet1.xml";
// The unit of work a thread takes. It also sets how often progress is reported and how soon a stop
// takes effect, since a block once begun is not interrupted by it.
constexpr size_t kRowsPerBlock = 2048;

// Cell text as the spreadsheet format carries it: XML-escaped, a carriage
// return as "_x000D_" (as libxlsxwriter and Excel write it) and the "_" of a
// literal "_x0041_" as "_x005F_", so that readers do not take it for an escape.
void AppendText(std::string& out, const QByteArray& text)
{
    const int size = text.size();
    // The text is UTF-8 and all comparisons are with ASCII, so bytes of longer characters pass
    // through untouched. The literal text "_x0041_" comes out as "_x005F_x0041_": only its first
    // underscore is replaced, and a reader decodes that back to "_".
    for (int i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '\r')
            out += "_x000D_";
        else if (c == '_' && i + 6 < size && text[i + 1] == 'x' && text[i + 6] == '_'
                 && std::all_of(text.constData() + i + 2, text.constData() + i + 6,
                                [](char h) { return std::isxdigit(uchar(h)) != 0; }))
            out += "_x005F_";
        else
            out += c;
    }
}

// The text must not be empty, as its first and last characters are read; AppendRow() deals with
// empty cells before asking. Without the attribute, readers may drop white space at the ends of a
// text.
bool NeedsPreserve(const QString& text)
{
    return text.front().isSpace() || text.back().isSpace();
}

// Rows are counted from zero in this code and from one in the sheet, so row index 4 is written as
// 5 after the column letters.
void AppendReference(std::string& out, long long column, size_t row)
{
    out += ColumnLetters(column).toLatin1().constData();
    out += std::to_string(row + 1);
}

void AppendRow(std::string& out, const QStringList& cells, bool group, size_t index, int columns,
               const SXlsxStyles& styles)
{
    out += "<row r=\"" + std::to_string(index + 1) + "\">";
    // A group row gets a cell in every column, even where the list is shorter, so that the whole
    // merged range carries the group style. Other rows write just the cells they have.
    const int count = group ? columns : cells.size();
    for (int column = 0; column < count; ++column) {
        // value() gives an empty string past the end of the list, which is what a group row with a
        // single text relies on.
        const QString text = cells.value(column);
        if (text.isEmpty() && !group)
            continue;
        // The group style wins over the wrapped one, so a group title with a line break still
        // looks like a group.
        const int style = group ? styles.group : text.contains(QLatin1Char('\n')) ? styles.wrapped : styles.text;
        out += "<c r=\"";
        AppendReference(out, column, index);
        out += "\" s=\"" + std::to_string(style) + "\"";
        if (text.isEmpty()) {
            out += "/>";
            continue;
        }
        // The text sits in the cell itself instead of a shared string table. A block therefore
        // needs no index agreed with other blocks and can be built on any thread.
        out += NeedsPreserve(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
        AppendText(out, text.toUtf8());
        out += "</t></is></c>";
    }
    out += "</row>";
}

// A piece of one raw deflate stream, flushed to a byte boundary, so that the
// pieces joined in order are the whole stream; the last one ends it.
struct SDeflated
{
    std::string bytes;
    // CRC and size are those of the XML before compression. The zip entry records them for the
    // whole part, and they are also what crc32_combine() needs to join the pieces.
    uLong crc = 0;
    uLong size = 0;
    // Stays false until compression has succeeded, so a piece that was never made counts as a
    // failure when the pieces are joined.
    bool ok = false;
};

// The fastest level: the worksheet is most of the export's time, and a
// quarter larger file (20 instead of 15 MiB at 100,000 strings) costs a
// translator nothing.
SDeflated Deflate(const std::string& xml, bool last)
{
    SDeflated piece;
    piece.size = uLong(xml.size());
    piece.crc = crc32(0, reinterpret_cast<const Bytef*>(xml.data()), uInt(xml.size()));
    // Negative window bits ask for raw deflate, without the zlib header and checksum: zip entries
    // hold raw data, and a header in the middle would break the joined stream. Each call starts
    // with an empty window, so a piece never refers back to text of another piece.
    z_stream stream = {};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return piece;
    // The whole piece is compressed by a single deflate() call, so the output must have room for
    // everything at once. The extra bytes leave space for the marker that a sync flush adds.
    piece.bytes.resize(deflateBound(&stream, uLong(xml.size())) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(xml.data()));
    stream.avail_in = uInt(xml.size());
    stream.next_out = reinterpret_cast<Bytef*>(&piece.bytes[0]);
    stream.avail_out = uInt(piece.bytes.size());
    // Z_SYNC_FLUSH ends the piece on a byte boundary without marking the end of the stream, so
    // another piece can follow directly. Z_FINISH writes the final block and belongs only to the
    // last piece.
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    piece.ok = last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0;
    piece.bytes.resize(piece.bytes.size() - stream.avail_out);
    deflateEnd(&stream);
    return piece;
}

} // namespace

// What one block of rows yields. Just one thread writes a given block, and the others are read
// only after the threads are joined, so no lock is needed.
struct CXlsxSheetData::SBlock
{
    SDeflated deflated;
    bool refused = false;
    SXlsxRefusal refusal;
    std::vector<int> longest;
    // Row indexes from zero, in ascending order because the rows of a block are built in order.
    std::vector<size_t> groupRows;
};

// Rounds the block count up: 5000 rows make (5000 + 2047) / 2048 = 3 blocks, of 2048, 2048 and 904
// rows, and no rows make no blocks. Returns only after all threads are done, which the lambdas
// need because they refer to its locals and arguments.
CXlsxSheetData::CXlsxSheetData(size_t rows, int columns, size_t measureFrom, const XlsxRowCells& cells,
                               const SXlsxStyles& styles, int maxCellText)
    : blocks((rows + kRowsPerBlock - 1) / kRowsPerBlock)
    , rows(rows)
    , columns(columns)
{
    // Builds one block from row `begin`. A row must not have more cells than `columns`, since
    // `longest` has one entry per column and is indexed by the cell's position.
    auto build = [&](SBlock& block, size_t begin) {
        block.longest.assign(size_t(columns), 0);
        std::string xml;
        for (size_t row = begin; row < std::min(rows, begin + kRowsPerBlock) && !block.refused; ++row) {
            bool group = false;
            const QStringList texts = cells(row, &group);
            for (int column = 0; column < texts.size() && !block.refused; ++column) {
                const QString& text = texts[column];
                // Both loops end at the first refused cell, so the block keeps its earliest one. A
                // text may be too long and hold a bad character at the same time; tooLong is then
                // set together with the character.
                if (FindUnwritableCharacter(text, &block.refusal.character) || text.size() > maxCellText) {
                    block.refused = true;
                    block.refusal.row = row;
                    block.refusal.column = column;
                    block.refusal.tooLong = text.size() > maxCellText;
                }
                if (row < measureFrom || group)
                    continue;
                // Counts the longest line, not the whole text: "ab\ncde" counts 1, 2, drops to 0
                // at the break, then reaches 3, so the column gets 3.
                int line = 0;
                for (const QChar c : text) {
                    line = c == QLatin1Char('\n') ? 0 : line + 1;
                    block.longest[size_t(column)] = std::max(block.longest[size_t(column)], line);
                }
            }
            AppendRow(xml, texts, group, row, columns, styles);
            if (group)
                block.groupRows.push_back(row);
        }
        if (!block.refused)
            block.deflated = Deflate(xml, false);
    };
    // Only this thread reports progress: it is the one the progress belongs to.
    std::atomic<size_t> next{0};
    // Grows only after a block is finished, so the progress never runs ahead of the work.
    std::atomic<size_t> rowsDone{0};
    // Set only by the constructing thread and read by all before they take a block.
    std::atomic<bool> stop{false};
    qint64 reported = 0;
    auto report = [&] {
        const qint64 done = qint64(rowsDone.load());
        if (done > reported && !stop) {
            reported = done;
            stop = !CProgress::Report(done, qint64(rows));
        }
    };
    // Each thread takes the next free block number until none is left, so a thread with quick
    // blocks simply takes more of them. The atomic increment ensures that no block is given out
    // twice.
    auto work = [&](bool reporting) {
        for (size_t b; !stop && (b = next++) < blocks.size();) {
            build(blocks[b], b * kRowsPerBlock);
            // The last block may be short: with 5000 rows, block 2 adds min(5000, 6144) - 4096 =
            // 904.
            rowsDone += std::min(rows, (b + 1) * kRowsPerBlock) - b * kRowsPerBlock;
            if (reporting)
                report();
        }
    };
    std::vector<std::thread> threads;
    // hardware_concurrency() may return 0 when the number is unknown, hence the lower bound of
    // one. The constructing thread is one of the workers, so the loop below starts at 1.
    const size_t workers = std::min<size_t>(blocks.size(), std::max(1u, std::thread::hardware_concurrency()));
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(work, false);
    work(true);
    for (std::thread& thread : threads)
        thread.join();
    // Other threads may have finished blocks after this thread's last report. This call can still
    // ask to stop, so the flag is copied only afterwards.
    report();
    stopped = stop;
}

// Defined here because destroying the vector needs the complete SBlock, which the header only
// declares.
CXlsxSheetData::~CXlsxSheetData() = default;

// A refusal in one block does not keep the others from being built, so after a build that was not
// stopped the first refused block in order holds the first refused cell of the sheet. `refusal` is
// left alone when nothing was refused.
bool CXlsxSheetData::Refused(SXlsxRefusal* refusal) const
{
    for (const SBlock& block : blocks)
        if (block.refused)
            return *refusal = block.refusal, true;
    return false;
}

// Needs a build that was not stopped: a block gets its entries only when a thread begins it, and
// each is read here for all columns.
std::vector<int> CXlsxSheetData::LongestLines() const
{
    std::vector<int> longest(size_t(columns), 0);
    for (const SBlock& block : blocks)
        for (size_t column = 0; column < longest.size(); ++column)
            longest[column] = std::max(longest[column], block.longest[column]);
    return longest;
}

namespace {

// libxlsxwriter's worksheet with its sheet data cut out: what comes before
// the rows (with the dimension of the whole table) and after them.
bool SplitSheet(const QByteArray& sheet, size_t rows, int columns, const std::string& merges, std::string* head,
                std::string* tail)
{
    const QByteArray empty = "<sheetData/>";
    int at = sheet.indexOf(empty);
    int after = at + empty.size();
    if (at < 0) {
        at = sheet.indexOf("<sheetData>");
        after = sheet.indexOf("</sheetData>") + int(sizeof "</sheetData>" - 1);
        if (at < 0 || after < at)
            return false;
    }
    QByteArray before = sheet.left(at);
    const int dimension = before.indexOf("<dimension ref=\"");
    if (dimension >= 0) {
        // Only the text between the quotes is replaced. With 3 columns and 5000 rows it becomes
        // "A1:C5000".
        const int start = dimension + int(sizeof "<dimension ref=\"" - 1);
        const int end = before.indexOf('"', start);
        const QByteArray range = "A1:" + ColumnLetters(columns - 1).toLatin1() + QByteArray::number(qulonglong(rows));
        before.replace(start, end - start, range);
    }
    *head = before.toStdString() + "<sheetData>";
    *tail = "</sheetData>" + merges + sheet.mid(after).toStdString();
    return true;
}

// With `raw` the bytes come as they are stored, still compressed; otherwise they are unpacked.
bool ReadCurrent(unzFile zip, bool raw, QByteArray* content)
{
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(zip, &method, &level, raw ? 1 : 0) != UNZ_OK)
        return false;
    char buffer[1 << 16];
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        content->append(buffer, got);
    // The entry is closed even after a failed read. A negative `got` is a read error, and closing
    // a fully unpacked entry also reports a CRC mismatch.
    return unzCloseCurrentFile(zip) == UNZ_OK && got == 0;
}

// Writes data that is already compressed. The zip library cannot work out the CRC and the original
// size from it, so both are passed when the entry is closed.
bool AddRaw(zipFile out, const char* name, const unz_file_info64& info, const char* data, qint64 size,
            uLong crc, ZPOS64_T uncompressed)
{
    zip_fileinfo file = {};
    file.dosDate = info.dosDate;
    file.internal_fa = info.internal_fa;
    file.external_fa = info.external_fa;
    if (zipOpenNewFileInZip2_64(out, name, &file, nullptr, 0, nullptr, 0, nullptr, int(info.compression_method),
                                Z_DEFAULT_COMPRESSION, 1, uncompressed >= 0xFFFFFFFFu)
        != ZIP_OK)
        return false;
    bool ok = true;
    // The write call takes an unsigned length, so large data goes in steps of 1 GiB: 2.5 GiB are
    // written as 1, 1 and 0.5.
    for (qint64 done = 0; ok && done < size; done += 1 << 30)
        ok = zipWriteInFileInZip(out, data + done, unsigned(std::min<qint64>(size - done, 1 << 30))) == ZIP_OK;
    return zipCloseFileInZipRaw64(out, uncompressed, crc) == ZIP_OK && ok;
}

// Owns both archive handles. Run() closes the output itself, so an object serves for one copy.
class CPackageCopy
{
public:
    CPackageCopy(const QString& from, const QString& to)
        : in(unzOpen64(QFile::encodeName(from).constData()))
        , out(zipOpen64(QFile::encodeName(to).constData(), APPEND_STATUS_CREATE))
    {
    }

    ~CPackageCopy()
    {
        if (in)
            unzClose(in);
        if (out)
            zipClose(out, nullptr);
    }

    // `sheet` turns the empty worksheet libxlsxwriter wrote into the whole
    // one, compressed: its bytes, CRC and size.
    using FillSheet = std::function<bool(const QByteArray& empty, std::string* bytes, uLong* crc, ZPOS64_T* size)>;

    bool Run(const FillSheet& fill, QString* why)
    {
        if (!in || !out)
            return *why = QStringLiteral("временный архив не открылся"), false;
        for (int result = unzGoToFirstFile(in); result != UNZ_END_OF_LIST_OF_FILE; result = unzGoToNextFile(in)) {
            unz_file_info64 info;
            char name[256];
            if (result != UNZ_OK
                || unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                return *why = QStringLiteral("временный архив не читается"), false;
            const bool sheet = std::strcmp(name, kSheetPart) == 0;
            QByteArray content;
            // The worksheet is unpacked because its text is searched and split; other parts stay
            // compressed and keep their stored CRC and sizes.
            if (!ReadCurrent(in, !sheet, &content))
                return *why = QStringLiteral("временный архив не читается"), false;
            bool added = false;
            if (sheet) {
                std::string bytes;
                uLong crc = 0;
                ZPOS64_T size = 0;
                // The new sheet data is always deflated, however the empty sheet was stored.
                info.compression_method = Z_DEFLATED;
                added = fill(content, &bytes, &crc, &size)
                    && AddRaw(out, name, info, bytes.data(), qint64(bytes.size()), crc, size);
            } else {
                added = AddRaw(out, name, info, content.constData(), content.size(), info.crc, info.uncompressed_size);
            }
            if (!added)
                return *why = QStringLiteral("не удалось записать часть «%1»").arg(QString::fromUtf8(name)), false;
        }
        // Closing writes the central directory, so its result decides whether the archive is
        // usable. The handle is cleared first thing afterwards, or the destructor would close it
        // again.
        const int closed = zipClose(out, nullptr);
        out = nullptr;
        if (closed != ZIP_OK)
            return *why = QStringLiteral("не удалось закрыть архив"), false;
        return true;
    }

private:
    unzFile in;
    zipFile out;
};

} // namespace

// Each group row merged across the table, as the Excel XML 2003 export
// merges it; the list follows the sheet data, as the format orders it.
std::string CXlsxSheetData::MergedGroupRows() const
{
    std::string merges;
    size_t count = 0;
    const std::string last = ColumnLetters(columns - 1).toStdString();
    for (const SBlock& block : blocks)
        for (const size_t row : block.groupRows) {
            // Row index 4 in a table of 3 columns gives "A5:C5".
            const std::string number = std::to_string(row + 1);
            merges += "<mergeCell ref=\"A" + number + ":" + last + number + "\"/>";
            ++count;
        }
    // An empty list is left out entirely, and a range of one cell would merge nothing.
    if (count == 0 || columns < 2)
        return std::string();
    return "<mergeCells count=\"" + std::to_string(count) + "\">" + merges + "</mergeCells>";
}

bool CXlsxSheetData::WritePackage(const QString& from, const QString& to, QString* why) const
{
    auto fill = [this](const QByteArray& empty, std::string* bytes, uLong* crc, ZPOS64_T* size) {
        std::string head;
        std::string tail;
        if (!SplitSheet(empty, rows, columns, MergedGroupRows(), &head, &tail))
            return false;
        // The head ends on a byte boundary like the blocks, and only the tail finishes the stream.
        // The joined order must be head, blocks, tail.
        const SDeflated first = Deflate(head, false);
        const SDeflated last = Deflate(tail, true);
        *crc = 0;
        *size = 0;
        auto append = [&](const SDeflated& piece) {
            *bytes += piece.bytes;
            *crc = crc32_combine(*crc, piece.crc, z_off_t(piece.size));
            *size += piece.size;
            return piece.ok;
        };
        bool ok = append(first);
        // append() stands before `ok` so that it runs for each block; one failed piece still makes
        // the whole result false.
        for (const SBlock& block : blocks)
            ok = append(block.deflated) && ok;
        return append(last) && ok;
    };
    return CPackageCopy(from, to).Run(fill, why);
}
