// The workbook as .xlsx in the layout of the Excel XML 2003 export: every
// cell a string, the marker and header rows frozen. libxlsxwriter writes the
// package (workbook, styles, columns, frozen rows); the cells, the bulk of
// the file, are built and compressed on several cores (XlsxSheet.cpp).

#include "XlsxFormat.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "OutputFile.h"
#include "RefusedCharacter.h"
#include "SheetLayout.h"
#include "XlsxSheet.h"

#include <QFile>
#include <QIODevice>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

// What Excel allows in one sheet and one cell.
constexpr long long kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxCellText = 32767;

// The rows below the header with their cells, looked up once.
struct SSheetTable
{
    std::vector<SSheetRow> rows;
    std::vector<QStringList> cells; // a string row's cells; a group row's name
};

SSheetTable SheetTable(const CDataStorage& store)
{
    SSheetTable table;
    table.rows = SheetRows(store.rootGroup);
    table.cells.reserve(table.rows.size());
    for (const SSheetRow& row : table.rows)
        table.cells.push_back(row.element ? StringCells(*row.element, store.languages) : QStringList{row.group->name});
    return table;
}

std::vector<double> ColumnWidths(const CDataStorage& store, const SSheetTable& table)
{
    const int columns = 2 + store.languages.size();
    std::vector<int> longest(size_t(columns), 0);
    auto measure = [&](int column, const QString& text) {
        int line = 0;
        for (const QChar c : text) {
            line = c == QLatin1Char('\n') ? 0 : line + 1;
            longest[size_t(column)] = std::max(longest[size_t(column)], line);
        }
    };
    for (size_t i = 0; i < table.rows.size(); ++i)
        if (table.rows[i].element)
            for (int column = 0; column < columns; ++column)
                measure(column, table.cells[i][column]);
    std::vector<double> widths;
    for (int column = 0; column < columns; ++column)
        widths.push_back(std::clamp(longest[size_t(column)] + 2, 10, column < 2 ? 40 : 60));
    return widths;
}

// The check before anything is written: what the sheet cannot hold is
// refused with the group, string and field it is in.
bool CheckCells(const CDataStorage& store, const SSheetTable& table, SFileError* error)
{
    const std::vector<SSheetRow>& rows = table.rows;
    if (2 + store.languages.size() > kMaxColumns)
        return Fail(error, QString(),
                    QStringLiteral("в листе .xlsx не больше %1 столбцов, а языков в проекте %2")
                        .arg(kMaxColumns).arg(store.languages.size()));
    if (2 + static_cast<long long>(rows.size()) > kMaxRows)
        return Fail(error, QString(),
                    QStringLiteral("в листе .xlsx не больше %1 строк, а групп и строк в проекте %2")
                        .arg(kMaxRows).arg(rows.size()));
    uint character = 0;
    for (const QString& code : store.languages)
        if (FindUnwritableCharacter(code, &character))
            return RefuseLanguageCodeCharacter(error, code, character);
    for (size_t r = 0; r < rows.size(); ++r) {
        const SSheetRow& row = rows[r];
        if (!row.element) {
            if (FindUnwritableCharacter(row.group->name, &character))
                return RefuseGroupNameCharacter(error, row.group, character);
            continue;
        }
        const QStringList& cells = table.cells[r];
        for (int i = 0; i < cells.size(); ++i) {
            const QString field = i == 0 ? QStringLiteral("key") : i == 1 ? QStringLiteral("comment")
                                                                          : store.languages[i - 2];
            if (FindUnwritableCharacter(cells[i], &character))
                return RefuseCharacter(error, row.group, row.element, field, character);
            if (cells[i].size() > kMaxCellText)
                return Fail(error, QString(),
                            QStringLiteral("группа «%1», строка «%2», поле %3: текст длиной %4 знаков не "
                                           "помещается в ячейку .xlsx (не больше %5)")
                                .arg(GroupPath(row.group), row.element->key, field)
                                .arg(cells[i].size())
                                .arg(kMaxCellText));
        }
    }
    return true;
}

class CXlsxBook
{
public:
    explicit CXlsxBook(const QString& path)
    {
        lxw_workbook_options options = {LXW_TRUE, nullptr, LXW_FALSE};
        book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!book)
            return;
        text = workbook_add_format(book);
        format_set_num_format(text, "@");
        wrapped = workbook_add_format(book);
        format_set_num_format(wrapped, "@");
        format_set_text_wrap(wrapped);
        format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
        group = workbook_add_format(book);
        format_set_num_format(group, "@");
        format_set_font_name(group, "Calibri");
        format_set_font_size(group, 14);
        format_set_font_color(group, 0xFFFFFF);
        format_set_bold(group);
        format_set_bg_color(group, 0x8DB4E3);
        format_set_pattern(group, LXW_PATTERN_SOLID);
    }

    ~CXlsxBook()
    {
        if (book)
            workbook_close(book);
    }

    bool Open() const { return book != nullptr; }

    // Writes the package with an empty worksheet: the columns, the frozen
    // rows and the styles; the cells are put in afterwards (XlsxSheet.cpp).
    // False when libxlsxwriter could not write the file.
    bool Write(const CDataStorage& store, const SSheetTable& table, SXlsxStyles* styles, QString* why)
    {
        const QByteArray name = SheetName(store.rootGroup ? store.rootGroup->name : QString()).toUtf8();
        lxw_worksheet* sheet = workbook_add_worksheet(book, name.constData());
        if (!sheet)
            return *why = QStringLiteral("лист не создан"), false;
        const std::vector<double> widths = ColumnWidths(store, table);
        for (size_t column = 0; column < widths.size(); ++column)
            worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), widths[column], text);
        worksheet_freeze_panes(sheet, 2, 0);
        styles->text = lxw_format_get_xf_index(text);
        styles->wrapped = lxw_format_get_xf_index(wrapped);
        styles->group = lxw_format_get_xf_index(group);
        const lxw_error closed = workbook_close(book);
        book = nullptr;
        if (closed != LXW_NO_ERROR)
            return *why = QString::fromUtf8(lxw_strerror(closed)), false;
        return true;
    }

private:
    lxw_workbook* book = nullptr;
    lxw_format* text = nullptr;
    lxw_format* wrapped = nullptr;
    lxw_format* group = nullptr;
};

// Every row of the worksheet, the marker and header rows first.
std::vector<SXlsxRow> SheetRowsOf(const CDataStorage& store, const SSheetTable& table)
{
    std::vector<SXlsxRow> rows;
    rows.reserve(table.rows.size() + 2);
    rows.push_back(SXlsxRow{QStringList{kWorkbookMarker}, false});
    rows.push_back(SXlsxRow{HeaderCells(store.languages), false});
    for (size_t i = 0; i < table.rows.size(); ++i)
        rows.push_back(SXlsxRow{table.cells[i], table.rows[i].element == nullptr});
    return rows;
}

// libxlsxwriter writes only to a named file: the workbook is made in a
// temporary file and then copied whole into the target, which the output
// file replaces only once the copy is complete.
bool CopyInto(const QString& from, const QString& path, SFileError* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return Fail(error, path, QStringLiteral("не удалось прочитать временный файл (%1)").arg(source.errorString()));
    COutputFile file;
    if (!file.Open(path, error))
        return false;
    QByteArray chunk;
    while (!(chunk = source.read(1 << 20)).isEmpty())
        file.Device()->write(chunk);
    if (source.error() != QFileDevice::NoError) {
        file.Cancel();
        return Fail(error, path, QStringLiteral("не удалось прочитать временный файл (%1)").arg(source.errorString()));
    }
    return file.Commit(error);
}

} // namespace

bool WriteXlsx(const CDataStorage& store, const QString& path, SFileError* error)
{
    const SSheetTable table = SheetTable(store);
    if (!CheckCells(store, table, error)) {
        if (error)
            error->file = path;
        return false;
    }
    QTemporaryFile package;
    QTemporaryFile scratch;
    if (!package.open() || !scratch.open())
        return Fail(error, path, QStringLiteral("не удалось создать временный файл (%1)").arg(scratch.errorString()));
    package.close();
    scratch.close();
    QString why;
    SXlsxStyles styles;
    {
        CXlsxBook book(package.fileName());
        if (!book.Open())
            return Fail(error, path, QStringLiteral("не удалось начать книгу .xlsx"));
        if (!book.Write(store, table, &styles, &why))
            return Fail(error, path, QStringLiteral("не удалось записать книгу .xlsx (%1)").arg(why));
    }
    if (!WriteSheetPackage(package.fileName(), scratch.fileName(), SheetRowsOf(store, table),
                           2 + store.languages.size(), styles, &why))
        return Fail(error, path, QStringLiteral("не удалось записать книгу .xlsx (%1)").arg(why));
    return CopyInto(scratch.fileName(), path, error);
}
