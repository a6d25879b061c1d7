#pragma once

#include "StringQuery.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

// The bar above the string table that finds strings: a text (or a regular
// expression), which part of a string it looks at, where, and optionally only
// strings without a translation in one language. It only gathers what the
// user asks; CStringFinder runs it.
class CFindBar : public QWidget
{
    Q_OBJECT

public:
    explicit CFindBar(QWidget* parent = nullptr);

    // The field and untranslated choices follow the project's languages; a
    // language chosen before stays chosen while the project lists it.
    void SetLanguages(const QStringList& languages);
    SQuery Query() const;
    bool WholeProject() const;
    // A text or an untranslated filter is given: the table shows what is found.
    bool IsActive() const;
    // Shown in red in the bar (an invalid pattern), or cleared with an empty text.
    void ShowError(const QString& text);
    void ShowCount(const QString& text);
    // Puts the cursor into the text, all of it selected.
    void Focus();
    // Empties the text and the untranslated filter.
    void Clear();
    // The choice of the translation shown (empty: every language).
    void ShowTranslation(const QString& language);
    // Runs a pending search now instead of after the pause in typing.
    void Flush();

signals:
    // The query changed (after a pause in typing).
    void changed();
    // Escape: the bar was emptied and the table should show its group again.
    void closed();
    // A choice of the translation to show: a language, or empty for every one.
    void translationChosen(const QString& language);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill(QComboBox* box, const QStringList& items, const QString& keep);

    QLineEdit* text = nullptr;
    QCheckBox* pattern = nullptr;
    QComboBox* field = nullptr;
    QComboBox* scope = nullptr;
    QComboBox* untranslated = nullptr;
    QComboBox* translation = nullptr;
    QLabel* status = nullptr;
    QTimer* pause = nullptr;
    QStringList languages;
};
