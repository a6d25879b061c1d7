#pragma once

class MainWindow;

// What the window keeps between runs (QSettings, section "window"): its
// geometry and docks, the splitters, the find bar's choices (pattern, field,
// scope), the language of the view of one translation, the reference language
// of the problems panel, and the string table's column widths and order by
// column title. A choice of a language the next project lacks is left as it is.
// Each widget is found by its object name.
void RestoreWindowSettings(MainWindow* window);
void SaveWindowSettings(const MainWindow* window);
