/*
 * Prints translated lines, two of them under xgettext directives about format and wrapping.
 */
#include <libintl.h>
#include <stdio.h>
#define _(s) gettext(s)

void hud(int score, int percent)
{
    printf(_("Score: %d"), score);
    /* xgettext:no-c-format */
    puts(_("100% done"));
    /* xgettext:no-wrap */
    puts(_("Press any key"));
    /* Repeats an msgid, so both calls share one catalog entry. */
    printf(_("Score: %d"), score);
}
