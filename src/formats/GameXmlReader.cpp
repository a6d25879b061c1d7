// The reader of the game XML: the languages, then an `s` per string with a
// text per language attribute.

#include "FileError.h"
#include "ImportSink.h"
#include "ImportSource.h"
#include "ImportXml.h"
#include "TranslationImport.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Finds the slot of an attribute name among the offered codes. Attributes
// mostly come in the same order on every `s`, so the code after the last one
// found is tried first.
class CCodeFinder
{
public:
    void Add(const QString& code, int slot) { codes.emplace_back(code.toUtf8().toStdString(), slot); }
    void Sort() { std::sort(codes.begin(), codes.end()); }
    bool Empty() const { return codes.empty(); }

    int Find(const char* name)
    {
        if (guess < codes.size() && codes[guess].first == name)
            return codes[guess++].second;
        const auto found = std::lower_bound(codes.begin(), codes.end(), name,
                                            [](const auto& code, const char* n) { return code.first < n; });
        if (found == codes.end() || found->first != name)
            return -1;
        guess = size_t(found - codes.begin()) + 1;
        return found->second;
    }

private:
    std::vector<std::pair<std::string, int>> codes;
    size_t guess = 0;
};

void ReadGameXml(pugi::xml_node root, CImportSink& out)
{
    CCodeFinder finder;
    int position = 0;
    for (pugi::xml_node language = FirstChild(FirstChild(root, "languages"), "language"); language;
         language = NextSibling(language, "language")) {
        const char* name = language.attribute("name").value();
        const int slot = out.AddCode(name, QStringLiteral("язык №%1").arg(++position));
        if (slot >= 0)
            finder.Add(TextFromUtf8(name, std::strlen(name)).trimmed(), slot);
    }
    if (finder.Empty())
        return;
    finder.Sort();
    pugi::xml_node strings = FirstChild(root, "strings");
    for (pugi::xml_node s = FirstChild(strings, "s"); s;) {
        const pugi::xml_node next = NextSibling(s, "s");
        const std::string_view key = s.attribute("key").value();
        if (!key.empty()) {
            out.StartString(key);
            for (pugi::xml_attribute attribute = s.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                const int slot = finder.Find(attribute.name());
                if (slot >= 0)
                    out.SetText(slot, attribute.value(), std::strlen(attribute.value()));
            }
        }
        // Dropped once read, so that the memory of the parsed strings is reused
        // for the copy of their texts.
        RemoveChild(strings, s);
        s = next;
    }
}

} // namespace

bool ReadGameXmlTranslations(const QString& path, CImportSink& sink, SFileError* error)
{
    CImportSource source;
    pugi::xml_document document;
    if (!source.Read(path, error) || !ParseImportDocument(document, source, path, error))
        return false;
    ReadGameXml(document.document_element(), sink);
    return true;
}
