#include "LanguagesWindow.h"

#include "CDataStorage.h"
#include "ColumnLayout.h"
#include "LanguageCode.h"
#include "ListSelection.h"
#include "ProjectEditor.h"
#include "Prompt.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>

LanguagesWindow::LanguagesWindow(CProjectEditor* editor, QWidget* parent)
    : QDialog(parent)
    , editor(editor)
{
    setModal(true);
    languageList = new QListWidget;
    languageList->addItems(CDataStorage::GetInstance()->languages);
    SelectAllEntries(languageList);
    languageList->setDragDropMode(QAbstractItemView::InternalMove);
    languageList->setAccessibleName(QStringLiteral("Языки проекта"));
    languageList->setToolTip(QStringLiteral("Перетащите язык, чтобы изменить порядок столбцов и файлов; "
                                            "первый язык — образец, его место не меняется"));
    // Queued: the list finishes its drop before it is compared with the project.
    connect(languageList->model(), &QAbstractItemModel::rowsMoved, this, &LanguagesWindow::onDragged,
            Qt::QueuedConnection);
    auto* add = new QPushButton(QStringLiteral("+"));
    auto* remove = new QPushButton(QStringLiteral("-"));

    auto* left = new QVBoxLayout;
    left->addWidget(languageList);
    auto* right = new QVBoxLayout;
    right->addWidget(add);
    right->addWidget(remove);
    LayOutColumns(this, left, right);

    connect(add, SIGNAL(released()), this, SLOT(onAddLanguage()));
    connect(remove, SIGNAL(released()), this, SLOT(onRemoveLanguage()));
}

LanguagesWindow::~LanguagesWindow() = default;

void LanguagesWindow::onDragged()
{
    QStringList order;
    for (int i = 0; i < languageList->count(); ++i)
        order << languageList->item(i)->text();
    const QStringList& languages = CDataStorage::GetInstance()->languages;
    if (!languages.isEmpty() && order.value(0) == languages.first())
        editor->ReorderLanguages(order);
    // The widget shows the store's list, whatever the drop was.
    const QStringList shown = CDataStorage::GetInstance()->languages;
    if (shown != order) {
        languageList->clear();
        languageList->addItems(shown);
    }
}

void LanguagesWindow::onAddLanguage()
{
    QString code;
    if (!CPrompt::Current().Text(this, QStringLiteral("Добавить язык"), QStringLiteral("Язык:"),
                                 QString(), &code)
        || code.isEmpty())
        return;
    // The code becomes an attribute name of every string in the project file:
    // a code that is no such name would make the next save unreadable.
    if (!IsValidLanguageCode(code)) {
        RefuseCode(code, QStringLiteral("такой код нельзя записать в файл проекта.\n%1").arg(LanguageCodeRule()));
        return;
    }
    // A second column of the same code would show the same texts and lose
    // one of two edits; removing "the duplicate" would remove the first.
    if (CDataStorage::GetInstance()->languages.contains(code)) {
        RefuseCode(code, QStringLiteral("он уже есть в списке."));
        return;
    }
    editor->AddLanguage(code);
    languageList->addItem(code);
}

void LanguagesWindow::RefuseCode(const QString& code, const QString& reason)
{
    CPrompt::Current().Message(this, CPrompt::Kind::Critical, QStringLiteral("Error!"),
                               QStringLiteral("Язык «%1» не добавлен: ").arg(code) + reason, CPrompt::Ok);
}

void LanguagesWindow::onRemoveLanguage()
{
    const QListWidgetItem* selected = FirstSelectedItem(languageList);
    if (!selected)
        return;
    if (CPrompt::Current().Message(
            this, CPrompt::Kind::Question, QStringLiteral("Удалить язык"),
            QStringLiteral("Вы точно хотите удалить язык из списка? Это не повлияет на перевод, все "
                           "переведённые строки останутся в проекте!"),
            CPrompt::Yes | CPrompt::No, CPrompt::No)
        != CPrompt::Yes)
        return;
    // The first equal code leaves the store; the entry at its position leaves
    // the widget, so that the widget keeps showing the store's list even when
    // a duplicate further down was the one selected.
    const int index = CDataStorage::GetInstance()->languages.indexOf(selected->text());
    if (index < 0)
        return;
    editor->RemoveLanguage(index);
    delete languageList->takeItem(index);
}
