// XLIFF 1.2 export: the group tree as nested groups, a trans-unit per string
// with the source text, the target text and the comment as a note.

#include "XliffFile.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "LanguageCode.h"
#include "PluralFormula.h"
#include "RefusedCharacter.h"
#include "XliffLimits.h"
#include "XmlWriter.h"

#include <QFileInfo>

#include <algorithm>

#include <vector>

namespace {

// Marks the ids whose identifier was escaped, so that a foreign id such as
// "quest.0020" is never decoded: a plain id holds no '.', and this prefix is
// our own.
const QLatin1String kEscapedIdMark("l10n-editor.");

bool IsNameUnit(QChar c, bool first)
{
    const ushort u = c.unicode();
    const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
    return letter || (!first && ((u >= '0' && u <= '9') || u == '-'));
}

// XLIFF 1.2's word for the state of a target the project holds.
QString TargetState(ETextState state)
{
    switch (state) {
    case ETextState::NeedsReview:
        return QStringLiteral("needs-review-translation");
    case ETextState::Approved:
        return QStringLiteral("signed-off");
    default:
        return QStringLiteral("translated");
    }
}

class CXliffWriter
{
public:
    CXliffWriter(CDataStorage& store, CXmlWriter& out, const QString& target)
        : store(store), out(out), source(store.languages.value(0)), target(target)
    {
        // A language gettext has no formula for gets its plural strings' Other alone.
        CPluralFormula formula;
        if (formula.Parse(GettextPluralForms(target), nullptr))
            forms = CategoriesOfForms(formula, target);
    }

    bool Write(SFileError* error)
    {
        out.Raw(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
        out.StartElement(QLatin1String("xliff"));
        out.Attribute(QLatin1String("version"), QStringLiteral("1.2"));
        out.Attribute(QLatin1String("xmlns"), QStringLiteral("urn:oasis:names:tc:xliff:document:1.2"));
        out.StartElement(QLatin1String("file"));
        out.Attribute(QLatin1String("original"), QFileInfo(store.filePath).fileName());
        if (!Language(QLatin1String("source-language"), source, error)
            || !Language(QLatin1String("target-language"), target, error))
            return false;
        out.Attribute(QLatin1String("datatype"), QStringLiteral("plaintext"));
        out.StartElement(QLatin1String("body"));
        if (HasPluralString())
            WriteGettextHeader();
        if (!WriteTree(error))
            return false;
        out.EndElement();
        out.EndElement();
        out.EndElement();
        return true;
    }

private:
    bool Language(QLatin1String name, const QString& code, SFileError* error)
    {
        return out.Attribute(name, code) || RefuseLanguageCodeCharacter(error, code, out.InvalidCharacter());
    }

    // Depth first without recursion: a group element stays open while its
    // subgroups are written.
    bool WriteTree(SFileError* error)
    {
        struct SLevel
        {
            SGroup* group;
            int next;
        };
        std::vector<SLevel> open;
        if (!OpenGroup(store.rootGroup, error))
            return false;
        open.push_back({store.rootGroup, 0});
        while (!open.empty()) {
            SLevel& top = open.back();
            if (top.next == top.group->children.size()) {
                out.EndElement();
                open.pop_back();
                continue;
            }
            SGroup* child = top.group->children[top.next++];
            if (!OpenGroup(child, error))
                return false;
            open.push_back({child, 0});
        }
        return true;
    }

    bool OpenGroup(SGroup* group, SFileError* error)
    {
        out.StartElement(QLatin1String("group"));
        if (!out.Attribute(QLatin1String("resname"), group->name))
            return RefuseGroupNameCharacter(error, group, out.InvalidCharacter());
        for (const SElement* element : group->elements)
            if (!element->key.isEmpty() && !WriteUnit(group, element, error))
                return false;
        return true;
    }

    bool HasPluralString() const
    {
        if (forms.isEmpty())
            return false;
        for (const SElement* element : store.allElements)
            if (IsPlural(element) && !element->key.isEmpty())
                return true;
        return false;
    }

    // The PO header as po2xliff carries it, first: Translate Toolkit reads
    // the plural groups of a file only after it, and it names the formula
    // that numbers the forms.
    void WriteGettextHeader()
    {
        const QString header = QStringLiteral("Language: %1\nPlural-Forms: %2\n").arg(target, GettextPluralForms(target));
        out.StartElement(QLatin1String("trans-unit"));
        out.Attribute(QLatin1String("id"), QStringLiteral("gettext-header"));
        out.Attribute(QLatin1String("xml:space"), QStringLiteral("preserve"));
        out.Attribute(QLatin1String("approved"), QStringLiteral("no"));
        out.Attribute(QLatin1String("restype"), QStringLiteral("x-gettext-domain-header"));
        for (const char* name : {"source", "target"}) {
            out.StartElement(QLatin1String(name));
            out.Text(header);
            out.EndElement();
        }
        out.EndElement();
    }

    // A plural string as Translate Toolkit's po2xliff writes a msgid_plural
    // entry: a group of units, one per gettext form of the target language
    // (PluralFormula.h), the first with the reference's One as its source and
    // the others with its Other, each target that form; a string lacking a
    // form has no targets, as its PO entry is untranslated.
    bool WritePluralGroup(const SGroup* group, const SElement* element, SFileError* error)
    {
        const QString id = XliffId(element->key);
        out.StartElement(QLatin1String("group"));
        out.Attribute(QLatin1String("restype"), QStringLiteral("x-gettext-plurals"));
        out.Attribute(QLatin1String("id"), id);
        if (!out.Attribute(QLatin1String("resname"), element->key))
            return RefuseCharacter(error, group, element, QStringLiteral("ID"), out.InvalidCharacter());
        const ETextState state = TextStateOf(element, target);
        // Translate Toolkit takes a group that is not approved for a fuzzy entry.
        if (state == ETextState::Translated || state == ETextState::Approved)
            out.Attribute(QLatin1String("approved"), QStringLiteral("yes"));
        bool complete = true;
        for (EPluralCategory form : forms)
            complete = complete && !FormOf(element, target, form).isEmpty();
        QString one = FormOf(element, source, EPluralCategory::One);
        if (one.isEmpty())
            one = element->texts.value(source);
        // At least two units, as po2xliff writes a language of one form: the
        // second carries msgid_plural.
        for (int i = 0; i < std::max(2, int(forms.size())); ++i) {
            out.StartElement(QLatin1String("trans-unit"));
            out.Attribute(QLatin1String("id"), QStringLiteral("%1[%2]").arg(id).arg(i));
            out.Attribute(QLatin1String("xml:space"), QStringLiteral("preserve"));
            if (state == ETextState::Translated || state == ETextState::Approved)
                out.Attribute(QLatin1String("approved"), QStringLiteral("yes"));
            if (!TextElement(QLatin1String("source"), i == 0 ? one : element->texts.value(source), group, element,
                             source, error))
                return false;
            const QString text = complete && i < forms.size() ? FormOf(element, target, forms[i]) : QString();
            // The unit past the forms holds an empty target, as po2xliff
            // writes it: xliff2po reads a missing one as "None".
            if (!text.isEmpty() || (complete && i >= forms.size())) {
                out.StartElement(QLatin1String("target"));
                out.Attribute(QLatin1String("state"), TargetState(state));
                if (!out.Text(text))
                    return RefuseCharacter(error, group, element, target, out.InvalidCharacter());
                out.EndElement();
            }
            out.EndElement();
        }
        if (!element->comment.isEmpty()
            && !TextElement(QLatin1String("note"), element->comment, group, element, QStringLiteral("comment"), error))
            return false;
        out.EndElement();
        return true;
    }

    bool WriteUnit(const SGroup* group, const SElement* element, SFileError* error)
    {
        if (IsPlural(element) && !forms.isEmpty())
            return WritePluralGroup(group, element, error);
        const QString sourceText = element->texts.value(source);
        const QString targetText = element->texts.value(target);
        out.StartElement(QLatin1String("trans-unit"));
        out.Attribute(QLatin1String("id"), XliffId(element->key));
        if (!out.Attribute(QLatin1String("resname"), element->key))
            return RefuseCharacter(error, group, element, QStringLiteral("ID"), out.InvalidCharacter());
        // CAT tools may otherwise fold runs of spaces, line breaks and the
        // spaces at both ends, which the game shows as they are.
        out.Attribute(QLatin1String("xml:space"), QStringLiteral("preserve"));
        const ETextState state = TextStateOf(element, target);
        // Translate Toolkit, Pootle and Weblate read a unit that is not
        // approved as fuzzy, whatever its target's state says.
        if (state == ETextState::Translated || state == ETextState::Approved)
            out.Attribute(QLatin1String("approved"), QStringLiteral("yes"));
        // The limit that holds, its group's too: a CAT tool sees no groups' limits.
        if (const SLengthLimit* limit = LengthLimitOf(group, element); limit && !WriteXliffLimit(out, *limit))
            return RefuseCharacter(error, group, element, QStringLiteral("шрифт ограничения длины"),
                                   out.InvalidCharacter());
        if (!TextElement(QLatin1String("source"), sourceText, group, element, source, error))
            return false;
        if (!targetText.isEmpty()) {
            out.StartElement(QLatin1String("target"));
            out.Attribute(QLatin1String("state"), TargetState(state));
            if (!out.Text(targetText))
                return RefuseCharacter(error, group, element, target, out.InvalidCharacter());
            out.EndElement();
        }
        if (!element->comment.isEmpty()
            && !TextElement(QLatin1String("note"), element->comment, group, element, QStringLiteral("comment"), error))
            return false;
        out.EndElement();
        return true;
    }

    bool TextElement(QLatin1String name, const QString& text, const SGroup* group, const SElement* element,
                     const QString& field, SFileError* error)
    {
        out.StartElement(name);
        if (!text.isEmpty() && !out.Text(text))
            return RefuseCharacter(error, group, element, field, out.InvalidCharacter());
        out.EndElement();
        return true;
    }

    CDataStorage& store;
    CXmlWriter& out;
    const QString source;
    const QString target;
    QVector<EPluralCategory> forms; // of the target's gettext formula, in order
};

} // namespace

QString XliffId(const QString& key)
{
    bool plain = true;
    for (int i = 0; i < key.size() && plain; ++i)
        plain = IsNameUnit(key[i], i == 0);
    if (plain)
        return key;
    QString id = kEscapedIdMark;
    id.reserve(id.size() + key.size());
    for (const QChar c : key) {
        if (IsNameUnit(c, false))
            id += c;
        else
            id += QStringLiteral(".%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return id;
}

QString KeyOfXliffId(const QString& id)
{
    if (!id.startsWith(kEscapedIdMark))
        return id;
    QString key;
    key.reserve(id.size());
    for (int i = kEscapedIdMark.size(); i < id.size();) {
        if (id[i] != QLatin1Char('.')) {
            key += id[i++];
            continue;
        }
        bool hex = false;
        const ushort unit = id.mid(i + 1, 4).toUShort(&hex, 16);
        if (!hex)
            return id;
        key += QChar(unit);
        i += 5;
    }
    // Only the one spelling the export writes is an escape; any other id is
    // an identifier as it stands.
    return XliffId(key) == id ? key : id;
}

bool WriteXliffFile(CDataStorage& store, const QString& path, const QString& language, SFileError* error)
{
    return WriteXmlFile(
        path,
        [&](CXmlWriter& out, SFileError* e) {
            return CheckLanguageCodes(store.languages, e) && CXliffWriter(store, out, language).Write(e);
        },
        error);
}
