#pragma once

#include <QString>

class QMainWindow;
class QMenu;

// "Помощь": the manual (F1, the README's sections for users), the keyboard
// shortcuts of every menu and of the table and fields, "О программе".
void FillHelpMenu(QMenu* menu, QMainWindow* window);

// Each shortcut of the window's menus, then those of the table and fields, as an HTML table.
QString ShortcutTable(const QMainWindow* window);
// The program's version, Qt's, and every library with its version and licence.
QString AboutText();
// The README without its sections for developers, as Markdown.
QString ManualMarkdown();
