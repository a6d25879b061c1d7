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
#include "SheetStates.h"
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

// Widths in characters, from the longest line of each column, within bounds
// that keep every column on the screen.
std::vector<double> ColumnWidths(const std::vector<int>& longest)
{
    std::vector<double> widths;
    for (size_t column = 0; column < longest.size(); ++column)
        widths.push_back(std::clamp(longest[column] + 2, 10, column < 2 ? 40 : 60));
    return widths;
}

// What a sheet cannot hold as a whole: more rows or columns than it has, a
// language code XML cannot carry.
bool CheckSheet(const CDataStorage& store, size_t rows, int columns, SFileError* error)
{
    if (columns > kMaxColumns)
        return Fail(error, QString(),
                    QStringLiteral("в листе .xlsx не больше %1 столбцов, а языков в проекте %2 (столбцов %3)")
                        .arg(kMaxColumns).arg(store.languages.size()).arg(columns));
    if (2 + static_cast<long long>(rows) > kMaxRows)
        return Fail(error, QString(),
                    QStringLiteral("в листе .xlsx не больше %1 строк, а групп и строк в проекте %2")
                        .arg(kMaxRows).arg(rows));
    uint character = 0;
    for (const QString& code : store.languages)
        if (FindUnwritableCharacter(code, &character))
            return RefuseLanguageCodeCharacter(error, code, character);
    return true;
}

// A refused cell, named by its group, string and field.
bool Refuse(const CDataStorage& store, const SSheetRow& row, const SXlsxRefusal& refusal, SFileError* error)
{
    if (!row.element)
        return RefuseGroupNameCharacter(error, row.group, refusal.character);
    const QString field = refusal.column == 0 ? QStringLiteral("key")
        : refusal.column == 1                 ? QStringLiteral("comment")
        : refusal.column - 2 < store.languages.size() ? store.languages[refusal.column - 2]
                                                      : QString(kLimitHeader);
    if (!refusal.tooLong)
        return RefuseCharacter(error, row.group, row.element, field, refusal.character);
    return Fail(error, QString(),
                QStringLiteral("группа «%1», строка «%2», поле %3: текст длиной %4 знаков не помещается в "
                               "ячейку .xlsx (не больше %5)")
                    .arg(GroupPath(row.group), row.element->key, field)
                    .arg(SheetRowCells(row, store.languages, StateColumnLanguages(store), true)
                              .value(refusal.column)
                              .size())
                    .arg(kMaxCellText));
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

    SXlsxStyles Styles() const
    {
        return SXlsxStyles{lxw_format_get_xf_index(text), lxw_format_get_xf_index(wrapped),
                           lxw_format_get_xf_index(group)};
    }

    // Writes the package with an empty worksheet: the columns, the frozen
    // rows and the styles; the cells go in afterwards (CXlsxSheetData).
    // False when libxlsxwriter could not write the file.
    bool Write(const QString& sheetName, const std::vector<double>& widths, QString* why)
    {
        lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.toUtf8().constData());
        if (!sheet)
            return *why = QStringLiteral("лист не создан"), false;
        for (size_t column = 0; column < widths.size(); ++column)
            worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), widths[column], text);
        worksheet_freeze_panes(sheet, 2, 0);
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
    const std::vector<SSheetRow> rows = SheetRows(store.rootGroup, store.languages);
    auto refuse = [&](bool checked) {
        if (!checked && error)
            error->file = path;
        return checked;
    };
    const QStringList states = StateColumnLanguages(store);
    const bool limits = HasLengthLimits(store.rootGroup);
    const QStringList header =
        HeaderCells(store.languages, states) + (limits ? QStringList{kLimitHeader} : QStringList());
    if (!refuse(CheckSheet(store, rows.size(), header.size(), error)))
        return false;
    QTemporaryFile package;
    QTemporaryFile scratch;
    if (!package.open() || !scratch.open())
        return Fail(error, path, QStringLiteral("не удалось создать временный файл (%1)").arg(scratch.errorString()));
    package.close();
    scratch.close();
    CXlsxBook book(package.fileName());
    if (!book.Open())
        return Fail(error, path, QStringLiteral("не удалось начать книгу .xlsx"));
    // Rows 0 and 1 are the marker and the header; the project's rows follow.
    const CXlsxSheetData cells(
        rows.size() + 2, header.size(), 2,
        [&](size_t row, bool* group) {
            if (row < 2)
                return row == 0 ? QStringList{kWorkbookMarker} : header;
            const SSheetRow& sheetRow = rows[row - 2];
            *group = sheetRow.element == nullptr;
            return SheetRowCells(sheetRow, store.languages, states, limits);
        },
        book.Styles(), kMaxCellText);
    // An empty reason: the user stopped the export.
    if (cells.Stopped())
        return Fail(error, path, QString());
    SXlsxRefusal refusal;
    if (cells.Refused(&refusal) && refusal.row < 2)
        return Fail(error, path, QStringLiteral("код языка не помещается в ячейку .xlsx"));
    if (cells.Refused(&refusal))
        return refuse(Refuse(store, rows[refusal.row - 2], refusal, error));
    QString why;
    const QString sheetName = SheetName(store.rootGroup ? store.rootGroup->name : QString());
    if (!book.Write(sheetName, ColumnWidths(cells.LongestLines()), &why)
        || !cells.WritePackage(package.fileName(), scratch.fileName(), &why))
        return Fail(error, path, QStringLiteral("не удалось записать книгу .xlsx (%1)").arg(why));
    return CopyInto(scratch.fileName(), path, error);
}
