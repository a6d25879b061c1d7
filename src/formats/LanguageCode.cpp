/*
 * Decides whether a language code can serve as an XML attribute name and words the refusal when it
 * cannot. The code is walked by code points, not UTF-16 units, so a surrogate pair is judged as
 * one character and a lone surrogate is refused. The list check hands its codes one by one to the
 * single check and stops at the first bad one.
 */
#include "LanguageCode.h"

#include "FileError.h"

namespace {

bool IsNameStartChar(uint c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'
        || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
        || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF)
        || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
        || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
        || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(uint c)
{
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
        || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

} // namespace

bool IsValidLanguageCode(const QString& code)
{
    // The comparison is case-sensitive, as XML names are: "key" is refused but "Key" passes.
    if (code.isEmpty() || code == QLatin1String("key") || code == QLatin1String("group")
        || code == QLatin1String("comment") || code == QLatin1String("xmlns"))
        return false;
    const int size = code.size();
    for (int i = 0; i < size; ++i) {
        uint c = code.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && code.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(ushort(c), code.at(++i).unicode());
        else if (QChar::isSurrogate(c))
            return false;
        // The import trims the codes it reads (QString::trimmed): a code with
        // such a character would come back as another code.
        if (QChar::isSpace(c))
            return false;
        // After a leading surrogate pair i is already 1, so IsNameChar is asked instead; the
        // answer is the same, because above 0xFFFF it accepts nothing that IsNameStartChar does
        // not.
        if (!(i == 0 ? IsNameStartChar(c) : IsNameChar(c)))
            return false;
    }
    return true;
}

QString LanguageCodeRule()
{
    return QStringLiteral("Код языка должен начинаться с буквы или «_» и может содержать только "
                          "буквы, цифры, «_», «-» и «.» (без пробелов и двоеточий); коды «key», "
                          "«group», «comment» и «xmlns» заняты.");
}

bool CheckLanguageCode(const QString& code, SFileError* error)
{
    if (IsValidLanguageCode(code))
        return true;
    // Both values go into one arg call: a refused code may itself hold "%2", which a second
    // chained call would replace.
    return Fail(error, QString(),
                QStringLiteral("код языка «%1» нельзя записать в файл. %2").arg(code, LanguageCodeRule()));
}

bool CheckLanguageCodes(const QStringList& codes, SFileError* error)
{
    for (const QString& code : codes)
        if (!CheckLanguageCode(code, error))
            return false;
    return true;
}
