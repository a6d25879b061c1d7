#pragma once

#include <QMainWindow>
#include <QMap>
#include <QString>

class QCloseEvent;
class QKeyEvent;
class QPoint;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct SGroup;

// The editor's one window: the group tree on the left, the strings of the
// chosen group on the right, and the menus of the file commands.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QTreeWidget* groupsTree = nullptr;
    QTableWidget* stringsTable = nullptr;
    QMap<int, QString> languageByColumn;
    SGroup* currentGroup = nullptr;
    bool modified = false;

public slots:
    void onGroupClicked(QTreeWidgetItem*, QTreeWidgetItem*);
    void onTableCellChanged(int, int);
    void ShowTableMenu(const QPoint&);
    void ShowGroupsMenu(const QPoint&);
    void SelectGroup(SGroup* group);
    void InitWidgets();
    void Open();
    void Save();
    void SaveAs();
    void SaveGameXML();
    void ShowLanguagesWindow();
    void ExportExcel();
    void ImportExcel();
    void ImportGame();

protected:
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    void CreateMenus();
    void AddString();
};
