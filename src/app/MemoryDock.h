#pragma once

#include "TranslationMemory.h"

#include <QDockWidget>
#include <QHash>
#include <QVector>
#include <QStringList>

#include <vector>

class CProjectEditor;
class QLabel;
class QListWidget;
struct SElement;
struct SGroup;

// The "Память переводов" panel: for the current string and language, the
// best translations of alike sources (up to five, from 70 %), each with its
// score, its source with what differs from the string's marked, its
// translation and the file it comes from. The memory holds the finished
// translations of the open project and of the files the user chose (kept in
// the user's settings); an edited translation joins it at once, and a
// translation of the project is offered only while the project still holds it
// (an edit or an undo may have taken it back).
class CMemoryDock : public QDockWidget
{
    Q_OBJECT

public:
    static const int shownMatches = 5;
    static const int leastScore = 70;

    explicit CMemoryDock(CProjectEditor& editor, QWidget* parent = nullptr);

    // The memory files of the user's settings.
    static QStringList Files();
    static void SetFiles(const QStringList& files);
    // The memory is to be built again: the open project and every file. It is
    // built when the panel shows or a fill needs it, so that opening a large
    // project with the panel closed costs nothing. A file that cannot be read
    // is named in the panel and left out.
    void Rebuild();

    // The string and the language whose matches are shown; none: nothing.
    void Show(SGroup* group, SElement* element, const QString& language);
    // Puts match `number` (1 to 5) into the shown text, as one step.
    bool Apply(int number);
    // Fills every empty text of the shown language from exact matches, marked
    // «требует проверки», as one step, after a question; returns how many.
    int FillExact(QObject* parent);
    // Файл → «Память переводов…»: the list of memory files, to add to or empty.
    void ChooseFiles(QObject* parent);

    const std::vector<SMemoryMatch>& Matches() const { return matches; }
    QListWidget* List() const { return list; }
    QLabel* Summary() const { return summary; }

private:
    void ShowMatches();
    void BuildWhenStale();
    void AddEdited(SElement* element, const QString& language);
    bool StillInProject(const SMemoryMatch& match);

    CProjectEditor& editor;
    CTranslationMemory memory;
    QStringList unreadable;
    QListWidget* list = nullptr;
    QLabel* summary = nullptr;
    SGroup* group = nullptr;
    SElement* element = nullptr;
    QString language;
    std::vector<SMemoryMatch> matches;
    QString projectOrigin; // how the memory names the open project
    // The strings by identifier, built when a match from the project is
    // checked after the strings changed.
    QHash<QString, QVector<const SElement*>> byKey;
    bool keysStale = true;
    bool memoryStale = true;
};
