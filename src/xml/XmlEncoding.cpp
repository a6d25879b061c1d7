/*
 * Finds out which encoding an XML file is in from its first bytes, and converts its content to
 * UTF-8. A byte order mark or the zero-byte pattern of UTF-16 outweighs the declaration, and UTF-8
 * is assumed when nothing tells. The name found is what IsUtf8Encoding and TranscodeToUtf8 take.
 */
#include "XmlEncoding.h"

#include <QTextCodec>

namespace {

// The value of `encoding="..."` in a declaration of ASCII-compatible bytes.
QByteArray DeclaredName(const QByteArray& head)
{
    if (!head.startsWith("<?xml"))
        return QByteArray();
    const int end = head.indexOf("?>");
    // When the head ends before "?>", all of it is searched.
    const QByteArray declaration = head.left(end < 0 ? head.size() : end);
    const int at = declaration.indexOf("encoding");
    if (at < 0)
        return QByteArray();
    const int equals = declaration.indexOf('=', at);
    if (equals < 0)
        return QByteArray();
    const QByteArray rest = declaration.mid(equals + 1).trimmed();
    if (rest.isEmpty() || (rest[0] != '"' && rest[0] != '\''))
        return QByteArray();
    // The value ends at the same kind of quote that opened it; without one there is no name.
    const int close = rest.indexOf(rest[0], 1);
    return close < 0 ? QByteArray() : rest.mid(1, close - 1);
}

} // namespace

QByteArray XmlEncodingOf(const QByteArray& head)
{
    // As XML's appendix on detecting encodings lists them; UTF-32 before
    // UTF-16, whose mark begins UTF-32's little-endian one.
    static const struct { const char* start; int size; const char* name; } marks[] = {
        {"\x00\x00\xFE\xFF", 4, "UTF-32BE"}, {"\xFF\xFE\x00\x00", 4, "UTF-32LE"},
        {"\xFE\xFF", 2, "UTF-16BE"},         {"\xFF\xFE", 2, "UTF-16LE"},
        {"\x00<\x00?", 4, "UTF-16BE"},       {"<\x00?\x00", 4, "UTF-16LE"},
    };
    // The sizes are given explicitly because the patterns contain zero bytes, at which a C string
    // would end.
    for (const auto& mark : marks)
        if (head.startsWith(QByteArray::fromRawData(mark.start, mark.size)))
            return mark.name;
    if (head.startsWith("\xEF\xBB\xBF"))
        return "UTF-8";
    const QByteArray declared = DeclaredName(head);
    return declared.isEmpty() ? QByteArray("UTF-8") : declared;
}

bool IsUtf8Encoding(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower == "utf-8" || lower == "utf8";
}

// Sets `utf8` only on success and `reason` only on failure. An encoding name Qt has no codec for
// is a failure too.
bool TranscodeToUtf8(const QByteArray& bytes, const QByteArray& encoding, QByteArray* utf8, QString* reason)
{
    QTextCodec* codec = QTextCodec::codecForName(encoding);
    const QString name = QString::fromLatin1(encoding);
    if (!codec) {
        *reason = QStringLiteral("кодировка «%1» не поддерживается").arg(name);
        return false;
    }
    QTextCodec::ConverterState state;
    QString text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    // Some codecs put U+FFFD for a byte they cannot map without counting it;
    // only a Unicode encoding can carry that character itself.
    const bool replaced = !encoding.toUpper().startsWith("UTF") && text.contains(QChar::ReplacementCharacter);
    // With a state passed in, a character cut off at the end of the bytes is counted in
    // remainingChars rather than as invalid, so both are tested.
    if (state.invalidChars > 0 || state.remainingChars > 0 || replaced) {
        *reason = QStringLiteral("файл не читается в кодировке «%1», которую он указывает: "
                                 "в нём есть байты, которых в ней нет").arg(name);
        return false;
    }
    // A byte order mark the codec left in place is not part of the document's text.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    *utf8 = text.toUtf8();
    return true;
}
