#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QAbstractItemView;
class QPoint;
class QTableView;
class QWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct SElement;

// The working directory of one window test: a fresh temporary folder that is
// current for the lifetime of the object, so that the window's start-up read
// of data/strings.zes and every relative path stay inside it.
class CWorkDir
{
public:
    CWorkDir();
    ~CWorkDir();

    void WriteStartProject(const QByteArray& bytes);
    QString Path(const QString& name) const;

private:
    QTemporaryDir dir;
    QString previous;
};

// A small project with nested groups, two languages and a comment with a line break.
QByteArray SmallProject();

QTreeWidgetItem* FindGroupItem(QTreeWidget* tree, const QString& name);
// The string table as the user edits it: whole texts (the edit role).
QStringList ColumnTexts(const QTableView* table, int column);
QStringList Headers(const QTableView* table);
QString CellText(const QTableView* table, int row, int column);
// Commits `text` into a cell as a closing cell editor does; false when refused.
bool EditCell(QTableView* table, int row, int column, const QString& text);
QPoint CellCenter(const QTableView* table, int row, int column);
QStringList TreeLabels(QTreeWidget* tree);   // pre-order, indented by depth
SElement* FindString(const QString& key);

// Makes the cell current and opens its editor, as a double click does, and
// returns the editor; the view's window must be active.
QWidget* OpenCellEditor(QAbstractItemView* view, int row, int column);

// Answers the next popup menu that opens: records its entries ("-" for a
// separator) and chooses the one with `entry`, or closes it when `entry` is empty.
void AnswerPopup(const QString& entry, QStringList* shown);
