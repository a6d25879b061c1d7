#include "WidgetPrompt.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QWidget* AsWidget(QObject* parent)
{
    return qobject_cast<QWidget*>(parent);
}

} // namespace

QString CWidgetPrompt::OpenFileName(QObject* parent, const QString& caption, const QString& filter)
{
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
    bool ok = false;
    *answer = QInputDialog::getText(AsWidget(parent), title, label, QLineEdit::Normal, initial, &ok);
    return ok;
}

CPrompt::Button CWidgetPrompt::Message(QObject* parent, Kind kind, const QString& title,
                                       const QString& text, int buttons)
{
    const auto standard = QMessageBox::StandardButtons(buttons);
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    switch (kind) {
    case Kind::Information:
        answer = QMessageBox::information(AsWidget(parent), title, text, standard, QMessageBox::NoButton);
        break;
    case Kind::Question:
        answer = QMessageBox::question(AsWidget(parent), title, text, standard, QMessageBox::NoButton);
        break;
    case Kind::Critical:
        answer = QMessageBox::critical(AsWidget(parent), title, text, standard, QMessageBox::NoButton);
        break;
    }
    return Button(int(answer));
}
