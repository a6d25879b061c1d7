/*
 * Builds the main window and wires it together: the constructor makes the widgets, the models and
 * the command helpers, connects their signals, reads the start project and shows the window. The
 * project lives in the CDataStorage singleton; one CProjectEditor is handed to the parts that show
 * or change it, and its signals bring them up to date. Helpers that need window state get lambdas
 * reading currentGroup or modified at the time of the call. The order in the constructor matters,
 * as later steps use member pointers set by earlier ones. Menu commands first commit text still
 * being typed, then pass the work to the helper that owns it.
 */
#include "MainWindow.h"
#include "TreeItems.h"

#include "CDataStorage.h"
#include "ColumnSort.h"
#include "ProjectEditor.h"
#include "ColumnOrder.h"
#include "ColumnWidths.h"
#include "EditorPane.h"
#include "FileCommands.h"
#include "FileError.h"
#include "FileFormats.h"
#include "FindBar.h"
#include "GroupTree.h"
#include "HelpMenu.h"
#include "RecentProjects.h"
#include "WindowSettings.h"
#include "GroupDropTarget.h"
#include "ItemData.h"
#include "LimitMarks.h"
#include "OpenEditor.h"
#include "OpenFindings.h"
#include "ProblemsDock.h"
#include "PseudoCommand.h"
#include "ProgressDialog.h"
#include "RowSizer.h"
#include "StateCommands.h"
#include "SpellingSession.h"
#include "StringFinder.h"
#include "StringTableModel.h"
#include "TableCommands.h"
#include "TextDelegate.h"
#include "TranslationAids.h"
#include "TranslationStatus.h"

#include <QAction>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QUndoStack>

MainWindow::MainWindow(QWidget* parent)
    : MainWindow(QStringLiteral("data/strings.zes"), false, parent)
{
}

MainWindow::MainWindow(const QString& projectPath, QWidget* parent)
    : MainWindow(projectPath, true, parent)
{
}

// Both public constructors end here. The window is already visible when this returns, and the read
// failure, the findings and the recovery offers have been dealt with by then.
MainWindow::MainWindow(const QString& startPath, bool reportMissing, QWidget* parent)
    : QMainWindow(parent)
{
    RegisterItemDataTypes();
    // The tree and the table start without a parent. BuildLayout puts them into splitters, which
    // take ownership, so neither is deleted by hand.
    groupsTree = new QTreeWidget;
    stringsTable = new QTableView;
    editor = new CProjectEditor(*CDataStorage::GetInstance(), this);
    // The model takes the storage, the editor and the table, so all three must exist by now.
    stringsModel = new CStringTableModel(CDataStorage::GetInstance(), editor, stringsTable);
    stringsTable->setModel(stringsModel);
    rowSizer = new CRowSizer(stringsTable);
    new CColumnWidths(stringsTable);
    new CColumnOrder(stringsTable);
    new CColumnSort(stringsTable, stringsModel);
    auto* delegate = new CTextDelegate(stringsTable);
    stringsTable->setItemDelegate(delegate);
    // The delegate and the model share this one object. When its marks change, the whole model is
    // refreshed instead of single cells.
    auto* limitMarks = new CLimitMarks(*editor, this);
    delegate->ShowLimits(limitMarks);
    stringsModel->SetLimitMarks(limitMarks);
    connect(limitMarks, &CLimitMarks::marksChanged, stringsModel, &CStringTableModel::RefreshAll);
    editorPane = new CEditorPane(stringsTable);
    editorPane->FollowLimits(editor);
    editorPane->FollowPlurals(editor);
    // Rows can be dragged out of the table but not dropped on it. The default action is a copy
    // because after a move action QAbstractItemView removes the dragged rows itself; here the move
    // is made by CTableCommands::MoveSelectedRows, connected below to the drop on the group tree.
    stringsTable->setDragEnabled(true);
    stringsTable->setDragDropMode(QAbstractItemView::DragOnly);
    stringsTable->setDefaultDropAction(Qt::CopyAction);
    stringsTable->setContextMenuPolicy(Qt::CustomContextMenu);
    // One column of group names: Qt's default header "1" would tell the user nothing.
    groupsTree->setHeaderHidden(true);
    // What a screen reader names them by.
    groupsTree->setAccessibleName(QStringLiteral("Группы"));
    stringsTable->setAccessibleName(QStringLiteral("Строки группы"));
    editorPane->setAccessibleName(QStringLiteral("Текущая строка"));
    findBar = new CFindBar;
    translationAids = new CTranslationAids(stringsTable, editorPane, *CDataStorage::GetInstance());
    // BuildLayout places the tree, the table, the find bar, the pane and the translation aids, so
    // it can run only after all five are made.
    setCentralWidget(BuildLayout());
    // The lambda reads currentGroup on each call, so the finder gets the group chosen at that
    // moment and not the null pointer the member holds now.
    finder = new CStringFinder(findBar, stringsModel, stringsTable, [this] { return currentGroup; }, this);
    connect(finder, &CStringFinder::groupViewWanted, this, [this] { SelectGroup(currentGroup); });
    translationStatus = new CTranslationStatus;
    statusBar()->addPermanentWidget(translationStatus);
    translationStatus->Follow(*editor);
    finder->Follow(*editor);

    problemsDock = new CProblemsDock(CDataStorage::GetInstance(), this);
    addDockWidget(Qt::BottomDockWidgetArea, problemsDock);
    problemsDock->hide();
    stringsModel->SetCellProblems(&problemsDock->CellProblems());
    problemsDock->Follow(*editor);
    CreateMemoryDock();

    // Filled by the read below, but shown only after the window is visible and its menus exist.
    SFileError loadError;
    FindingList findings;
    // Taken before the read: a change made while reading is then noticed too.
    files = new CFileCommands(this, *editor, [this] { return modified; });
    groupTree = new CGroupTree(groupsTree, *editor, [this] { return currentGroup; }, this);
    // These two helpers get CommitCellEdit as a callback, so they can hand in text from an open
    // editor before a command changes rows.
    tableCommands = new CTableCommands(this, stringsTable, stringsModel, *editor, [this] { CommitCellEdit(); });
    stateCommands = new CStateCommands(stringsTable, stringsModel, *editor, [this] { CommitCellEdit(); }, this);
    connect(tableCommands, &CTableCommands::moved, this,
            [this](const QString& message) { statusBar()->showMessage(message, 5000); });
    connect(stateCommands, &CStateCommands::message, this,
            [this](const QString& message) { statusBar()->showMessage(message, 5000); });
    connect(findBar, &CFindBar::translationChosen, this, &MainWindow::ShowTranslation);
    connect(stateCommands, &CStateCommands::textWanted, this,
            [this](SGroup* group, SElement* element, const QString& language) {
                ShowCell(group, element, stringsModel->TextColumn(language));
            });
    // Serves later replacements of the project. The first read goes straight to the storage and
    // not through the file commands, so InitWidgets is called by hand after it.
    connect(files, &CFileCommands::replaced, this, &MainWindow::InitWidgets);
    connect(files, &CFileCommands::nameChanged, this, &MainWindow::ShowProjectName);
    StartAutosave();
    files->SetProjectStamp(FileStampOf(startPath));
    {
        // The inner block ends the progress dialog as soon as the read is over, before the widgets
        // are filled. It has no parent, since the window itself is not shown yet.
        CProgressDialog progress(nullptr, QStringLiteral("Открытие"), startPath,
                                 CProgressDialog::EStop::NotOffered);
        CDataStorage::GetInstance()->LoadProject(startPath, &loadError, &findings);
    }
    InitWidgets();
    // Must follow the read, because the session takes the project's path from the storage, and
    // must follow the creation of the file commands, whose signals it connects to.
    CreateSpelling(delegate);

    // Connected only after the first InitWidgets, so changes of the current item while the tree is
    // first filled do not reach onGroupClicked.
    connect(groupsTree, SIGNAL(currentItemChanged(QTreeWidgetItem*,QTreeWidgetItem*)), this,
            SLOT(onGroupClicked(QTreeWidgetItem*,QTreeWidgetItem*)));
    connect(stringsModel, &CStringTableModel::cellEdited, this, &MainWindow::onCellEdited);
    connect(editor->Stack(), &QUndoStack::cleanChanged, this, &MainWindow::onCleanChanged);
    connect(editor, &CProjectEditor::undoneOrRedone, this, &MainWindow::ShowEditPlace);
    connect(editorPane, &CEditorPane::undoWanted, this, &MainWindow::Undo);
    connect(editorPane, &CEditorPane::redoWanted, this, &MainWindow::Redo);
    connect(editor, &CProjectEditor::languagesChanged, this, &MainWindow::ShowLanguages);
    connect(groupTree, &CGroupTree::shownGroupLeft, this, &MainWindow::ShowParentOfRemoved);
    connect(groupTree, &CGroupTree::addStringWanted, this, &MainWindow::AddString);
    connect(problemsDock, &CProblemsDock::problemActivated, this, &MainWindow::ShowProblem);
    connect(problemsDock, &CProblemsDock::cellProblemsChanged, stringsModel, &CStringTableModel::RefreshElement);
    connect(stringsModel, &CStringTableModel::duplicateKeyRefused, this,
            &MainWindow::onDuplicateKeyRefused);
    connect(stringsTable, SIGNAL(customContextMenuRequested(const QPoint&)), this,
            SLOT(ShowTableMenu(const QPoint&)));
    connect(groupsTree, SIGNAL(customContextMenuRequested(const QPoint&)), this,
            SLOT(ShowGroupsMenu(const QPoint&)));
    connect(new CGroupDropTarget(groupsTree), &CGroupDropTarget::dropped, tableCommands,
            &CTableCommands::MoveSelectedRows);

    resize(StartSize());
    show();
    CreateMenus();
    ShowProjectName();
    // A missing start-up project is the normal first run; anything else the
    // user has to know before editing the empty project that replaced it.
    const bool missing = loadError.reason.isEmpty() && !QFileInfo::exists(startPath);
    // A read error is reported whichever constructor was used. With no error text and no file,
    // reportMissing decides: the default data/strings.zes is passed over in silence, while a path
    // the user named is reported even though loadError holds no reason.
    if (!loadError.reason.isEmpty() || (missing && reportMissing))
        files->ShowReadFailure(startPath, loadError);
    ShowOpenFindings(this, startPath, findings);
    RestoreWindowSettings(this);
    // The panel keeps its place, but shows a check only when one is asked for.
    problemsDock->hide();
    CRecentProjects::Add(CDataStorage::GetInstance()->filePath);
    // The start project's copy first; a new project's copy waits while that one is refused.
    const QString shownPath = CDataStorage::GetInstance()->filePath;
    // Three cases: with no path, only the copy of a project in no file is offered; with a path
    // whose copy is restored, the second offer is skipped; with a path and nothing restored, the
    // second offer follows.
    if (shownPath.isEmpty() || !OfferRecovery(shownPath))
        OfferRecovery(QString());
}

// This body runs before the base classes delete the child objects, so the editor and the tree are
// still valid here.
MainWindow::~MainWindow()
{
    // The editor is freed with the window's children and clears itself,
    // signalling as it goes; no slot of a window half gone may run.
    editor->Stack()->disconnect();
    editor->disconnect();
    ClearTree(groupsTree);
}

// The tree and the right-hand column (the find bar over the table over the
// editor pane) share the width through a splitter; a wider window widens the
// table, not the tree.
QWidget* MainWindow::BuildLayout()
{
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(findBar);
    auto* tableSplitter = new QSplitter(Qt::Vertical);
    tableSplitter->addWidget(stringsTable);
    // The pane and, in the view of one translation, what it adds below.
    auto* paneArea = new QWidget;
    // Only the editor pane has a stretch factor, so it takes the spare height and the translation
    // aids below it keep to the height they ask for.
    auto* paneLayout = new QVBoxLayout(paneArea);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    paneLayout->addWidget(editorPane, 1);
    paneLayout->addWidget(translationAids);
    tableSplitter->addWidget(paneArea);
    tableSplitter->setChildrenCollapsible(false);
    tableSplitter->setStretchFactor(0, 3);
    tableSplitter->setStretchFactor(1, 1);
    rightLayout->addWidget(tableSplitter);
    tableSplitter->setObjectName(QStringLiteral("tableSplitter"));
    bodySplitter = new QSplitter(Qt::Horizontal);
    bodySplitter->setObjectName(QStringLiteral("bodySplitter"));
    bodySplitter->addWidget(groupsTree);
    bodySplitter->addWidget(right);
    bodySplitter->setChildrenCollapsible(false);
    bodySplitter->setStretchFactor(0, 0);
    bodySplitter->setStretchFactor(1, 1);
    // A quarter of the start width goes to the tree: 1280 gives 320 and 960. The second part is
    // found by subtraction, so the two add up to the full width even when it does not divide by
    // four.
    const QSize size = StartSize();
    bodySplitter->setSizes({size.width() / 4, size.width() - size.width() / 4});
    return bodySplitter;
}

// 1280 x 800, or four fifths of a smaller screen, until the window's own
// geometry is kept (WindowSettings).
QSize MainWindow::StartSize()
{
    QSize size(1280, 800);
    // Each side is bounded on its own. An available area of 1920 x 900 gives a limit of 1536 x
    // 720, so the window becomes 1280 x 720. Without a primary screen the full 1280 x 800 stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 4 / 5);
    return size;
}

void MainWindow::ShowGroupsMenu(const QPoint& position)
{
    // Commands of the group menu can change the project, so pending text is committed before the
    // menu opens. The table's menu has no such call here: its helper was given the commit
    // callback.
    CommitCellEdit();
    groupTree->ShowMenu(position);
}

void MainWindow::ShowTableMenu(const QPoint& position)
{
    tableCommands->ShowMenu(position);
}

// The empty body leaves the event accepted, where QWidget's own handler would ignore it. Menu
// shortcuts still work, because Qt matches them before a key press is delivered.
void MainWindow::keyPressEvent(QKeyEvent*) {}

// Insert acts when the key is released, and only if the focused child let the event through; a
// field that accepts the release keeps it.
void MainWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Insert)
        AddString();
}

void MainWindow::CreateMenus()
{
    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("Файл"));
    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("Редактировать"));
    QMenu* exchangeMenu = menuBar()->addMenu(QStringLiteral("Excel"));
    QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("Помощь"));

    QAction* newProject = fileMenu->addAction(QStringLiteral("Новый проект"));
    newProject->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_N));
    connect(newProject, &QAction::triggered, this, &MainWindow::NewProject);
    QAction* fromFiles = fileMenu->addAction(QStringLiteral("Создать проект из файлов…"));
    connect(fromFiles, &QAction::triggered, this, &MainWindow::CreateFromFiles);
    QAction* open = fileMenu->addAction(QStringLiteral("Открыть..."));
    auto* recent = new CRecentProjects(fileMenu->addMenu(QStringLiteral("Недавние проекты")), this);
    // The Open slot commits pending text itself; this path goes straight to the file commands, so
    // the commit has to be made here.
    connect(recent, &CRecentProjects::openWanted, this, [this](const QString& path) {
        CommitCellEdit();
        files->OpenPath(path);
    });
    QAction* save = fileMenu->addAction(QStringLiteral("Сохранить..."));
    QAction* saveAs = fileMenu->addAction(QStringLiteral("Сохранить как..."));
    fileMenu->addSeparator();
    save->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_S));
    saveAs->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_S));
    open->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_O));

    // Entries appear in the menu in the order of these calls, so moving a call moves its commands.
    CreateUndoActions(editMenu);
    QAction* languages = editMenu->addAction(QStringLiteral("Языки..."));
    languages->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_L));
    AddPseudoTranslationAction(editMenu, this, *editor);
    QAction* check = editMenu->addAction(QStringLiteral("Проверить проект"));
    check->setShortcut(QKeySequence(Qt::Key_F7));
    connect(check, &QAction::triggered, this, &MainWindow::CheckProject);
    CreateMemoryActions(fileMenu, editMenu);
    CreateStepActions(editMenu);
    CreateFindActions(editMenu);
    stateCommands->AddActions(editMenu);

    connect(save, SIGNAL(triggered()), this, SLOT(Save()));
    connect(saveAs, SIGNAL(triggered()), this, SLOT(SaveAs()));
    connect(open, SIGNAL(triggered()), this, SLOT(Open()));
    connect(languages, SIGNAL(triggered()), this, SLOT(ShowLanguagesWindow()));
    // Commands after which the title is set again. Qt runs slots in the order they were connected,
    // so each command's own slot has finished, and the path is up to date, when ShowProjectName
    // runs.
    QList<QAction*> commands{save, saveAs, open, languages};
    commands << AddFormatActions(fileMenu, exchangeMenu);
    fileMenu->addSeparator();
    // Through the close question, as the window's close button.
    QAction* quit = fileMenu->addAction(QStringLiteral("Выход"));
    quit->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    // `modified` follows the history; the title also names the file, which
    // Save As and Open change.
    for (QAction* action : commands)
        connect(action, &QAction::triggered, this, &MainWindow::ShowProjectName);
    FillHelpMenu(helpMenu, this);
}

// Ctrl+Up/Down from wherever the user writes: the cell editor or the pane.
void MainWindow::CreateStepActions(QMenu* editMenu)
{
    editMenu->addSeparator();
    QAction* previous = editMenu->addAction(QStringLiteral("Предыдущая строка"));
    previous->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Up));
    QAction* next = editMenu->addAction(QStringLiteral("Следующая строка"));
    next->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Down));
    for (QAction* action : {previous, next}) {
        const int delta = action == previous ? -1 : 1;
        connect(action, &QAction::triggered, this, [this, delta] {
            // The focus must be read before the commit: closing the cell editor takes the focus
            // away, and the question whether the user was writing in a cell could no longer be
            // answered.
            const QWidget* focus = focusWidget();
            const bool inCell = focus && stringsTable->viewport()->isAncestorOf(focus);
            CommitOpenEditor(stringsTable);
            editorPane->Step(delta);
            // A cell editor is a child of the table's viewport. If the step began in one, an
            // editor is opened on the new current cell so that typing can go on; from the pane no
            // cell editor is opened.
            if (inCell)
                stringsTable->edit(stringsTable->currentIndex());
        });
    }
}

// Exports go to the menu each format names, imports to the exchange menu
// after every export, all in the order of the format list.
QList<QAction*> MainWindow::AddFormatActions(QMenu* fileMenu, QMenu* exchangeMenu)
{
    QList<QAction*> actions;
    auto add = [&](QMenu* menu, const QString& text, const QString& shortcut) {
        QAction* action = menu->addAction(text);
        // PortableText reads the shortcut in its fixed English form, whatever the language of the
        // interface.
        action->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
        actions << action;
        return action;
    };
    for (const SFileFormat& format : FileFormats()) {
        if (!format.write)
            continue;
        // Only an exact match with the title of the file menu puts an export there; any other menu
        // name falls to the exchange menu. Renaming the file menu therefore means changing the
        // format list too.
        QMenu* menu = format.exportMenu == fileMenu->title() ? fileMenu : exchangeMenu;
        // The lambda keeps a reference to the list's element, so FileFormats() has to return a
        // list that stays in place for as long as these actions live.
        connect(add(menu, format.exportAction, format.exportShortcut), &QAction::triggered, this,
                [this, &format] { ExportTo(format); });
    }
    // A second pass keeps imports below all exports. A format that can be both written and read
    // gets two actions.
    for (const SFileFormat& format : FileFormats())
        if (format.read)
            connect(add(exchangeMenu, format.importAction, format.importShortcut), &QAction::triggered,
                    this, [this, &format] { ImportFrom(format); });
    return actions;
}

// Text can be pending in two places, the table's open cell editor and the pane, and both are
// handed in. Without this call first, a save would miss the words being typed, and the close
// question would not count them as a change.
void MainWindow::CommitCellEdit()
{
    CommitOpenEditor(stringsTable);
    editorPane->Commit();
}

void MainWindow::CreateSpelling(CTextDelegate* delegate)
{
    spelling = new CSpellingSession(this);
    // Both notices are connected before the words are first read and before the views follow the
    // session, so a problem met at the start is shown as well. They stay for 15 seconds, against 5
    // for ordinary messages.
    connect(spelling, &CSpellingSession::noDictionary, this, [this](const QString& language) {
        statusBar()->showMessage(
            QStringLiteral("Для языка «%1» нет словаря Hunspell (искали в %2): орфография не проверяется")
                .arg(language, DictionaryFolders().join(QStringLiteral(", "))),
            15000);
    });
    connect(spelling, &CSpellingSession::projectWordsUnreadable, this, [this](const SFileError& error) {
        statusBar()->showMessage(QStringLiteral("Словарь проекта не прочитан: ") + error.ToText(), 15000);
    });
    // Save As may move the project, Open replace it: its words are read again.
    const auto readWords = [this] { spelling->SetProject(CDataStorage::GetInstance()->filePath); };
    connect(files, &CFileCommands::replaced, spelling, readWords);
    connect(files, &CFileCommands::nameChanged, spelling, readWords);
    // The start project was read before these connections existed, so its words are fetched by
    // hand once.
    readWords();
    delegate->FollowSpelling(spelling);
    editorPane->FollowSpelling(spelling);
    problemsDock->FollowSpelling(spelling);
}

void MainWindow::ShowProjectName()
{
    const QString path = CDataStorage::GetInstance()->filePath;
    const QString name = path.isEmpty() ? QStringLiteral("Новый проект") : QFileInfo(path).fileName();
    // Qt replaces "[*]" with its mark of unsaved changes while windowModified is true and hides it
    // otherwise. For data/strings.zes with changes the title typically reads "strings.zes*".
    // onCleanChanged updates modified before it calls this method.
    setWindowTitle(name + QStringLiteral("[*]"));
    setWindowModified(modified);
}
