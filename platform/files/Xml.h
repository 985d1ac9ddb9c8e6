#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

// DOM-style XML over pugixml. Walking and building use pugixml's node handles
// directly (xml_node::first_child, next_sibling, type, name, attribute,
// append_child, append_attribute ...); this layer adds what pugixml lacks or
// where our files need a fixed rule: parsing with errors as exceptions, the
// text content of an element, descendant search, and writing ISO-8859-1 with
// its declaration.
//
// Text inside the tree is UTF-8. Files are read in the encoding their
// declaration names (ISO-8859-1 or UTF-8; UTF-8 without a declaration) and
// always written in ISO-8859-1. Entity references of the predefined and
// numeric kinds are expanded; DTD-declared entities are not (no entity bombs).
// Elements nest at most kMaxXmlDepth deep and files are read up to a byte
// limit, so a hostile document is refused as malformed instead of exhausting
// the stack or memory of a reader; the walks of this layer are iterative.
// Documents are not thread-safe; use one per thread.
namespace platform {

// Malformed XML, an empty input or what is no file (stands in for the
// parser's EParserException). what() names the file (when there is one),
// the problem and the byte offset.
class XmlParseError : public std::runtime_error {
public:
    explicit XmlParseError(const std::string& text) : std::runtime_error(text) {}
};

// Far deeper than any document of the system (their records nest a few
// levels), far below what a recursive walk of the tree could not stand.
inline constexpr int kMaxXmlDepth = 256;
// The largest file parseXmlFile reads unless told less: a parsed tree takes a
// few times its file's size.
inline constexpr std::uintmax_t kMaxXmlFileBytes = 64 * 1024 * 1024;

// Parses XML text. A whitespace-only text that is an element's only child is
// kept ("<a>  </a>" has text "  "); indentation between elements is dropped.
// Throws XmlParseError on malformed or empty input, and on elements nested
// deeper than kMaxXmlDepth.
std::unique_ptr<pugi::xml_document> parseXmlText(std::string_view text);

// Reads and parses a whole file. Throws XmlParseError when the file is no
// file (a folder), is larger than maxBytes, is empty or is malformed
// (parseXmlText); EFileUnreadable("error reading file: <path>", "open" or
// "read", errno) when it is not there (ENOENT) or cannot be opened or read
// (EACCES, EIO, a share's ENOTCONN): that is no damage of the file, which
// its reader must not set aside or replace.
std::unique_ptr<pugi::xml_document> parseXmlFile(const std::filesystem::path& path,
                                                 std::uintmax_t maxBytes = kMaxXmlFileBytes);

// All text below `node` (pcdata and cdata), joined in document order; for a
// text node its own value. Empty for a null node.
std::string textContent(pugi::xml_node node);

// The first element named `name` below `node` in document order, the node
// itself excluded; a null node when there is none.
pugi::xml_node firstDescendant(pugi::xml_node node, std::string_view name);

// Appends an element `name` holding one text node with `text` (also when the
// text is empty, so the element is written as <name></name>). Returns it.
pugi::xml_node appendTextElement(pugi::xml_node parent, std::string_view name,
                                 std::string_view text);

enum class XmlLayout { Indented, Compact };

// The document as ISO-8859-1 bytes starting with
// <?xml version="1.0" encoding="ISO-8859-1"?> (any declaration node in the
// tree is replaced by this one). Characters outside Latin-1 in text and
// attribute values are written as numeric references (&#x141;), so they
// survive a round trip. Compact writes no indentation or line breaks.
std::string writeXmlText(const pugi::xml_document& doc, XmlLayout layout = XmlLayout::Indented);

// Writes writeXmlText(doc, layout) to `path` through writeFileAtomically
// (AtomicFile.h); throws EHolterError as that does, leaving the old file intact.
void saveXmlFile(const pugi::xml_document& doc, const std::filesystem::path& path,
                 XmlLayout layout = XmlLayout::Indented);

}  // namespace platform
