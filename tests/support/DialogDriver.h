#pragma once

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next modal dialog of type T once it runs: `act` presses its
// buttons and selects its entries. The dialog is closed afterwards if `act`
// left it open, so that a failed check cannot hang the test. Stops polling
// when the object goes out of scope, so an unopened dialog leaves nothing behind.
template <class T>
class CWhenModal
{
public:
    explicit CWhenModal(std::function<void(T*)> act)
    {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this, act] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            ran = true;
            act(dialog);
            if (dialog->isVisible())
                dialog->close();
        });
        poll.start();
    }

    bool ran = false;

private:
    QTimer poll;
};

// Presses a button of a dialog with the mouse, as the user does.
inline void ClickButton(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no button \"%1\"").arg(text)));
}

// Clicks the entry at `row`, which selects it alone.
inline void ClickEntry(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
}

// Clicks the tick of a row, in the table's first column, as the user does.
inline void ClickTick(QTableView* table, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.rect = table->visualRect(table->model()->index(row, 0));
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect tick = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, tick.center());
}

inline QStringList EntryTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

inline QList<bool> EntriesSelected(const QListWidget* list)
{
    QList<bool> selected;
    for (int row = 0; row < list->count(); ++row)
        selected << list->item(row)->isSelected();
    return selected;
}
