/*
 * Carries out the commands on the selected rows and cells of the string table: copy, paste,
 * delete, move and length limit. Shortcuts and the context menu lead to the same methods. Those
 * for rows take their numbers from SelectedRowNumbers, turn them into pairs of group and string,
 * and hand these to the editor, while paste writes cell by cell through the model. Paste, delete,
 * move and the menu first run the commit callback given by the owner, so that what it writes is in
 * place before rows are read.
 */
#include "TableCommands.h"

#include "CDataStorage.h"
#include "GroupPath.h"
#include "GroupPicker.h"
#include "LimitQuestion.h"
#include "ProjectEditor.h"
#include "Prompt.h"
#include "RussianCount.h"
#include "StringTableModel.h"
#include "TabSeparated.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSet>
#include <QTableView>

#include <algorithm>

namespace {

QString Quoted(const QString& text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// Names what goes: the string itself when it is one, else how many and from where.
QString DeleteQuestion(const QVector<SStringRow>& rows)
{
    QSet<const SGroup*> groups;
    for (const SStringRow& row : rows)
        groups.insert(row.group);
    // One arg() call fills both places at once, so an identifier that itself contains %2 is not
    // taken for a placeholder. A single string without an identifier has no name to show and is
    // counted below instead.
    if (rows.size() == 1 && !rows.first().element->key.isEmpty())
        return QStringLiteral("Удалить строку %1 из группы %2?")
            .arg(Quoted(rows.first().element->key), Quoted(GroupPath(rows.first().group)));
    const QString strings = RussianCount(rows.size(), QStringLiteral("строку"), QStringLiteral("строки"),
                                         QStringLiteral("строк"));
    if (groups.size() == 1)
        return QStringLiteral("Удалить %1 из группы %2?").arg(strings, Quoted(GroupPath(rows.first().group)));
    // After «из» the noun stands in the genitive, so the forms differ from a plain count: «группы»
    // for one, «групп» for both others.
    return QStringLiteral("Удалить %1 из %2?")
        .arg(strings, RussianCount(groups.size(), QStringLiteral("группы"), QStringLiteral("групп"),
                                   QStringLiteral("групп")));
}

} // namespace

CTableCommands::CTableCommands(QWidget* window, QTableView* table, CStringTableModel* model,
                               CProjectEditor& editor, std::function<void()> commit)
    : QObject(window)
    , window(window)
    , stringsTable(table)
    , stringsModel(model)
    , editor(editor)
    , CommitCellEdit(std::move(commit))
{
    // The table must exist by now, as the actions are created as its children. The callback is
    // called later without a test, so it must not be empty.
    CreateRowActions();
}

void CTableCommands::CreateRowActions()
{
    QAction* remove = new QAction(QStringLiteral("Удалить строки"), stringsTable);
    remove->setShortcut(QKeySequence::Delete);
    // Only in the table: Delete in the tree, the find bar or the pane stays theirs.
    remove->setShortcutContext(Qt::WidgetShortcut);
    // -1 says that no row was clicked, so the selection alone decides.
    connect(remove, &QAction::triggered, this, [this] { DeleteSelectedRows(-1); });
    // An action's shortcut works only once it is added to a widget; being a child of the table is
    // not enough.
    stringsTable->addAction(remove);
    QAction* copy = new QAction(QStringLiteral("Копировать"), stringsTable);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &CTableCommands::CopyCells);
    stringsTable->addAction(copy);
    QAction* paste = new QAction(QStringLiteral("Вставить"), stringsTable);
    paste->setShortcut(QKeySequence::Paste);
    paste->setShortcutContext(Qt::WidgetShortcut);
    connect(paste, &QAction::triggered, this, &CTableCommands::PasteCells);
    stringsTable->addAction(paste);
}

// The rectangle of the selected rows and columns; a cell inside it that is
// not selected is copied empty.
void CTableCommands::CopyCells()
{
    const QModelIndexList selected = stringsTable->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    QVector<int> rows;
    QVector<int> columns;
    for (const QModelIndex& index : selected) {
        rows.append(index.row());
        columns.append(index.column());
    }
    // Sorted and without repeats, the lists turn table positions into grid positions. Selected
    // cells (2,1) and (5,3) give rows 2, 5 and columns 1, 3, so a grid of two by two; rows and
    // columns with nothing selected are left out.
    for (QVector<int>* list : {&rows, &columns}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    QVector<QStringList> grid(rows.size(), QStringList());
    for (QStringList& line : grid)
        for (int i = 0; i < columns.size(); ++i)
            line << QString();
    for (const QModelIndex& index : selected) {
        // The position in the sorted list is the place in the grid: row 5 in the list 2, 5 is grid
        // row 1. The search always finds it, since the lists were made from these same cells.
        const int row = int(std::lower_bound(rows.cbegin(), rows.cend(), index.row()) - rows.cbegin());
        const int column = int(std::lower_bound(columns.cbegin(), columns.cend(), index.column()) - columns.cbegin());
        // EditRole gives the text with its real line breaks, where the display role would give the
        // marks.
        grid[row][column] = index.data(Qt::EditRole).toString();
    }
    QGuiApplication::clipboard()->setText(ToTabSeparated(grid));
}

// Why a paste of identifiers would give two strings one identifier, or an
// empty text when it would not.
QString CTableCommands::PasteRefusal(const QVector<QPair<QModelIndex, QString>>& cells) const
{
    QSet<QString> pasted;
    const CDataStorage* store = CDataStorage::GetInstance();
    for (const auto& [index, text] : cells) {
        // An identifier pasted onto the cell that already holds it is no duplicate, and empty ones
        // may repeat. Neither is counted among the pasted ones.
        if (stringsModel->FieldOf(index.column()) != CStringTableModel::Field::Key || text.isEmpty()
            || text == index.data(Qt::EditRole).toString())
            continue;
        // Checked against the project as it is: the cells are written one
        // after another, each through the same check as a typed identifier.
        if (store->KeyExists(text))
            return QStringLiteral("ID «%1» уже есть в проекте.").arg(text);
        // The store cannot show this case yet, since nothing has been written: two new cells may
        // be given the same identifier within one paste.
        if (pasted.contains(text))
            return QStringLiteral("ID «%1» вставляется дважды.").arg(text);
        pasted.insert(text);
    }
    return QString();
}

// From the current cell right and down; what reaches past the table's last
// row or column is left out, and columns that cannot be edited are skipped.
void CTableCommands::PasteCells()
{
    CommitCellEdit();
    const QModelIndex current = stringsTable->currentIndex();
    if (!current.isValid())
        return;
    const QVector<QStringList> grid = FromTabSeparated(QGuiApplication::clipboard()->text());
    QAbstractItemModel* model = stringsTable->model();
    QVector<QPair<QModelIndex, QString>> cells;
    // Each pasted line has its own length, so the inner bound is taken per line. From cell (3,1),
    // a grid of two by two covers rows 3 and 4, columns 1 and 2.
    for (int r = 0; r < grid.size() && current.row() + r < model->rowCount(); ++r)
        for (int c = 0; c < grid[r].size() && current.column() + c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(current.row() + r, current.column() + c);
            // The value meant for a read-only column is dropped with it, so the values after it
            // still land in their own columns.
            if (index.flags() & Qt::ItemIsEditable)
                cells.append({index, grid[r][c]});
        }
    // Checked over all cells before the first is written, so a refused paste changes nothing
    // instead of stopping halfway.
    const QString refusal = PasteRefusal(cells);
    if (!refusal.isEmpty()) {
        CPrompt::Current().Message(nullptr, CPrompt::Kind::Critical, QStringLiteral("Error!"),
                                   QStringLiteral("Вставка отменена: ") + refusal, CPrompt::Ok);
        return;
    }
    // One step of the history, however many cells change.
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [](const QPair<QModelIndex, QString>& cell) {
                                   return cell.first.data(Qt::EditRole).toString() == cell.second;
                               }),
                cells.end());
    if (cells.isEmpty())
        return;
    editor.BeginStep(cells.size() == 1 ? QStringLiteral("вставка в ячейку")
                                         : QStringLiteral("вставка в ")
                                               + RussianCount(cells.size(), QStringLiteral("ячейку"),
                                                              QStringLiteral("ячейки"),
                                                              QStringLiteral("ячеек")));
    // Goes through setData, so each cell passes the model's own checks and signals. Nothing may
    // return between BeginStep and EndStep, or the step would stay open.
    for (const auto& [index, text] : cells)
        model->setData(index, text, Qt::EditRole);
    editor.EndStep();
}

// The rows of the selected cells, ascending; with `alsoRow` (a right click
// outside the selection) that row alone.
QVector<int> CTableCommands::SelectedRowNumbers(int alsoRow) const
{
    // By ranges, not cells: a whole selected table is a few ranges.
    QVector<char> selected(stringsModel->rowCount(), 0);
    // One flag per row gives each row once, however many of its cells are selected and in whatever
    // order the ranges come. The second bound keeps a range from writing past the flags.
    for (const QItemSelectionRange& range : stringsTable->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom() && row < selected.size(); ++row)
            selected[row] = 1;
    QVector<int> rows;
    for (int row = 0; row < selected.size(); ++row)
        if (selected[row])
            rows.append(row);
    const QModelIndex current = stringsTable->currentIndex();
    // With nothing selected, the row of the current cell stands in for the selection.
    if (rows.isEmpty() && current.isValid())
        rows.append(current.row());
    // The search needs sorted numbers, which the loop above ensures. With rows 2 and 5 selected, a
    // click on 5 keeps both, a click on 7 gives 7 alone, and -1 changes nothing.
    if (alsoRow >= 0 && !std::binary_search(rows.cbegin(), rows.cend(), alsoRow))
        rows = {alsoRow};
    return rows;
}

void CTableCommands::DeleteSelectedRows(int alsoRow)
{
    CommitCellEdit();
    const QVector<int> numbers = SelectedRowNumbers(alsoRow);
    if (numbers.isEmpty())
        return;
    // Taken now: the rows may change while the question is open.
    QVector<SStringRow> rows;
    for (int number : numbers)
        rows.append(stringsModel->Row(number));
    // «No» is the default button, so confirming without looking deletes nothing.
    if (CPrompt::Current().Message(window, CPrompt::Kind::Question, QStringLiteral("Удалить строки"),
                                   DeleteQuestion(rows), CPrompt::Yes | CPrompt::No, CPrompt::No)
        != CPrompt::Yes)
        return;
    // Only rows still showing the string they showed when asked.
    SStringList strings;
    // Compares pointers only, without reading the strings. A row number past the end gives a null
    // string, which matches none of those asked about, so that row is skipped.
    for (int i = 0; i < numbers.size(); ++i)
        if (stringsModel->Row(numbers[i]).element == rows[i].element)
            strings.append({rows[i].group, rows[i].element});
    editor.DeleteStrings(strings);
}

void CTableCommands::MoveSelectedRows(SGroup* target)
{
    CommitCellEdit();
    if (!target)
        return;
    SStringList strings;
    for (int number : SelectedRowNumbers(-1)) {
        const SStringRow row = stringsModel->Row(number);
        // Strings already in the target group are left out, so they are neither moved nor counted
        // in the message.
        if (row.group != target)
            strings.append({row.group, row.element});
    }
    if (strings.isEmpty())
        return;
    editor.MoveStrings(strings, target);
    // The count comes from the list made before the move, since the selection may no longer show
    // these rows afterwards.
    emit moved(QStringLiteral("%1 → «%2»")
                   .arg(RussianCount(strings.size(), QStringLiteral("строка"), QStringLiteral("строки"),
                                     QStringLiteral("строк")),
                        GroupPath(target)));
}

void CTableCommands::MoveSelectedRowsToChosenGroup()
{
    CommitCellEdit();
    // Asked before the dialog opens, so nobody chooses a group for an empty selection. The rows
    // themselves are read again by MoveSelectedRows once the dialog is closed.
    if (SelectedRowNumbers(-1).isEmpty())
        return;
    CGroupPicker picker(CDataStorage::GetInstance()->rootGroup, window);
    // The choice is passed on untested, because MoveSelectedRows does nothing for a null target.
    if (picker.exec() == QDialog::Accepted)
        MoveSelectedRows(picker.Chosen());
}

void CTableCommands::ShowMenu(const QPoint& position)
{
    CommitCellEdit();
    // The position is in the viewport's coordinates, which is also why the menu is placed through
    // the viewport and not the table.
    const QModelIndex cell = stringsTable->indexAt(position);
    if (!cell.isValid())
        return;
    // A right click outside the selection acts on that row alone.
    if (!stringsTable->selectionModel()->isSelected(cell))
        stringsTable->setCurrentIndex(cell);
    // The menu and its actions live only for this call. Their shortcuts show the keys beside the
    // entries; the actions that answer those keys are made in CreateRowActions.
    QMenu menu;
    QAction* copy = menu.addAction(QStringLiteral("Копировать"));
    copy->setShortcut(QKeySequence::Copy);
    QAction* paste = menu.addAction(QStringLiteral("Вставить"));
    paste->setShortcut(QKeySequence::Paste);
    menu.addSeparator();
    QAction* remove = menu.addAction(QStringLiteral("Удалить строки"));
    remove->setShortcut(QKeySequence::Delete);
    QAction* move = menu.addAction(QStringLiteral("Переместить в группу…"));
    QAction* limit = menu.addAction(QStringLiteral("Ограничение длины…"));
    // Waits until the menu closes and returns the chosen action, or null when it was dismissed,
    // which matches no branch below.
    QAction* chosen = menu.exec(stringsTable->viewport()->mapToGlobal(position));
    if (chosen == copy)
        CopyCells();
    else if (chosen == paste)
        PasteCells();
    else if (chosen == remove)
        DeleteSelectedRows(cell.row());
    else if (chosen == move)
        MoveSelectedRowsToChosenGroup();
    else if (chosen == limit)
        SetLimitOfSelectedRows();
}

// One limit for every selected row; the rows' own limit replaces their group's.
void CTableCommands::SetLimitOfSelectedRows()
{
    SStringList strings;
    for (int number : SelectedRowNumbers(-1)) {
        const SStringRow row = stringsModel->Row(number);
        strings.append({row.group, row.element});
    }
    if (strings.isEmpty())
        return;
    // The dialog starts from the own limit of the first selected string, even when the others have
    // different ones.
    const SElement* first = strings.first().second;
    std::optional<SLengthLimit> limit;
    // `extra` is tested before `limit` is read through it, and null tells the dialog that there is
    // no own limit yet. Once the dialog is accepted, the result goes to every string, also when it
    // is empty; otherwise nothing is sent.
    if (AskLengthLimit(window, QStringLiteral("Для строк: %1").arg(strings.size()),
                       first->extra && first->extra->limit ? &*first->extra->limit : nullptr, &limit))
        editor.SetLengthLimits(strings, limit);
}
