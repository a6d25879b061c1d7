/*
 * Puts the questions of CPrompt to the user through Qt's modal dialogs, each call blocking until
 * the user answers. Parents arrive as plain QObject and become dialog parents only when they are
 * widgets. Nothing is kept between calls.
 */
#include "WidgetPrompt.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QWidget* AsWidget(QObject* parent)
{
    // Null for a null parent or one that is no widget; the dialog then opens without a parent.
    return qobject_cast<QWidget*>(parent);
}

QMessageBox::Icon IconOf(CPrompt::Kind kind)
{
    switch (kind) {
    case CPrompt::Kind::Information:
        return QMessageBox::Information;
    case CPrompt::Kind::Question:
        return QMessageBox::Question;
    case CPrompt::Kind::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString CWidgetPrompt::OpenFileName(QObject* parent, const QString& caption, const QString& filter)
{
    // The dialog reads its preselected filter from this copy and writes the user's choice back
    // into it; that choice is dropped. A cancelled dialog returns a null string.
    QString selected = filter;
    return QFileDialog::getOpenFileName(AsWidget(parent), caption, QString(), filter, &selected);
}

QString CWidgetPrompt::SaveFileName(QObject* parent, const QString& caption, const QString& filter)
{
    QString selected = filter;
    return QFileDialog::getSaveFileName(AsWidget(parent), caption, QString(), filter, &selected);
}

bool CWidgetPrompt::Text(QObject* parent, const QString& title, const QString& label,
                         const QString& initial, QString* answer)
{
    // `*answer` is written on a cancel too, with a null string, so only the returned flag tells a
    // cancel from an empty text.
    bool ok = false;
    *answer = QInputDialog::getText(AsWidget(parent), title, label, QLineEdit::Normal, initial, &ok);
    return ok;
}

CPrompt::Button CWidgetPrompt::Message(QObject* parent, Kind kind, const QString& title,
                                       const QString& text, int buttons, Button defaultButton)
{
    // Buttons are cast both ways with no table between, so the values of CPrompt::Button must
    // equal those of QMessageBox::StandardButton.
    const auto standard = QMessageBox::StandardButtons(buttons);
    const auto preferred = QMessageBox::StandardButton(int(defaultButton));
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    switch (kind) {
    case Kind::Information:
        answer = QMessageBox::information(AsWidget(parent), title, text, standard, preferred);
        break;
    case Kind::Question:
        answer = QMessageBox::question(AsWidget(parent), title, text, standard, preferred);
        break;
    case Kind::Critical:
        answer = QMessageBox::critical(AsWidget(parent), title, text, standard, preferred);
        break;
    }
    return Button(int(answer));
}

int CWidgetPrompt::Choose(QObject* parent, Kind kind, const QString& title, const QString& text,
                          const QStringList& labels)
{
    QMessageBox box(IconOf(kind), title, text, QMessageBox::NoButton, AsWidget(parent));
    QList<QPushButton*> buttons;
    // With three labels, 0 and 1 get the accept role and 2 the reject role.
    for (int i = 0; i < labels.size(); ++i)
        buttons << box.addButton(labels[i], i + 1 < labels.size() ? QMessageBox::AcceptRole
                                                                  : QMessageBox::RejectRole);
    // The last answer is the one that loses nothing: Escape and Enter both give it.
    if (!buttons.isEmpty()) {
        box.setEscapeButton(buttons.last());
        box.setDefaultButton(buttons.last());
    }
    box.exec();
    // A click on none of these buttons gives -1 here, which becomes the last label's index; with
    // no labels the result is -1.
    const int chosen = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return chosen < 0 ? labels.size() - 1 : chosen;
}
