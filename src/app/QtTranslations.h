#pragma once

class QCoreApplication;

// Makes Qt's own texts (standard buttons, file dialogs, the context menus of
// text fields) Russian like the rest of the program, from the translations Qt
// installs. Without them installed, Qt's English texts stay and nothing else
// changes. Returns whether they were found.
bool InstallQtTranslations(QCoreApplication& application);
