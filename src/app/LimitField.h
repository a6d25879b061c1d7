#pragma once

#include <QWidget>

class CProjectEditor;
class QLabel;
class QLineEdit;
struct SElement;
struct SGroup;

// The pane's line for the shown string's own length limit, written as
// LimitFromText reads it, with the limit of its group as the placeholder. Enter or
// leaving the line hands it to the editor as one step; a line that reads as
// no limit stays, with the reason under it, until it is mended.
class CLimitField : public QWidget
{
    Q_OBJECT

public:
    explicit CLimitField(CProjectEditor& editor, QWidget* parent = nullptr);

    // On the same string a line the user is changing keeps its text.
    void Show(SGroup* group, SElement* element);
    void Commit();

    QLineEdit* Line() const { return line; }
    QLabel* Reason() const { return reason; }

private:
    CProjectEditor& editor;
    QLineEdit* line;
    QLabel* reason;
    SGroup* group = nullptr;
    SElement* element = nullptr;
};
