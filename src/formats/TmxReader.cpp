// TMX import: the units of a translation memory from OmegaT, Trados, Weblate
// or Translate Toolkit, as source text and translations.

#include "TmxFile.h"

#include "FileError.h"
#include "ImportSource.h"
#include "ImportXml.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

// Every character of the segment, the native codes of its inline elements
// included, walked without recursion: the file is anyone's.
QString SegmentText(pugi::xml_node segment)
{
    std::string bytes;
    pugi::xml_node node = segment.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            bytes += node.value();
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != segment && !node.next_sibling())
            node = node.parent();
        if (!node || node == segment)
            break;
        node = node.next_sibling();
    }
    return TextFromUtf8(bytes.data(), bytes.size());
}

QString VariantLanguage(pugi::xml_node variant)
{
    const char* code = variant.attribute("xml:lang").value();
    return QString::fromUtf8(*code ? code : variant.attribute("lang").value());
}

bool SameCode(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The source variant is the one in the unit's source language, else the
// header's; with "*all*" or none named, the first.
void ReadUnit(pugi::xml_node unit, const QString& headerSource, const TmxUnitSink& sink, STmxSkipped* skipped)
{
    QString source = QString::fromUtf8(unit.attribute("srclang").value());
    if (source.isEmpty())
        source = headerSource;
    const bool anySource = source.isEmpty() || source == QLatin1String("*all*");
    STmxUnit read;
    read.id = QString::fromUtf8(unit.attribute("tuid").value());
    bool found = false;
    for (pugi::xml_node variant = FirstChild(unit, "tuv"); variant; variant = NextSibling(variant, "tuv")) {
        const QString language = VariantLanguage(variant);
        const QString text = SegmentText(FirstChild(variant, "seg"));
        if (!found && (anySource || SameCode(language, source))) {
            found = true;
            read.sourceLanguage = language;
            read.source = text;
        } else if (!text.isEmpty()) {
            read.targets.emplace_back(language, text);
        }
    }
    if (!found || read.source.isEmpty())
        ++skipped->withoutSource;
    else if (read.targets.empty())
        ++skipped->withoutTarget;
    else
        sink(read);
}

// TMX files carry <!DOCTYPE tmx SYSTEM "tmx14.dtd">, which declares nothing
// here; only an internal subset could declare entities.
bool DeclaresSomething(const pugi::xml_document& document)
{
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_doctype && std::strchr(node.value(), '['))
            return true;
    return false;
}

} // namespace

bool ReadTmxFile(const QString& path, const TmxUnitSink& sink, SFileError* error, STmxSkipped* skipped)
{
    CImportSource source;
    if (!source.Read(path, error))
        return false;
    const size_t size = source.Size();
    pugi::xml_document document;
    // White space between inline codes is text of the segment.
    const pugi::xml_parse_result result = document.load_buffer_inplace_own(
        source.Release(), size, pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype,
        pugi::encoding_utf8);
    if (!result) {
        qint64 line = 0;
        qint64 column = 0;
        source.Locate(result.offset, &line, &column);
        return Fail(error, path, QStringLiteral("это не XML-файл (%1)").arg(QString::fromUtf8(result.description())),
                    line, column);
    }
    if (DeclaresSomething(document)) {
        qint64 line = 0;
        qint64 column = 0;
        source.Locate(DocumentTypeOffset(document), &line, &column);
        return Fail(error, path, DocumentTypeReason(), line, column);
    }
    const pugi::xml_node root = document.document_element();
    if (!IsElement(root, "tmx"))
        return Fail(error, path, QStringLiteral("это не память переводов TMX: корневой элемент «%1», а не «tmx»")
                                     .arg(QString::fromUtf8(root.name())));
    const QString headerSource = QString::fromUtf8(FirstChild(root, "header").attribute("srclang").value());
    STmxSkipped ignored;
    const pugi::xml_node body = FirstChild(root, "body");
    for (pugi::xml_node unit = FirstChild(body, "tu"); unit; unit = NextSibling(unit, "tu"))
        ReadUnit(unit, headerSource, sink, skipped ? skipped : &ignored);
    return true;
}
