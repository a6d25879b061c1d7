#pragma once

#include "EditCommand.h"
#include "Places.h"
#include "PluralCategory.h"
#include "SElement.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

class QUndoStack;
struct SImportPreview;
struct STextChange;
struct SReplaceChange;

using SStringList = QVector<QPair<SGroup*, SElement*>>;

// One cell of a string, as the signals name it.
struct SEditCell
{
    SGroup* group = nullptr;
    SElement* element = nullptr;
    EStringField field = EStringField::Key;
    QString language;   // of EStringField::Text
};

// The one writer of the open project. Every user action is a verb here that
// pushes a command doing its work in redo(); the commands change the store
// only through the primitives below, each of which announces what changed,
// so an edit and its undo reach the views by the same road.
class CProjectEditor : public QObject
{
    Q_OBJECT

public:
    // The history keeps steps while what they hold for their undo stays
    // under this many bytes; then the oldest are dropped (the newest stays).
    static const qint64 defaultHistoryBytes = 256LL * 1024 * 1024;

    explicit CProjectEditor(CDataStorage& store, QObject* parent = nullptr);

    CDataStorage& Store() const { return store; }
    QUndoStack* Stack() const { return stack; }

    // The verbs. `language` names the text for EStringField::Text.
    // A text typed into the reference language sends the string's other
    // translations to review; one typed into another language is translated.
    void EditCell(SGroup* group, SElement* element, EStringField field, const QString& language,
                  const QString& value);
    // Marks the non-empty text of a non-reference language Translated or
    // Approved; returns false, changing nothing, where that is not a change
    // (an empty text, the reference, the state it has).
    bool SetTextState(SGroup* group, SElement* element, const QString& language, ETextState state);
    SElement* AddString(SGroup* group);
    // Makes a string plural, with the placeholder that carries its number, or
    // single (its forms beside Other go, and come back with an undo).
    void SetPlural(SGroup* group, SElement* element, bool plural, const QString& numberPlaceholder);
    // One form of a plural string (Other: its text of that language).
    void EditForm(SGroup* group, SElement* element, const QString& language, EPluralCategory category,
                  const QString& value);
    void DeleteStrings(SStringList strings);
    void MoveStrings(SStringList strings, SGroup* target);
    SGroup* NewGroup(SGroup* parent, const QString& name);
    void RenameGroup(SGroup* group, const QString& name);
    void DeleteGroup(SGroup* group);
    void AddLanguage(const QString& code);
    void RemoveLanguage(int index);
    // The same codes in another order (the columns' and the files').
    void ReorderLanguages(const QStringList& order);
    // Sets the imported text of every chosen row (all when `chosen` is
    // empty), whole or not at all (bad_alloc passes on); returns how many
    // strings received a text, `previous` each with the text it held.
    int ImportRows(const SImportPreview& preview, const QVector<bool>& chosen,
                   std::vector<STextChange>* previous = nullptr);
    // Texts that a merge already wrote, each with the text it replaced: they
    // are put back and the import pushed as any other.
    void ImportMerged(const QString& language, std::vector<STextChange> previous);
    // Texts of one language with what each holds beside it (none: a plain
    // finished translation), as one step named `stepText` (a fill from the
    // translation memory).
    struct SFilledText
    {
        SElement* element = nullptr;
        QString text;
        std::optional<STextExtra> extra;
    };
    void FillTexts(const QString& language, const QString& stepText, const std::vector<SFilledText>& texts);
    // Sets (none or an empty one: removes) the length limit of every string
    // of the list, or of a group for its strings, as one step.
    void SetLengthLimits(const SStringList& strings, std::optional<SLengthLimit> limit);
    void SetGroupLimit(SGroup* group, std::optional<SLengthLimit> limit);
    // Adds the language `code` (new and valid) with the pseudo-translation of
    // every reference text (PseudoText), as one step.
    void AddPseudoLanguage(const QString& code);
    // Find and replace: every change of the list (texts and comments, each
    // as typing it would be) as one step named `text`.
    void ReplaceTexts(const QString& text, const QVector<SReplaceChange>& changes);
    // Removes the characters XML cannot carry from the whole project; returns
    // whether anything changed.
    bool RemoveUnwritable();
    // Runs a writer that may give exported strings an empty text (the Excel
    // XML export); those texts become one step of the history, which leaves
    // a clean history clean.
    bool Export(const std::function<bool()>& write);

    // The table showed the group's strings, each missing text as empty; a
    // save gives them those empty texts (GiveShownEmptyTexts).
    void GroupShown(SGroup* group);
    // One step that gives every string of a group shown since the project
    // was opened an empty text in each language listed when it was shown
    // and missing since, as the saved file has always held them. Called
    // right before a save.
    void GiveShownEmptyTexts();

    // Changes made between these two are one step of the history (a paste,
    // one opening of the languages dialog); a step with none leaves no trace.
    void BeginStep(const QString& text);
    void EndStep();

    void Undo();
    void Redo();
    // Whether an undo is left: the history has a step that was not dropped.
    bool CanUndo() const;
    void SetHistoryBudget(qint64 bytes);
    // What the steps kept hold, and how many of the oldest were dropped.
    qint64 HistoryBytes() const;
    int DroppedSteps() const { return dropped; }
    // After a successful save.
    void MarkSaved();
    // A project that is in no file yet (made from other files): unsaved
    // until saved, whatever is undone.
    void MarkUnsaved();
    // The store's content was replaced (open, new project): the history's
    // commands point into the old one.
    void ProjectReplaced();

    // The primitives the commands change the store with; nothing else calls them.
    std::optional<QString> PutCell(const SEditCell& cell, std::optional<QString> value);
    QString PutGroupName(SGroup* group, QString name);
    QSharedDataPointer<SStringExtra> PutPlural(SGroup* group, SElement* element, bool plural,
                                               const QString& numberPlaceholder);
    void PutExtra(SGroup* group, SElement* element, QSharedDataPointer<SStringExtra> extra);
    std::optional<QString> PutForm(const SEditCell& cell, EPluralCategory category, std::optional<QString> value);
    void PutString(SGroup* group, SElement* element, const SElementPlace& place);
    SElementPlace TakeString(SGroup* group, SElement* element);
    SDetachedStrings TakeStrings(const SStringList& strings);
    void PutStrings(const SDetachedStrings& detached, const SStringList& strings);
    SMovedStrings MoveStringsTo(const SStringList& strings, SGroup* target);
    void MoveStringsBack(const SMovedStrings& moved, const SStringList& strings, SGroup* target);
    SDetachedGroup TakeGroup(SGroup* group);
    void PutGroup(const SDetachedGroup& detached);
    void PutLanguages(const QStringList& languages);
    // Many texts of one language: each change's text swaps with the string's.
    void SwapTexts(const QString& language, std::vector<STextChange>& changes);
    // What one string holds beyond its texts (the states of its
    // translations); returns what it held.
    QSharedDataPointer<SStringExtra> PutStates(SGroup* group, SElement* element,
                                               QSharedDataPointer<SStringExtra> extra);
    // The same for many strings: each change's extra data swaps with the string's.
    struct SExtraChange
    {
        SElement* element = nullptr;
        QSharedDataPointer<SStringExtra> extra;
    };
    void SwapExtras(std::vector<SExtraChange>& changes);
    // Limits of strings (`element`) or groups: each swaps with the record's.
    struct SLimitChange
    {
        SGroup* group = nullptr;
        SElement* element = nullptr; // none: the group's own limit
        std::optional<SLengthLimit> limit;
    };
    void SwapLimits(std::vector<SLimitChange>& changes);
    // Whole values of records (a repair): each swaps with the record's.
    struct SValues;
    void SwapValues(std::vector<SValues>& values);

signals:
    void cellAboutToChange(const SEditCell& cell);
    void cellChanged(const SEditCell& cell);
    // A string became plural or single, or one of its forms beside Other
    // changed (Other is its text: cellChanged).
    void formsAboutToChange(const SElement* element);
    void formsChanged(SGroup* group, SElement* element);
    // Strings of the list leave their groups (a delete, a move's sources)
    // and come into them (an add, an undone delete, a move's target); the
    // records stay alive in the history.
    void stringsAboutToBeRemoved(const SStringList& strings);
    void stringsRemoved(const SStringList& strings);
    void stringsInserted(const SStringList& strings);
    // Strings went from the groups of the list to the end of `target`, or back.
    void stringsMoved(const SStringList& strings, SGroup* target);
    // A group with its subtree came into the tree (a new one, an undone
    // delete) or left it (a delete, an undone new one), or was renamed.
    void groupInserted(SGroup* group);
    void groupRemoved(SGroup* group, SGroup* parent);
    void groupRenamed(SGroup* group);
    // Names of any groups changed (a repair).
    void groupNamesChanged();
    void languagesChanged();
    // The states of one string's translations are about to change, and changed.
    void textStatesAboutToChange(const SElement* element);
    void textStatesChanged(SGroup* group, SElement* element);
    // Length limits of strings or groups changed.
    void limitsChanged();
    // Texts of many strings changed (an import, a repair).
    void textsChanged();
    void projectReplaced();
    // After an undo or a redo, the place to show.
    void undoneOrRedone(const SEditPlace& place);
    void canUndoChanged(bool canUndo);

private:
    void Push(CEditCommand* command);
    // Counts the newest step and drops the oldest past the budget.
    void Account();
    SEditPlace PlaceOf(int index) const;

    CDataStorage& store;
    QUndoStack* stack;
    QHash<const SGroup*, QStringList> shownWith;   // the languages listed when shown
    QString stepText;   // of a step begun and not yet opened
    bool stepOpen = false;
    bool inStep = false;
    qint64 budget = defaultHistoryBytes;
    QVector<qint64> stepBytes;   // per step of the history
    int dropped = 0;             // the oldest steps, done for good
};

// What a repair may change of a group or a string.
struct CProjectEditor::SValues
{
    SGroup* group = nullptr;   // a group's name, or
    SElement* element = nullptr;   // a string's values
    QString name;
    QString key;
    QString comment;
    QMap<QString, QString> texts;
    QSharedDataPointer<SStringExtra> extra;
};
