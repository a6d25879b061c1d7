#pragma once

#include <QDialog>

class QTreeWidget;
struct SGroup;

// "Переместить в группу…": the project's groups as a tree, one to choose
// (double click or "Переместить"), or none (Cancel, Escape).
class CGroupPicker : public QDialog
{
    Q_OBJECT

public:
    explicit CGroupPicker(SGroup* root, QWidget* parent = nullptr);

    // The chosen group after exec() returned Accepted.
    SGroup* Chosen() const;
    QTreeWidget* Tree() const { return tree; }

private:
    QTreeWidget* tree;
};
