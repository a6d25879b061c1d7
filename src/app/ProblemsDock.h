#pragma once

#include "CellProblems.h"

#include <QDockWidget>

#include <memory>

class QComboBox;
class QLabel;
class QTableView;
class CDataStorage;
class CProblemListModel;
class CProjectCheck;
class CProjectEditor;
class CSpellingCheck;
class CSpellingSession;
struct SElement;
struct SGroup;

// The "Проблемы" panel: every problem of the last check, filtered by severity
// and language, with the spelling notes on request, with the reference language of the run to choose. It keeps
// the check, so that after an edit only the edited string is checked again.
// The list holds pointers into the project; it follows the editor's changes
// as they happen (Follow): a changed string is checked again, a string about
// to go takes its problems along, and a change of the project's shape checks
// a shown list again before the event loop runs.
class CProblemsDock : public QDockWidget
{
    Q_OBJECT

public:
    explicit CProblemsDock(CDataStorage* store, QWidget* parent = nullptr);
    ~CProblemsDock() override;

    void Follow(const CProjectEditor& editor);
    // A word the user adds to the project dictionary or skips in a text
    // field leaves the spelling notes at once, and the skipped ones stay out
    // of every later check too.
    void FollowSpelling(CSpellingSession* session);
    // Checks the whole project against the chosen reference language.
    void RunCheck();
    // One string changed (its identifier too when `keyChanged`): it, and the
    // strings that share the old or new identifier, are checked again.
    void RecheckString(const SGroup* group, const SElement* element, bool keyChanged);
    // A string is about to be deleted: its problems go, and the strings that
    // shared its identifier are checked again.
    void StringRemoved(const SGroup* group, const SElement* element);
    // A group is about to be freed, already out of the tree: its problems and
    // those of its subgroups go; strings that shared an identifier with one of
    // its strings are checked again.
    void GroupRemoved(const SGroup* group);
    // A group was added or renamed: the list shows its path as it is now.
    void GroupsChanged();
    // Groups, strings or languages were added or removed: a shown list is
    // checked again, a hidden one dropped.
    void ProjectChanged();

    const CCellProblems& CellProblems() const { return cells; }
    CProblemListModel* Model() const { return model; }
    QTableView* View() const { return view; }
    QComboBox* ReferenceChoice() const { return reference; }
    // The reference language the user chose, kept while a project lacks it
    // and chosen again by the next check of a project that has it.
    QString ChosenReference() const;
    void ChooseReference(const QString& code);
    QComboBox* SeverityChoice() const { return severity; }
    QComboBox* LanguageChoice() const { return language; }
    // Whether the check spells too, and whether only its notes are shown.
    QComboBox* SpellingChoice() const { return spellingChoice; }

protected:
    // Closing the panel ends the check: its marks leave the table.
    void closeEvent(QCloseEvent* event) override;

signals:
    // The user asked to go to a problem's cell (an empty language: the identifier).
    void problemActivated(const SGroup* group, const SElement* element, const QString& language);
    // The problems of `element`'s cells changed; null: of every cell.
    void cellProblemsChanged(const SElement* element);

private:
    void Drop();
    void FillLanguageChoices();
    void ApplyFilter();
    void ShowSummary();
    void ReplaceProblemsOf(const SGroup* group, const SElement* element);
    void RunSpelling(ProblemList* problems);
    void ReadGlossaryFor(CProjectCheck* projectCheck);
    void WordKnown(const QString& word);
    void onActivated(const QModelIndex& index);

    CDataStorage* store;
    std::unique_ptr<CProjectCheck> check;
    std::unique_ptr<CSpellingCheck> spelling; // while the choice asks for spelling
    QString wordsError;                       // why the project dictionary was not read
    QString glossaryError;                    // why the glossary was not read
    QStringList glossaryWords;                // known to the spelling
    CSpellingSession* fieldSpelling = nullptr;
    CCellProblems cells;
    CProblemListModel* model = nullptr;
    QTableView* view = nullptr;
    QComboBox* reference = nullptr;
    QString wantedReference;   // empty: the one listed first
    QComboBox* severity = nullptr;
    QComboBox* language = nullptr;
    QComboBox* spellingChoice = nullptr;
    QLabel* summary = nullptr;
};
