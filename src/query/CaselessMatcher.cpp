#include "CaselessMatcher.h"

CCaselessMatcher::CCaselessMatcher(const QString& needle)
    : needle(needle)
    , fallback(needle, Qt::CaseInsensitive)
{
    if (needle.isEmpty() || needle[0].isSurrogate())
        return;
    const char16_t folded = needle[0].toCaseFolded().unicode();
    // A few letters have more than two cases (k, K and the Kelvin sign): ask
    // Qt's own folding about every unit rather than guess from upper and lower.
    for (int unit = 0; unit <= 0xFFFF; ++unit) {
        const QChar c{char16_t(unit)};
        if (!c.isSurrogate() && c.toCaseFolded().unicode() == folded)
            firstUnits.append(c);
    }
}

bool CCaselessMatcher::Verify(QStringView text, int at) const
{
    return at + needle.size() <= text.size()
        && text.mid(at, needle.size()).compare(needle, Qt::CaseInsensitive) == 0;
}

bool CCaselessMatcher::IsIn(QStringView text) const
{
    if (needle.isEmpty())
        return true;
    if (firstUnits.isEmpty())
        return fallback.indexIn(text) >= 0;
    for (QChar first : firstUnits) {
        for (qsizetype at = text.indexOf(first); at >= 0; at = text.indexOf(first, at + 1))
            if (Verify(text, int(at)))
                return true;
    }
    return false;
}
