// The Excel XML 2003 workbook for translators: one worksheet, a row per group
// and per string, a column per language.

#include "CDataStorage.h"
#include "GroupWalk.h"
#include "RefusedCharacter.h"
#include "SheetLayout.h"
#include "SheetStates.h"
#include "XmlWriter.h"

#include <QHash>

#include <mutex>

namespace {

void TextElement(CXmlWriter& out, QLatin1String name, QLatin1String text)
{
    out.StartElement(name);
    out.Text(text);
    out.EndElement();
}

void EmptyElement(CXmlWriter& out, QLatin1String name)
{
    out.StartElement(name);
    out.EndElement();
}

void WriteStyles(CXmlWriter& out)
{
    out.StartElement(QLatin1String("Styles"));
    out.StartElement(QLatin1String("Style"));
    out.Attribute(QLatin1String("ss:ID"), QStringLiteral("1"));
    out.StartElement(QLatin1String("Font"));
    out.Attribute(QLatin1String("ss:FontName"), QStringLiteral("Calibri"));
    out.Attribute(QLatin1String("ss:Size"), QStringLiteral("14"));
    out.Attribute(QLatin1String("ss:Color"), QStringLiteral("#FFFFFF"));
    out.Attribute(QLatin1String("ss:Bold"), QStringLiteral("1"));
    out.EndElement();
    out.StartElement(QLatin1String("Interior"));
    out.Attribute(QLatin1String("ss:Color"), QStringLiteral("#8DB4E3"));
    out.Attribute(QLatin1String("ss:Pattern"), QStringLiteral("Solid"));
    out.EndElement();
    out.EndElement();
    out.EndElement();
}

// The cell is opened by the caller, so that a group cell can carry its attributes.
bool CellData(CXmlWriter& out, const QString& text, bool lineFeedsAsReferences = false)
{
    out.StartElement(QLatin1String("Data"));
    out.Attribute(QLatin1String("ss:Type"), QStringLiteral("String"));
    const bool ok = out.Text(text, lineFeedsAsReferences);
    out.EndElement();
    out.EndElement();
    return ok;
}

bool Cell(CXmlWriter& out, const QString& text, bool lineFeedsAsReferences = false)
{
    out.StartElement(QLatin1String("Cell"));
    return CellData(out, text, lineFeedsAsReferences);
}

bool WriteHeaderRows(CXmlWriter& out, const QStringList& languages, const QStringList& states, bool limits,
                     SFileError* error)
{
    out.StartElement(QLatin1String("Row"));
    Cell(out, kWorkbookMarker);
    out.EndElement();
    out.StartElement(QLatin1String("Row"));
    Cell(out, QStringLiteral("Key"));
    Cell(out, QStringLiteral("Comment"));
    for (const QString& code : languages)
        if (!Cell(out, code))
            return RefuseLanguageCodeCharacter(error, code, out.InvalidCharacter());
    for (const QString& code : states)
        Cell(out, StateHeader(code));
    if (limits)
        Cell(out, kLimitHeader);
    out.EndElement();
    return true;
}

// The row list does not keep its groups; a failure finds the group again by
// the walk that listed the rows.
SGroup* GroupOfRow(SGroup* root, const QVector<SExcelRow>& rows, int row)
{
    int groupRows = 0;
    for (int i = 0; i <= row; ++i)
        groupRows += rows[i].isGroup ? 1 : 0;
    SGroup* found = nullptr;
    WalkGroupsPreOrder(root, [&](SGroup* group) {
        if (--groupRows == 0)
            found = group;
    });
    return found;
}

// The rows list the groups in pre-order, which alone does not say where a
// group below a child of the root stands: its cell carries a note (a cell
// comment, which spreadsheet programs keep) with its depth, for the project
// made of the workbook, and its parent's name, for the translator.
bool WriteGroupRow(CXmlWriter& out, const SExcelRow& row, int textColumns)
{
    out.StartElement(QLatin1String("Cell"));
    out.Attribute(QLatin1String("ss:MergeAcross"), QString::number(textColumns + 2));
    out.Attribute(QLatin1String("ss:StyleID"), QStringLiteral("1"));
    out.StartElement(QLatin1String("Data"));
    out.Attribute(QLatin1String("ss:Type"), QStringLiteral("String"));
    bool ok = out.Text(row.groupName);
    out.EndElement();
    if (ok && row.depth > 1) {
        // As Excel writes a comment, which LibreOffice reads.
        out.StartElement(QLatin1String("Comment"));
        out.Attribute(QLatin1String("ss:Author"), QStringLiteral("l10n-editor"));
        out.StartElement(QLatin1String("ss:Data"));
        out.Attribute(QLatin1String("xmlns"), QStringLiteral("http://www.w3.org/TR/REC-html40"));
        ok = out.Text(GroupDepthNote(row.parentName, row.depth));
        out.EndElement();
        out.EndElement();
    }
    out.EndElement();
    return ok;
}

// A cell written empty for a language that the string holds no text for.
struct SMissingText
{
    SElement* element;
    int language;
};
using MissingTexts = QVector<SMissingText>;

// Line feeds of translations become "&#10;" in the cell; identifiers and
// comments keep theirs raw, which reads back the same.
bool WriteStringRow(CXmlWriter& out, const SExcelRow& row, const QStringList& languages, const QStringList& states,
                    bool limits, MissingTexts* missing, QString* failedField)
{
    SElement* element = row.element;
    if (row.form != EPluralCategory::Other) {
        const QStringList cells = StringCells(*element, languages, states, row.form);
        for (int i = 0; i < cells.size(); ++i)
            if (!Cell(out, cells[i], i >= 2))
                return *failedField = i == 0 ? QStringLiteral("key") : languages.value(i - 2), false;
        return !limits || Cell(out, QString());
    }
    if (!Cell(out, element->key))
        return *failedField = QStringLiteral("key"), false;
    if (!Cell(out, element->comment))
        return *failedField = QStringLiteral("comment"), false;
    const QMap<QString, QString>& texts = element->texts;
    for (int i = 0; i < languages.size(); ++i) {
        const auto found = texts.constFind(languages[i]);
        if (found == texts.cend())
            missing->append({element, i});
        if (!Cell(out, found == texts.cend() ? QString() : found.value(), true))
            return *failedField = languages[i], false;
    }
    for (const QString& code : states)
        Cell(out, StateCell(*element, code));
    if (limits && !Cell(out, LimitCell(row.group, element)))
        return *failedField = kLimitHeader, false;
    return true;
}

// One row below the header; false with `field` set (on string rows) when a
// text holds a character XML cannot carry.
bool WriteRow(CXmlWriter& out, const CDataStorage& store, const QStringList& states, bool limits, int i,
              MissingTexts* missing, QString* field)
{
    const SExcelRow& row = store.excelRows[i];
    out.StartElement(QLatin1String("Row"));
    const bool ok = row.isGroup ? WriteGroupRow(out, row, store.languages.size() + states.size())
                                : WriteStringRow(out, row, store.languages, states, limits, missing, field);
    out.EndElement();
    return ok;
}

// The rows are many and independent: they are built on worker threads, which
// only read the project (and list the texts it lacks), and written in order.
bool WriteRows(CXmlWriter& out, const CDataStorage& store, const QStringList& states, bool limits,
               MissingTexts* missing, SFileError* error)
{
    const QVector<SExcelRow>& rows = store.excelRows;
    std::mutex listing;
    const int failed = out.WriteInParallel(rows.size(), [&](CXmlWriter& piece, int begin, int end) {
        QString field;
        MissingTexts found;
        for (int i = begin; i < end; ++i)
            if (!WriteRow(piece, store, states, limits, i, &found, &field))
                return i;
        const std::lock_guard<std::mutex> lock(listing);
        *missing += found;
        return -1;
    });
    if (failed < 0)
        return true;
    // Written again alone, the failing row tells which field and character.
    CScratchXmlWriter scratch;
    CXmlWriter& again = scratch.Writer();
    QString field;
    MissingTexts ignored;
    WriteRow(again, store, states, limits, failed, &ignored, &field);
    SGroup* group = GroupOfRow(store.rootGroup, rows, failed);
    if (rows[failed].isGroup)
        return RefuseGroupNameCharacter(error, group, again.InvalidCharacter());
    return RefuseCharacter(error, group, rows[failed].element, field, again.InvalidCharacter());
}

// Freezes the marker and header rows.
void WriteWorksheetOptions(CXmlWriter& out)
{
    out.StartElement(QLatin1String("WorksheetOptions"));
    out.Attribute(QLatin1String("xmlns"), QStringLiteral("urn:schemas-microsoft-com:office:excel"));
    EmptyElement(out, QLatin1String("Selected"));
    EmptyElement(out, QLatin1String("FreezePanes"));
    EmptyElement(out, QLatin1String("FrozenNoSplit"));
    TextElement(out, QLatin1String("SplitHorizontal"), QLatin1String("2"));
    TextElement(out, QLatin1String("TopRowBottomPane"), QLatin1String("2"));
    TextElement(out, QLatin1String("ActivePane"), QLatin1String("2"));
    out.StartElement(QLatin1String("Panes"));
    out.StartElement(QLatin1String("Pane"));
    TextElement(out, QLatin1String("Number"), QLatin1String("3"));
    out.EndElement();
    out.StartElement(QLatin1String("Pane"));
    TextElement(out, QLatin1String("Number"), QLatin1String("2"));
    TextElement(out, QLatin1String("RangeSelection"), QLatin1String("R3C1:R3C7"));
    out.EndElement();
    out.EndElement();
    TextElement(out, QLatin1String("ProtectObjects"), QLatin1String("False"));
    TextElement(out, QLatin1String("ProtectScenarios"), QLatin1String("False"));
    out.EndElement();
}

bool WriteWorksheet(CXmlWriter& out, const CDataStorage& store, MissingTexts* missing, SFileError* error)
{
    out.StartElement(QLatin1String("Worksheet"));
    const QString rootName = store.rootGroup ? store.rootGroup->name : QString();
    if (!out.Attribute(QLatin1String("ss:Name"), SheetName(rootName)))
        return RefuseGroupNameCharacter(error, store.rootGroup, out.InvalidCharacter());
    out.StartElement(QLatin1String("Table"));
    const QStringList states = StateColumnLanguages(store);
    const bool limits = HasLengthLimits(store.rootGroup);
    if (!WriteHeaderRows(out, store.languages, states, limits, error)
        || !WriteRows(out, store, states, limits, missing, error))
        return false;
    out.EndElement();
    WriteWorksheetOptions(out);
    out.EndElement();
    return true;
}

// Spreadsheet programs need the "ss" prefix declared to recognise the file;
// the default namespace stays for readers that match names literally.
bool WriteWorkbook(CXmlWriter& out, const CDataStorage& store, MissingTexts* missing, SFileError* error)
{
    const QString spreadsheet = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    out.Raw(QLatin1String("<?xml version=\"1.0\"?>"));
    out.StartElement(QLatin1String("Workbook"));
    out.Attribute(QLatin1String("xmlns"), spreadsheet);
    out.Attribute(QLatin1String("xmlns:ss"), spreadsheet);
    WriteStyles(out);
    if (!WriteWorksheet(out, store, missing, error))
        return false;
    out.EndElement();
    return true;
}

} // namespace

bool CDataStorage::WriteExcelXML(const QString& path, SFileError* error)
{
    excelRows.clear();
    FillExcelRows(rootGroup);
    MissingTexts missing;
    const bool written = WriteXmlFile(
        path,
        [this, &missing](CXmlWriter& out, SFileError* e) { return WriteWorkbook(out, *this, &missing, e); },
        // Written again from the project at any time: no wait for the disk.
        error, COutputFile::EFlush::Lazily);
    // Only a written workbook changes the project: a failed export leaves it
    // as it was. Every exported string then holds a text, empty if need be,
    // for every listed language, as the translator's workbook shows it.
    if (written)
        for (const SMissingText& text : missing)
            text.element->texts.insert(languages[text.language], QString());
    return written;
}

void CDataStorage::FillExcelRows(SGroup* group)
{
    QHash<const SGroup*, int> depthOf;
    // The same rows as the other workbooks', their forms too (SheetRows).
    for (const SSheetRow& row : SheetRows(group, languages)) {
        SGroup* g = const_cast<SGroup*>(row.group);
        if (row.element) {
            excelRows.append({false, QString(), const_cast<SElement*>(row.element), 0, QString(), g, row.form});
            continue;
        }
        const int depth = g == group ? 0 : depthOf.value(g->parent) + 1;
        depthOf.insert(g, depth);
        excelRows.append({true, g->name, nullptr, depth, g->parent ? g->parent->name : QString()});
    }
}
