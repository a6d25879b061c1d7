#pragma once

#include <QPersistentModelIndex>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>

class CLengthCheck;
class CLimitField;
class CPluralForms;
class CProjectEditor;
class CSpellingSession;
class CStringTableModel;
class CTextEdit;
class QLabel;
class QFormLayout;
class QKeyEvent;
class QLineEdit;
class QTableView;

// The pane below the string table: the current string with room to write,
// the reference (first) language read-only on top, then the identifier, the
// comment and one multi-line field per further language. A field hands its
// text to the table's model when it is confirmed (Enter) or left, exactly
// as a cell editor does, so the duplicate check, `modified` and the table
// are the same whichever way the user edits. There is one undo: in a field,
// the undo keys take back typing not yet handed in and otherwise ask for
// the project's undo or redo (undoWanted, redoWanted), as everywhere else.
class CEditorPane : public QWidget
{
    Q_OBJECT

public:
    // Call after the table has its (final) model.
    explicit CEditorPane(QTableView* table, QWidget* parent = nullptr);
    ~CEditorPane() override;

    // Shows under each text how it stands against the string's length limit
    // ("42 / 40", "312 px / 300 px, 2 строки из 2"), red past it, while the
    // user types; the fonts are named relative to the editor's project file.
    void FollowLimits(CProjectEditor* editor);

    // Shows the forms of a plural string under each language's field, and
    // the switch that makes the string plural or single (CPluralForms).
    void FollowPlurals(CProjectEditor* editor);
    CPluralForms* Plurals() const { return plurals; }

    // Underlines the misspelled words of each text and form field from now on.
    void FollowSpelling(CSpellingSession* session);

    // One field per language, in the order of the table's columns.
    void SetLanguages(const QStringList& languages);
    // Hands every field the user changed to the model.
    void Commit();
    // Makes the previous (-1) or the next (+1) string current.
    void Step(int delta);

    QLineEdit* KeyField() const { return key; }
    CTextEdit* CommentField() const { return comment; }
    // Position i of the language list: 0 the read-only reference.
    CTextEdit* TextField(int language) const { return texts.value(language); }
    // The measure under text field i; hidden when the string has no limit.
    QLabel* FitLabel(int language) const { return fits.value(language); }
    // The shown string's own limit; null until the pane follows an editor's limits.
    CLimitField* LimitField() const { return limitField; }

signals:
    void undoWanted();
    void redoWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CTextEdit* AddTextField(const QString& label, int column);
    void Show();
    void CommitKey();
    void CommitText(CTextEdit* field);
    // The undo and redo keys in a field; true when the key was used.
    bool UndoKey(QObject* field, const QKeyEvent* key);
    QModelIndex Cell(int column) const;
    const CStringTableModel* Model() const;
    QModelIndex KeyCell() const;
    QString StoredText(const CTextEdit* field) const;
    void ShowFit(int language);
    void ShowFits();
    void FollowSpelling(CTextEdit* field, const QString& language);

    QTableView* table;
    QFormLayout* form = nullptr;
    QLineEdit* key = nullptr;
    CTextEdit* comment = nullptr;
    QVector<CTextEdit*> texts;
    QVector<QLabel*> fits; // under texts[i]
    CLimitField* limitField = nullptr;
    CProjectEditor* limitsEditor = nullptr;
    CSpellingSession* spelling = nullptr;
    std::unique_ptr<CLengthCheck> lengths;
    QString lengthsFolder; // the folder `lengths` names fonts from
    CPluralForms* plurals = nullptr;
    QStringList languageCodes;
    QPersistentModelIndex shown;   // column 0 of the string shown
    bool committing = false;
};
