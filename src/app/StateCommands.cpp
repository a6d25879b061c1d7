/*
 * Carries out the menu commands that mark a translation and move between those needing work. Each
 * command first commits the text still being edited, then works out the language and row from the
 * table, and changes the state through the project editor. Moving on is only requested by a
 * signal, as is any message, so the table's current cell is not changed here.
 */
#include "StateCommands.h"

#include "CDataStorage.h"
#include "ProjectEditor.h"
#include "StringTableModel.h"
#include "UntranslatedJump.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

// The table, the model and the editor are not owned and must outlive this object. `commit` must
// hold a callable, since it is called without a test and an empty std::function throws.
CStateCommands::CStateCommands(QTableView* table, CStringTableModel* model, CProjectEditor& editor,
                               std::function<void()> commit, QObject* parent)
    : QObject(parent)
    , table(table)
    , model(model)
    , editor(editor)
    , commit(std::move(commit))
{
}

// Ctrl+Enter never breaks a line in a field: the fields leave it to these actions.
void CStateCommands::AddActions(QMenu* menu)
{
    menu->addSeparator();
    QAction* done = menu->addAction(QStringLiteral("Готово и дальше"));
    // The main Enter and the one on the keypad are different keys to Qt, so both are bound.
    done->setShortcuts({QKeySequence(Qt::CTRL + Qt::Key_Return), QKeySequence(Qt::CTRL + Qt::Key_Enter)});
    done->setToolTip(QStringLiteral("Отметить перевод «переведено» и перейти к следующему, требующему работы"));
    connect(done, &QAction::triggered, this, &CStateCommands::DoneAndNext);
    QAction* approve = menu->addAction(QStringLiteral("Утвердить"));
    approve->setShortcuts({QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Return),
                           QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Enter)});
    connect(approve, &QAction::triggered, this, &CStateCommands::Approve);
}

QString CStateCommands::CurrentLanguage() const
{
    const QModelIndex current = table->currentIndex();
    QString language = model->TranslationLanguage();
    // The language the model translates into comes first; only without one does the column of the
    // current cell decide, and only if it is a text column.
    if (language.isEmpty() && current.isValid() && model->FieldOf(current.column()) == CStringTableModel::Field::Text)
        language = model->LanguageOf(current.column());
    const QStringList& languages = editor.Store().languages;
    // The first language of the project is the reference. With ru, en, de a cell of de gives "de",
    // while a cell of ru gives an empty string, which the commands refuse.
    return languages.isEmpty() || language == languages.first() ? QString() : language;
}

// A text in review is done; a translated or approved one stays as it is,
// and a missing one is only passed.
void CStateCommands::DoneAndNext()
{
    // Comes before the state is read, because the text handed in may change it.
    commit();
    const QString language = CurrentLanguage();
    const QModelIndex current = table->currentIndex();
    if (language.isEmpty() || !current.isValid()) {
        emit message(QStringLiteral("Выберите текст перевода: ячейку языка, кроме образца"));
        return;
    }
    const SStringRow row = model->Row(current.row());
    if (TextStateOf(row.element, language) == ETextState::NeedsReview)
        editor.SetTextState(row.group, row.element, language, ETextState::Translated);
    // The state is set before the search, so that the search sees this text as done.
    WalkNeedingWork(language, true);
}

void CStateCommands::Approve()
{
    commit();
    const QString language = CurrentLanguage();
    const QModelIndex current = table->currentIndex();
    if (language.isEmpty() || !current.isValid()) {
        emit message(QStringLiteral("Выберите текст перевода: ячейку языка, кроме образца"));
        return;
    }
    const SStringRow row = model->Row(current.row());
    // Judged after the commit, so a text just typed counts as present.
    if (TextStateOf(row.element, language) == ETextState::Untranslated)
        emit message(QStringLiteral("Пустой текст нельзя утвердить"));
    else
        editor.SetTextState(row.group, row.element, language, ETextState::Approved);
}

void CStateCommands::WalkNeedingWork(const QString& language, bool forward)
{
    commit();
    const QModelIndex current = table->currentIndex();
    // Stays empty when no cell is current, and the search then has no string to start from.
    SFoundString from;
    if (current.isValid())
        from = {model->Row(current.row()).group, model->Row(current.row()).element};
    const SFoundString found = FindNeedingWork(editor.Store().rootGroup, language, from, forward);
    if (!found.element) {
        emit message(QStringLiteral("Все тексты «%1» переведены").arg(language));
        return;
    }
    emit textWanted(found.group, found.element, language);
}
