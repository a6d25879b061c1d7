#pragma once

#include <QObject>
#include <QPair>
#include <QVector>

#include <functional>

class CProjectEditor;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
struct SElement;
struct SGroup;

// A group's item text: its name and, when it holds strings, how many.
QString GroupLabel(const SGroup* group);

// The group tree: filled from the store, then following the editor item by
// item, so an item stays the same object while its group stays in the
// project; and its context menu (new, rename, delete a group, add a string).
// Items are matched to groups by pointer only, and a group that left the
// project is still alive in the history, so its label may be read.
class CGroupTree : public QObject
{
    Q_OBJECT

public:
    // `shown` names the group the table shows; questions name `window`.
    CGroupTree(QTreeWidget* tree, CProjectEditor& editor, std::function<SGroup*()> shown, QWidget* window);

    // Builds the items of `root`'s tree, the first level open, none current.
    void Fill(SGroup* root);
    QTreeWidgetItem* ItemOf(const SGroup* group) const;
    // Makes the group's item current without showing the group.
    void Choose(const SGroup* group);
    void ShowMenu(const QPoint& position);

signals:
    // The group shown, or one above it, left the project: `parent` is to be shown.
    void shownGroupLeft(SGroup* parent);
    void addStringWanted();

private:
    QTreeWidgetItem* AddItem(SGroup* group, QTreeWidgetItem* parentItem);
    void FillItems(SGroup* root, QTreeWidgetItem* rootItem);
    void onGroupInserted(SGroup* group);
    void onGroupRemoved(SGroup* group, SGroup* parent);
    // The labels of the groups of `strings` and of `target`; with no
    // strings, of every group. Other labels are a snapshot of the last fill:
    // a count that changes by a delete or an insert stays.
    void Relabel(const QVector<QPair<SGroup*, SElement*>>& strings, const SGroup* target);
    void AddGroup(SGroup* group);
    void RenameGroup(SGroup* group);
    void RemoveGroup(SGroup* group);
    void SetLimit(SGroup* group);

    QTreeWidget* tree;
    CProjectEditor& editor;
    std::function<SGroup*()> shown;
    QWidget* window;
};
