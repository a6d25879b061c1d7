#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class CDataStorage;
class CEditorPane;
class CTextEdit;
class QLabel;
class QTableView;
class QTimer;

// What the pane adds in the view of one translation, below its fields: how
// the reference changed since the text was made from it, when the text
// needs review (the old and the new reference with the characters removed
// and inserted marked), and the problems the check engine finds in the
// string as the translation is being typed. Hidden outside that view.
class CTranslationAids : public QWidget
{
    Q_OBJECT

public:
    CTranslationAids(QTableView* table, CEditorPane* pane, const CDataStorage& store, QWidget* parent = nullptr);

    // The language translated (empty: the view of every language); call
    // after the pane has its fields for it.
    void SetLanguage(const QString& language);

    QLabel* SourceChange() const { return change; }
    QLabel* Problems() const { return problems; }

private:
    void Show();

    QTableView* table;
    CEditorPane* pane;
    const CDataStorage& store;
    QString language;
    QPointer<CTextEdit> target;
    QLabel* change;
    QLabel* problems;
    QTimer* pause;
};

// The old and the new text as rich text, each character the change removed
// struck out and each it inserted underlined, in the palette's tints.
QString MarkedChange(const QString& before, const QString& after);
