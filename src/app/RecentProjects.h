#pragma once

#include <QObject>
#include <QStringList>

class QMenu;

// Файл → "Недавние проекты": the last projects opened or saved, newest
// first, kept between runs (QSettings "recent/projects").
class CRecentProjects : public QObject
{
    Q_OBJECT

public:
    static const int kept = 10;

    // Fills `menu` each time it opens.
    explicit CRecentProjects(QMenu* menu, QObject* parent = nullptr);

    static QStringList Paths();
    // The project at `path` was opened or saved: it goes first.
    static void Add(const QString& path);
    // A project that is gone leaves the list.
    static void Remove(const QString& path);

signals:
    void openWanted(const QString& path);

private:
    void Fill();

    QMenu* menu;
};
