// XLIFF import: the target texts of every <file> (1.2) or of the document
// (2.0), in the language the file names. Inline codes are read as the
// original text they carry; a code that carries none leaves its string out
// with a reason, never silently flattened.

#include "XliffFile.h"

#include "FileError.h"
#include "ImportSink.h"
#include "ImportXml.h"

#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace {

const char* const kXliff12 = "urn:oasis:names:tc:xliff:document:1.2";
const char* const kXliff20 = "urn:oasis:names:tc:xliff:document:2.0";

bool Is(pugi::xml_node node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Visits the elements under `root` in document order without recursion;
// `visit` returns false to pass over an element's content.
template <typename Visit>
void ForEachElement(pugi::xml_node root, Visit&& visit)
{
    pugi::xml_node node = root.first_child();
    while (node) {
        const bool enter = node.type() == pugi::node_element && visit(node);
        if (enter && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling())
            node = node.parent();
        node = node == root ? pugi::xml_node() : node.next_sibling();
    }
}

// The text an inline element stands for, appended to `text`; false with the
// reason when it carries none the project could keep.
class CInlineText
{
public:
    CInlineText(pugi::xml_node unit, bool version20) : unit(unit), version20(version20) {}

    bool Append(pugi::xml_node element, std::string& text, QString* why) const
    {
        // Embedded leading text, then the children in order (parse_embed_pcdata).
        text += element.value();
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                text += child.value();
            else if (child.type() == pugi::node_element && !AppendCode(child, text, why))
                return false;
        }
        return true;
    }

private:
    bool AppendCode(pugi::xml_node code, std::string& text, QString* why) const
    {
        if (Is(code, "mrk"))
            return Append(code, text, why); // marks text, stands for none
        return version20 ? AppendCode20(code, text, why) : AppendCode12(code, text, why);
    }

    // 1.2: ph, bpt, ept and it hold the original text; g, x, bx and ex only
    // point into a skeleton file that no one sends back.
    bool AppendCode12(pugi::xml_node code, std::string& text, QString* why) const
    {
        if (!Is(code, "ph") && !Is(code, "bpt") && !Is(code, "ept") && !Is(code, "it"))
            return Refuse(code, "не несёт исходного текста", why);
        if (code.find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; }))
            return Refuse(code, "содержит вложенную разметку", why);
        return Append(code, text, why);
    }

    // 2.0: the original text of a code is kept apart, in the unit's originalData.
    bool AppendCode20(pugi::xml_node code, std::string& text, QString* why) const
    {
        if (Is(code, "sm") || Is(code, "em"))
            return true; // the ends of an annotation: no text of their own
        if (Is(code, "pc"))
            return Data(code, "dataRefStart", text, why) && Append(code, text, why)
                && Data(code, "dataRefEnd", text, why);
        if (Is(code, "ph") || Is(code, "sc") || Is(code, "ec"))
            return Data(code, "dataRef", text, why);
        return Refuse(code, "не несёт исходного текста", why);
    }

    bool Data(pugi::xml_node code, const char* reference, std::string& text, QString* why) const
    {
        const char* id = code.attribute(reference).value();
        if (!*id)
            return Refuse(code, "не несёт исходного текста", why);
        for (pugi::xml_node data : unit.child("originalData").children("data"))
            if (std::strcmp(data.attribute("id").value(), id) == 0)
                return Append(data, text, why);
        return Refuse(code, "ссылается на отсутствующие исходные данные", why);
    }

    static bool Refuse(pugi::xml_node code, const char* what, QString* why)
    {
        *why = QStringLiteral("встроенный код <%1> %2").arg(QString::fromUtf8(code.name()), QString::fromUtf8(what));
        return false;
    }

    pugi::xml_node unit;
    bool version20;
};

QString Where(const char* kind, const char* key)
{
    return QStringLiteral("%1 «%2»").arg(QString::fromUtf8(kind), QString::fromUtf8(key));
}

// The identifier of a unit: resname (name in 2.0), else the identifier its
// id stands for, for the tools that keep only the id.
std::string KeyOf(pugi::xml_node unit, const char* nameAttribute)
{
    const char* name = unit.attribute(nameAttribute).value();
    if (*name)
        return name;
    return KeyOfXliffId(QString::fromUtf8(unit.attribute("id").value())).toStdString();
}

void ReadTarget(pugi::xml_node unit, pugi::xml_node target, const char* kind, const char* key, int slot,
                CImportSink& out)
{
    std::string text;
    QString why;
    if (CInlineText(unit, false).Append(target, text, &why))
        out.SetText(slot, text.data(), text.size());
    else
        out.SkipText(slot, Where(kind, key), why);
}

void ReadVersion12(pugi::xml_node root, CImportSink& out)
{
    int position = 0;
    for (pugi::xml_node file : root.children("file")) {
        const int slot = out.AddCode(file.attribute("target-language").value(),
                                     QStringLiteral("элемент file №%1, target-language").arg(++position));
        if (slot < 0)
            continue;
        ForEachElement(file, [&](pugi::xml_node node) {
            if (!Is(node, "trans-unit"))
                return true;
            const std::string key = KeyOf(node, "resname");
            const pugi::xml_node target = node.child("target");
            if (key.empty() || !target)
                return false;
            out.StartString(key);
            // A target still to be translated holds no translation, often a copy of the source.
            if (std::strcmp(target.attribute("state").value(), "needs-translation") == 0)
                out.SkipText(slot, Where("trans-unit", key.c_str()),
                             QStringLiteral("перевод помечен как ещё не сделанный"));
            else
                ReadTarget(node, target, "trans-unit", key.c_str(), slot, out);
            return false;
        });
    }
}

// 2.0: a unit's target is the targets of its segments with the ignorable
// white space between them, in order.
void ReadVersion20(pugi::xml_node root, CImportSink& out)
{
    const int slot = out.AddCode(root.attribute("trgLang").value(), QStringLiteral("атрибут trgLang"));
    if (slot < 0)
        return;
    ForEachElement(root, [&](pugi::xml_node node) {
        if (!Is(node, "unit"))
            return true;
        const std::string key = KeyOf(node, "name");
        if (key.empty())
            return false;
        std::string text;
        QString why;
        bool given = false;
        for (pugi::xml_node part = node.first_child(); part && why.isEmpty(); part = part.next_sibling()) {
            if (!Is(part, "segment") && !Is(part, "ignorable"))
                continue;
            const pugi::xml_node target = part.child("target");
            given = given || (target && Is(part, "segment"));
            if (target && !CInlineText(node, true).Append(target, text, &why))
                break;
        }
        if (!given)
            return false;
        out.StartString(key);
        if (why.isEmpty())
            out.SetText(slot, text.data(), text.size());
        else
            out.SkipText(slot, Where("unit", key.c_str()), why);
        return false;
    });
}

} // namespace

bool ReadXliffTranslations(const QString& path, CImportSink& sink, SFileError* error)
{
    pugi::xml_document document;
    // Every piece of white space is text here: "{0} {1}" as two codes and a space.
    if (!LoadTranslationDocument(document, path, error,
                                 pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_embed_pcdata))
        return false;
    const pugi::xml_node root = document.document_element();
    const char* space = root.attribute("xmlns").value();
    if (!Is(root, "xliff") || (std::strcmp(space, kXliff12) != 0 && std::strcmp(space, kXliff20) != 0))
        return true; // another kind of file: it offers no language
    if (std::strcmp(space, kXliff20) == 0)
        ReadVersion20(root, sink);
    else
        ReadVersion12(root, sink);
    return true;
}
