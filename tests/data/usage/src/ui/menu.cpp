// The main menu.
#include "menu.h"

void Menu::Build()
{
    Add(L("menu_start"));
    Add(L("menu_new"));   // not in the project yet
}
