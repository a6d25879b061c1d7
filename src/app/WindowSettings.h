#pragma once

class QMainWindow;

// What the window keeps between runs (QSettings, section "window"): its
// geometry and docks, the splitters, and the find bar's choices (pattern,
// field, scope; a field of a language the next project lacks is left as it is).
// Each widget is found by its object name.
void RestoreWindowSettings(QMainWindow* window);
void SaveWindowSettings(const QMainWindow* window);
