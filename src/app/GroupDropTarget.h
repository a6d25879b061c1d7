#pragma once

#include <QObject>

class QTreeWidget;
struct SGroup;

// Lets strings dragged from the string table be dropped onto a group of the
// tree. The drag names no strings (a drop from elsewhere could point
// anywhere), only the process it comes from: the dropped strings are the
// table's selection, and a drag from another editor's window is refused.
class CGroupDropTarget : public QObject
{
    Q_OBJECT

public:
    explicit CGroupDropTarget(QTreeWidget* tree);

    // The type the string table's drags carry, and what they carry.
    static const char* MimeType();
    static QByteArray Payload();

signals:
    void dropped(SGroup* group);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* tree;
};
