/*
 * Turns a list of files, their format, a source language and a key column into a project held in
 * memory, and shows what it contains. A change to any of these inputs leads to Remake, which
 * discards the previous project, builds a new one and, on success, lets ShowProject fill the group
 * tree and the report. The OK button is enabled only after a successful build, and the caller then
 * collects the result with TakeProject.
 */
#include "CreateProjectWindow.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "GroupPath.h"
#include "GroupWalk.h"
#include "LanguageCode.h"
#include "Prompt.h"
#include "RussianCount.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CreateProjectWindow::CreateProjectWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Создать проект из файлов"));
    fileList = new QListWidget(this);
    auto* add = new QPushButton(QStringLiteral("Добавить файл..."), this);
    auto* remove = new QPushButton(QStringLiteral("Убрать"), this);
    formatChoice = new QComboBox(this);
    // Formats without a reader cannot be imported and are left out. The item carries the format's
    // id, which FindFileFormat later turns back into the format.
    for (const SFileFormat& format : FileFormats())
        if (format.read)
            formatChoice->addItem(format.label, format.id);
    formatChoice->setCurrentIndex(formatChoice->findData(QStringLiteral("po")));
    sourceLanguage = new QLineEdit(this);
    sourceLanguage->setPlaceholderText(QStringLiteral("en (у XLIFF — язык источника из файла)"));
    keyColumn = new QLineEdit(this);
    keyColumn->setPlaceholderText(QStringLiteral("key, keys или id, иначе первый (для таблиц без строки-маркера)"));
    groups = new QTreeWidget(this);
    groups->setHeaderLabels({QStringLiteral("Группа"), QStringLiteral("Строк")});
    groups->setRootIsDecorated(false);
    report = new QPlainTextEdit(this);
    report->setReadOnly(true);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Создать"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    // There is no project to hand over until Remake succeeds.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);

    auto* fileButtons = new QVBoxLayout;
    fileButtons->addWidget(add);
    fileButtons->addWidget(remove);
    fileButtons->addStretch();
    auto* files = new QHBoxLayout;
    files->addWidget(fileList);
    files->addLayout(fileButtons);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Формат файлов:"), formatChoice);
    form->addRow(QStringLiteral("Исходный язык:"), sourceLanguage);
    form->addRow(QStringLiteral("Столбец идентификаторов:"), keyColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addLayout(form);
    layout->addWidget(groups);
    layout->addWidget(report);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, &CreateProjectWindow::onAddFile);
    connect(remove, &QPushButton::clicked, this, &CreateProjectWindow::onRemoveFile);
    // Connected after the initial format is chosen, so filling the combo box does not start Remake
    // while the dialog is still being built.
    connect(formatChoice, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CreateProjectWindow::Remake);
    // editingFinished comes on Enter or when the field loses focus. The files are therefore not
    // read again at each keystroke, and a half-typed language code is not reported as wrong.
    connect(sourceLanguage, &QLineEdit::editingFinished, this, &CreateProjectWindow::Remake);
    connect(keyColumn, &QLineEdit::editingFinished, this, &CreateProjectWindow::Remake);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(720, 640);
}

// Defined here because the header only declares CDataStorage, and destroying the unique_ptr needs
// the complete type.
CreateProjectWindow::~CreateProjectWindow() = default;

void CreateProjectWindow::AddFiles(const QStringList& paths)
{
    // Empty paths and paths already in the list are skipped. Duplicates are found by comparing the
    // path text, and the preview is remade even when nothing was added.
    for (const QString& path : paths)
        if (!path.isEmpty() && fileList->findItems(path, Qt::MatchExactly).isEmpty())
            fileList->addItem(path);
    Remake();
}

std::unique_ptr<CDataStorage> CreateProjectWindow::TakeProject()
{
    // Leaves `project` null, so a second call returns null until Remake succeeds again.
    return std::move(project);
}

void CreateProjectWindow::onAddFile()
{
    // With no format chosen the lookup may give null; the filter is then empty.
    const SFileFormat* format = FindFileFormat(formatChoice->currentData().toString());
    // A gettext template comes with its catalogs.
    const QString filter = format && format->id == QLatin1String("po") ? QStringLiteral("*.pot *.po")
                           : format                                    ? format->filter
                                                                       : QString();
    AddFiles({CPrompt::Current().OpenFileName(this, QStringLiteral("Добавить файл"), filter)});
}

void CreateProjectWindow::onRemoveFile()
{
    // Deleting the item also takes it out of the list. With no current item this deletes null,
    // which does nothing.
    delete fileList->currentItem();
    Remake();
}

void CreateProjectWindow::Remake()
{
    // Clearing comes first so that each early return below leaves the same state: no project, an
    // empty group list and a disabled OK button, with the report giving the reason.
    project.reset();
    groups->clear();
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    SProjectFiles files;
    for (int i = 0; i < fileList->count(); ++i)
        files.paths << fileList->item(i)->text();
    if (files.paths.isEmpty()) {
        report->setPlainText(QStringLiteral("Добавьте файлы: шаблон POT и по файлу PO на язык, XLIFF на язык, "
                                            "книгу или XML игры."));
        return;
    }
    files.format = FindFileFormat(formatChoice->currentData().toString());
    files.sourceLanguage = sourceLanguage->text().trimmed();
    files.keyColumn = keyColumn->text().trimmed();
    // An empty source language is passed on as it is; only a code that was typed has to be valid.
    if (!files.sourceLanguage.isEmpty() && !IsValidLanguageCode(files.sourceLanguage)) {
        report->setPlainText(QStringLiteral("Исходный язык «%1» нельзя взять. %2")
                                 .arg(files.sourceLanguage, LanguageCodeRule()));
        return;
    }
    // Built in a local object, so a failed attempt is thrown away with whatever was already put
    // into it and never reaches `project`.
    auto made = std::make_unique<CDataStorage>();
    SMadeProject summary;
    SFileError error;
    if (!MakeProjectFromFiles(files, *made, &summary, &error)) {
        report->setPlainText(QStringLiteral("Проект не создан: %1").arg(error.ToText()));
        return;
    }
    // Must come before ShowProject, which reads the groups from `project` and not from the
    // summary.
    project = std::move(made);
    ShowProject(summary);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(true);
}

// Needs a non-null `project` and a cleared `groups`, as Remake leaves them; it only appends to the
// tree, while the report text is replaced whole.
void CreateProjectWindow::ShowProject(const SMadeProject& made)
{
    WalkGroupsPreOrder(project->rootGroup, [&](SGroup* group) {
        // The root gets a line only when it holds strings itself; other groups are listed even
        // when empty. The number counts a group's own strings: with 2 in a group and 3 in its
        // subgroup, the lines say 2 and 3.
        if (group != project->rootGroup || !group->elements.isEmpty())
            groups->addTopLevelItem(new QTreeWidgetItem({GroupPath(group), QString::number(group->elements.size())}));
    });
    groups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // After «в» the noun takes the prepositional case, whose plural has a single form, so
    // «группах» is given twice: 1 группе, 2 группах, 5 группах.
    QStringList lines{QStringLiteral("%1 в %2; языки: %3")
                          .arg(RussianCount(made.strings, QStringLiteral("строка"), QStringLiteral("строки"),
                                            QStringLiteral("строк")),
                               RussianCount(made.groups, QStringLiteral("группе"), QStringLiteral("группах"),
                                            QStringLiteral("группах")),
                               made.languages.join(QStringLiteral(", ")))};
    if (made.needReview > 0)
        lines << QStringLiteral("Неточных переводов (fuzzy), взятых со статусом «требует проверки»: %1")
                     .arg(made.needReview);
    for (const SFileError& notice : made.notices)
        lines << notice.ToText();
    // The empty string makes a blank line that sets the left-out texts apart from the notices
    // above.
    if (!made.leftOut.isEmpty())
        lines << QString() << QStringLiteral("Не взято (%1):").arg(made.leftOut.size());
    for (const SFileError& text : made.leftOut)
        lines << text.ToText();
    report->setPlainText(lines.join(QLatin1Char('\n')));
}
