// Commands on many rows of the string table at once: deleting the selected
// strings, and the keys that reach them.

#include "MainWindow.h"

#include "CDataStorage.h"
#include "GroupPath.h"
#include "ProblemsDock.h"
#include "Prompt.h"
#include "RussianCount.h"
#include "StringTableModel.h"
#include "TranslationStatus.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QSet>
#include <QTableView>

#include <algorithm>

namespace {

// Past this many, the problems list is checked again rather than string by string.
const int stringsForgottenOneByOne = 100;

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
    if (rows.size() == 1 && !rows.first().element->key.isEmpty())
        return QStringLiteral("Удалить строку %1 из группы %2?")
            .arg(Quoted(rows.first().element->key), Quoted(GroupPath(rows.first().group)));
    const QString strings = RussianCount(rows.size(), QStringLiteral("строку"), QStringLiteral("строки"),
                                         QStringLiteral("строк"));
    if (groups.size() == 1)
        return QStringLiteral("Удалить %1 из группы %2?").arg(strings, Quoted(GroupPath(rows.first().group)));
    return QStringLiteral("Удалить %1 из %2?")
        .arg(strings, RussianCount(groups.size(), QStringLiteral("группы"), QStringLiteral("групп"),
                                   QStringLiteral("групп")));
}

} // namespace

void MainWindow::CreateRowActions()
{
    QAction* remove = new QAction(QStringLiteral("Удалить строки"), stringsTable);
    remove->setShortcut(QKeySequence::Delete);
    // Only in the table: Delete in the tree, the find bar or the pane stays theirs.
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, [this] { DeleteSelectedRows(-1); });
    stringsTable->addAction(remove);
}

// The rows of the selected cells, ascending; with `alsoRow` (a right click
// outside the selection) that row alone.
QVector<int> MainWindow::SelectedRowNumbers(int alsoRow) const
{
    QSet<int> rows;
    for (const QModelIndex& index : stringsTable->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    const QModelIndex current = stringsTable->currentIndex();
    if (rows.isEmpty() && current.isValid())
        rows.insert(current.row());
    if (alsoRow >= 0 && !rows.contains(alsoRow))
        rows = {alsoRow};
    QVector<int> sorted(rows.cbegin(), rows.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void MainWindow::DeleteSelectedRows(int alsoRow)
{
    CommitCellEdit();
    const QVector<int> numbers = SelectedRowNumbers(alsoRow);
    if (numbers.isEmpty())
        return;
    // Taken now: the rows may change while the question is open.
    QVector<SStringRow> rows;
    for (int number : numbers)
        rows.append(stringsModel->Row(number));
    if (CPrompt::Current().Message(this, CPrompt::Kind::Question, QStringLiteral("Удалить строки"),
                                   DeleteQuestion(rows), CPrompt::Yes | CPrompt::No, CPrompt::No)
        != CPrompt::Yes)
        return;
    QVector<int> shown;
    QVector<QPair<SGroup*, SElement*>> strings;
    for (const SStringRow& row : rows) {
        const int number = stringsModel->RowOf(row.element);
        if (number < 0)
            continue;
        shown.append(number);
        strings.append({row.group, row.element});
    }
    std::sort(shown.begin(), shown.end());
    stringsModel->RemoveRowList(shown);
    for (const auto& [group, element] : strings) {
        if (strings.size() <= stringsForgottenOneByOne)
            problemsDock->StringRemoved(group, element);
        translationStatus->Forget(*element);
    }
    CDataStorage::GetInstance()->DetachElements(strings);
    for (const auto& string : strings)
        delete string.second;
    // After the strings are gone: a shown list is checked again on what is left.
    if (strings.size() > stringsForgottenOneByOne)
        problemsDock->ProjectChanged();
    if (!strings.isEmpty())
        SetModified(true);
}
