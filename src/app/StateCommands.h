#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CProjectEditor;
class CStringTableModel;
class QMenu;
class QTableView;
struct SElement;
struct SGroup;

// The commands on the state of the current translation: "Готово и дальше"
// (Ctrl+Enter) marks it done and goes to the next text of its language that
// needs work, "Утвердить" (Ctrl+Shift+Enter) approves it, and the walk over
// the texts that need work. The current translation is the current row's
// text of the language the table translates into, or else the current
// cell's text of a language other than the reference.
class CStateCommands : public QObject
{
    Q_OBJECT

public:
    // `commit` hands in the text of an open cell editor or the pane first.
    CStateCommands(QTableView* table, CStringTableModel* model, CProjectEditor& editor,
                   std::function<void()> commit, QObject* parent = nullptr);

    void AddActions(QMenu* menu);
    void DoneAndNext();
    void Approve();
    // From the current string to the next (or previous) one whose text of
    // `language` is missing or needs review.
    void WalkNeedingWork(const QString& language, bool forward);
    // The translation the commands act on: a language other than the
    // reference, or empty.
    QString CurrentLanguage() const;

signals:
    // The window shows the text of `language` of the string, ready to write.
    void textWanted(SGroup* group, SElement* element, const QString& language);
    // What a command could not do, for the status bar.
    void message(const QString& text);

private:
    QTableView* table;
    CStringTableModel* model;
    CProjectEditor& editor;
    std::function<void()> commit;
};
