#pragma once

#include "PluralCategory.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class CProjectEditor;
class CTextEdit;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;
struct SElement;
struct SGroup;

// The plural forms of the string in the editor pane. A row under the
// identifier makes the string plural or single and names the placeholder of
// its number; under each language's field (which then holds Other) one field
// per further category of the language, labelled with the category and the
// numbers that take it ("one: 1, 21, 31…"). A number typed in the row shows,
// per language, the form the game would pick and its text with that number.
// Every change goes through the project's editor as one step.
class CPluralForms : public QObject
{
    Q_OBJECT

public:
    CPluralForms(CProjectEditor* editor, QObject* parent = nullptr);

    // Adds its rows to `form`: the switch under the row of `after`, the
    // forms of language i under the row of `below[i]`; `fields[i]` is the
    // language's own field, which holds Other.
    void AddRows(QFormLayout* form, QWidget* after, const QStringList& languages,
                 const QVector<CTextEdit*>& fields, const QVector<QWidget*>& below);
    // Shows the string's forms (none: no string); fields the user is
    // changing keep their text when the string is the same.
    void Show(SGroup* group, SElement* element);
    // Hands every changed form to the editor.
    void Commit();

    QCheckBox* PluralSwitch() const { return pluralSwitch; }
    QLineEdit* NumberField() const { return numberField; }
    QLineEdit* PreviewField() const { return preview; }
    // The field of `category` of language i (none for Other or a category
    // the language has not).
    CTextEdit* FormField(int language, EPluralCategory category) const;
    // "21 → one: 21 монета" under language i.
    QLabel* PreviewLabel(int language) const;

signals:
    void undoWanted();
    void redoWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SFormField
    {
        EPluralCategory category;
        CTextEdit* field;
        QLabel* label;
    };
    struct SLanguageForms
    {
        QString language;
        CTextEdit* other = nullptr;     // the pane's field of the language
        QLabel* otherLabel = nullptr;   // its label in the pane
        QString otherText;              // as the pane wrote it
        QWidget* box = nullptr;
        QVector<SFormField> forms;
        QLabel* picked = nullptr;
    };

    void AddLanguage(QFormLayout* form, QWidget* below, const QString& language, CTextEdit* other);
    void Switch(bool plural);
    void CommitNumber();
    void CommitForm(int language, const SFormField& form);
    void ShowPreview();
    bool Plural() const;
    QString StoredForm(const CTextEdit* field) const;
    const SFormField* FindForm(const CTextEdit* field, int* language) const;

    CProjectEditor* editor;
    QWidget* header = nullptr;
    QCheckBox* pluralSwitch = nullptr;
    QLineEdit* numberField = nullptr;
    QLineEdit* preview = nullptr;
    QVector<SLanguageForms> languages;
    SGroup* group = nullptr;
    SElement* element = nullptr;
    bool committing = false;
};
