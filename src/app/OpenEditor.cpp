#include "OpenEditor.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>

namespace {

// An open editor is a child of the viewport and holds the window's focus: a
// focus that leaves it while the window is active closes it on its own; one
// that stays while the window is inactive is still remembered by the window.
QWidget* OpenEditorOf(QAbstractItemView* view)
{
    const QWidget* viewport = view->viewport();
    for (QWidget* widget = view->window()->focusWidget(); widget; widget = widget->parentWidget())
        if (widget->parentWidget() == viewport)
            return widget;
    return nullptr;
}

} // namespace

void CommitOpenEditor(QAbstractItemView* view)
{
    QWidget* editor = OpenEditorOf(view);
    if (!editor)
        return;
    // The delegate's own two signals, as it sends them when the editor loses
    // the focus; the view ignores a widget that is not one of its editors.
    QAbstractItemDelegate* delegate = view->itemDelegate(view->indexAt(editor->geometry().center()));
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}
