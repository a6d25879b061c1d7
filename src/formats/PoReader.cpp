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
#include "PluralFormula.h"
#include "PluralKey.h"
#include "PluralRules.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <gettext-po.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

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

bool StartsWithKeyword(const char* at, const char* end, const char* keyword)
{
    const size_t size = std::strlen(keyword);
    return size_t(end - at) > size && std::memcmp(at, keyword, size) == 0
        && (at[size] == ' ' || at[size] == '\t' || at[size] == '"');
}

const char* SkipBlanks(const char* at, const char* end)
{
    while (at < end && (*at == ' ' || *at == '\t'))
        ++at;
    return at;
}

// The "#," lines of every entry of a catalog, the header and obsolete ones
// included, in file order. libgettextpo tells only which format flags are
// set, not "no-c-format" or "no-wrap": the lines say all.
std::vector<QByteArray> FlagLines(const QByteArray& file)
{
    std::vector<QByteArray> entries;
    QByteArray flags;
    const char* at = file.constData();
    const char* const end = at + file.size();
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        if (!lineEnd)
            lineEnd = end;
        const char* text = SkipBlanks(at, lineEnd);
        if (lineEnd - text >= 2 && text[0] == '#' && text[1] == ',') {
            if (!flags.isEmpty())
                flags += ',';
            flags.append(text + 2, int(lineEnd - text - 2));
        } else {
            if (lineEnd - text >= 2 && text[0] == '#' && text[1] == '~')
                text = SkipBlanks(text + 2, lineEnd);
            if (StartsWithKeyword(text, lineEnd, "msgid")) {
                entries.push_back(flags);
                flags.clear();
            }
        }
        at = lineEnd + 1;
    }
    return entries;
}

// The flags of a "#," line but fuzzy, which is the state of the translation.
QStringList FlagsOf(const QByteArray& line)
{
    QStringList flags;
    for (const QByteArray& flag : line.split(',')) {
        const QString name = QString::fromLatin1(flag.trimmed());
        if (!name.isEmpty() && name != QLatin1String("fuzzy") && !flags.contains(name))
            flags.append(name);
    }
    return flags;
}

// What libgettextpo itself tells of the flags, where the lines cannot be paired.
QStringList FlagsOf(po_message_t message)
{
    QStringList flags;
    for (const char* const* format = po_format_list(); *format; ++format)
        if (po_message_is_format(message, *format))
            flags.append(QString::fromLatin1(*format));
    int min = 0;
    int max = 0;
    if (po_message_is_range(message, &min, &max))
        flags.append(QStringLiteral("range: %1..%2").arg(min).arg(max));
    return flags;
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
            ++messages;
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
        const int index = next++;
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
        const char* plural = po_message_msgid_plural(message);
        if (plural && !Valid(plural))
            return false;
        StartEntry(context, msgid, shared, plural);
        // gettext's tools do not decode comments: one not in the charset is not taken.
        std::string_view decoded;
        if (*comments && charset.ToUtf8(std::string_view(comments, std::strlen(comments)), &decoded)) {
            // libgettextpo ends every comment line with a line break.
            if (!decoded.empty() && decoded.back() == '\n')
                decoded.remove_suffix(1);
            out.SetComment(decoded.data(), decoded.size());
        }
        GiveNotes(message, index);
        if (plural)
            return ReadForms(message, where);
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

    // The "#," lines of the file's entries; used when they pair one for one with the messages.
    void SetFlagLines(std::vector<QByteArray> lines, bool oneDomain)
    {
        if (oneDomain && lines.size() == size_t(messages))
            flagLines = std::move(lines);
    }

    int slot = -1;
    QByteArray failed; // the text that is not in the charset, as the file gives it
    // The CLDR category of each msgstr[N] of a plural entry, by the file's
    // Plural-Forms and language; empty: why not, in `formsProblem`.
    QVector<EPluralCategory> forms;
    QString formsProblem;
    QStringList unmapped;        // the categories no msgstr[N] stands for, said once
    bool formsGiven = false;     // a plural entry gave its forms

private:
    // The entry's string by its gettext identity (a plural entry's too: by
    // msgid, its source's One); a msgctxt no other entry shares also names
    // it alone, as the project's own exports write it. A plural entry's
    // source is msgid_plural, the source's Other.
    void StartEntry(const char* context, const char* msgid, bool shared, const char* plural)
    {
        const std::string singular(Utf8(msgid));
        source = plural ? std::string(Utf8(plural)) : singular;
        const std::string key = context ? std::string(Utf8(context)) : std::string();
        catalogKey = GettextKey(key, singular, context != nullptr);
        entryKey = context && !shared ? key : catalogKey;
        out.StartString(entryKey);
        if (catalogKey != entryKey)
            out.SetCatalogKey(catalogKey);
        out.SetSource(QString(), source.data(), source.size());
        if (plural)
            out.SetPlural(singular.data(), singular.size());
    }

    // The msgstr[N] of a plural entry: the form of Other as the string's
    // text, each other form as a string of its own (FormKey). An entry with
    // a form missing is gettext's untranslated one when all are, else left
    // out, as a fuzzy one is: gettext would show an empty form as it stands.
    template <typename Where>
    bool ReadForms(po_message_t message, const Where& where)
    {
        std::vector<const char*> texts;
        for (int i = 0; const char* text = po_message_msgstr_plural(message, i); ++i) {
            if (!Valid(text))
                return false;
            texts.push_back(text);
        }
        const auto empty = std::count_if(texts.cbegin(), texts.cend(), [](const char* t) { return !*t; });
        if (slot < 0 || size_t(empty) == texts.size())
            return true;
        if (!formsProblem.isEmpty()) {
            Skip(where(), formsProblem);
            return true;
        }
        if (texts.size() != size_t(forms.size())) {
            Skip(where(), QStringLiteral("форм msgstr[N] %1, а формула Plural-Forms заголовка даёт %2")
                              .arg(texts.size())
                              .arg(forms.size()));
            return true;
        }
        if (empty > 0) {
            Skip(where(), QStringLiteral("переведены не все формы множественного числа (пустой msgstr[N])"));
            return true;
        }
        if (po_message_is_fuzzy(message)) {
            Skip(where(), QStringLiteral("перевод помечен как неточный (fuzzy)"));
            return true;
        }
        formsGiven = true;
        for (size_t i = 0; i < texts.size(); ++i)
            if (forms[int(i)] == EPluralCategory::Other) {
                const std::string_view text = Utf8(texts[i]);
                out.SetText(slot, text.data(), text.size());
            }
        for (size_t i = 0; i < texts.size(); ++i) {
            if (forms[int(i)] == EPluralCategory::Other)
                continue;
            out.StartString(FormKey(entryKey, forms[int(i)]));
            if (catalogKey != entryKey)
                out.SetCatalogKey(FormKey(catalogKey, forms[int(i)]));
            out.SetSource(QString(), source.data(), source.size());
            const std::string_view text = Utf8(texts[i]);
            out.SetText(slot, text.data(), text.size());
        }
        return true;
    }

    void GiveNotes(po_message_t message, int index)
    {
        SCatalogNotes notes;
        for (int i = 0; po_filepos_t place = po_message_filepos(message, i); ++i) {
            const char* file = po_filepos_file(place);
            if (!Valid(file))
                return;
            const size_t line = po_filepos_start_line(place);
            notes.references.append(line == size_t(-1) ? Shown(file)
                                                       : Shown(file) + QLatin1Char(':') + QString::number(line));
        }
        notes.flags = flagLines.empty() ? FlagsOf(message) : FlagsOf(flagLines[size_t(index)]);
        // gettext's tools do not decode comments: one not in the charset is not taken.
        const char* comments = po_message_comments(message);
        std::string_view decoded;
        if (*comments && charset.ToUtf8(std::string_view(comments, std::strlen(comments)), &decoded)) {
            if (!decoded.empty() && decoded.back() == '\n')
                decoded.remove_suffix(1);
            notes.translatorComments.insert(QString(), QString::fromUtf8(decoded.data(), int(decoded.size())));
        }
        if (!notes.IsEmpty())
            out.SetCatalogNotes(notes);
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
    int messages = 0;        // of the file, the header and obsolete ones included
    int next = 0;            // the index of the next message read
    std::vector<QByteArray> flagLines;
    std::string entryKey;    // of the current entry, as StartString named it
    std::string catalogKey;  // and as a project made from the catalog names it
    std::string source;      // of the current entry (a plural one's msgid_plural)
};

// How the msgstr[N] of the file's plural entries map to the CLDR categories
// of its language (CategoriesOfForms), or why they do not: gettext's Russian
// one, few, many has no form for CLDR's Other (fractions), whose text an
// import leaves as it is, as the notice says.
void MapForms(const char* header, const QString& language, CPoEntries& entries)
{
    const QByteArray pluralForms = PoHeaderField(header, "Plural-Forms");
    CPluralFormula formula;
    QString reason;
    if (language.isEmpty())
        entries.formsProblem = QStringLiteral("формы множественного числа: файл не называет язык, и неизвестно, "
                                              "какой форме CLDR отвечает каждый msgstr[N]");
    else if (pluralForms.isEmpty())
        entries.formsProblem = QStringLiteral("формы множественного числа: в заголовке нет поля Plural-Forms");
    else if (!formula.Parse(QString::fromUtf8(pluralForms), &reason))
        entries.formsProblem = QStringLiteral("формы множественного числа: формула Plural-Forms «%1» не читается: %2")
                                   .arg(QString::fromUtf8(pluralForms), reason);
    if (!entries.formsProblem.isEmpty())
        return;
    entries.forms = CategoriesOfForms(formula, language);
    const QVector<EPluralCategory> categories = PluralCategoriesOf(language);
    for (EPluralCategory category : categories)
        if (!entries.forms.contains(category))
            entries.unmapped << QStringLiteral("в формуле Plural-Forms нет формы для категории %1 языка «%2» (%3): "
                                               "этой формы PO не передаёт, её текст в проекте не меняется")
                                    .arg(PluralCategoryName(category), language, PluralExamples(language, category));
    for (int i = 0; i < entries.forms.size(); ++i)
        if (entries.forms.indexOf(entries.forms[i]) != i) {
            entries.formsProblem = QStringLiteral("формы множественного числа: у двух msgstr[N] формулы "
                                                  "Plural-Forms одна категория CLDR (%1)")
                                       .arg(PluralCategoryName(entries.forms[i]));
            entries.forms.clear();
            return;
        }
}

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

bool ReadEntries(po_file_t file, const QString& path, const QByteArray& bytes, CImportSink& out, SFileError* error)
{
    const char* header = po_file_domain_header(file, nullptr);
    CPoCharset charset;
    if (!charset.Open(PoHeaderField(header ? header : "", "Content-Type")))
        return Fail(error, path, QStringLiteral("кодировка «%1» не поддерживается").arg(charset.Name()));
    CPoEntries entries(out, charset);
    QString language;
    entries.slot = AddPoLanguage(out, header ? header : "", path, &language);
    MapForms(header ? header : "", language, entries);
    // An entry without the fuzzy flag is the translator's finished word.
    out.TellsStates(entries.slot);
    entries.FindSharedContexts(file);
    const char* const* domains = po_file_domains(file);
    entries.SetFlagLines(FlagLines(bytes), domains[0] && !domains[1]);
    bool decoded = true;
    ForEachMessage(file, [&](po_message_t message) { return decoded = entries.Read(message); });
    if (entries.formsGiven)
        for (const QString& unmapped : qAsConst(entries.unmapped))
            out.Notice(unmapped);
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
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    qint64 line = 0;
    qint64 column = 0;
    if (FindPoNulEscape(bytes, &line, &column))
        return Fail(error, path,
                    QStringLiteral("в строке PO символ NUL (U+0000): gettext обрезал бы на нём текст, и перевод "
                                   "был бы не весь; исправьте файл"),
                    line, column);
    SPoRead read;
    read.path = path;
    po_file_t catalog = ReadWithHandler(read, QFile::encodeName(path).constData());
    if (!read.error.reason.isEmpty() || !catalog) {
        if (catalog)
            po_file_free(catalog);
        if (read.error.reason.isEmpty())
            read.error = SFileError{path, 0, 0, QStringLiteral("не удалось открыть файл")};
        if (error)
            *error = read.error;
        return false;
    }
    const bool ok = ReadEntries(catalog, path, bytes, sink, error);
    po_file_free(catalog);
    return ok;
}
