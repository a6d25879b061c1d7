/*
 * Builds a tree with one item per group, each carrying its group in the user-role data, and ends
 * the dialog by a double click or one of two buttons. The tree is filled once in the constructor,
 * so groups changed later are not followed; Chosen() reads the group back from the current item.
 */
#include "GroupPicker.h"

#include "ItemData.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

CGroupPicker::CGroupPicker(SGroup* root, QWidget* parent)
    : QDialog(parent)
    , tree(new QTreeWidget)
{
    setWindowTitle(QStringLiteral("Переместить в группу"));
    tree->setHeaderHidden(true);
    // Pre-order with an explicit stack: projects nest groups thousands deep.
    QVector<std::pair<SGroup*, QTreeWidgetItem*>> pending{{root, nullptr}};
    while (!pending.isEmpty()) {
        const auto [group, parentItem] = pending.takeLast();
        auto* item = new QTreeWidgetItem({group->name});
        item->setData(0, Qt::UserRole, QVariant::fromValue<SGroupStar>(group));
        if (parentItem)
            parentItem->addChild(item);
        else
            tree->addTopLevelItem(item);
        // Pushed last to first because takeLast() takes the newest: children A, B, C come off as
        // A, B, C and are appended to their parent in project order.
        for (int i = group->children.size() - 1; i >= 0; --i)
            pending.append({group->children[i], item});
    }
    if (QTreeWidgetItem* top = tree->topLevelItem(0))
        top->setExpanded(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* move = buttons->button(QDialogButtonBox::Ok);
    move->setText(QStringLiteral("Переместить"));
    // Disabled until an item becomes current, so the button cannot accept without a group.
    move->setEnabled(false);
    connect(tree, &QTreeWidget::currentItemChanged, move,
            [move](QTreeWidgetItem* current) { move->setEnabled(current != nullptr); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree);
    layout->addWidget(buttons);
    resize(400, 500);
}

SGroup* CGroupPicker::Chosen() const
{
    // An item can still be current after Cancel, so the result of exec() has to be checked first.
    QTreeWidgetItem* item = tree->currentItem();
    return item ? GroupOf(item->data(0, Qt::UserRole)) : nullptr;
}
