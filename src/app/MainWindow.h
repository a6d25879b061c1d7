#pragma once

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QModelIndex>
#include <QPair>
#include <QSize>
#include <QString>
#include <QVector>

class QAction;
class QSplitter;
class QCloseEvent;
class QKeyEvent;
class QMenu;
class QPoint;
class QModelIndex;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class CAutosave;
class CEndSignals;
class CEditorPane;
class CFileCommands;
class CGroupTree;
class CTableCommands;
class CStateCommands;
class CTranslationAids;
class CTextDelegate;
class CProjectEditor;
class CFindBar;
class CRowSizer;
class CStringFinder;
class CStringTableModel;
class CProblemsDock;
class CSpellingSession;
class CMemoryDock;
class CTranslationStatus;
struct SEditPlace;
struct SElement;
struct SFileError;
struct SFileFormat;
class CDataStorage;
struct SGroup;

// The editor's one window, the frame that builds its parts and connects
// them: the group tree (CGroupTree) on the left, the strings of the chosen
// group on the right with the table's commands (CTableCommands), the menus
// of the file commands (CFileCommands). The parts follow the project
// editor's signals; the frame shows the place of an undo.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Opens data/strings.zes; a missing one is the normal first run and is not reported.
    explicit MainWindow(QWidget* parent = nullptr);
    // Opens the project the user named (on the command line); a missing one is reported.
    explicit MainWindow(const QString& projectPath, QWidget* parent = nullptr);
    ~MainWindow() override;

    // SIGTERM and SIGHUP write the copy of unsaved changes, then end the process.
    void WriteCopyOn(CEndSignals* endSignals);

    QTreeWidget* groupsTree = nullptr;
    QTableView* stringsTable = nullptr;
    CStringTableModel* stringsModel = nullptr;
    CProjectEditor* editor = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    CProblemsDock* problemsDock = nullptr;
    CMemoryDock* memoryDock = nullptr;
    CFindBar* findBar = nullptr;
    CEditorPane* editorPane = nullptr;
    CTranslationStatus* translationStatus = nullptr;
    CTranslationAids* translationAids = nullptr;
    CAutosave* autosave = nullptr;
    CSpellingSession* spelling = nullptr;
    QMap<int, QString> languageByColumn;
    SGroup* currentGroup = nullptr;
    bool modified = false;

public slots:
    void onGroupClicked(QTreeWidgetItem*, QTreeWidgetItem*);
    void ShowTableMenu(const QPoint&);
    void ShowGroupsMenu(const QPoint&);
    void SelectGroup(SGroup* group);
    void InitWidgets();
    // "Новый проект" (Ctrl+N): the default project, after the save question.
    void NewProject();
    // "Создать проект из файлов…": the project the dialog made, unsaved, after the save question.
    void CreateFromFiles();
    void Open();
    void Save();
    void SaveAs();
    void ShowLanguagesWindow();
    // "Проверить проект" (F7): the "Проблемы" panel with a fresh check.
    void CheckProject();
    // The memory panel: the current string's matches, the menu commands and Ctrl+1…Ctrl+5.
    void CreateMemoryDock();
    void CreateMemoryActions(QMenu* fileMenu, QMenu* editMenu);
    void ShowCurrentMatches();
    // Shows the group of a problem and opens the editor on its cell.
    void ShowProblem(const SGroup* group, const SElement* element, const QString& language);
    // The commands of the formats of FileFormats(), as the menus run them.
    void ExportTo(const SFileFormat& format);
    void ImportFrom(const SFileFormat& format);
    // The same for the game XML and the Excel XML 2003 workbook.
    void SaveGameXML();
    void ExportExcel();
    void ImportExcel();
    void ImportGame();
    void Undo();
    void Redo();
    // The find bar (Ctrl+F) and the jumps to the next or previous string
    // without a translation (Ctrl+J, Ctrl+Shift+J).
    void Find();
    // "Найти и заменить" (Ctrl+H): the dialog, its replacement one step of the history.
    void Replace();
    void NextUntranslated();
    void PreviousUntranslated();
    // "Перевод на язык": the table and the pane of one language's
    // translation (empty: of every language), the current string kept.
    void ShowTranslation(const QString& language);

protected:
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    MainWindow(const QString& projectPath, bool reportMissing, QWidget* parent);
    QWidget* BuildLayout();
    static QSize StartSize();
    void CreateMenus();
    void CreateStepActions(QMenu* editMenu);
    QList<QAction*> AddFormatActions(QMenu* fileMenu, QMenu* exchangeMenu);
    void CommitCellEdit();
    void AddString();

    void CreateUndoActions(QMenu* editMenu);
    void onCleanChanged(bool clean);
    // Shows the place of an undo or a redo: the group chosen, the string's
    // cell current; the views have followed the change by themselves.
    void ShowEditPlace(const SEditPlace& place);
    // The group shown left the project: its parent is shown (or searched).
    void ShowParentOfRemoved(SGroup* parent);
    // The widgets that name the languages, after the list changed.
    void ShowLanguages();
    void ShowProjectName();
    // The fields' spelling: its dictionaries, the project's words, its notices.
    void CreateSpelling(CTextDelegate* delegate);
    void RebuildColumns();
    void onCellEdited(const QModelIndex& index);
    // Shows again what the table shows (the group, or what the find bar
    // found) after strings were added, removed or changed behind it.
    void RefreshTable();
    void CreateFindActions(QMenu* editMenu);
    void FillTranslationMenu(QMenu* menu);
    void JumpToUntranslated(bool forward);
    void ShowCell(SGroup* group, SElement* element, int column);
    void onDuplicateKeyRefused();
    // Offers what an earlier run left unsaved of the project at `path`
    // (empty: of a project in no file); true when it was restored.
    bool OfferRecovery(const QString& path);
    void StartAutosave();

    QSplitter* bodySplitter = nullptr;
    CRowSizer* rowSizer = nullptr;
    CStringFinder* finder = nullptr;
    CFileCommands* files = nullptr;
    CTableCommands* tableCommands = nullptr;
    CStateCommands* stateCommands = nullptr;
    CGroupTree* groupTree = nullptr;
};
