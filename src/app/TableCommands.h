#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

class CProjectEditor;
class CStringTableModel;
class QPoint;
class QTableView;
class QWidget;
struct SGroup;

// Commands on many rows of the string table at once: deleting the selected
// strings, moving them to another group, copying and pasting cells as
// spreadsheets do, the keys that reach them (only in the table) and the
// table's context menu. Every question names the window as its parent.
class CTableCommands : public QObject
{
    Q_OBJECT

public:
    // `commit` hands in the text of an open cell editor or the pane first.
    CTableCommands(QWidget* window, QTableView* table, CStringTableModel* model, CProjectEditor& editor,
                   std::function<void()> commit);

    void ShowMenu(const QPoint& position);
    // Moves the strings of the selected rows to the end of `target`
    // (a drop onto the tree, "Переместить в группу…").
    void MoveSelectedRows(SGroup* target);
    // Ctrl+C and Ctrl+V in the table: cells as tab-separated text.
    void CopyCells();
    void PasteCells();

signals:
    // What a move did, for the status bar.
    void moved(const QString& message);

private:
    void CreateRowActions();
    QVector<int> SelectedRowNumbers(int alsoRow) const;
    // Deletes the strings of the selected rows (or of `alsoRow` alone) after one question.
    void DeleteSelectedRows(int alsoRow);
    void MoveSelectedRowsToChosenGroup();
    void SetLimitOfSelectedRows();
    QString PasteRefusal(const QVector<QPair<QModelIndex, QString>>& cells) const;

    QWidget* window;
    QTableView* stringsTable;
    CStringTableModel* stringsModel;
    CProjectEditor& editor;
    std::function<void()> CommitCellEdit;
};
