/*
 * Lists the libraries behind the checks with their versions and licences. ICU and HarfBuzz report
 * theirs at run time, so a shared library swapped after the build shows its own version;
 * FreeType's and Hunspell's are macros fixed when this is compiled.
 */
#include "CheckLibraries.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <unicode/uversion.h>

QVector<SLibrary> CheckLibraries()
{
    UVersionInfo icu;
    u_getVersion(icu);
    char icuText[U_MAX_VERSION_STRING_LENGTH] = {};
    u_versionToString(icu, icuText);
    return {
        {QStringLiteral("ICU"), QString::fromLatin1(icuText), QStringLiteral("Unicode-3.0 (ICU)")},
        {QStringLiteral("HarfBuzz"), QString::fromLatin1(hb_version_string()), QStringLiteral("MIT (Old MIT)")},
        {QStringLiteral("FreeType"),
         QStringLiteral("%1.%2.%3").arg(FREETYPE_MAJOR).arg(FREETYPE_MINOR).arg(FREETYPE_PATCH),
         QStringLiteral("FTL или GPL-2.0")},
        {QStringLiteral("Hunspell"), QStringLiteral(L10N_HUNSPELL_VERSION), QStringLiteral("MPL-1.1, GPL-2.0 или LGPL-2.1")},
    };
}
