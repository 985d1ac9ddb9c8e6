// Inputs that fuzzing found faults with, kept so the faults stay fixed.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/Xml.h"

namespace {

struct MislabelledCase {
    const char* name;
    std::string document;
};

}  // namespace

// A document that names an encoding pugixml does not know, or claims UTF-8,
// but holds ISO-8859-1 bytes kept those bytes raw in the tree: every save
// wrote them as "?", so texts, their sort order and their cut at a field's
// width changed again on each load (a table rewritten from itself differed
// each time). Such bytes are now read as ISO-8859-1.
TEST(XmlRegression, BytesThatAreNoUtf8AreReadAsLatin1) {
    const MislabelledCase cases[] = {
        {"unknown encoding",
         "<?xml version=\"1.0\" encoding=\"ISO-7718-1\"?><v n=\"Jos\xE9\">Pe\xF1\x61</v>"},
        {"claims UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><v n=\"Jos\xE9\">Pe\xF1\x61</v>"},
        {"no declaration", "<v n=\"Jos\xE9\">Pe\xF1\x61</v>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = platform::parseXmlText(c.document);
        const pugi::xml_node v = doc->document_element();
        EXPECT_STREQ(v.attribute("n").value(), "Jos\xC3\xA9");
        EXPECT_EQ(platform::textContent(v), "Pe\xC3\xB1\x61");
        const std::string written = platform::writeXmlText(*doc, platform::XmlLayout::Compact);
        EXPECT_NE(written.find("<v n=\"Jos\xE9\">Pe\xF1\x61</v>"), std::string::npos) << written;
        EXPECT_EQ(
            platform::writeXmlText(*platform::parseXmlText(written), platform::XmlLayout::Compact),
            written);
    }
}

TEST(XmlRegression, ValidUtf8IsLeftAsItIs) {
    const auto doc = platform::parseXmlText("<v n=\"\xC5\x81\xC3\xB3\x64\xC5\xBA\"/>");
    EXPECT_STREQ(doc->document_element().attribute("n").value(), "\xC5\x81\xC3\xB3\x64\xC5\xBA");
}
