/*
 * Turns the group tree into the rows and cells of a workbook export, and reads two kinds of cell
 * back: the length limit and the note on a group's depth. SheetRows flattens the tree into rows,
 * and SheetRowCells turns one row into cells, going through StringCells for a string or a plural
 * form. HeaderCells and StringCells have to keep the same column order (key, comment, texts,
 * states), since cells are matched to headings by position alone. The limit cell is appended after
 * them by SheetRowCells, and HeaderCells does not add its heading.
 */
#include "SheetLayout.h"

#include "GroupWalk.h"
#include "PluralKey.h"
#include "PluralRules.h"
#include "ImportSink.h"
#include "LengthLimitText.h"
#include "SElement.h"
#include "SheetStates.h"
#include "SGroup.h"

const QLatin1String kWorkbookMarker("AUTO GENERATED FROM ZEM STRINGS EDITOR. DO NOT DELETE THIS LINE!");
const QLatin1String kLimitHeader("Limit");

namespace {

constexpr int kSheetNameLimit = 31;

} // namespace

// LibreOffice silently renames a sheet Excel would refuse; length counts
// UTF-16 units, as Excel does.
QString SheetName(const QString& groupName)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    QString name = groupName;
    for (QChar& c : name)
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    // Runs once before the cut and once after it, since cutting at 31 units can leave an
    // apostrophe from the middle of the name at its end.
    auto trimApostrophes = [&name] {
        int start = 0;
        int end = name.size();
        while (start < end && name.at(start) == QLatin1Char('\''))
            ++start;
        while (end > start && name.at(end - 1) == QLatin1Char('\''))
            --end;
        name = name.mid(start, end - start);
    };
    trimApostrophes();
    if (name.size() > kSheetNameLimit) {
        // Index 31 exists here because the name is longer than 31. If units 30 and 31 form one
        // surrogate pair, the cut moves to 30 units so that no half character stays behind.
        const bool splitsPair = name.at(kSheetNameLimit).isLowSurrogate()
            && name.at(kSheetNameLimit - 1).isHighSurrogate();
        name.truncate(splitsPair ? kSheetNameLimit - 1 : kSheetNameLimit);
        trimApostrophes();
    }
    // A name made of apostrophes alone, such as "'''", is also empty by now.
    return name.isEmpty() ? QStringLiteral("Лист1") : name;
}

std::vector<EPluralCategory> FormRowsOf(const QStringList& languages)
{
    std::vector<EPluralCategory> forms;
    // The categories are the outer loop, so each is added once and in their own order however many
    // languages share it. Other is passed over because the string's own row carries that form.
    for (EPluralCategory category : kPluralCategories)
        for (const QString& language : languages)
            if (category != EPluralCategory::Other && PluralCategoriesOf(language).contains(category)) {
                forms.push_back(category);
                break;
            }
    return forms;
}

std::vector<SSheetRow> SheetRows(const SGroup* root, const QStringList& languages)
{
    std::vector<SSheetRow> rows;
    std::vector<EPluralCategory> forms;
    // A flag of its own, since an empty `forms` is a valid result: languages with no category but
    // Other give no form rows.
    bool formsKnown = false;
    // The walk takes a non-const group; the lambda only reads, which is what makes the cast
    // acceptable.
    WalkGroupsPreOrder(const_cast<SGroup*>(root), [&](SGroup* group) {
        rows.push_back(SSheetRow{group, nullptr});
        for (const SElement* element : group->elements) {
            // A string without an identifier gets no row, and so no form rows either.
            if (element->key.isEmpty())
                continue;
            rows.push_back(SSheetRow{group, element});
            if (!IsPlural(element))
                continue;
            if (!formsKnown)
                forms = FormRowsOf(languages);
            formsKnown = true;
            for (EPluralCategory form : forms)
                rows.push_back(SSheetRow{group, element, form});
        }
    });
    return rows;
}

QStringList HeaderCells(const QStringList& languages, const QStringList& states)
{
    QStringList cells = QStringList{QStringLiteral("Key"), QStringLiteral("Comment")} + languages;
    for (const QString& code : states)
        cells << StateHeader(code);
    return cells;
}

QStringList StringCells(const SElement& element, const QStringList& languages, const QStringList& states,
                        EPluralCategory form)
{
    // A form's row is as wide as its string's row, with empty cells for the comment and the
    // states, so that the texts stay under their languages.
    if (form != EPluralCategory::Other) {
        QStringList cells{FormRowKey(element.key, form), QString()};
        for (const QString& code : languages)
            cells << FormOf(&element, code, form);
        // A form has no state of its own: the text's is on the string's row.
        for (int i = 0; i < states.size(); ++i)
            cells << QString();
        return cells;
    }
    QStringList cells{element.key, element.comment};
    for (const QString& code : languages)
        cells << element.texts.value(code);
    for (const QString& code : states)
        cells << StateCell(element, code);
    return cells;
}

bool HasLengthLimits(const SGroup* root)
{
    bool found = false;
    WalkGroupsPreOrder(const_cast<SGroup*>(root), [&found](SGroup* group) {
        // The lambda cannot end the walk, so after the first hit `found` only spares the checks in
        // the groups that follow.
        found = found || group->limit;
        for (int i = 0; !found && i < group->elements.size(); ++i)
            found = group->elements[i]->extra && group->elements[i]->extra->limit;
    });
    return found;
}

QStringList SheetRowCells(const SSheetRow& row, const QStringList& languages, const QStringList& states,
                          bool limits)
{
    if (!row.element)
        return QStringList{row.group->name};
    QStringList cells = StringCells(*row.element, languages, states, row.form);
    // The string's limit holds for its forms: it is on the string's row.
    if (limits)
        cells << (row.form == EPluralCategory::Other ? LimitCell(row.group, row.element) : QString());
    return cells;
}

QString LimitCell(const SGroup* group, const SElement* element)
{
    return LimitAsText(LengthLimitOf(group, element));
}

void ReadLimitCell(CImportSink& sink, const std::string& text, const QString& where)
{
    // Three outcomes: unreadable text gives a notice, text read as no limit leaves the sink
    // untouched, and a limit is handed on.
    std::optional<SLengthLimit> limit;
    QString why;
    if (!LimitFromText(QString::fromStdString(text), &limit, &why))
        sink.Notice(QStringLiteral("%1: ограничение длины не прочитано: %2").arg(where, why));
    else if (limit)
        sink.SetLengthLimit(*limit);
}

namespace {

QString DepthWords()
{
    // Shared by the writer and the reader of the note. With other words here, notes in workbooks
    // already exported would read as depth 0.
    return QStringLiteral("уровень вложенности ");
}

} // namespace

QString GroupDepthNote(const QString& parentName, int depth)
{
    // The note is HTML to a spreadsheet program, where a line break is a space.
    QString name = parentName;
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // One arg call with all three values: a "%2" inside the group's name is then not taken for a
    // placeholder, as it would be in chained calls.
    return QStringLiteral("Внутри «%1», %2%3").arg(name, DepthWords(), QString::number(depth));
}

int DepthOfGroupNote(const QString& note)
{
    // The last occurrence counts, as the parent's name comes earlier in the note and may hold the
    // same words.
    const int at = note.lastIndexOf(DepthWords());
    bool number = false;
    // What follows the words must be a number and nothing else: "2" gives 2, while "2 x" fails to
    // convert and gives 0.
    const int depth = at < 0 ? 0 : note.mid(at + DepthWords().size()).trimmed().toInt(&number);
    return number && depth > 0 ? depth : 0;
}
