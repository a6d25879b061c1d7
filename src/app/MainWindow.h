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
class CRowSizer;
struct SElement;
struct SFileError;
class CDataStorage;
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

    void ShowReadFailure(const QString& path, const SFileError& error);
    void ShowFailure(const QString& what, const QString& path, const SFileError& error);
    void ShowInfo(const QString& text);
    bool AskToSave(const QString& text);
    void SaveTo(const QString& path);
    using ExportWriter = bool (CDataStorage::*)(const QString&, SFileError*);
    void Export(const QString& caption, ExportWriter write, const QString& done, const QString& failed);
    void SetModified(bool value);
    void ShowProjectName();
    void RebuildColumns();
    QTreeWidgetItem* AddGroupItem(SGroup* group, QTreeWidgetItem* parentItem);
    void FillGroupItems(SGroup* root, QTreeWidgetItem* rootItem);
    void FillRow(int row, SElement* element);
    void AddGroup(QTreeWidgetItem* item, SGroup* group);
    void RenameGroup(QTreeWidgetItem* item, SGroup* group);
    void RemoveGroup(QTreeWidgetItem* item, SGroup* group);
    void RefuseDuplicateKey(int row, SElement* element);

    CRowSizer* rowSizer = nullptr;
};
