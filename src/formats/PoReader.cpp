// PO import through libgettextpo. The library reports through a handler
// without user data and must not be returned to after a fatal error, so the
// handler records the first error of the one read in progress and leaves a
// fatal one by longjmp back to the call, past the library's C frames only.

#include "PoFile.h"

#include "FileError.h"
#include "ImportSink.h"
#include "NulCharacter.h"
#include "PoCharset.h"
#include "PoLanguage.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QVector>

#include <gettext-po.h>

#include <csetjmp>
#include <cstring>
#include <functional>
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
    // gettext's lexer decodes the strings of a file whose charset it knows.
    const bool undecodable = std::strstr(text, "multibyte sequence") != nullptr;
    if (reading->error.reason.isEmpty())
        reading->error = SFileError{
            reading->path, Place(line), Place(column),
            undecodable ? QStringLiteral("байты не в кодировке, которую называет заголовок файла")
                        : QStringLiteral("ошибка в файле PO: %1").arg(QString::fromUtf8(text).trimmed())};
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

void ForEachMessage(po_file_t file, const std::function<bool(po_message_t)>& visit)
{
    for (const char* const* domain = po_file_domains(file); *domain; ++domain) {
        po_message_iterator_t messages = po_message_iterator(file, *domain);
        bool going = true;
        while (po_message_t message = going ? po_next_message(messages) : nullptr)
            going = visit(message);
        po_message_iterator_free(messages);
        if (!going)
            return;
    }
}

QByteArray Bytes(const char* text)
{
    return QByteArray::fromRawData(text, int(std::strlen(text)));
}

class CPoEntries
{
public:
    CPoEntries(CImportSink& out, CPoCharset& charset) : out(out), charset(charset) {}

    // A catalog's msgctxt is often a context shared by many entries ("Menu" on
    // File, Edit and Help): such a msgctxt names no one string alone.
    void FindSharedContexts(po_file_t file)
    {
        QSet<QByteArray> seen;
        ForEachMessage(file, [&](po_message_t message) {
            const char* context = po_message_msgctxt(message);
            if (po_message_is_obsolete(message) || !context)
                return true;
            if (seen.contains(Bytes(context)))
                shared.insert(QByteArray(context));
            else
                seen.insert(QByteArray(context));
            return true;
        });
    }

    // False when a text is not in the file's charset; `failed` then holds it.
    // Every entry but the header starts a string, translated or not, so that
    // a template gives a project its strings.
    bool Read(po_message_t message)
    {
        if (po_message_is_obsolete(message))
            return true;
        const char* context = po_message_msgctxt(message);
        const char* msgid = po_message_msgid(message);
        const char* msgstr = po_message_msgstr(message);
        const char* comments = po_message_extracted_comments(message);
        const char* previous = po_message_prev_msgid(message);
        if (!Valid(msgid) || (context && !Valid(context)) || !Valid(msgstr) || (previous && !Valid(previous)))
            return false;
        if (!context && !*msgid)
            return true; // the header
        const bool shared = context && !this->shared.isEmpty() && this->shared.contains(Bytes(context));
        // Built only for an entry that is reported: most are not.
        const auto where = [&] {
            return !context ? QStringLiteral("msgid «%1»").arg(Shown(msgid))
                : shared    ? QStringLiteral("msgctxt «%1», msgid «%2»").arg(Shown(context), Shown(msgid))
                            : QStringLiteral("msgctxt «%1»").arg(Shown(context));
        };
        if (po_message_msgid_plural(message)) {
            Skip(where(), QStringLiteral("формы множественного числа (msgid_plural) из PO пока не импортируются"));
            return true;
        }
        StartEntry(context, msgid, shared);
        // gettext's tools do not decode comments: one not in the charset is not taken.
        std::string_view decoded;
        if (*comments && charset.ToUtf8(std::string_view(comments, std::strlen(comments)), &decoded)) {
            // libgettextpo ends every comment line with a line break.
            if (!decoded.empty() && decoded.back() == '\n')
                decoded.remove_suffix(1);
            out.SetComment(decoded.data(), decoded.size());
        }
        // An empty msgstr is gettext's "not translated yet", not an empty text.
        if (!*msgstr || slot < 0)
            return true;
        const std::string_view text = Utf8(msgstr);
        out.SetText(slot, text.data(), text.size());
        // A fuzzy entry is a draft (msgmerge's guess, a text to check): it
        // comes in as needing review, with the msgid it was made from.
        if (po_message_is_fuzzy(message)) {
            const std::string_view was = previous ? Utf8(previous) : std::string_view();
            out.SetState(slot, ETextState::NeedsReview, previous ? was.data() : nullptr, was.size());
        }
        return true;
    }

    int slot = -1;
    QByteArray failed; // the text that is not in the charset, as the file gives it

private:
    // The entry's string by its gettext identity; a msgctxt no other entry
    // shares also names it alone, as the project's own exports write it.
    void StartEntry(const char* context, const char* msgid, bool shared)
    {
        const std::string source(Utf8(msgid));
        std::string key = context ? std::string(Utf8(context)) : std::string();
        if (context && !shared) {
            out.StartString(key);
            out.SetCatalogKey(GettextKey(key, source, true));
        } else {
            out.StartString(GettextKey(key, source, context != nullptr));
        }
        out.SetSource(QString(), source.data(), source.size());
    }

    bool Valid(const char* bytes)
    {
        std::string_view decoded;
        if (charset.ToUtf8(std::string_view(bytes, std::strlen(bytes)), &decoded))
            return true;
        failed = bytes;
        return false;
    }
    // Of a text found valid.
    std::string_view Utf8(const char* bytes)
    {
        std::string_view decoded;
        charset.ToUtf8(std::string_view(bytes, std::strlen(bytes)), &decoded);
        return decoded;
    }
    QString Shown(const char* bytes)
    {
        const std::string_view text = Utf8(bytes);
        return QString::fromUtf8(text.data(), int(text.size()));
    }

    void Skip(const QString& where, const QString& reason) { out.SkipText(slot, where, reason); }

    CImportSink& out;
    CPoCharset& charset;
    QSet<QByteArray> shared; // msgctxt given by several entries
};

// The place of bytes that are not text in the file's charset, and the reason.
bool FailUndecodable(const QString& path, CPoCharset& charset, const QByteArray& text, SFileError* error)
{
    const QString reason = charset.Declared()
        ? QStringLiteral("байты не в кодировке %1, которую называет заголовок файла").arg(charset.Name())
        : QStringLiteral("байты не в кодировке UTF-8, а другой заголовок файла не называет "
                         "(укажите её в поле Content-Type, например charset=windows-1251)");
    QFile file(path);
    qint64 line = 0;
    qint64 column = 0;
    if (file.open(QIODevice::ReadOnly) && charset.FindUndecodable(file.readAll(), &line, &column))
        return Fail(error, path, reason, line, column);
    return Fail(error, path, QStringLiteral("%1: «%2»").arg(reason, QString::fromUtf8(text)));
}

bool ReadEntries(po_file_t file, const QString& path, CImportSink& out, SFileError* error)
{
    const char* header = po_file_domain_header(file, nullptr);
    CPoCharset charset;
    if (!charset.Open(PoHeaderField(header ? header : "", "Content-Type")))
        return Fail(error, path, QStringLiteral("кодировка «%1» не поддерживается").arg(charset.Name()));
    CPoEntries entries(out, charset);
    entries.slot = AddPoLanguage(out, header ? header : "", path);
    // An entry without the fuzzy flag is the translator's finished word.
    out.TellsStates(entries.slot);
    entries.FindSharedContexts(file);
    bool decoded = true;
    ForEachMessage(file, [&](po_message_t message) { return decoded = entries.Read(message); });
    return decoded || FailUndecodable(path, charset, entries.failed, error);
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
    QFile bytes(path);
    qint64 line = 0;
    qint64 column = 0;
    if (bytes.open(QIODevice::ReadOnly) && FindPoNulEscape(bytes.readAll(), &line, &column))
        return Fail(error, path,
                    QStringLiteral("в строке PO символ NUL (U+0000): gettext обрезал бы на нём текст, и перевод "
                                   "был бы не весь; исправьте файл"),
                    line, column);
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
