#pragma once

#include <QDialog>

class CProjectEditor;
class CReplacePreviewModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct SGroup;
struct SReplaceQuery;

// Find and replace (Ctrl+H): a text or a pattern with \1 groups, in the
// comments and texts, one language's texts or all, in the shown group or the
// whole project. "Показать замены" lists every change with the changed
// characters marked and a tick per row; "Заменить" makes the ticked ones as
// one step of the history, exactly as shown.
class CReplaceWindow : public QDialog
{
    Q_OBJECT

public:
    // `group`: the group the table shows, offered as the scope; none: the project only.
    CReplaceWindow(CProjectEditor& editor, SGroup* group, QWidget* parent = nullptr);

    // How many changes the last "Заменить" made.
    int Replaced() const { return replaced; }

    void ShowPreview();
    void Replace();

private:
    SReplaceQuery Query() const;
    void ShowCount();
    // The question changed: the changes shown no longer answer it.
    void Forget();

    CProjectEditor& editor;
    SGroup* group;
    QLineEdit* find;
    QLineEdit* replacement;
    QCheckBox* pattern;
    QCheckBox* caseSensitive;
    QCheckBox* insideTokens;
    QComboBox* field;
    QComboBox* scope;
    QLabel* status;
    QPushButton* replaceButton;
    CReplacePreviewModel* preview;
    int replaced = 0;
    bool previewed = false;   // the table answers the question as it stands
};
