#pragma once

#include "EditCommand.h"
#include "StringCommands.h"

#include <QObject>
#include <QStringList>

#include <optional>
#include <vector>

class QUndoStack;
struct STextChange;

// The project's undo history: every change of the project is pushed here as
// a command, so that the clean state tells the truth about unsaved changes.
// The push functions make the change; Undo and Redo tell the window where.
class CEditHistory : public QObject
{
    Q_OBJECT

public:
    // The history keeps this many steps; the oldest are dropped.
    static const int stepLimit = 1000;

    explicit CEditHistory(CDataStorage& store, QObject* parent = nullptr);

    QUndoStack* Stack() const { return stack; }

    // One cell of a string; `language` names the text for EStringField::Text.
    void PushCellEdit(SGroup* group, SElement* element, EStringField field, const QString& language,
                      const QString& value);
    SElement* PushAddString(SGroup* group);
    void PushDeleteString(SGroup* group, SElement* element);
    void PushDeleteStrings(QVector<QPair<SGroup*, SElement*>> strings);
    void PushMoveStrings(QVector<QPair<SGroup*, SElement*>> strings, SGroup* target);
    SGroup* PushNewGroup(SGroup* parent, const QString& name);
    void PushRenameGroup(SGroup* group, const QString& name);
    void PushDeleteGroup(SGroup* group);
    // Changes the languages dialog already made to the store's list.
    void PushLanguages(const QStringList& before);
    // Texts an import already merged, with the texts they replaced.
    void PushImport(const QString& language, std::vector<STextChange> previous);

    // Changes pushed between these two are one step of the history (a paste).
    void BeginStep(const QString& text);
    void EndStep();

    void Undo();
    void Redo();
    // After a successful save, and after opening another project.
    void MarkSaved();
    void Clear();

signals:
    // Around an undo or a redo, with the place it changes.
    void aboutToChange(const SEditPlace& place);
    void changed(const SEditPlace& place);

private:
    SEditPlace PlaceOf(int index) const;

    CDataStorage& store;
    QUndoStack* stack;
};
