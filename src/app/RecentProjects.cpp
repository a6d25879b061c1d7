/*
 * Keeps a list of project paths in QSettings, newest first, and shows it as a menu. The settings
 * are the only store: changes are written at once, and the menu is rebuilt from them each time it
 * is about to open.
 */
#include "RecentProjects.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace {

const QString key = QStringLiteral("recent/projects");

void Store(const QStringList& paths)
{
    QSettings().setValue(key, paths);
}

} // namespace

CRecentProjects::CRecentProjects(QMenu* menu, QObject* parent)
    : QObject(parent)
    , menu(menu)
{
    connect(menu, &QMenu::aboutToShow, this, &CRecentProjects::Fill);
    Fill();
}

QStringList CRecentProjects::Paths()
{
    return QSettings().value(key).toStringList();
}

void CRecentProjects::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    // Paths are stored absolute, so one file opened by different relative paths is one entry.
    // Adding c to a, b, c gives c, a, b; entries beyond `kept` fall off the end.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = Paths();
    paths.removeAll(absolute);
    paths.prepend(absolute);
    Store(paths.mid(0, kept));
}

void CRecentProjects::Remove(const QString& path)
{
    QStringList paths = Paths();
    paths.removeAll(QFileInfo(path).absoluteFilePath());
    Store(paths);
}

// "1 strings.zes — /home/…/data", so that two projects of one name differ.
void CRecentProjects::Fill()
{
    // Clearing also deletes the menu's own old actions, and their connections with them.
    menu->clear();
    const QStringList paths = Paths();
    for (int i = 0; i < paths.size(); ++i) {
        const QFileInfo info(paths[i]);
        // The first nine entries get their digit as a mnemonic; from the tenth on the number is
        // plain.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QString::number(i + 1);
        QAction* action = menu->addAction(QStringLiteral("%1 %2 — %3").arg(
            number, info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
        const QString path = paths[i];
        connect(action, &QAction::triggered, this, [this, path] { emit openWanted(path); });
    }
    if (paths.isEmpty())
        menu->addAction(QStringLiteral("(пусто)"))->setEnabled(false);
}
