#pragma once

// What the XML readers of import files share: element names whatever their
// prefix, the parse of a whole file with the import's reports, and the text of
// a value as the file holds it.

#include <QString>

#include <pugixml.hpp>

#include <cstddef>

class CImportSource;
struct SFileError;

// Spreadsheet programs write "ss:Worksheet" or "Worksheet", "ss:Data" or
// "Data": only the part after the prefix tells what an element is.
bool IsElement(pugi::xml_node node, const char* localName);
pugi::xml_node FirstChild(pugi::xml_node parent, const char* localName);
pugi::xml_node NextSibling(pugi::xml_node node, const char* localName);

// Removes `child` with its content from `parent`. pugixml frees a subtree by
// recursion, a stack frame per level, so an element nested 200,000 deep (an
// import file is anyone's) would overflow the stack: the content of a subtree
// deeper than a few hundred levels is taken off from the deepest node up, one
// node at a time.
void RemoveChild(pugi::xml_node parent, pugi::xml_node child);

// parse_default alone drops text that is only white space, so a cell or a
// rich-text run holding just " " would come back empty; keeping such text
// where it is an element's only child costs no node in an indented file.
// Embedding an element's leading text in the element spares a node for
// every cell's text: a fifth of the workbook's document.
constexpr unsigned kSpreadsheetParsing = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// pugixml skips a document type declaration and leaves every reference to
// the entities it declares as text, so "&e;" would arrive as a translation:
// an import file that has one is refused with this reason. The offset is where
// the declaration starts in a document parsed with pugi::parse_doctype, or -1.
QString DocumentTypeReason();
ptrdiff_t DocumentTypeOffset(const pugi::xml_document& document);

// Parses the source in place; the document owns its bytes from then on. A
// document type declaration is refused with its place.
bool ParseImportDocument(pugi::xml_document& document, CImportSource& source, const QString& path,
                         SFileError* error, unsigned options = kSpreadsheetParsing);
// Reads and parses an XML translation file, decoded by its declaration.
bool LoadTranslationDocument(pugi::xml_document& document, const QString& path, SFileError* error,
                             unsigned options);

// A text of the file as UTF-8 bytes, with every byte-order mark it starts
// with kept and every byte that is not UTF-8 as a lone surrogate.
QString TextFromUtf8(const char* text, size_t size);
