// The XML reader under every document of the system: a text either parses
// or is refused with platform::XmlParseError alone; a parsed tree nests no
// deeper than platform::kMaxXmlDepth, its text is no larger than the input
// could spell (no entity is expanded beyond the predefined and numeric ones),
// the walks of the tree end, and what is written of it is read again without
// a fault. The file reader agrees with the text reader and refuses a file
// past its byte limit unread.
#include "fuzz/support/FuzzFolder.h"
#include "fuzz/support/SeedRecords.h"
#include "platform/files/Xml.h"
#include "storage/StudyFile.h"

namespace {

constexpr std::uintmax_t kFileLimit = 4096;

std::unique_ptr<pugi::xml_document> parseOrNull(std::string_view text) {
    try {
        return platform::parseXmlText(text);
    } catch (const platform::XmlParseError&) {
        return nullptr;
    }
}

// The deepest element nesting, walked without recursion.
int depthOf(const pugi::xml_document& doc) {
    int deepest = 0, depth = 0;
    pugi::xml_node node = doc.first_child();
    while (node) {
        if (node.type() == pugi::node_element) deepest = std::max(deepest, depth + 1);
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node) node = node.next_sibling();
    }
    return deepest;
}

std::string nested(int depth, std::string_view inner) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += inner;
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

}  // namespace

void writeSeeds(const std::filesystem::path& folder) {
    const auto study = fuzz::freshScratchFolder() / "00000007.study";
    writeStudyFile(study, fuzz::sampleStudy(7));
    fuzz::writeSeedFile(folder, "study", study);
    fuzz::writeSeed(folder, "nested-at-limit", nested(platform::kMaxXmlDepth, "<id>1</id>"));
    fuzz::writeSeed(folder, "nested-past-limit", nested(platform::kMaxXmlDepth + 1, "x"));
    fuzz::writeSeed(folder, "entities",
                    "<!DOCTYPE a [<!ENTITY x \"xxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;\">]>"
                    "<a b=\"&amp;&#x141;&y;\">&lt;&#65;&#x10FFFF;&y;&unknown;<![CDATA[&x;]]></a>");
    std::string groups = "<!DOCTYPE a [";
    for (int i = 0; i < 64; ++i) groups += "<!ELEMENT a (b|(c,(d|e)*))> <![ INCLUDE [";
    fuzz::writeSeed(folder, "doctype-groups", groups + "]]>]><a/>");
    fuzz::writeSeed(folder, "latin1",
                    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r n=\"\xE1\"><!-- c -->"
                    "\xF1<?pi x?><e/></r>");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const auto doc = parseOrNull(text);
    const auto path = fuzz::freshScratchFolder() / "document.xml";
    fuzz::writeBytes(path, text);
    try {
        platform::parseXmlFile(path, kFileLimit);
        fuzz::require(size <= kFileLimit, "a file past its limit was read");
        fuzz::require(doc != nullptr, "a file read where its text was refused");
    } catch (const platform::XmlParseError&) {
        fuzz::require(size > kFileLimit || doc == nullptr, "a file refused where its text read");
    }
    if (!doc) return 0;
    fuzz::require(depthOf(*doc) <= platform::kMaxXmlDepth, "a tree deeper than the limit");
    // A character takes at least one byte of input and at most four of UTF-8;
    // an ISO-8859-1 byte two.
    fuzz::require(platform::textContent(*doc).size() <= 4 * size, "text beyond what was read");
    platform::firstDescendant(*doc, "id");
    for (auto layout : {platform::XmlLayout::Indented, platform::XmlLayout::Compact})
        parseOrNull(platform::writeXmlText(*doc, layout));
    return 0;
}
