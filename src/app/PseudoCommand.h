#pragma once

class CProjectEditor;
class QMenu;
class QWidget;

// «Псевдоперевод…»: asks for a new language code ("qps" offered) and adds
// that language with every reference text made longer and accented, as one
// step of the history, so that the table, the limits and an export to the
// game show where texts will not fit before anyone translates them.
void AddPseudoTranslationAction(QMenu* menu, QWidget* window, CProjectEditor& editor);
