#include "MainWindow.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "ItemData.h"
#include "RowSizer.h"

#include <QAction>
#include <QBoxLayout>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTreeWidget>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    RegisterItemDataTypes();
    auto* central = new QWidget;
    auto* leftLayout = new QVBoxLayout;
    auto* bodyLayout = new QHBoxLayout;
    groupsTree = new QTreeWidget;
    stringsTable = new QTableWidget;
    rowSizer = new CRowSizer(stringsTable);
    stringsTable->setContextMenuPolicy(Qt::CustomContextMenu);
    // One column of group names: Qt's default header "1" would tell the user nothing.
    groupsTree->setHeaderHidden(true);
    groupsTree->setFixedWidth(350);
    groupsTree->setFixedHeight(600);
    leftLayout->addWidget(groupsTree);
    leftLayout->setSizeConstraint(QLayout::SetFixedSize);
    leftLayout->setAlignment(Qt::AlignTop);
    bodyLayout->addLayout(leftLayout);
    bodyLayout->addWidget(stringsTable);

    const QString startPath = QStringLiteral("data/strings.zes");
    SFileError loadError;
    CDataStorage::GetInstance()->LoadProject(startPath, &loadError);
    InitWidgets();

    connect(groupsTree, SIGNAL(currentItemChanged(QTreeWidgetItem*,QTreeWidgetItem*)), this,
            SLOT(onGroupClicked(QTreeWidgetItem*,QTreeWidgetItem*)));
    connect(stringsTable, SIGNAL(cellChanged(int,int)), this, SLOT(onTableCellChanged(int,int)));
    connect(stringsTable, SIGNAL(customContextMenuRequested(const QPoint&)), this,
            SLOT(ShowTableMenu(const QPoint&)));
    connect(groupsTree, SIGNAL(customContextMenuRequested(const QPoint&)), this,
            SLOT(ShowGroupsMenu(const QPoint&)));

    central->setLayout(bodyLayout);
    setCentralWidget(central);
    show();
    CreateMenus();
    SetModified(false);
    // A missing start-up project is the normal first run; anything else the
    // user has to know before editing the empty project that replaced it.
    if (!loadError.reason.isEmpty())
        ShowReadFailure(startPath, loadError);
}

MainWindow::~MainWindow() = default;

void MainWindow::keyPressEvent(QKeyEvent*) {}

void MainWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Insert)
        AddString();
}

void MainWindow::CreateMenus()
{
    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("Файл"));
    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("Редактировать"));
    QMenu* excelMenu = menuBar()->addMenu(QStringLiteral("Excel"));
    menuBar()->addMenu(QStringLiteral("Помощь"));

    QAction* open = fileMenu->addAction(QStringLiteral("Открыть..."));
    QAction* save = fileMenu->addAction(QStringLiteral("Сохранить..."));
    QAction* saveAs = fileMenu->addAction(QStringLiteral("Сохранить как..."));
    fileMenu->addSeparator();
    QAction* gameXml = fileMenu->addAction(QStringLiteral("Экспорт в игровую XML..."));
    save->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_S));
    saveAs->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_S));
    open->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_O));
    gameXml->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_E));

    QAction* languages = editMenu->addAction(QStringLiteral("Языки..."));
    languages->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_L));

    QAction* exportExcel = excelMenu->addAction(QStringLiteral("Экспорт в Excel..."));
    QAction* importExcel = excelMenu->addAction(QStringLiteral("Импорт из Excel..."));
    QAction* importGame = excelMenu->addAction(QStringLiteral("Импорт из игрового формата..."));
    exportExcel->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_E));
    importExcel->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_I));
    importGame->setShortcut(QKeySequence(Qt::CTRL + Qt::ALT + Qt::SHIFT + Qt::Key_I));

    connect(save, SIGNAL(triggered()), this, SLOT(Save()));
    connect(saveAs, SIGNAL(triggered()), this, SLOT(SaveAs()));
    connect(open, SIGNAL(triggered()), this, SLOT(Open()));
    connect(gameXml, SIGNAL(triggered()), this, SLOT(SaveGameXML()));
    connect(languages, SIGNAL(triggered()), this, SLOT(ShowLanguagesWindow()));
    connect(exportExcel, SIGNAL(triggered()), this, SLOT(ExportExcel()));
    connect(importExcel, SIGNAL(triggered()), this, SLOT(ImportExcel()));
    connect(importGame, SIGNAL(triggered()), this, SLOT(ImportGame()));
    // The dialog commands set `modified` themselves; the title follows once
    // any command has run.
    for (QAction* action : {save, saveAs, open, gameXml, languages, exportExcel, importExcel, importGame})
        connect(action, &QAction::triggered, this, &MainWindow::ShowProjectName);
}

void MainWindow::SetModified(bool value)
{
    modified = value;
    ShowProjectName();
}

void MainWindow::ShowProjectName()
{
    const QString path = CDataStorage::GetInstance()->filePath;
    const QString name = path.isEmpty() ? QStringLiteral("Новый проект") : QFileInfo(path).fileName();
    setWindowTitle(name + QStringLiteral("[*]"));
    setWindowModified(modified);
}
