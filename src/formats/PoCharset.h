#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

// The texts of a PO file, from the charset its header names to UTF-8, decoded
// as gettext's own tools decode them: by the system's iconv, as msgconv does,
// not by Qt's codecs, whose tables differ (Shift_JIS 0x8160 is U+301C to
// iconv, U+FF5E to Qt).
class CPoCharset
{
public:
    CPoCharset() = default;
    ~CPoCharset();
    CPoCharset(const CPoCharset&) = delete;
    CPoCharset& operator=(const CPoCharset&) = delete;

    // The charset of the header's Content-Type field, or UTF-8 when it names
    // none or gettext's placeholder "CHARSET". False when iconv knows no such
    // encoding.
    bool Open(const QByteArray& contentType);
    QString Name() const { return QString::fromLatin1(name); }
    bool Declared() const { return declared; }

    // `text` in UTF-8: a view of `text` itself or of a buffer kept until the
    // next call. False when the bytes are not text in the charset; `valid`
    // then receives the length of the prefix that is.
    bool ToUtf8(std::string_view text, std::string_view* utf8, size_t* valid = nullptr);

    // Line and column (1-based, in characters) of the first bytes of `file`
    // outside comments that are not text in the charset; false when there are
    // none (bytes an escape such as "\377" gave are not in the file as such).
    bool FindUndecodable(const QByteArray& file, qint64* line, qint64* column);

private:
    QByteArray name = "UTF-8";
    bool declared = false;
    bool utf8 = true;
    void* converter = nullptr; // iconv_t
    std::string buffer;
};
