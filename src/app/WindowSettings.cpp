/*
 * Copies the window's layout and choices to and from one QSettings group. Restoring and saving go
 * through the same keys, so a key changed in one function must change in the other. Widgets are
 * looked up by object name or type, and one that isn't found is skipped: it keeps its state on a
 * restore, and its stored value survives a save.
 */
#include "WindowSettings.h"

#include "ColumnOrder.h"
#include "ColumnWidths.h"
#include "MainWindow.h"
#include "ProblemsDock.h"
#include "StringTableModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QSplitter>
#include <QTableView>

namespace {

const QString group = QStringLiteral("window");
// Each name is both the widget's object name and its settings key, so renaming a widget also
// orphans its stored value.
const char* const splitters[] = {"bodySplitter", "tableSplitter"};
const char* const choices[] = {"findField", "findScope"};

void RestoreColumns(QSettings& settings, QTableView* table)
{
    if (auto* widths = table->findChild<CColumnWidths*>())
        widths->SetWidths(settings.value(QStringLiteral("columnWidths")).toMap());
    if (auto* order = table->findChild<CColumnOrder*>())
        order->SetOrder(settings.value(QStringLiteral("columnOrder")).toStringList());
}

// Widths of columns this project lacks stay for the next project that has them.
void SaveColumns(QSettings& settings, const QTableView* table)
{
    if (const auto* widths = table->findChild<CColumnWidths*>()) {
        // Current widths are laid over the stored ones: stored A 80, B 120 with current B 150
        // gives A 80, B 150. Writing the current map alone would lose A.
        QVariantMap kept = settings.value(QStringLiteral("columnWidths")).toMap();
        const QVariantMap current = widths->Widths();
        for (auto width = current.begin(); width != current.end(); ++width)
            kept.insert(width.key(), width.value());
        settings.setValue(QStringLiteral("columnWidths"), kept);
    }
    // An order the user never changed is the project's, whatever its languages.
    if (const auto* order = table->findChild<CColumnOrder*>())
        settings.setValue(QStringLiteral("columnOrder"), order->Order());
}

} // namespace

void RestoreWindowSettings(MainWindow* window)
{
    // The default constructor finds its storage by the application and organization names, which
    // main sets before it builds the window.
    QSettings settings;
    settings.beginGroup(group);
    const QString translation = settings.value(QStringLiteral("translation")).toString();
    // Empty when nothing was stored or no language was chosen at the last save; the view then
    // stays as it is.
    if (!translation.isEmpty())
        window->ShowTranslation(translation);
    RestoreColumns(settings, window->stringsTable);
    window->problemsDock->ChooseReference(settings.value(QStringLiteral("problemsReference")).toString());
    // On a first run both arrays are empty, and Qt then refuses them and leaves the window
    // unchanged. The docks must already exist, since restoreState matches them by object name.
    window->restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    window->restoreState(settings.value(QStringLiteral("state")).toByteArray());
    for (const char* name : splitters)
        if (auto* splitter = window->findChild<QSplitter*>(QString::fromLatin1(name)))
            splitter->restoreState(settings.value(QString::fromLatin1(name)).toByteArray());
    if (auto* pattern = window->findChild<QCheckBox*>(QStringLiteral("findPattern")))
        pattern->setChecked(settings.value(QStringLiteral("findPattern"), false).toBool());
    for (const char* name : choices)
        if (auto* box = window->findChild<QComboBox*>(QString::fromLatin1(name))) {
            // Choices are stored as the shown text, not as an index, so reordering a box's items
            // does no harm. A text the box lacks gives -1 and leaves its selection alone.
            const int index = box->findText(settings.value(QString::fromLatin1(name)).toString());
            if (index >= 0)
                box->setCurrentIndex(index);
        }
}

void SaveWindowSettings(const MainWindow* window)
{
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("translation"), window->stringsModel->TranslationLanguage());
    SaveColumns(settings, window->stringsTable);
    settings.setValue(QStringLiteral("problemsReference"), window->problemsDock->ChosenReference());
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
