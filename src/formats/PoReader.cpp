// PO import through libgettextpo. The library reports through a handler
// without user data and must not be returned to after a fatal error, so the
// handler records the first error of the one read in progress and leaves a
// fatal one by longjmp back to the call, past the library's C frames only.

#include "PoFile.h"

#include "FileError.h"
#include "ImportSink.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <gettext-po.h>

#include <csetjmp>
#include <cstring>
#include <limits>

namespace {

struct SPoRead
{
    QString path;
    SFileError error; // the first error; reason empty while there is none
    std::jmp_buf leave;
};

SPoRead* reading = nullptr; // the read in progress; imports run on one thread

qint64 Place(size_t number)
{
    return number == std::numeric_limits<size_t>::max() ? 0 : qint64(number);
}

void OnError(int severity, po_message_t, const char*, size_t line, size_t column, int, const char* text)
{
    if (severity == PO_SEVERITY_WARNING)
        return;
    if (reading->error.reason.isEmpty())
        reading->error = SFileError{reading->path, Place(line), Place(column),
                                    QStringLiteral("ошибка в файле PO: %1").arg(QString::fromUtf8(text).trimmed())};
    if (severity == PO_SEVERITY_FATAL_ERROR)
        std::longjmp(reading->leave, 1);
}

void OnError2(int severity, po_message_t message, const char* file, size_t line, size_t column, int multiline,
              const char* text, po_message_t, const char*, size_t, size_t, int, const char*)
{
    OnError(severity, message, file, line, column, multiline, text);
}

// Nothing with a destructor lives in this frame, so leaving it by longjmp is sound.
po_file_t ReadWithHandler(SPoRead& read, const char* name)
{
    static const po_xerror_handler handler{OnError, OnError2};
    reading = &read;
    po_file_t file = nullptr;
    if (setjmp(read.leave) == 0)
        file = po_file_read(name, &handler);
    reading = nullptr;
    return file;
}

// "Language" or "Content-Type" of the header entry.
QByteArray HeaderField(const char* header, const char* name)
{
    for (const QByteArray& line : QByteArray(header).split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed() == name)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

class CPoEntries
{
public:
    CPoEntries(CImportSink& out, QTextCodec* codec) : out(out), codec(codec) {}

    void Read(po_message_t message)
    {
        if (po_message_is_obsolete(message))
            return;
        const char* context = po_message_msgctxt(message);
        if (!context) {
            if (*po_message_msgid(message))
                Skip(QStringLiteral("запись msgid «%1»").arg(Text(po_message_msgid(message))),
                     QStringLiteral("нет msgctxt: неизвестно, к какой строке относится перевод"));
            return;
        }
        const QByteArray key = Text(context).toUtf8();
        const QString where = QStringLiteral("msgctxt «%1»").arg(QString::fromUtf8(key));
        if (key.isEmpty() || slot < 0)
            return;
        if (po_message_msgid_plural(message))
            return Skip(where, QStringLiteral("множественные формы в проекте не хранятся"));
        const QByteArray text = Text(po_message_msgstr(message)).toUtf8();
        // An empty msgstr is gettext's "not translated yet", not an empty text.
        if (text.isEmpty())
            return;
        if (po_message_is_fuzzy(message))
            return Skip(where, QStringLiteral("перевод помечен как неточный (fuzzy)"));
        out.StartString(std::string_view(key.constData(), size_t(key.size())));
        out.SetText(slot, text.constData(), size_t(text.size()));
    }

    int slot = -1;

private:
    // A leading U+FEFF is a character of the text, not a byte-order mark.
    QString Text(const char* bytes) const
    {
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        return codec->toUnicode(bytes, int(std::strlen(bytes)), &state);
    }
    void Skip(const QString& where, const QString& reason) { out.SkipText(slot, where, reason); }

    CImportSink& out;
    QTextCodec* codec;
};

bool ReadEntries(po_file_t file, const QString& path, CImportSink& out, SFileError* error)
{
    const char* header = po_file_domain_header(file, nullptr);
    QByteArray charset = "UTF-8";
    const QByteArray type = HeaderField(header ? header : "", "Content-Type");
    const int at = type.indexOf("charset=");
    // A template's "charset=CHARSET" names no encoding yet: its texts are ASCII.
    if (at >= 0 && type.mid(at + 8).trimmed() != "CHARSET")
        charset = type.mid(at + 8).trimmed();
    QTextCodec* codec = QTextCodec::codecForName(charset);
    if (!codec)
        return Fail(error, path, QStringLiteral("кодировка «%1» не поддерживается").arg(QString::fromLatin1(charset)));
    CPoEntries entries(out, codec);
    // Tools that write no "Language:" (Translate Toolkit's xliff2po) name the
    // file after its language, as gettext's catalogs do: "de.po".
    const QByteArray language = HeaderField(header ? header : "", "Language");
    if (language.isEmpty())
        entries.slot = out.AddCode(QFileInfo(path).completeBaseName().toUtf8().constData(),
                                   QStringLiteral("имя файла (в заголовке нет поля Language)"));
    else
        entries.slot = out.AddCode(language.constData(), QStringLiteral("заголовок, поле Language"));
    for (const char* const* domain = po_file_domains(file); *domain; ++domain) {
        po_message_iterator_t messages = po_message_iterator(file, *domain);
        while (po_message_t message = po_next_message(messages))
            entries.Read(message);
        po_message_iterator_free(messages);
    }
    return true;
}

} // namespace

bool ReadPoTranslations(const QString& path, CImportSink& sink, SFileError* error)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Fail(error, path, QStringLiteral("файл не найден"));
    // libgettextpo would wait forever on a pipe.
    if (!info.isFile())
        return Fail(error, path, QStringLiteral("это не обычный файл"));
    SPoRead read;
    read.path = path;
    po_file_t file = ReadWithHandler(read, QFile::encodeName(path).constData());
    if (!read.error.reason.isEmpty() || !file) {
        if (file)
            po_file_free(file);
        if (read.error.reason.isEmpty())
            read.error = SFileError{path, 0, 0, QStringLiteral("не удалось открыть файл")};
        if (error)
            *error = read.error;
        return false;
    }
    const bool ok = ReadEntries(file, path, sink, error);
    po_file_free(file);
    return ok;
}
