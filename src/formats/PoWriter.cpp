// PO export: a header, then an entry per string with an identifier, in the
// order of the project file, laid out as gettext's own tools lay it out when
// they do not wrap lines (msgcat --no-wrap gives back the same bytes).

#include "PoFile.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "GroupWalk.h"
#include "LanguageCode.h"
#include "OutputFile.h"
#include "PluralFormula.h"

#include <QFileInfo>
#include <QIODevice>

namespace {

// A C string literal's body as gettext writes it.
QString Escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\%1").arg(c.unicode(), 3, 8, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

// `keyword "text"`; a text with a line break before its end as gettext
// splits it: an empty first line, then a line after every break.
QString Field(const char* keyword, const QString& text)
{
    QString out = QString::fromLatin1(keyword) + QLatin1Char(' ');
    const int firstBreak = text.indexOf(QLatin1Char('\n'));
    if (firstBreak < 0 || firstBreak == text.size() - 1)
        return out + QLatin1Char('"') + Escaped(text) + QLatin1String("\"\n");
    out += QLatin1String("\"\"\n");
    for (int start = 0; start < text.size();) {
        const int lineBreak = text.indexOf(QLatin1Char('\n'), start);
        const int end = lineBreak < 0 ? text.size() : lineBreak + 1;
        out += QLatin1Char('"') + Escaped(text.mid(start, end - start)) + QLatin1String("\"\n");
        start = end;
    }
    return out;
}

// A comment line cannot hold a line break of any kind, nor control characters.
QString OneLine(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85))
            c = QLatin1Char(' ');
    return text;
}

// gettext splits references at white space and drops repeated ones, so the
// spaces inside group names become no-break spaces and the path one word.
QString Reference(const SGroup* group)
{
    QStringList names;
    for (; group; group = group->parent)
        names.prepend(OneLine(group->name).replace(QLatin1Char(' '), QChar(0x00A0)));
    const QString path = names.join(QLatin1Char('/'));
    return path.trimmed().isEmpty() ? QString() : QStringLiteral("#: ") + path + QLatin1Char('\n');
}

// What the catalog a string was made from said of its message, as gettext
// writes it: translator's comment lines, the references on one line (as
// `msgcat --no-wrap` writes them), the flags after fuzzy.
QString TranslatorComment(const QString& comment)
{
    QString out;
    for (const QString& line : comment.split(QLatin1Char('\n')))
        out += line.isEmpty() ? QStringLiteral("#\n") : QStringLiteral("# ") + OneLine(line) + QLatin1Char('\n');
    return out;
}

QString CatalogReferences(const QStringList& references)
{
    QStringList shown;
    for (const QString& reference : references)
        shown.append(OneLine(reference));
    return QStringLiteral("#: ") + shown.join(QLatin1Char(' ')) + QLatin1Char('\n');
}

QString Flags(bool fuzzy, const SCatalogNotes* notes)
{
    QStringList flags;
    if (fuzzy)
        flags.append(QStringLiteral("fuzzy"));
    if (notes)
        for (const QString& flag : notes->flags)
            flags.append(OneLine(flag));
    return flags.isEmpty() ? QString() : QStringLiteral("#, ") + flags.join(QStringLiteral(", ")) + QLatin1Char('\n');
}

// `pluralForms`: the Plural-Forms value, only in a catalog with plural entries.
QString Header(const CDataStorage& store, const QString& language, const QString& pluralForms)
{
    QString fields = QStringLiteral("Project-Id-Version: %1\nLanguage: %2\nMIME-Version: 1.0\n"
                                    "Content-Type: text/plain; charset=UTF-8\n"
                                    "Content-Transfer-Encoding: 8bit\n")
                         .arg(QFileInfo(store.filePath).fileName(), language);
    if (!pluralForms.isEmpty())
        fields += QStringLiteral("Plural-Forms: ") + pluralForms + QLatin1Char('\n');
    return Field("msgid", QString()) + Field("msgstr", fields);
}

// How a plural string's forms become msgstr[N]: the category each form of
// the target's gettext formula stands for; empty for the template, whose
// two msgstr[] are empty.
struct SPluralLayout
{
    QString header; // the Plural-Forms value; empty: no string is plural
    QVector<EPluralCategory> forms;
};

bool HasPluralString(const CDataStorage& store)
{
    for (const SElement* element : store.allElements)
        if (IsPlural(element) && !element->key.isEmpty())
            return true;
    return false;
}

// False, with the reason, for a target language gettext has no formula for.
bool LayOutPlurals(const CDataStorage& store, const QString& target, const QString& path, SPluralLayout* layout,
                   SFileError* error)
{
    if (!HasPluralString(store))
        return true;
    if (target.isEmpty()) {
        layout->header = QStringLiteral("nplurals=INTEGER; plural=EXPRESSION;"); // as xgettext writes a template
        return true;
    }
    layout->header = GettextPluralForms(target);
    CPluralFormula formula;
    if (layout->header.isEmpty() || !formula.Parse(layout->header, nullptr))
        return Fail(error, path,
                    QStringLiteral("в проекте есть строки с формами множественного числа, а формула Plural-Forms "
                                   "gettext для языка «%1» этой программе неизвестна, так что PO с ними не записать")
                        .arg(target));
    layout->forms = CategoriesOfForms(formula, target);
    return true;
}

// msgfmt refuses a whole catalog when one translated entry's msgid and msgstr
// do not both begin, or both end, with a line break; a fuzzy entry it does not
// check. Such an entry is written fuzzy, with a comment for the translator
// that says why; our own import then leaves it out, as it is not finished.
QString LineBreakComment(const QString& source, const QString& target)
{
    if (source.isEmpty() || target.isEmpty())
        return QString();
    const QChar lineBreak = QLatin1Char('\n');
    QStringList reasons;
    if (source.startsWith(lineBreak) != target.startsWith(lineBreak))
        reasons << (source.startsWith(lineBreak) ? QStringLiteral("исходный текст начинается с \\n, а перевод нет")
                                                 : QStringLiteral("перевод начинается с \\n, а исходный текст нет"));
    if (source.endsWith(lineBreak) != target.endsWith(lineBreak))
        reasons << (source.endsWith(lineBreak) ? QStringLiteral("исходный текст кончается на \\n, а перевод нет")
                                               : QStringLiteral("перевод кончается на \\n, а исходный текст нет"));
    if (reasons.isEmpty())
        return QString();
    return QStringLiteral("# fuzzy: %1; msgfmt такой перевод не примет. Поправьте перевод и снимите пометку fuzzy.\n")
        .arg(reasons.join(QStringLiteral("; ")));
}

// msgid_plural and msgstr[N] of a plural entry, and why msgfmt would refuse it.
QString PluralFields(const SElement* element, const QString& sourceText, const QString& target,
                     const SPluralLayout& layout, QString* why)
{
    QString out = Field("msgid_plural", sourceText);
    const int count = target.isEmpty() ? 2 : layout.forms.size();
    // gettext would show an empty form as it stands: an entry lacking one is
    // written untranslated, and the game falls back to the source.
    bool complete = !target.isEmpty();
    for (int i = 0; i < count && complete; ++i)
        complete = !FormOf(element, target, layout.forms[i]).isEmpty();
    for (int i = 0; i < count; ++i) {
        const QString form = complete ? FormOf(element, target, layout.forms[i]) : QString();
        if (why->isEmpty())
            *why = LineBreakComment(sourceText, form);
        out += Field(QStringLiteral("msgstr[%1]").arg(i).toLatin1().constData(), form);
    }
    return out;
}

QString Entry(const SGroup* group, const SElement* element, const QString& source, const QString& target,
              const SPluralLayout& layout)
{
    const QString sourceText = element->texts.value(source);
    const QString targetText = target.isEmpty() ? QString() : element->texts.value(target);
    // A plural entry's msgid is the reference's form for one, as in English.
    const bool plural = IsPlural(element);
    QString singular = plural ? FormOf(element, source, EPluralCategory::One) : QString();
    if (singular.isEmpty())
        singular = sourceText;
    QString pluralFields;
    QString why;
    if (plural)
        pluralFields = PluralFields(element, sourceText, target, layout, &why);
    else
        why = LineBreakComment(sourceText, targetText);
    const SCatalogNotes* notes = element->extra ? &element->extra->catalog : nullptr;
    QString out = QStringLiteral("\n");
    const QString translatorComment = notes ? notes->TranslatorCommentFor(target) : QString();
    if (!translatorComment.isEmpty())
        out += TranslatorComment(translatorComment);
    out += why;
    if (!element->comment.isEmpty())
        for (const QString& line : element->comment.split(QLatin1Char('\n')))
            out += line.isEmpty() ? QStringLiteral("#.\n") : QStringLiteral("#. ") + OneLine(line) + QLatin1Char('\n');
    out += notes && !notes->references.isEmpty() ? CatalogReferences(notes->references) : Reference(group);
    // A text that needs review is gettext's fuzzy entry, with the source it
    // was made from as the previous msgid, as msgmerge writes it.
    const STextExtra* extra = targetText.isEmpty() ? nullptr : TextExtraOf(element, target);
    const bool review = extra && extra->state == ETextState::NeedsReview;
    out += Flags(!why.isEmpty() || review, notes);
    if (review && extra->oldSource && *extra->oldSource != sourceText)
        for (const QString& line : Field("msgid", *extra->oldSource).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out += QStringLiteral("#| ") + line + QLatin1Char('\n');
    // gettext names a plural entry by its msgid, the reference's One.
    if (const std::optional<QString> context = EntryContext(element->key, plural ? singular : sourceText))
        out += Field("msgctxt", *context);
    if (plural)
        return out + Field("msgid", singular) + pluralFields;
    out += Field("msgid", sourceText);
    out += Field("msgstr", targetText);
    return out;
}

// `target` empty: the template, every msgstr empty.
bool WriteEntries(CDataStorage& store, const QString& path, const QString& language, const QString& target,
                  SFileError* error)
{
    if (!CheckLanguageCodes(store.languages, error))
        return false;
    SPluralLayout layout;
    if (!LayOutPlurals(store, target, path, &layout, error))
        return false;
    COutputFile file;
    if (!file.Open(path, error))
        return false;
    const QString source = store.languages.value(0);
    QByteArray pending = Header(store, language, layout.header).toUtf8();
    bool written = true;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (const SElement* element : group->elements) {
            if (!written || element->key.isEmpty())
                continue;
            pending += Entry(group, element, source, target, layout).toUtf8();
            if (pending.size() >= (1 << 20)) {
                written = file.Device()->write(pending) == pending.size();
                pending.clear();
            }
        }
    });
    // A refused write is reported by Commit, with the system's reason.
    if (written)
        file.Device()->write(pending);
    return file.Commit(error);
}

} // namespace

std::string GettextKey(const std::string& context, const std::string& msgid, bool hasContext)
{
    return hasContext ? context + '|' + msgid : msgid;
}

std::optional<QString> EntryContext(const QString& key, const QString& source)
{
    if (key == source)
        return std::nullopt;
    if (!source.isEmpty() && key.size() > source.size() && key.endsWith(source)
        && key.at(key.size() - source.size() - 1) == QLatin1Char('|'))
        return key.left(key.size() - source.size() - 1);
    return key;
}

bool WritePoFile(CDataStorage& store, const QString& path, const QString& language, SFileError* error)
{
    return WriteEntries(store, path, language, language, error);
}

bool WritePotFile(CDataStorage& store, const QString& path, const QString&, SFileError* error)
{
    return WriteEntries(store, path, QString(), QString(), error);
}
