#include "platform/files/Xml.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/Errors.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileReads.h"
#include "platform/text/TextCodec.h"
#include "platform/text/Utf8.h"

namespace platform {
namespace {

// parse_ws_pcdata_single keeps a blank-only value such as "  " when it is an
// element's only text, while indentation between elements stays out.
constexpr unsigned int kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata_single;

constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="ISO-8859-1"?>)";

bool isUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const utf8::Char ch = utf8::decodeAt(text, pos);
        if (ch.codePoint == utf8::kInvalid) return false;
        pos += ch.length;
    }
    return true;
}

// Each byte that starts no UTF-8 sequence is taken as ISO-8859-1.
std::string asUtf8(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const utf8::Char ch = utf8::decodeAt(text, pos);
        if (ch.codePoint == utf8::kInvalid)
            out += latin1ToUtf8(text.substr(pos, 1));
        else
            out += text.substr(pos, ch.length);
        pos += ch.length;
    }
    return out;
}

// pugixml reads a document declared UTF-8, or in an encoding it does not know
// ("windows-1252"), as UTF-8 without checking the bytes. Bytes that are no
// UTF-8 are taken as ISO-8859-1, the encoding of every file we write, so the
// tree holds UTF-8 only: otherwise each save would turn them into "?" and
// change the texts, their order and their cut at a field's width again on
// every later load.
class Utf8Repair : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override {
        if (!isUtf8(node.name())) node.set_name(asUtf8(node.name()).c_str());
        if (!isUtf8(node.value())) node.set_value(asUtf8(node.value()).c_str());
        for (pugi::xml_attribute attribute : node.attributes()) {
            if (!isUtf8(attribute.name())) attribute.set_name(asUtf8(attribute.name()).c_str());
            if (!isUtf8(attribute.value())) attribute.set_value(asUtf8(attribute.value()).c_str());
        }
        return true;
    }
};

// Stops at the first element nested deeper than kMaxXmlDepth (the root
// element is at depth 0 of the walk, so at nesting level 1).
class DepthLimit : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override {
        exceeded = node.type() == pugi::node_element && depth() >= kMaxXmlDepth;
        return !exceeded;
    }
    bool exceeded = false;
};

std::string sourcePrefix(const std::string& source) {
    return source.empty() ? std::string() : source + ": ";
}

std::unique_ptr<pugi::xml_document> parseBuffer(std::string_view text, const std::string& source) {
    auto doc = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result =
        doc->load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_auto);
    if (!result)
        throw XmlParseError(sourcePrefix(source) + result.description() + " at offset " +
                            std::to_string(result.offset));
    DepthLimit depthLimit;
    doc->traverse(depthLimit);
    if (depthLimit.exceeded)
        throw XmlParseError(sourcePrefix(source) + "elements nested deeper than " +
                            std::to_string(kMaxXmlDepth) + " levels");
    // pugixml accepts several top-level elements; a well-formed document has one.
    int rootElements = 0;
    for (pugi::xml_node node = doc->first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element) ++rootElements;
    if (rootElements > 1) throw XmlParseError(sourcePrefix(source) + "more than one root element");
    Utf8Repair repair;
    doc->traverse(repair);
    return doc;
}

class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

void appendHexReference(std::string& out, char32_t codePoint) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "&#x%X;", static_cast<unsigned>(codePoint));
    out += buffer;
}

// pugixml itself would write '?' for characters outside Latin-1; a numeric
// reference keeps them. A raw CR would be read back as LF (a parser's line-end
// handling), so it is written as a reference too, which every parser reads
// back as CR. Element names are ours (ASCII), indentation uses LF only and we
// write no CDATA, so every such character stands in text or an attribute
// value.
std::string utf8ToLatin1WithReferences(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const utf8::Char ch = utf8::decodeAt(utf8, pos);
        if (ch.codePoint == utf8::kInvalid)
            out += '?';
        else if (ch.codePoint == '\r')
            out += "&#13;";
        else if (ch.codePoint <= 0xFF)
            out += static_cast<char>(ch.codePoint);
        else
            appendHexReference(out, ch.codePoint);
        pos += ch.length;
    }
    return out;
}

// The node after `node` in document order inside `top`'s subtree, null after
// its last: a walk that needs no stack however deep the tree.
pugi::xml_node nextBelow(pugi::xml_node node, pugi::xml_node top) {
    if (pugi::xml_node child = node.first_child()) return child;
    for (; node && node != top; node = node.parent())
        if (pugi::xml_node sibling = node.next_sibling()) return sibling;
    return {};
}

// The whole file. One larger than maxBytes, or what is no file (a folder),
// is refused as damage; a file that cannot be opened or read is not (a file
// system's error: EIO, a share's ENOTCONN): its bytes are still there, and
// no reader may take it for damaged.
std::string readFileBounded(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    try {
        if (std::optional<std::string> bytes = readEntireFile(path, maxBytes))
            return std::move(*bytes);
        throw EFileUnreadable("error reading file: " + path.string(), "open", ENOENT,
                              path.string());
    } catch (const EFileUnreadable& failure) {
        if (failure.error() == EFBIG)
            throw XmlParseError(path.string() + ": larger than " + std::to_string(maxBytes) +
                                " bytes");
        if (failure.error() == EISDIR) throw XmlParseError(path.string() + ": not a file");
        throw;
    }
}

}  // namespace

std::unique_ptr<pugi::xml_document> parseXmlText(std::string_view text) {
    return parseBuffer(text, std::string());
}

std::unique_ptr<pugi::xml_document> parseXmlFile(const std::filesystem::path& path,
                                                 std::uintmax_t maxBytes) {
    return parseBuffer(readFileBounded(path, maxBytes), path.string());
}

std::string textContent(pugi::xml_node node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
    std::string out;
    for (pugi::xml_node below = nextBelow(node, node); below; below = nextBelow(below, node))
        if (below.type() == pugi::node_pcdata || below.type() == pugi::node_cdata)
            out += below.value();
    return out;
}

pugi::xml_node firstDescendant(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_node below = nextBelow(node, node); below; below = nextBelow(below, node))
        if (below.type() == pugi::node_element && name == below.name()) return below;
    return {};
}

pugi::xml_node appendTextElement(pugi::xml_node parent, std::string_view name,
                                 std::string_view text) {
    pugi::xml_node element = parent.append_child(std::string(name).c_str());
    element.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
    return element;
}

std::string writeXmlText(const pugi::xml_document& doc, XmlLayout layout) {
    const unsigned int flags =
        layout == XmlLayout::Indented ? pugi::format_indent : pugi::format_raw;
    StringWriter writer;
    for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_declaration)
            child.print(writer, "  ", flags, pugi::encoding_utf8);
    }
    std::string out(kDeclaration);
    if (layout == XmlLayout::Indented) out += '\n';
    return out + utf8ToLatin1WithReferences(writer.text);
}

void saveXmlFile(const pugi::xml_document& doc, const std::filesystem::path& path,
                 XmlLayout layout) {
    writeFileAtomically(path, writeXmlText(doc, layout));
}

}  // namespace platform
