/*
 * Feeds a table view from rows that point at strings in the store, and turns cell edits into calls
 * on the project editor. Two lists hold the rows: `given` in their order of arrival and `rows` as
 * shown, and sorting derives the second from the first. Columns are descriptors of a field and a
 * language, and reading, marking and editing a cell all go through them. An edit passes from
 * setData through WriteCell to the editor, whose signals come back to repaint, insert or remove
 * rows. Rows are bare pointers read on demand, so a string's row must go before the string does.
 */
#include "StringTableModel.h"
#include "Tints.h"

#include "CDataStorage.h"
#include "ProjectEditor.h"
#include "CellProblems.h"
#include "LimitMarks.h"
#include "GroupDropTarget.h"
#include "ItemData.h"
#include "PluralMark.h"
#include "RefusedCharacter.h"
#include "StateMarks.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QMimeData>

#include <algorithm>

namespace {


// Counts the Unicode line and paragraph separators as breaks too, so OneLine folds a text holding
// any of these four characters.
bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

} // namespace

QString OneLine(const QString& text)
{
    // A text without a break comes back unchanged. CellTip relies on this: it compares the result
    // with the text to learn whether anything was folded.
    if (std::none_of(text.cbegin(), text.cend(), IsLineBreak))
        return text;
    // The mark is followed by a zero-width space, so that word wrap may break after it.
    static const QString mark = QStringLiteral("\u21b5\u200b");
    QString line;
    // The mark is two characters in place of one, so this leaves room for eight lone breaks before
    // the string has to grow.
    line.reserve(text.size() + 8);
    // For "a\r\nb" the CR is skipped and the LF adds the one mark. A CR with no LF after it adds a
    // mark of its own, and "\n\n" gives two.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue;   // CR LF is one break
        if (IsLineBreak(c))
            line += mark;
        else
            line += c;
    }
    return line;
}

// Without an editor the model creates one as its own child, so the rest of the class can use
// `editor` without testing it.
CStringTableModel::CStringTableModel(CDataStorage* store, CProjectEditor* editor, QObject* parent)
    : QAbstractTableModel(parent)
    , store(store)
    , editor(editor ? editor : new CProjectEditor(*store, this))
{
    languages = store->languages;
    // BuildColumns reads the copied language list, so the copy has to be taken first.
    BuildColumns();
    Follow();
}

// WriteCell sends no dataChanged of its own: the repaint after an edit comes through these
// connections, the same way for edits made in the table and elsewhere through the editor.
void CStringTableModel::Follow()
{
    connect(editor, &CProjectEditor::cellChanged, this, &CStringTableModel::onCellChanged);
    connect(editor, &CProjectEditor::stringsAboutToBeRemoved, this, &CStringTableModel::onStringsLeaving);
    connect(editor, &CProjectEditor::stringsInserted, this, &CStringTableModel::onStringsInserted);
    connect(editor, &CProjectEditor::languagesChanged, this, &CStringTableModel::RebuildColumns);
    connect(editor, &CProjectEditor::textsChanged, this, &CStringTableModel::RefreshAll);
    connect(editor, &CProjectEditor::formsChanged, this, &CStringTableModel::onStringMarksChanged);
    connect(editor, &CProjectEditor::textStatesChanged, this, &CStringTableModel::onStringMarksChanged);
}

// The marks and the tooltip of every cell of a string whose forms or states
// changed, and the pane.
void CStringTableModel::onStringMarksChanged(SGroup*, SElement* element)
{
    const int row = RowOf(element);
    // The whole row is repainted because a state shows in several places: the icon, the background
    // and tooltip of a text cell, and the State column of the translation view.
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// One cell, or one per column of a language listed twice.
void CStringTableModel::onCellChanged(const SEditCell& cell)
{
    const int row = RowOf(cell.element);
    if (row < 0)
        return;
    for (int column = 0; column < columns.size(); ++column) {
        const Field field = FieldOf(column);
        // A new text can change the translation's state as well, so in the translation view both
        // the Text and the State column of that language are announced.
        const bool text = field == Field::Text || field == Field::State;
        const bool changed = cell.field == EStringField::Key       ? field == Field::Key
                             : cell.field == EStringField::Comment ? field == Field::Comment
                                                                   : text && LanguageOf(column) == cell.language;
        if (changed)
            emit dataChanged(index(row, column), index(row, column));
    }
}

void CStringTableModel::onStringsLeaving(const QVector<QPair<SGroup*, SElement*>>& strings)
{
    // The strings are matched by pointer alone, without looking into them. The set spares a RowOf
    // scan for each one, and walking the rows upwards gives the ascending list that RemoveRowList
    // needs.
    QSet<const SElement*> leaving;
    for (const auto& string : strings)
        leaving.insert(string.second);
    QVector<int> gone;
    for (int row = 0; row < rows.size(); ++row)
        if (leaving.contains(rows[row].element))
            gone.append(row);
    RemoveRowList(gone);
}

// Strings that come into the shown group get their rows where the group
// holds them, or at the end of a sorted table, as a new row does until the
// order is changed; what was found is found again by the finder.
void CStringTableModel::onStringsInserted(const QVector<QPair<SGroup*, SElement*>>& strings)
{
    // Rows given through ShowRows, such as find results, belong to no single group, so they do not
    // grow here.
    if (!shownGroup)
        return;
    QSet<const SElement*> arriving;
    for (const auto& string : strings)
        if (string.first == shownGroup)
            arriving.insert(string.second);
    if (arriving.isEmpty())
        return;
    const QVector<SElement*>& order = shownGroup->elements;
    // Positions are read from the group's list, so the strings must already be in it. Going
    // upwards lets each insertion count the ones before it: with a and b shown and the group now
    // a, x, y, b, x goes to row 1 and y to row 2.
    for (int i = 0; i < order.size(); ++i) {
        if (!arriving.contains(order[i]))
            continue;
        // The group may hold more strings than the table shows, as after RemoveElement, so its
        // position is capped at the end of the table.
        const int row = sortColumn < 0 ? qMin(i, rows.size()) : rows.size();
        beginInsertRows(QModelIndex(), row, row);
        rows.insert(row, {shownGroup, order[i]});
        if (sortColumn >= 0)
            given.append({shownGroup, order[i]});
        endInsertRows();
    }
    // In an unsorted table the shown order is the given order, so the whole list is taken over
    // once instead of finding each place twice.
    if (sortColumn < 0)
        given = rows;
}

void CStringTableModel::RebuildColumns()
{
    // The number and meaning of columns may both change, which a reset covers in one step. It also
    // makes views drop the indexes they hold.
    beginResetModel();
    languages = store->languages;
    BuildColumns();
    endResetModel();
}

void CStringTableModel::ShowTranslation(const QString& language)
{
    // A language that is unknown, or is the reference itself, gives the table of every language
    // instead, since BuildColumns clears it.
    beginResetModel();
    translation = language;
    BuildColumns();
    endResetModel();
}

// A language the project no longer lists ends the view of its translation.
void CStringTableModel::BuildColumns()
{
    // value(0) gives an empty string for an empty list, where first() would require an element.
    if (!languages.contains(translation) || translation == languages.value(0))
        translation.clear();
    columns.clear();
    if (!translation.isEmpty()) {
        // first() is allowed here because a translation that got this far was found in the list,
        // so the list is not empty.
        columns = {{Field::GroupPath, QString()}, {Field::Key, QString()}, {Field::Text, languages.first()},
                   {Field::Text, translation}, {Field::State, translation}};
        return;
    }
    // With languages en and ru and the group column on, this gives key, comment, en, ru, group
    // path: five columns, the texts at 2 and 3.
    columns = {{Field::Key, QString()}, {Field::Comment, QString()}};
    for (const QString& code : qAsConst(languages))
        columns.append({Field::Text, code});
    if (groupColumn)
        columns.append({Field::GroupPath, QString()});
}

void CStringTableModel::ShowGroup(SGroup* group)
{
    QVector<SStringRow> shown;
    if (group) {
        shown.reserve(group->elements.size());
        for (SElement* element : qAsConst(group->elements))
            shown.append({group, element});
    }
    ShowRows(shown, false);
    // Set after ShowRows, which clears it. Without this, strings inserted into the group later
    // would not appear.
    shownGroup = group;
}

void CStringTableModel::ShowRows(const QVector<SStringRow>& shown, bool withGroupColumn)
{
    beginResetModel();
    shownGroup = nullptr;
    groupColumn = withGroupColumn;
    // The columns come before the sorting: Ordered asks columnCount and CellText, which must
    // already see the new ones.
    BuildColumns();
    given = shown;
    // The last chosen order is applied to the new rows too, while `given` keeps them unsorted for
    // a return to column -1.
    rows = Ordered(shown);
    endResetModel();
}

void CStringTableModel::AppendRow(const SStringRow& row)
{
    beginInsertRows(QModelIndex(), rows.size(), rows.size());
    rows.append(row);
    // The row goes into both lists because SortRows rebuilds the table from `given`; a row missing
    // there would vanish at the next sort.
    given.append(row);
    endInsertRows();
}

void CStringTableModel::RemoveElement(const SElement* element)
{
    const int row = RowOf(element);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows.remove(row);
    endRemoveRows();
}

void CStringTableModel::RemoveRowList(const QVector<int>& ascending)
{
    // Works from the end, so that removing a run leaves the smaller row numbers valid. For 1, 2, 5
    // it removes row 5 first, then 1 to 2 in one call. The numbers must be ascending and without
    // repeats, as each run is found by comparing neighbours.
    int end = ascending.size();
    while (end > 0) {
        int begin = end - 1;
        while (begin > 0 && ascending[begin - 1] == ascending[begin] - 1)
            --begin;
        // Qt wants the first and last row, both inclusive, and wants to be told before the list
        // changes. The removal below takes a start and a count instead.
        beginRemoveRows(QModelIndex(), ascending[begin], ascending[end - 1]);
        rows.remove(ascending[begin], end - begin);
        endRemoveRows();
        end = begin;
    }
}

QVector<SStringRow> CStringTableModel::Ordered(QVector<SStringRow> order) const
{
    // The sort column may lie past the last one after the columns were rebuilt with fewer; the
    // rows then keep their given order.
    if (sortColumn < 0 || sortColumn >= columnCount())
        return order;
    const int column = sortColumn;
    const bool descending = sortOrder == Qt::DescendingOrder;
    // Descending swaps the comparison instead of reversing the result, so equal texts keep their
    // given order in both directions. Both comparisons are strict, as the sort requires: equal
    // texts must never count as before each other.
    std::stable_sort(order.begin(), order.end(), [&](const SStringRow& a, const SStringRow& b) {
        const int compared = QString::compare(CellText(a, column), CellText(b, column), Qt::CaseInsensitive);
        return descending ? compared > 0 : compared < 0;
    });
    return order;
}

void CStringTableModel::SortRows(int column, Qt::SortOrder order)
{
    // Both members are set before Ordered runs, because it reads the order from them and takes no
    // arguments for it.
    sortColumn = column;
    sortOrder = order;
    // The given order less the rows removed since.
    QSet<const SElement*> shown;
    for (const SStringRow& row : qAsConst(rows))
        shown.insert(row.element);
    QVector<SStringRow> kept;
    kept.reserve(rows.size());
    for (const SStringRow& row : qAsConst(given))
        if (shown.contains(row.element))
            kept.append(row);
    given = kept;
    // Announced as a layout change and not as a reset, which would lose the selection and the
    // current cell.
    Reorder(Ordered(kept));
}

// The current cell and the selection stay on their strings.
void CStringTableModel::Reorder(const QVector<SStringRow>& order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Maps each string to its new row. When A, B, C become C, A, B, an index on row 1 (B) moves to
    // row 2. `order` must hold every string now shown, since value() would send a missing one to
    // row 0.
    QHash<const SElement*, int> newRow;
    newRow.reserve(order.size());
    for (int i = 0; i < order.size(); ++i)
        newRow.insert(order[i].element, i);
    // Read only after layoutAboutToBeChanged, because selection models and views may store what
    // they hold as persistent indexes in answer to that signal.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(index.isValid() ? this->index(newRow.value(rows[index.row()].element), index.column())
                                     : QModelIndex());
    // The old rows are replaced only now: the loop above needs them to tell which string each old
    // index stood on.
    rows = order;
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CStringTableModel::RefreshAll()
{
    // An empty table has no valid corner cells to name, so nothing is sent.
    if (!rows.isEmpty())
        emit dataChanged(index(0, 0), index(rows.size() - 1, columnCount() - 1));
}

void CStringTableModel::SetCellProblems(const CCellProblems* problems)
{
    // Only the pointer is kept and nothing is repainted; RefreshElement does that. With null,
    // ProblemMark marks no cell.
    cellProblems = problems;
}

void CStringTableModel::SetLimitMarks(CLimitMarks* marks)
{
    limitMarks = marks;
}

QString CStringTableModel::LimitMark(const SStringRow& row, int column) const
{
    SLengthVerdict verdict;
    // The order of the tests matters: Over is asked last, for text columns only, and the verdict
    // is used only after it said yes. The limit dereferenced below is likewise expected to exist
    // whenever Over returns true.
    if (!limitMarks || FieldOf(column) != Field::Text
        || !limitMarks->Over(row.group, row.element, LanguageOf(column), &verdict))
        return QString();
    return QStringLiteral("не помещается: ")
           + LengthVerdictText(*LengthLimitOf(row.group, row.element), verdict);
}

void CStringTableModel::RefreshElement(const SElement* element)
{
    if (!element) {
        RefreshAll();
        return;
    }
    const int row = RowOf(element);
    // Names just the two roles that ProblemMark feeds, so a view need not fetch the texts again.
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::BackgroundRole, Qt::ToolTipRole});
}

// A string's own problems mark its identifier cell, a text's its language's cell.
QVariant CStringTableModel::ProblemMark(const SStringRow& row, int column, int role) const
{
    const Field field = FieldOf(column);
    if (!cellProblems || (field != Field::Key && field != Field::Text))
        return QVariant();
    const QString language = field == Field::Text ? LanguageOf(column) : QString();
    // The tooltip role gets a description and any other role a brush, so one method serves both
    // CellTip and the background in data().
    if (role == Qt::ToolTipRole) {
        const QString text = cellProblems->Describe(row.element, language);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    ESeverity worst;
    if (!cellProblems->Worst(row.element, language, &worst))
        return QVariant();
    // A note leaves the switch for the return below, which also gives a result for a value with no
    // case here.
    switch (worst) {
    case ESeverity::Error:
        return QBrush(TintBehind(ETint::Error));
    case ESeverity::Warning:
        return QBrush(TintBehind(ETint::Warning));
    case ESeverity::Note:
        break;
    }
    return QBrush(TintBehind(ETint::Note));
}

SStringRow CStringTableModel::Row(int row) const
{
    // A number outside the table gives a row of two null pointers. CTableCommands counts on that
    // when rows have gone while a question was open.
    return rows.value(row);
}

int CStringTableModel::RowOf(const SElement* element) const
{
    // A scan over all rows, fit for one string at a time; the handlers for many strings use a set
    // instead. The result holds only until rows move.
    for (int row = 0; row < rows.size(); ++row)
        if (rows[row].element == element)
            return row;
    return -1;
}

CStringTableModel::Field CStringTableModel::FieldOf(int column) const
{
    // An unknown column counts as GroupPath, a field that flags and WriteCell both treat as
    // read-only, so a wrong number cannot lead to an edit.
    return column >= 0 && column < columns.size() ? columns[column].field : Field::GroupPath;
}

QString CStringTableModel::LanguageOf(int column) const
{
    return column >= 0 && column < columns.size() ? columns[column].language : QString();
}

int CStringTableModel::TextColumn(const QString& language) const
{
    for (int column = 0; column < columns.size(); ++column)
        if (columns[column].field == Field::Text && columns[column].language == language)
            return column;
    return -1;
}

int CStringTableModel::ColumnOf(Field field) const
{
    for (int column = 0; column < columns.size(); ++column)
        if (columns[column].field == field)
            return column;
    return -1;
}

int CStringTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows below a cell, so a valid parent must give 0 here and in columnCount.
    return parent.isValid() ? 0 : rows.size();
}

int CStringTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns.size();
}

QString CStringTableModel::CellText(const SStringRow& row, int column) const
{
    // The one reading of a cell: display, editing, sorting and the unchanged test in setData all
    // use it. A language the string has no text in reads as empty.
    switch (FieldOf(column)) {
    case Field::Key:
        return row.element->key;
    case Field::Comment:
        return row.element->comment;
    case Field::Text:
        return row.element->texts.value(LanguageOf(column));
    case Field::GroupPath:
        return GroupPath(row.group);
    case Field::State:
        return TextStateName(TextStateOf(row.element, LanguageOf(column)));
    }
    return QString();
}

// The whole text where the table shows it folded into one line (a plural
// string's forms), after what is wrong with it.
bool CStringTableModel::IsReference(const QString& language) const
{
    return !store->languages.isEmpty() && store->languages.first() == language;
}

// Every translation shows its state; a plural string's texts its badge too.
QVariant CStringTableModel::TextIcon(const SStringRow& row, int column) const
{
    if (FieldOf(column) == Field::State)
        return StateIcon(TextStateOf(row.element, LanguageOf(column)));
    if (FieldOf(column) != Field::Text)
        return QVariant();
    const QString language = LanguageOf(column);
    const bool plural = IsPlural(row.element);
    // The reference text is not a translation and shows no state, so the plural badge is the one
    // icon it can have.
    if (IsReference(language))
        return plural ? QVariant(PluralMarkIcon()) : QVariant();
    const ETextState state = TextStateOf(row.element, language);
    return plural ? StateAndPluralIcon(state) : StateIcon(state);
}

// "требует проверки; образец был: «Door»"; nothing for a plain translated text.
QString CStringTableModel::StateTip(const SStringRow& row, int column) const
{
    const QString language = LanguageOf(column);
    if (FieldOf(column) != Field::Text || IsReference(language))
        return QString();
    const ETextState state = TextStateOf(row.element, language);
    if (state == ETextState::Translated)
        return QString();
    QString tip = TextStateName(state);
    // The old text is optional twice: the string may have no extra data for the language, and that
    // data may hold no old source. The state is then named alone.
    const STextExtra* extra = TextExtraOf(row.element, language);
    if (state == ETextState::NeedsReview && extra && extra->oldSource)
        tip += QStringLiteral("; образец был: «%1»").arg(*extra->oldSource);
    return tip;
}

QVariant CStringTableModel::CellTip(const SStringRow& row, int column) const
{
    QString text = CellText(row, column);
    const bool plural = FieldOf(column) == Field::Text && IsPlural(row.element);
    if (plural)
        text = PluralFormsTip(row.element, LanguageOf(column));
    QStringList parts;
    // The parts run from what is wrong to the plain content: the limit, the problems, the state,
    // the text. A text over its limit, due for review and with a line break gives at least three
    // parts, separated by blank lines.
    const QString over = LimitMark(row, column);
    const QVariant problems = ProblemMark(row, column, Qt::ToolTipRole);
    // The check names the same excess once it ran.
    if (!over.isEmpty() && !problems.toString().contains(QStringLiteral("не помещается")))
        parts << over;
    if (problems.isValid())
        parts << problems.toString();
    const QString state = StateTip(row, column);
    if (!state.isEmpty())
        parts << state;
    // The text is repeated only when the cell cannot show it whole. A plural string's forms always
    // qualify, another text only if folding changed it.
    if (plural || OneLine(text) != text)
        parts << text;
    return parts.isEmpty() ? QVariant() : QVariant(parts.join(QStringLiteral("\n\n")));
}

QVariant CStringTableModel::data(const QModelIndex& index, int role) const
{
    // Turns away indexes that are invalid, of another model or out of range, since the row lookup
    // below does no such test of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const SStringRow& row = rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // Display gets the folded line and EditRole the text as stored. Editing, copying and
        // comparing must use EditRole, or the marks would end up in the text.
        return OneLine(CellText(row, index.column()));
    case Qt::EditRole:
        return CellText(row, index.column());
    case Qt::ToolTipRole:
        return CellTip(row, index.column());
    case Qt::DecorationRole:
        return TextIcon(row, index.column());
    case Qt::ForegroundRole:
        return LimitMark(row, index.column()).isEmpty() ? QVariant() : QVariant(QBrush(TintedText(ETint::Error)));
    case Qt::BackgroundRole:
    {
        // A problem's tint wins over the others, and only text cells go on to the tests below.
        const QVariant problem = ProblemMark(row, index.column(), role);
        if (problem.isValid() || FieldOf(index.column()) != Field::Text)
            return problem;
        // A gap in a translation, or one to review, is seen at a glance.
        const QString language = LanguageOf(index.column());
        // Comes before the reference test, so an empty reference text is tinted as a gap as well.
        if (row.element->texts.value(language).isEmpty())
            return StateTint(ETextState::Untranslated);
        const QBrush tint = IsReference(language) ? QBrush() : StateTint(TextStateOf(row.element, language));
        // A brush without a style means no tint; returning nothing leaves the view its usual
        // background.
        return tint.style() == Qt::NoBrush ? QVariant() : QVariant(tint);
    }
    case Qt::UserRole:
        return QVariant::fromValue<SElementStar>(row.element);
    case GroupRole:
        return QVariant::fromValue<SGroupStar>(row.group);
    default:
        return QVariant();
    }
}

QVariant CStringTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class supplies the row numbers of the vertical header and its defaults for other
    // roles.
    if (orientation == Qt::Vertical || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (FieldOf(section)) {
    case Field::Key:
        return QStringLiteral("key");
    case Field::Comment:
        return QStringLiteral("comment");
    case Field::Text:
        return LanguageOf(section);
    case Field::GroupPath:
        return QStringLiteral("Группа");
    case Field::State:
        return QStringLiteral("Состояние");
    }
    return QVariant();
}

Qt::ItemFlags CStringTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    const Field field = FieldOf(index.column());
    // The group path and the state are derived from elsewhere, so typing into them has no meaning.
    // setData and the paste command both test this flag.
    return field == Field::GroupPath || field == Field::State ? shown : shown | Qt::ItemIsEditable;
}

QStringList CStringTableModel::mimeTypes() const
{
    return {QLatin1String(CGroupDropTarget::MimeType())};
}

QMimeData* CStringTableModel::mimeData(const QModelIndexList&) const
{
    // The indexes are ignored: the payload only identifies the drag as one from this table. The
    // caller takes ownership of the object.
    auto* data = new QMimeData;
    data->setData(QLatin1String(CGroupDropTarget::MimeType()), CGroupDropTarget::Payload());
    return data;
}

Qt::DropActions CStringTableModel::supportedDragActions() const
{
    // With a move action the view itself would try to remove the dragged rows after a drop.
    return Qt::CopyAction;
}

bool CStringTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    // Comes before the duplicate test: an identifier confirmed unchanged is in the store already,
    // namely in this string, and would be refused. It also keeps an edit that changes nothing from
    // reaching the editor.
    if (text == CellText(rows[index.row()], index.column()))
        return true;
    // Empty identifiers are never compared: new strings all have one.
    if (FieldOf(index.column()) == Field::Key && !text.isEmpty() && store->KeyExists(text)) {
        // A refusal writes nothing, so the cell keeps its old identifier; the signal lets a
        // listener explain why.
        emit duplicateKeyRefused(index);
        return false;
    }
    WriteCell(index, text);
    return true;
}

void CStringTableModel::WriteCell(const QModelIndex& index, const QString& text)
{
    const Field field = FieldOf(index.column());
    if (field == Field::GroupPath || field == Field::State)
        return;
    // A copy, not a reference: slots run by the signal or by the edit may change `rows`, and a
    // reference into it could then dangle.
    const SStringRow row = rows[index.row()];
    emit aboutToEditCell(index);
    const EStringField edited = field == Field::Key ? EStringField::Key
        : field == Field::Comment                   ? EStringField::Comment
                                                    : EStringField::Text;
    // For the key and the comment the language is empty, as BuildColumns leaves it for those
    // columns.
    editor->EditCell(row.group, row.element, edited, LanguageOf(index.column()), text);
    emit cellEdited(index);
}
