/*
 * Fills an array with menu labels marked for gettext.
 */
#include <libintl.h>
#define _(text) gettext(text)
/* Expands to the text alone; the context is dropped at compile time. */
#define pgettext(context, text) text
const char* menu[] = {pgettext("Menu", "File"), pgettext("Menu", "Edit"), pgettext("Menu", "Help"),
                      pgettext("window", "Window"), _("Quit")};
