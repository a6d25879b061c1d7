// XLIFF import: the target texts of every <file> (1.2) or of the document
// (2.0), in the language the file names. Inline codes are read as the
// original text they carry; a code that carries none leaves its string out
// with a reason, never silently flattened.

#include "XliffFile.h"

#include "FileError.h"
#include "ImportSink.h"
#include "ImportXml.h"
#include "PluralFormula.h"
#include "PluralKey.h"
#include "PoLanguage.h"
#include "XliffLimits.h"

#include <pugixml.hpp>

#include <QHash>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const kXliff11 = "urn:oasis:names:tc:xliff:document:1.1";
const char* const kXliff12 = "urn:oasis:names:tc:xliff:document:1.2";
const char* const kXliff20 = "urn:oasis:names:tc:xliff:document:2.0";

bool Is(pugi::xml_node node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// The text an inline element stands for, appended to `text`; false with the
// reason when it carries none the project could keep.
class CInlineText
{
public:
    CInlineText(pugi::xml_node unit, bool version20) : unit(unit), version20(version20) {}

    // In document order without recursion: codes and marks nest as deep as
    // the file makes them, and 40,000 levels of <mrk> would overflow the stack.
    bool Append(pugi::xml_node element, std::string& text, QString* why) const
    {
        // Embedded leading text, then the content in order (parse_embed_pcdata).
        text += element.value();
        for (pugi::xml_node node = element.first_child(); node;) {
            bool enter = false;
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
                text += node.value();
            else if (node.type() == pugi::node_element && !OpenCode(node, text, why, &enter))
                return false;
            if (enter) {
                text += node.value();
                if (node.first_child()) {
                    node = node.first_child();
                    continue;
                }
                if (!CloseCode(node, text, why))
                    return false;
            }
            while (!node.next_sibling()) {
                node = node.parent();
                if (node == element)
                    return true;
                if (!CloseCode(node, text, why))
                    return false;
            }
            node = node.next_sibling();
        }
        return true;
    }

private:
    // The text before an inline element's content, and whether that content
    // is part of the text (`enter`).
    bool OpenCode(pugi::xml_node code, std::string& text, QString* why, bool* enter) const
    {
        if (Is(code, "mrk")) {
            *enter = true; // marks text, stands for none
            return true;
        }
        return version20 ? OpenCode20(code, text, why, enter) : OpenCode12(code, why, enter);
    }

    // 1.2: ph, bpt, ept and it hold the original text; g, x, bx and ex only
    // point into a skeleton file that no one sends back.
    bool OpenCode12(pugi::xml_node code, QString* why, bool* enter) const
    {
        if (!Is(code, "ph") && !Is(code, "bpt") && !Is(code, "ept") && !Is(code, "it"))
            return Refuse(code, "не несёт исходного текста", why);
        if (code.find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; }))
            return Refuse(code, "содержит вложенную разметку", why);
        *enter = true;
        return true;
    }

    // 2.0: the original text of a code is kept apart, in the unit's originalData.
    bool OpenCode20(pugi::xml_node code, std::string& text, QString* why, bool* enter) const
    {
        if (Is(code, "sm") || Is(code, "em"))
            return true; // the ends of an annotation: no text of their own
        if (Is(code, "pc")) {
            *enter = true;
            return Data(code, "dataRefStart", text, why);
        }
        if (Is(code, "ph") || Is(code, "sc") || Is(code, "ec"))
            return Data(code, "dataRef", text, why);
        return Refuse(code, "не несёт исходного текста", why);
    }

    // After the content of an element that OpenCode entered.
    bool CloseCode(pugi::xml_node code, std::string& text, QString* why) const
    {
        return !version20 || !Is(code, "pc") || Data(code, "dataRefEnd", text, why);
    }

    // The original data is text: a code inside it could refer to the data
    // itself, and reading that would never end.
    bool Data(pugi::xml_node code, const char* reference, std::string& text, QString* why) const
    {
        const char* id = code.attribute(reference).value();
        if (!*id)
            return Refuse(code, "не несёт исходного текста", why);
        for (pugi::xml_node data : unit.child("originalData").children("data")) {
            if (std::strcmp(data.attribute("id").value(), id) != 0)
                continue;
            text += data.value();
            for (pugi::xml_node child = data.first_child(); child; child = child.next_sibling()) {
                if (child.type() == pugi::node_element)
                    return Refuse(child, "в исходных данных не поддерживается", why);
                text += child.value();
            }
            return true;
        }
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

// Visits the units under `root` in document order without recursion, each
// with whether it is to be translated: `translate` holds for the element's
// content, and an element without it takes its parent's.
template <typename Visit>
void ForEachUnit(pugi::xml_node root, const char* unitName, Visit&& visit)
{
    std::vector<char> outer; // per open element: `translatable` outside it
    bool translatable = std::strcmp(root.attribute("translate").value(), "no") != 0;
    pugi::xml_node node = root.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            const pugi::xml_attribute translate = node.attribute("translate");
            const bool own = translate ? std::strcmp(translate.value(), "no") != 0 : translatable;
            if (Is(node, unitName)) {
                visit(node, own);
            } else if (node.first_child()) {
                outer.push_back(translatable);
                translatable = own;
                node = node.first_child();
                continue;
            }
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            if (node != root) {
                translatable = outer.back();
                outer.pop_back();
            }
        }
        node = node == root ? pugi::xml_node() : node.next_sibling();
    }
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

// A draft is not the translator's finished word: 1.2 "new" and "needs-..."
// (a copy of the source, a machine or memory suggestion, a text to review),
// 2.0 "initial".
bool IsDraft(const char* state)
{
    return std::strcmp(state, "new") == 0 || std::strncmp(state, "needs-", 6) == 0
        || std::strcmp(state, "initial") == 0;
}

// 1.2's word of a reviewer: an approved unit whose target is signed off or final.
bool IsApproved(pugi::xml_node unit, const char* state)
{
    return std::strcmp(unit.attribute("approved").value(), "yes") == 0
        && (std::strcmp(state, "signed-off") == 0 || std::strcmp(state, "final") == 0);
}

const QString& NotToTranslate()
{
    static const QString reason = QStringLiteral("помечено как не подлежащее переводу (translate=\"no\")");
    return reason;
}

// The text of a source or target in `text`; a plain one (nearly all of them)
// is read where the document holds it, without a copy.
bool ReadText(pugi::xml_node unit, pugi::xml_node element, bool version20, std::string& buffer,
              std::string_view* text, QString* why)
{
    if (!element.first_child()) {
        *text = element.value();
        return true;
    }
    buffer.clear();
    if (!CInlineText(unit, version20).Append(element, buffer, why))
        return false;
    *text = buffer;
    return true;
}

// The source text the unit's target was translated from, read as its
// target is, so that the import can tell a translation of an older source;
// a source whose codes carry no text gives nothing to compare.
void GiveSource(pugi::xml_node unit, pugi::xml_node source, const QString& language, CImportSink& out)
{
    std::string buffer;
    std::string_view text;
    QString why;
    if (source && ReadText(unit, source, false, buffer, &text, &why))
        out.SetSource(language, text.data(), text.size());
}

// The notes of a unit (1.2: its <note>s; 2.0: those of its <notes>), one a line.
void GiveNotes(pugi::xml_node notes, CImportSink& out)
{
    const pugi::xml_node first = notes.child("note");
    if (!first)
        return;
    // Nearly every unit has one note at most: given where the document holds it.
    if (!first.next_sibling("note")) {
        const char* text = first.text().get();
        if (*text)
            out.SetComment(text, std::strlen(text));
        return;
    }
    std::string text;
    for (pugi::xml_node note = first; note; note = note.next_sibling("note")) {
        if (!text.empty())
            text += '\n';
        text += note.text().get();
    }
    if (!text.empty())
        out.SetComment(text.data(), text.size());
}

// A <file>'s name as its group: the document it was made from, else its id.
void EnterFile(pugi::xml_node file, CImportSink& out)
{
    const char* original = file.attribute("original").value();
    out.EnterGroup(QString::fromUtf8(*original ? original : file.attribute("id").value()));
}

// 1.2 (and 1.1, which Translate Toolkit writes): every <file> in the
// language it names; files of one language share its slot.
class CReader12
{
public:
    explicit CReader12(CImportSink& out) : out(out) {}

    void Read(pugi::xml_node root)
    {
        int position = 0;
        for (pugi::xml_node file : root.children("file")) {
            const int slot = SlotOf(file, ++position);
            if (slot < 0)
                continue;
            EnterFile(file, out);
            const QString source = QString::fromUtf8(file.attribute("source-language").value()).trimmed();
            currentFile = file;
            formsMapped = false;
            ForEachUnit(file, "trans-unit", [&](pugi::xml_node unit, bool translatable) {
                ReadUnit(unit, translatable, slot, source);
            });
        }
    }

private:
    int SlotOf(pugi::xml_node file, int position)
    {
        const char* code = file.attribute("target-language").value();
        const QString trimmed = QString::fromUtf8(code).trimmed();
        // A package for one translator may leave its language to the one who imports it.
        if (trimmed.isEmpty()) {
            const int slot = out.AddUnnamedLanguage(QStringLiteral("в файле нет атрибута target-language"));
            out.TellsStates(slot);
            return slot;
        }
        const auto known = slots.constFind(trimmed);
        if (known != slots.constEnd())
            return *known;
        const int slot = out.AddCode(code, QStringLiteral("элемент file №%1, target-language").arg(position));
        slots.insert(trimmed, slot);
        out.TellsStates(slot);
        return slot;
    }

    // The CLDR category of each unit of a plural group (Translate Toolkit's
    // msgid_plural entry): by the Plural-Forms of the PO header that
    // po2xliff carries as a unit, else gettext's formula of the language,
    // the file's target-language or the header's Language.
    void MapForms(pugi::xml_node file)
    {
        formsMapped = true;
        forms.clear();
        std::string header;
        ForEachUnit(file, "trans-unit", [&](pugi::xml_node unit, bool) {
            if (header.empty() && std::strcmp(unit.attribute("restype").value(), "x-gettext-domain-header") == 0)
                header = unit.child("source").text().get();
        });
        QString language = QString::fromUtf8(file.attribute("target-language").value()).trimmed();
        if (language.isEmpty())
            language = QString::fromUtf8(PoHeaderField(header.c_str(), "Language"));
        QString formula = QString::fromUtf8(PoHeaderField(header.c_str(), "Plural-Forms"));
        if (formula.isEmpty() && !language.isEmpty())
            formula = GettextPluralForms(language);
        CPluralFormula parsed;
        if (!language.isEmpty() && parsed.Parse(formula, nullptr))
            forms = CategoriesOfForms(parsed, language);
        for (int i = 0; i < forms.size(); ++i)
            if (forms.indexOf(forms[i]) != i)
                forms.clear();
    }

    // A plural group, read at its first unit: the string (the group's
    // resname, else its id), its source's Other (the second unit's source)
    // and One (the first's), and each form by MapForms, Other as the
    // string's text; a group with a form missing, or a draft, is left out.
    void ReadPluralGroup(pugi::xml_node group, bool translatable, int slot, const QString& sourceLanguage)
    {
        std::vector<pugi::xml_node> units;
        for (pugi::xml_node child : group.children())
            if (Is(child, "trans-unit"))
                units.push_back(child);
        const std::string key = KeyOf(group, "resname");
        if (key.empty() || units.empty())
            return;
        const pugi::xml_node otherUnit = units[units.size() > 1 ? 1 : 0];
        out.StartString(key);
        GiveSource(otherUnit, otherUnit.child("source"), sourceLanguage, out);
        const std::string one = units.front().child("source").text().get();
        out.SetPlural(one.data(), one.size());
        GiveNotes(group, out);
        std::vector<std::string> texts;
        bool draft = false;
        for (pugi::xml_node unit : units) {
            const pugi::xml_node target = unit.child("target");
            std::string buffer;
            std::string_view text;
            QString why;
            if (target && !ReadText(unit, target, false, buffer, &text, &why)) {
                out.SkipText(slot, Where("group", key.c_str()), why);
                return;
            }
            texts.emplace_back(target ? text : std::string_view());
            draft = draft || (target && IsDraft(target.attribute("state").value()));
        }
        if (std::all_of(texts.cbegin(), texts.cend(), [](const std::string& t) { return t.empty(); }))
            return;
        // Looked up at a file's first plural group: it walks the file's units
        // for the header, which most files would pay for nothing.
        if (!formsMapped)
            MapForms(currentFile);
        // A language of one form has a second unit with msgid_plural and no target.
        while (texts.size() > size_t(forms.size()) && !forms.isEmpty() && texts.back().empty())
            texts.pop_back();
        const QString where = Where("group", key.c_str());
        if (!translatable)
            return out.SkipText(slot, where, NotToTranslate());
        if (forms.isEmpty())
            return out.SkipText(slot, where, QStringLiteral("формы множественного числа: неизвестно, какой "
                                                            "категории CLDR отвечает каждая (нет языка или формулы Plural-Forms)"));
        if (texts.size() != size_t(forms.size()))
            return out.SkipText(slot, where, QStringLiteral("форм в группе %1, а формула gettext языка даёт %2")
                                                 .arg(texts.size())
                                                 .arg(forms.size()));
        if (std::any_of(texts.cbegin(), texts.cend(), [](const std::string& t) { return t.empty(); }))
            return out.SkipText(slot, where, QStringLiteral("переведены не все формы множественного числа"));
        if (draft)
            return out.SkipText(slot, where, QStringLiteral("перевод помечен как незаконченный"));
        for (int i = 0; i < forms.size(); ++i)
            if (forms[i] == EPluralCategory::Other)
                out.SetText(slot, texts[size_t(i)].data(), texts[size_t(i)].size());
        for (int i = 0; i < forms.size(); ++i) {
            if (forms[i] == EPluralCategory::Other)
                continue;
            out.StartString(FormKey(key, forms[i]));
            GiveSource(otherUnit, otherUnit.child("source"), sourceLanguage, out);
            out.SetText(slot, texts[size_t(i)].data(), texts[size_t(i)].size());
        }
    }

    void ReadUnit(pugi::xml_node unit, bool translatable, int slot, const QString& sourceLanguage)
    {
        const pugi::xml_node parent = unit.parent();
        if (Is(parent, "group") && std::strcmp(parent.attribute("restype").value(), "x-gettext-plurals") == 0) {
            for (pugi::xml_node child : parent.children())
                if (Is(child, "trans-unit")) {
                    if (child == unit)
                        ReadPluralGroup(parent, translatable, slot, sourceLanguage);
                    break;
                }
            return;
        }
        const std::string key = KeyOf(unit, "resname");
        const pugi::xml_node target = unit.child("target");
        // Translate Toolkit carries a PO's header along as a unit of its own.
        if (key.empty() || std::strcmp(unit.attribute("restype").value(), "x-gettext-domain-header") == 0)
            return;
        out.StartString(key);
        GiveSource(unit, unit.child("source"), sourceLanguage, out);
        GiveNotes(unit, out);
        if (const std::optional<SLengthLimit> limit = XliffLimit12(unit))
            out.SetLengthLimit(*limit);
        if (!target)
            return;
        const char* state = target.attribute("state").value();
        if (!translatable)
            out.SkipText(slot, Where("trans-unit", key.c_str()), NotToTranslate());
        else if (ReadTarget(unit, target, key.c_str(), slot) && (IsDraft(state) || IsApproved(unit, state)))
            out.SetState(slot, IsDraft(state) ? ETextState::NeedsReview : ETextState::Approved);
    }

    bool ReadTarget(pugi::xml_node unit, pugi::xml_node target, const char* key, int slot)
    {
        std::string buffer;
        std::string_view text;
        QString why;
        if (ReadText(unit, target, false, buffer, &text, &why)) {
            out.SetText(slot, text.data(), text.size());
            return true;
        }
        out.SkipText(slot, Where("trans-unit", key), why);
        return false;
    }

    CImportSink& out;
    QHash<QString, int> slots; // trimmed code to slot, -1 when refused
    QVector<EPluralCategory> forms; // of the file's plural groups' units (MapForms); empty: unknown
    pugi::xml_node currentFile;     // whose units are read
    bool formsMapped = false;       // `forms` are currentFile's
};

// 2.0: a unit's target is the targets of its segments and the ignorable
// white space between them, each at the place its `order` names (its own by
// default); a unit is a translation only when every segment has its target.
class CReader20
{
public:
    explicit CReader20(CImportSink& out) : out(out) {}

    void Read(pugi::xml_node root)
    {
        const char* code = root.attribute("trgLang").value();
        slot = *code ? out.AddCode(code, QStringLiteral("атрибут trgLang"))
                     : out.AddUnnamedLanguage(QStringLiteral("в файле нет атрибута trgLang"));
        out.TellsStates(slot);
        if (slot < 0)
            return;
        sourceLanguage = QString::fromUtf8(root.attribute("srcLang").value()).trimmed();
        for (pugi::xml_node file : root.children("file")) {
            EnterFile(file, out);
            ForEachUnit(file, "unit", [&](pugi::xml_node unit, bool translatable) { ReadUnit(file, unit, translatable); });
        }
    }

private:
    void ReadUnit(pugi::xml_node file, pugi::xml_node unit, bool translatable)
    {
        const std::string key = KeyOf(unit, "name");
        if (key.empty())
            return;
        std::vector<pugi::xml_node> parts;
        int segments = 0;
        int translated = 0;
        const char* draft = nullptr;
        for (pugi::xml_node part = unit.first_child(); part; part = part.next_sibling()) {
            const bool segment = Is(part, "segment");
            if (!segment && !Is(part, "ignorable"))
                continue;
            parts.push_back(part);
            if (!segment)
                continue;
            ++segments;
            if (!part.child("target"))
                continue;
            ++translated;
            const char* state = part.attribute("state").value();
            if (!draft && IsDraft(state))
                draft = state;
        }
        out.StartString(key);
        GiveSources(unit, parts);
        GiveNotes(unit.child("notes"), out);
        if (const std::optional<SLengthLimit> limit = XliffLimit20(file, unit))
            out.SetLengthLimit(*limit);
        if (translated == 0)
            return;
        const QString where = Where("unit", key.c_str());
        if (!translatable)
            out.SkipText(slot, where, NotToTranslate());
        else if (translated < segments)
            out.SkipText(slot, where, QStringLiteral("переведены не все сегменты: %1 из %2").arg(translated).arg(segments));
        else if (ReadTargets(unit, parts, where) && draft)
            out.SetState(slot, ETextState::NeedsReview);
    }

    bool ReadTargets(pugi::xml_node unit, const std::vector<pugi::xml_node>& parts, const QString& where)
    {
        std::vector<pugi::xml_node> placed(parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            const pugi::xml_node target = parts[i].child("target");
            const unsigned order = target.attribute("order").as_uint(unsigned(i + 1));
            if (target && (order < 1 || order > parts.size() || placed[order - 1])) {
                out.SkipText(slot, where, QStringLiteral("неверный порядок сегментов (атрибут order)"));
                return false;
            }
            if (target)
                placed[order - 1] = target;
        }
        // White space or codes between segments that nobody translated stay as they are.
        for (size_t i = 0; i < parts.size(); ++i)
            if (!placed[i] && Is(parts[i], "ignorable") && !parts[i].child("target"))
                placed[i] = parts[i].child("source");
        std::string text;
        QString why;
        for (pugi::xml_node content : placed) {
            if (content && !CInlineText(unit, true).Append(content, text, &why)) {
                out.SkipText(slot, where, why);
                return false;
            }
        }
        out.SetText(slot, text.data(), text.size());
        return true;
    }

    // The whole source, as the targets are joined: every segment's and
    // ignorable's, in order.
    void GiveSources(pugi::xml_node unit, const std::vector<pugi::xml_node>& parts)
    {
        std::string text;
        QString why;
        for (pugi::xml_node part : parts)
            if (!part.child("source") || !CInlineText(unit, true).Append(part.child("source"), text, &why))
                return;
        out.SetSource(sourceLanguage, text.data(), text.size());
    }

    CImportSink& out;
    int slot = -1;
    QString sourceLanguage;
};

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
    if (!Is(root, "xliff"))
        return true; // another kind of file: it offers no language
    // 1.1 is 1.2's predecessor with the same elements; a file without the
    // namespace still says its version.
    if (std::strcmp(space, kXliff20) == 0)
        CReader20(sink).Read(root);
    else if (std::strcmp(space, kXliff12) == 0 || std::strcmp(space, kXliff11) == 0
             || (!*space && std::strncmp(root.attribute("version").value(), "1.", 2) == 0))
        CReader12(sink).Read(root);
    return true;
}
