#include "WindowSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>

namespace {

const QString group = QStringLiteral("window");
const char* const splitters[] = {"bodySplitter", "tableSplitter"};
const char* const choices[] = {"findField", "findScope"};

} // namespace

void RestoreWindowSettings(QMainWindow* window)
{
    QSettings settings;
    settings.beginGroup(group);
    window->restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    window->restoreState(settings.value(QStringLiteral("state")).toByteArray());
    for (const char* name : splitters)
        if (auto* splitter = window->findChild<QSplitter*>(QString::fromLatin1(name)))
            splitter->restoreState(settings.value(QString::fromLatin1(name)).toByteArray());
    if (auto* pattern = window->findChild<QCheckBox*>(QStringLiteral("findPattern")))
        pattern->setChecked(settings.value(QStringLiteral("findPattern"), false).toBool());
    for (const char* name : choices)
        if (auto* box = window->findChild<QComboBox*>(QString::fromLatin1(name))) {
            const int index = box->findText(settings.value(QString::fromLatin1(name)).toString());
            if (index >= 0)
                box->setCurrentIndex(index);
        }
}

void SaveWindowSettings(const QMainWindow* window)
{
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("geometry"), window->saveGeometry());
    settings.setValue(QStringLiteral("state"), window->saveState());
    for (const char* name : splitters)
        if (const auto* splitter = window->findChild<QSplitter*>(QString::fromLatin1(name)))
            settings.setValue(QString::fromLatin1(name), splitter->saveState());
    if (const auto* pattern = window->findChild<QCheckBox*>(QStringLiteral("findPattern")))
        settings.setValue(QStringLiteral("findPattern"), pattern->isChecked());
    for (const char* name : choices)
        if (const auto* box = window->findChild<QComboBox*>(QString::fromLatin1(name)))
            settings.setValue(QString::fromLatin1(name), box->currentText());
}
