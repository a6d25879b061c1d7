// The group tree and the string table: filling them from the store and
// carrying edits back.

#include "MainWindow.h"

#include "CDataStorage.h"
#include "ItemData.h"
#include "Prompt.h"
#include "RowSizer.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>

#include <utility>

namespace {

QString GroupLabel(const SGroup* group)
{
    if (group->elements.isEmpty())
        return group->name;
    // Joined, not formatted: a name is the user's text, and "%1" in it is no place marker.
    return group->name + QStringLiteral(" (") + QString::number(group->elements.size())
           + QLatin1Char(')');
}

QTableWidgetItem* NewCell(const QString& text, const QVariant& element)
{
    auto* cell = new QTableWidgetItem(text);
    // Set before the cell enters the table, so that it is reported changed once.
    cell->setData(Qt::UserRole, element);
    return cell;
}

} // namespace

// Column i + 2 shows the language at position i; a code listed twice gets both columns.
void MainWindow::RebuildColumns()
{
    languageByColumn.clear();
    const QStringList languages = CDataStorage::GetInstance()->languages;
    QStringList labels{QStringLiteral("key"), QStringLiteral("comment")};
    for (int i = 0; i < languages.size(); ++i) {
        languageByColumn.insert(i + 2, languages[i]);
        labels << languages[i];
    }
    stringsTable->setRowCount(0);
    stringsTable->setColumnCount(labels.size());
    stringsTable->setHorizontalHeaderLabels(labels);
}

void MainWindow::InitWidgets()
{
    const QSignalBlocker tableBlocker(stringsTable);
    const QSignalBlocker treeBlocker(groupsTree);
    stringsTable->clear();
    groupsTree->clear();

    CDataStorage* storage = CDataStorage::GetInstance();
    RebuildColumns();
    stringsTable->setWordWrap(true);
    stringsTable->horizontalHeader()->setMaximumSize(stringsTable->maximumSize());
    currentGroup = nullptr;

    if (storage->rootGroup) {
        QTreeWidgetItem* rootItem = AddGroupItem(storage->rootGroup, nullptr);
        groupsTree->setContextMenuPolicy(Qt::CustomContextMenu);
        FillGroupItems(storage->rootGroup, rootItem);
    }
    // "No item" is made the current item on purpose: a view whose current
    // item was never set makes its first item current when it takes the
    // focus, which would show the root's strings without the user's choice.
    groupsTree->setCurrentItem(nullptr);
}

QTreeWidgetItem* MainWindow::AddGroupItem(SGroup* group, QTreeWidgetItem* parentItem)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, GroupLabel(group));
    item->setData(0, Qt::UserRole, QVariant::fromValue<SGroupStar>(group));
    if (parentItem)
        parentItem->addChild(item);
    else
        groupsTree->addTopLevelItem(item);
    return item;
}

// Pre-order with an explicit stack: projects nest groups thousands deep.
void MainWindow::FillGroupItems(SGroup* root, QTreeWidgetItem* rootItem)
{
    QVector<std::pair<SGroup*, QTreeWidgetItem*>> pending;
    for (int i = root->children.size() - 1; i >= 0; --i)
        pending.append({root->children[i], rootItem});
    while (!pending.isEmpty()) {
        const auto [group, parentItem] = pending.takeLast();
        QTreeWidgetItem* item = AddGroupItem(group, parentItem);
        for (int i = group->children.size() - 1; i >= 0; --i)
            pending.append({group->children[i], item});
    }
}

void MainWindow::SelectGroup(SGroup* group)
{
    {
        const QSignalBlocker blocker(stringsTable);
        currentGroup = group;
        stringsTable->setRowCount(0);
        if (!group)
            return;
        int rows = 0;
        for (const SElement* element : group->elements)
            rows += !element->key.isEmpty();
        stringsTable->setRowCount(rows);
        int row = 0;
        for (SElement* element : group->elements)
            if (!element->key.isEmpty())
                FillRow(row++, element);
    }
    rowSizer->ResizeAll();
    stringsTable->resizeColumnToContents(0);
}

void MainWindow::FillRow(int row, SElement* element)
{
    const QVariant data = QVariant::fromValue<SElementStar>(element);
    const QStringList& languages = CDataStorage::GetInstance()->languages;
    stringsTable->setItem(row, 0, NewCell(element->key, data));
    stringsTable->setItem(row, 1, NewCell(element->comment, data));
    for (int column = 2; column < stringsTable->columnCount(); ++column) {
        const QString code = languages.value(column - 2);
        // Looking a language up gives the string its empty text, which is then saved.
        const QString text = code.isEmpty() ? QString() : element->texts[code];
        stringsTable->setItem(row, column, NewCell(text, data));
    }
}

void MainWindow::onGroupClicked(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    SelectGroup(current ? GroupOf(current->data(0, Qt::UserRole)) : nullptr);
}

void MainWindow::onTableCellChanged(int row, int column)
{
    QTableWidgetItem* cell = stringsTable->item(row, column);
    SElement* element = cell ? ElementOf(cell->data(Qt::UserRole)) : nullptr;
    if (!element)
        return;
    const QString text = cell->text();
    if (column == 0) {
        if (!text.isEmpty() && CDataStorage::GetInstance()->KeyExists(text))
            RefuseDuplicateKey(row, element);
        else
            element->key = text;
    } else if (column == 1) {
        element->comment = text;
    } else if (languageByColumn.contains(column)) {
        element->texts[languageByColumn.value(column)] = text;
    }
    rowSizer->ResizeAll();
    stringsTable->resizeColumnToContents(0);
    SetModified(true);
}

void MainWindow::RefuseDuplicateKey(int row, SElement* element)
{
    CPrompt::Current().Message(nullptr, CPrompt::Kind::Critical, QStringLiteral("Error!"),
                               QStringLiteral("ID строки дублируется!"), CPrompt::Ok);
    const QSignalBlocker blocker(stringsTable);
    if (QTableWidgetItem* cell = stringsTable->item(row, 0))
        cell->setText(element->key);
}

void MainWindow::AddString()
{
    if (!currentGroup)
        return;
    const int row = stringsTable->rowCount();
    stringsTable->insertRow(row);
    auto* element = new SElement;
    currentGroup->elements.append(element);
    const QVariant data = QVariant::fromValue<SElementStar>(element);
    // Signals stay open: each new cell reaches onTableCellChanged, which gives
    // the string an empty text in every language.
    for (int column = 0; column < stringsTable->columnCount(); ++column)
        stringsTable->setItem(row, column, NewCell(QString(), data));
    stringsTable->setFocus(Qt::OtherFocusReason);
    stringsTable->setCurrentCell(row, 0);
    CDataStorage::GetInstance()->allElements.append(element);
    SetModified(true);
}
