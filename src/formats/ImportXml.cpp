#include "ImportXml.h"

#include "FileError.h"
#include "ImportSource.h"
#include "NulCharacter.h"
#include "Utf8Check.h"

#include <cstring>

static const char* LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool IsElement(pugi::xml_node node, const char* localName)
{
    if (node.type() != pugi::node_element)
        return false;
    const char* name = node.name();
    return std::strcmp(name, localName) == 0 || std::strcmp(LocalName(name), localName) == 0;
}

pugi::xml_node FirstChild(pugi::xml_node parent, const char* localName)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (IsElement(child, localName))
            return child;
    return pugi::xml_node();
}

pugi::xml_node NextSibling(pugi::xml_node node, const char* localName)
{
    for (node = node.next_sibling(); node; node = node.next_sibling())
        if (IsElement(node, localName))
            return node;
    return pugi::xml_node();
}

namespace {

// Levels that pugixml's recursive free may take in one call without a risk to
// the stack.
constexpr int kFreedAtOnce = 256;

// pugixml walks a tree without recursion: it tells whether the subtree under
// `node` goes deeper than `levels`, stopping at the first node that does.
class CDepthProbe : public pugi::xml_tree_walker
{
public:
    explicit CDepthProbe(int levels) : levels(levels) {}
    bool for_each(pugi::xml_node&) override
    {
        deeper = depth() >= levels;
        return !deeper;
    }
    bool deeper = false;

private:
    int levels;
};

bool ShallowerThan(pugi::xml_node node, int levels)
{
    CDepthProbe probe(levels);
    node.traverse(probe);
    return !probe.deeper;
}

} // namespace

void RemoveChild(pugi::xml_node parent, pugi::xml_node child)
{
    // Nearly every row is a few levels deep: pugixml frees it in one call.
    if (ShallowerThan(child, kFreedAtOnce)) {
        parent.remove_child(child);
        return;
    }
    pugi::xml_node node = child;
    for (;;) {
        while (node.first_child())
            node = node.first_child();
        if (node == child)
            break;
        pugi::xml_node up = node.parent();
        up.remove_child(node);
        node = up;
    }
    parent.remove_child(child);
}

// A character reference to a surrogate or beyond U+10FFFF ("&#xD800;") comes
// out of pugixml as bytes that are not UTF-8. QString::fromUtf8 would make them
// U+FFFD, a character the file does not hold; each such byte becomes a lone
// surrogate instead, which the merge refuses like any character that XML
// cannot carry.
static QString TextWithInvalidBytes(const char* text, size_t size)
{
    QString decoded;
    size_t done = 0;
    while (done < size) {
        const qint64 invalid = FirstInvalidUtf8(text + done, size - done);
        const size_t valid = invalid < 0 ? size - done : size_t(invalid);
        decoded += QString::fromUtf8(text + done, int(valid));
        done += valid;
        if (done < size)
            decoded += QChar(ushort(0xDC00 + uchar(text[done++])));
    }
    return decoded;
}

// QString::fromUtf8 drops a byte-order mark at the start, but here U+FEFF is
// a character of the text like any other.
QString TextFromUtf8(const char* text, size_t size)
{
    if (!size)
        return QString(QLatin1String(""));
    static const char bom[] = "\xEF\xBB\xBF";
    size_t marks = 0;
    while (size - marks * 3 >= 3 && std::memcmp(text + marks * 3, bom, 3) == 0)
        ++marks;
    QString decoded = QString::fromUtf8(text + marks * 3, int(size - marks * 3));
    if (decoded.contains(QChar(QChar::ReplacementCharacter)) && FirstInvalidUtf8(text, size) >= 0)
        decoded = TextWithInvalidBytes(text + marks * 3, size - marks * 3);
    if (marks)
        decoded.prepend(QString(int(marks), QChar(0xFEFF)));
    return decoded;
}

QString DocumentTypeReason()
{
    return QStringLiteral("объявление DOCTYPE не поддерживается: сущности, которые оно объявляет, не раскрываются, "
                          "и ссылки на них («&имя;») попали бы в перевод как текст");
}

ptrdiff_t DocumentTypeOffset(const pugi::xml_document& document)
{
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_doctype)
            continue;
        // The node's offset is that of its content, after "<!DOCTYPE" and white space.
        ptrdiff_t offset = node.offset_debug();
        const char* at = node.value();
        while (offset > 0 && *--at != '<')
            --offset;
        return offset > 0 ? offset - 1 : 0;
    }
    return -1;
}

bool ParseImportDocument(pugi::xml_document& document, CImportSource& source, const QString& path,
                         SFileError* error, unsigned options)
{
    const size_t size = source.Size();
    MarkNulReferences(source.Bytes(), size);
    const pugi::xml_parse_result result =
        document.load_buffer_inplace_own(source.Release(), size, options | pugi::parse_doctype, pugi::encoding_utf8);
    qint64 line = 0;
    qint64 column = 0;
    switch (result.status) {
    case pugi::status_ok: {
        const ptrdiff_t declaration = DocumentTypeOffset(document);
        if (declaration < 0)
            return true;
        source.Locate(declaration, &line, &column);
        return Fail(error, path, DocumentTypeReason(), line, column);
    }
    case pugi::status_out_of_memory:
        return Fail(error, path, QStringLiteral("не хватает памяти, чтобы прочитать файл"));
    case pugi::status_no_document_element:
        return Fail(error, path, QStringLiteral("это не XML-файл: в нём нет ни одного элемента"));
    default:
        break;
    }
    source.Locate(result.offset, &line, &column);
    return Fail(error, path,
                QStringLiteral("это не XML-файл (%1)").arg(QString::fromUtf8(result.description())),
                line, column);
}

bool LoadTranslationDocument(pugi::xml_document& document, const QString& path, SFileError* error,
                             unsigned options)
{
    CImportSource source;
    return source.Read(path, error) && ParseImportDocument(document, source, path, error, options);
}
