#pragma once

#include <QObject>

#include <functional>

class CDataStorage;
class CFindBar;
class CProjectEditor;
class CStringTableModel;
class QTableView;
struct SGroup;

// Runs what the find bar asks over the project and shows the strings found
// in the string table, each with its group path in the first column; editing
// them is editing in a group view. The rows stay what the query found until
// it runs again, so a string edited out of the query does not jump away.
class CStringFinder : public QObject
{
    Q_OBJECT

public:
    CStringFinder(CFindBar* bar, CStringTableModel* model, QTableView* table,
                  std::function<SGroup*()> chosenGroup, QObject* parent = nullptr);

    // Finds again whenever strings come or go, or the languages or many
    // texts change, so no row outlives its string; an edit of one cell
    // leaves the rows as they are.
    void Follow(const CProjectEditor& editor);
    // Whether the table shows found strings rather than a group.
    bool IsShowing() const { return showing; }
    // Runs the query again: after anything that adds, removes or moves
    // strings or changes the languages, so no row outlives its string.
    void Rerun();
    // Empties the bar, for a project that replaces the one searched.
    void Forget();

signals:
    // The bar was emptied: the table should show the chosen group again.
    void groupViewWanted();

private:
    void Run();

    CFindBar* bar;
    CStringTableModel* model;
    QTableView* table;
    std::function<SGroup*()> chosenGroup;
    bool showing = false;
};
