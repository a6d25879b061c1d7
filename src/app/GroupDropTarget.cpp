#include "GroupDropTarget.h"

#include "ItemData.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>

CGroupDropTarget::CGroupDropTarget(QTreeWidget* tree)
    : QObject(tree)
    , tree(tree)
{
    tree->viewport()->setAcceptDrops(true);
    tree->viewport()->installEventFilter(this);
}

const char* CGroupDropTarget::MimeType()
{
    return "application/x-l10n-editor-strings";
}

QByteArray CGroupDropTarget::Payload()
{
    return QByteArray::number(QCoreApplication::applicationPid());
}

bool CGroupDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    QTreeWidgetItem* item = tree->itemAt(drop->pos());
    SGroup* group = item ? GroupOf(item->data(0, Qt::UserRole)) : nullptr;
    const bool ours = drop->mimeData()->data(QLatin1String(MimeType())) == Payload();
    // Entering is accepted over empty space too, or no move over an item would follow.
    if (!ours || (type != QEvent::DragEnter && !group)) {
        drop->ignore();
        return true;
    }
    // A copy for the drag: the table's rows are the window's to refresh.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        emit dropped(group);
    return true;
}
