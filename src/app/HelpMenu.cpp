/*
 * Fills a menu with the help entries and makes the texts behind them. Two entries open a text
 * window that does not block the editor, created on first use and reused after that; the third
 * shows a message box. The manual is cut out of a README held in the program's resources, the
 * shortcut list is read from the window's own menus, and the library list is gathered from the
 * format, check and memory modules. No text is made before its entry is chosen.
 */
#include "HelpMenu.h"

#include "CheckLibraries.h"
#include "FormatLibraries.h"
#include "MemoryLibraries.h"
#include "Prompt.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <functional>

namespace {

// Keys that no menu holds, where they work.
const char* const fixedKeys[][2] = {
    {"Enter", "в ячейке или поле: принять текст"},
    {"Shift+Enter, Ctrl+Enter", "в ячейке или поле: новая строка текста"},
    {"Escape", "в ячейке: отменить правку"},
    {"Insert", "новая строка в выбранной группе"},
    {"Delete", "в таблице: удалить выбранные строки"},
    {"Ctrl+C, Ctrl+V", "в таблице: копировать и вставить ячейки как в Excel и LibreOffice"},
};

// Sections of the README for those who build and test the program.
const QStringList developerSections = {QStringLiteral("Tests, benchmarks, fuzzing"), QStringLiteral("Screenshot")};

// Goes through the menu and its submenus depth first and appends a table row to `rows` for an
// action that has a shortcut. `path` is the trail of menu names so far: with the path "Помощь",
// the action "Руководство" on F1 gives a row with F1 and "Помощь → Руководство".
void AddShortcuts(const QMenu* menu, const QString& path, QString* rows)
{
    for (const QAction* action : menu->actions()) {
        const QString name = path + QStringLiteral(" → ") + QString(action->text()).remove(QLatin1Char('&'));
        // An entry that opens a submenu gets no row of its own; its name goes into the path of the
        // entries below it.
        if (action->menu())
            AddShortcuts(action->menu(), name, rows);
        else if (!action->shortcut().isEmpty())
            *rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                         .arg(action->shortcut().toString(QKeySequence::NativeText).toHtmlEscaped(),
                              name.toHtmlEscaped());
    }
}

// A window of text that stays open beside the editor while the user works.
void ShowTextWindow(QMainWindow* window, const QString& name, const QString& title,
                    const std::function<void(QTextBrowser*)>& fill)
{
    // The object name is the key: a second call with the same name finds the dialog made by the
    // first, which closing only hid. `fill` does not run again then, so the text stays as it was
    // at the first opening, and different texts need different names.
    auto* dialog = window->findChild<QDialog*>(name);
    if (!dialog) {
        dialog = new QDialog(window);
        dialog->setObjectName(name);
        dialog->setWindowTitle(title);
        auto* browser = new QTextBrowser;
        browser->setOpenExternalLinks(true);
        browser->setAccessibleName(title);
        fill(browser);
        (new QVBoxLayout(dialog))->addWidget(browser);
        dialog->resize(760, 640);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

QString ShortcutTable(const QMainWindow* window)
{
    QString rows;
    for (const QAction* action : window->menuBar()->actions())
        if (action->menu())
            AddShortcuts(action->menu(), QString(action->text()).remove(QLatin1Char('&')), &rows);
    // Unlike the menu names, these texts go in without escaping, so a "<" or "&" in fixedKeys
    // would be read as markup.
    for (const auto& key : fixedKeys)
        rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(QString::fromUtf8(key[0]), QString::fromUtf8(key[1]));
    return QStringLiteral("<table cellpadding=\"3\">") + rows + QStringLiteral("</table>");
}

QString AboutText()
{
    QString text = QStringLiteral("l10n-editor %1\nредактор текстов игры на всех языках\n\n").arg(QStringLiteral(L10N_VERSION));
    // qVersion() is the Qt library running now, QT_VERSION_STR the one compiled against; with a
    // shared Qt the two can differ.
    text += QStringLiteral("Qt %1 (собран с %2) — LGPL-3.0\n").arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR));
    for (const auto& list : {FormatLibraries(), CheckLibraries(), MemoryLibraries()})
        for (const SLibrary& library : list)
            text += QStringLiteral("%1 %2 — %3\n").arg(library.name, library.version, library.licence);
    return text.trimmed();
}

QString ManualMarkdown()
{
    // Registers the resource by hand, which Qt requires when resources are linked in from a static
    // library. The macro must be used outside any namespace.
    Q_INIT_RESOURCE(Help);
    QFile file(QStringLiteral(":/help/README.md"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString readme = QString::fromUtf8(file.readAll());
    // Sections start at "## "; images name files beside the README, not in the program.
    const QStringList sections = readme.split(QRegularExpression(QStringLiteral("(?m)^(?=## )")));
    // The opening's build commands are for developers; what the program does is for all.
    const QString opening = sections.value(0);
    // Of the opening only the paragraph that begins with this phrase is kept, up to the next blank
    // line. Without the phrase the manual has just its title there, so the README's wording and
    // this text must change together.
    const int about = opening.indexOf(QStringLiteral("`l10n-editor` keeps"));
    QString manual = QStringLiteral("# l10n-editor\n\n")
                     + (about < 0 ? QString() : opening.mid(about, opening.indexOf(QStringLiteral("\n\n"), about) - about))
                     + QStringLiteral("\n\n");
    for (const QString& section : sections.mid(1)) {
        // The first line without its "## ": "## Screenshot" gives "Screenshot", which
        // developerSections lists, so the section is left out. The comparison is exact; a heading
        // reworded in the README alone would bring its section into the manual.
        const QString heading = section.section(QLatin1Char('\n'), 0, 0).mid(3).trimmed();
        if (!developerSections.contains(heading))
            manual += section;
    }
    return manual.remove(QRegularExpression(QStringLiteral("(?m)^!\\[.*\\]\\(.*\\)\\s*$")));
}

void FillHelpMenu(QMenu* menu, QMainWindow* window)
{
    QAction* manual = menu->addAction(QStringLiteral("Руководство"));
    manual->setShortcut(QKeySequence(Qt::Key_F1));
    // With `window` as the context object the connection ends when the window is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(manual, &QAction::triggered, window, [window] {
        ShowTextWindow(window, QStringLiteral("manual"), QStringLiteral("Руководство"),
                       [](QTextBrowser* browser) { browser->setMarkdown(ManualMarkdown()); });
    });
    QAction* keys = menu->addAction(QStringLiteral("Сочетания клавиш"));
    QObject::connect(keys, &QAction::triggered, window, [window] {
        ShowTextWindow(window, QStringLiteral("shortcuts"), QStringLiteral("Сочетания клавиш"),
                       [window](QTextBrowser* browser) { browser->setHtml(ShortcutTable(window)); });
    });
    menu->addSeparator();
    QAction* about = menu->addAction(QStringLiteral("О программе"));
    QObject::connect(about, &QAction::triggered, window, [window] {
        CPrompt::Current().Message(window, CPrompt::Kind::Information, QStringLiteral("О программе"),
                                   AboutText(), CPrompt::Ok);
    });
}
