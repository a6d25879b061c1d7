// TMX 1.4 export: the project's finished translations of one language as a
// translation memory that OmegaT, Trados, Weblate and Translate Toolkit read.

#include "TmxFile.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "GroupWalk.h"
#include "LanguageCode.h"
#include "RefusedCharacter.h"
#include "XmlWriter.h"

namespace {

// A translation the memory may offer: not empty, and not waiting for review.
bool IsFinished(const SElement* element, const QString& language)
{
    const ETextState state = TextStateOf(element, language);
    return state == ETextState::Translated || state == ETextState::Approved;
}

// Streams the document straight into `out` and keeps nothing of it; both language codes are fixed
// at construction, so the header and every unit name the same pair.
class CTmxWriter
{
public:
    // The reference language is the first of the project's list; an empty list gives an empty
    // code, under which `WriteUnit` looks up the source text.
    CTmxWriter(CDataStorage& store, CXmlWriter& out, const QString& target)
        : store(store), out(out), source(store.languages.value(0)), target(target)
    {
    }

    // Returns false as soon as one unit fails, with the elements begun so far left unclosed;
    // `error` is passed down to the unit that failed.
    bool Write(SFileError* error)
    {
        out.Raw(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
        out.StartElement(QLatin1String("tmx"));
        out.Attribute(QLatin1String("version"), QStringLiteral("1.4"));
        out.StartElement(QLatin1String("header"));
        out.Attribute(QLatin1String("creationtool"), QStringLiteral("l10n-editor"));
        out.Attribute(QLatin1String("creationtoolversion"), QStringLiteral("1"));
        out.Attribute(QLatin1String("segtype"), QStringLiteral("block"));
        out.Attribute(QLatin1String("o-tmf"), QStringLiteral("zes"));
        out.Attribute(QLatin1String("adminlang"), QStringLiteral("en"));
        // The same string goes into `xml:lang` of each source variant, which is how `ReadUnit`
        // tells the source from the translations.
        out.Attribute(QLatin1String("srclang"), source);
        out.Attribute(QLatin1String("datatype"), QStringLiteral("plaintext"));
        out.EndElement();
        out.StartElement(QLatin1String("body"));
        // The callback returns nothing to the walk, so this flag carries a failure out of it: once
        // false, the loop is skipped in every group still visited, and the first error is not
        // overwritten.
        bool written = true;
        WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
            for (int i = 0; written && i < group->elements.size(); ++i)
                written = WriteUnit(group, group->elements[i], error);
        });
        if (!written)
            return false;
        out.EndElement();
        out.EndElement();
        return true;
    }

private:
    // True means "go on", also for a string that is left out; false is kept for a character the
    // file cannot hold.
    bool WriteUnit(const SGroup* group, const SElement* element, SFileError* error)
    {
        const QString sourceText = element->texts.value(source);
        const QString targetText = element->texts.value(target);
        // Tested before the element is started, so a skipped string leaves no empty `tu` behind.
        if (element->key.isEmpty() || sourceText.isEmpty() || targetText.isEmpty() || !IsFinished(element, target))
            return true;
        out.StartElement(QLatin1String("tu"));
        if (!out.Attribute(QLatin1String("tuid"), element->key))
            return RefuseCharacter(error, group, element, QStringLiteral("ID"), out.InvalidCharacter());
        // The source goes first, and a refusal there keeps the translation from being written.
        if (!Variant(source, sourceText, group, element, error)
            || !Variant(target, targetText, group, element, error))
            return false;
        out.EndElement();
        return true;
    }

    bool Variant(const QString& language, const QString& text, const SGroup* group, const SElement* element,
                 SFileError* error)
    {
        out.StartElement(QLatin1String("tuv"));
        out.Attribute(QLatin1String("xml:lang"), language);
        out.StartElement(QLatin1String("seg"));
        // The refusal names the language of this variant, so the report tells the source text from
        // the translation.
        if (!out.Text(text))
            return RefuseCharacter(error, group, element, language, out.InvalidCharacter());
        out.EndElement();
        out.EndElement();
        return true;
    }

    CDataStorage& store;
    CXmlWriter& out;
    const QString source;
    const QString target;
};

} // namespace

bool WriteTmxFile(CDataStorage& store, const QString& path, const QString& language, SFileError* error)
{
    return WriteXmlFile(
        path,
        [&](CXmlWriter& out, SFileError* e) {
            // The codes are checked before anything is written, as `Write` and `Variant` put them
            // into attributes without looking at the result.
            return CheckLanguageCodes(store.languages, e) && CTmxWriter(store, out, language).Write(e);
        },
        error);
}
