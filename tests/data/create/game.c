/*
 * Prints a menu through gettext calls: plain, with a context, and with a plural chosen by lives.
 */
#include <libintl.h>
#include <stdio.h>
#define _(s) gettext(s)

void menu(int lives)
{
    /* TRANSLATORS: the first menu entry */
    puts(_("New game"));
    puts(pgettext("Menu", "Open"));
    /* The msgid repeats, but its context makes it a separate entry. */
    puts(pgettext("Dialog", "Open"));
    printf(_("%d lives left\n"), lives);
    printf(ngettext("%d coin", "%d coins", lives), lives);
    puts(_("Quit game"));
}
