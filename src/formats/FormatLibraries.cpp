/*
 * Reports the name, version and licence of the libraries behind the file formats, turning packed
 * version numbers into dotted text.
 */
#include "FormatLibraries.h"

#include <gettext-po.h>
#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zlib.h>

QVector<SLibrary> FormatLibraries()
{
    // Unpacks one byte per part: 0x001600 gives 0, 22, 0, so "0.22.0".
    const auto hex = [](int version) {
        return QStringLiteral("%1.%2.%3").arg(version >> 16).arg((version >> 8) & 0xff).arg(version & 0xff);
    };
    // pugixml's number is decimal: 1140 gives 1140 / 1000 = 1 and 140 / 10 = 14, so "1.14".
    return {
        {QStringLiteral("pugixml"), QStringLiteral("%1.%2").arg(PUGIXML_VERSION / 1000).arg(PUGIXML_VERSION % 1000 / 10),
         QStringLiteral("MIT")},
        {QStringLiteral("libxlsxwriter"), QString::fromLatin1(lxw_version()), QStringLiteral("BSD-2-Clause")},
        {QStringLiteral("minizip"), QStringLiteral(L10N_MINIZIP_VERSION), QStringLiteral("Zlib")},
        {QStringLiteral("zlib"), QString::fromLatin1(zlibVersion()), QStringLiteral("Zlib")},
        {QStringLiteral("libgettextpo (GNU gettext)"), hex(libgettextpo_version), QStringLiteral("GPL-3.0-or-later")},
    };
}
