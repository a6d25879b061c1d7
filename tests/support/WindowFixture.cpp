/*
 * Gives window tests a disposable working directory, a known project and ways to read and drive
 * the widgets. A test makes a CWorkDir first, writes the project into it and then creates the
 * window, which reads it. The table helpers go through the model, whereas OpenCellEditor and
 * AnswerPopup depend on focus and key events. FindString reads the shared CDataStorage instance,
 * so it sees whichever project is loaded there.
 */
#include "WindowFixture.h"

#include "CDataStorage.h"
#include "TestFiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

CWorkDir::CWorkDir()
    : previous(QDir::currentPath())
{
    QDir::setCurrent(dir.path());
}

CWorkDir::~CWorkDir()
{
    // Runs before the member dir is destroyed and removes the folder, so the process does not
    // stand in a deleted directory.
    QDir::setCurrent(previous);
}

void CWorkDir::WriteStartProject(const QByteArray& bytes)
{
    // QFile creates no folders, so data must exist before the write.
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    WriteFileBytes(Path(QStringLiteral("data/strings.zes")), bytes);
}

QString CWorkDir::Path(const QString& name) const
{
    return dir.filePath(name);
}

QByteArray SmallProject()
{
    // The line break in a comment is written as a character reference because an XML parser turns
    // a raw one in an attribute into a space. "resume" has no English text.
    return QByteArrayLiteral(
        "<project>\n"
        " <settings>\n"
        "  <languages>\n"
        "   <language name=\"ru\"/>\n"
        "   <language name=\"en\"/>\n"
        "  </languages>\n"
        " </settings>\n"
        " <groups>\n"
        "  <group id=\"0\" name=\"Игра\">\n"
        "   <group id=\"1\" name=\"Меню\">\n"
        "    <group id=\"2\" name=\"Пауза\"/>\n"
        "   </group>\n"
        "   <group id=\"3\" name=\"Диалоги\"/>\n"
        "  </group>\n"
        " </groups>\n"
        " <strings>\n"
        "  <s key=\"title\" group=\"0\" comment=\"Название\" ru=\"Игра\" en=\"Game\"/>\n"
        "  <s key=\"start\" group=\"1\" comment=\"\" ru=\"Начать\" en=\"Start\"/>\n"
        "  <s key=\"options\" group=\"1\" comment=\"Две&#10;строки\" ru=\"Настройки\" en=\"Options\"/>\n"
        "  <s key=\"resume\" group=\"2\" comment=\"\" ru=\"Продолжить\"/>\n"
        "  <s key=\"hello\" group=\"3\" comment=\"\" ru=\"Привет\" en=\"Hello\"/>\n"
        " </strings>\n"
        "</project>\n");
}

QTreeWidgetItem* FindGroupItem(QTreeWidget* tree, const QString& name)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QString label = (*it)->text(0);
        // "Меню" matches "Меню" and "Меню (2)", but not "Меню паузы".
        if (label == name || label.startsWith(name + QStringLiteral(" (")))
            return *it;
    }
    return nullptr;
}

QStringList ColumnTexts(const QTableView* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << CellText(table, row, column);
    return texts;
}

QStringList Headers(const QTableView* table)
{
    QStringList headers;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        headers << table->model()->headerData(column, Qt::Horizontal).toString();
    return headers;
}

QString CellText(const QTableView* table, int row, int column)
{
    return table->model()->index(row, column).data(Qt::EditRole).toString();
}

bool EditCell(QTableView* table, int row, int column, const QString& text)
{
    return table->model()->setData(table->model()->index(row, column), text, Qt::EditRole);
}

QPoint CellCenter(const QTableView* table, int row, int column)
{
    return table->visualRect(table->model()->index(row, column)).center();
}

QStringList TreeLabels(QTreeWidget* tree)
{
    QStringList labels;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        labels << QString(depth, QLatin1Char(' ')) + (*it)->text(0);
    }
    return labels;
}

SElement* FindString(const QString& key)
{
    for (SElement* element : CDataStorage::GetInstance()->allElements)
        if (element->key == key)
            return element;
    return nullptr;
}

QWidget* OpenCellEditor(QAbstractItemView* view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    view->setFocus();
    view->setCurrentIndex(index);
    view->edit(index);
    // edit() returns nothing, so the editor is found by the focus it takes; a delegate's editor is
    // a child of the viewport.
    QWidget* editor = QApplication::focusWidget();
    return editor && editor->parentWidget() == view->viewport() ? editor : nullptr;
}

void AnswerPopup(const QString& entry, QStringList* shown)
{
    // A menu run with exec() blocks its caller, so the answer comes from a timer. Call this before
    // opening the menu, and keep shown alive until the menu has been answered.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, entry, shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before the menu is touched, so that one popup is answered once. deleteLater is
        // needed because the timer is still emitting.
        poll->stop();
        poll->deleteLater();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            *shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (!entry.isEmpty() && action->text() == entry)
                chosen = action;
        }
        // An entry that is not found closes the menu too, with shown telling what was there.
        if (!chosen) {
            menu->close();
            return;
        }
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    poll->start();
}
