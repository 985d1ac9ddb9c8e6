/*
 * Checks how XML text and files become a pugixml tree and how such a tree is written back. Input
 * goes through parseXmlText or parseXmlFile, the tree is read with textContent, firstDescendant
 * and pugixml's own calls, and writeXmlText or saveXmlFile turns it into bytes again. Text in the
 * tree is UTF-8 whatever the input's encoding, while written output is ISO-8859-1, so expected
 * values differ between the two sides. The tests share no state: those that need the disk make
 * their own TempFolder.
 */
#include "platform/files/Xml.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "tests/support/NestedXml.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {
// Compared byte for byte with what the writer puts first. Compact output has no line break after
// it, so the expected strings append the root element directly.
constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="ISO-8859-1"?>)";
}

TEST(Xml, MalformedOrEmptyInputThrows) {
    // A document needs exactly one root element: bare text has none, and the last case has two.
    const char* cases[] = {"", "   ", "<a>", "<a></b>", "<a x=1/>", "text only", "<a/><b/>"};
    for (const char* text : cases)
        EXPECT_THROW(parseXmlText(text), XmlParseError) << '"' << text << '"';
}

TEST(Xml, ParseErrorOfFileNamesTheFile) {
    TempFolder dir;
    // The file exists but is empty, so it counts as a parse error; a file that is not there raises
    // EFileUnreadable instead.
    writeWholeFile(dir / "STUDIES", "");
    try {
        parseXmlFile(dir / "STUDIES");
        FAIL();
    } catch (const XmlParseError& error) {
        EXPECT_NE(std::string(error.what()).find((dir / "STUDIES").string()), std::string::npos);
    }
    // Nothing read is no damage.
    EXPECT_THROW(parseXmlFile(dir / "missing"), EFileUnreadable);
}

// pugixml is lenient here: an undeclared entity stays as written instead of
// failing the whole table.
TEST(Xml, UnknownEntityIsKeptAsText) {
    EXPECT_EQ(textContent(parseXmlText("<a>&bogus;</a>")->document_element()), "&bogus;");
}

TEST(Xml, WalksTree) {
    const auto doc = parseXmlText(R"(<root version="1"><!-- c --><a id="7">x</a><b/></root>)");
    const pugi::xml_node root = doc->document_element();
    EXPECT_STREQ(root.name(), "root");
    EXPECT_TRUE(root.attribute("version"));
    EXPECT_FALSE(root.attribute("id"));
    const pugi::xml_node a = root.first_child();
    EXPECT_EQ(a.type(), pugi::node_element);  // comments are not kept
    EXPECT_STREQ(a.attribute("id").value(), "7");
    EXPECT_STREQ(a.next_sibling().name(), "b");
    // pugixml returns an empty node past the last sibling, which tests as false.
    EXPECT_FALSE(a.next_sibling().next_sibling());
}

TEST(Xml, TextContentJoinsAllTextInDocumentOrder) {
    const auto doc = parseXmlText("<r>one<x>two<y>three</y></x><![CDATA[<four>]]>&amp;&#x141;</r>");
    EXPECT_EQ(textContent(doc->document_element()), "onetwothree<four>&Ł");
    // An empty node yields an empty string, so the result of a failed lookup can be passed
    // straight in.
    EXPECT_EQ(textContent(pugi::xml_node()), "");
}

TEST(Xml, WhitespaceOnlyTextSurvivesButIndentationDoesNot) {
    // The blanks inside a are its whole content and stay; the line breaks and indents between
    // elements go, or root's first child would be text.
    const auto doc = parseXmlText("<r>\n  <a>  </a>\n  <b></b>\n</r>");
    const pugi::xml_node root = doc->document_element();
    EXPECT_EQ(textContent(root.child("a")), "  ");
    EXPECT_EQ(textContent(root.child("b")), "");
    EXPECT_STREQ(root.first_child().name(), "a");
}

TEST(Xml, FirstDescendantIsInDocumentOrderAndExcludesTheNode) {
    // The search goes depth first: "deep" lies further down than "shallow" but starts earlier in
    // the text, so it wins. The root is itself called gain and must not be found.
    const auto doc = parseXmlText(
        "<gain><ecg><x><gain>deep</gain></x><gain>shallow</gain></ecg><gain>late</gain></gain>");
    const pugi::xml_node root = doc->document_element();
    EXPECT_EQ(textContent(firstDescendant(root, "gain")), "deep");
    EXPECT_FALSE(firstDescendant(root, "missing"));
    EXPECT_FALSE(firstDescendant(firstDescendant(root, "gain"), "gain"));
}

TEST(Xml, NestingUpToTheLimitIsWalkedAndDeeperIsRefused) {
    // The b element takes up the last level the limit allows.
    const auto doc = parseXmlText(nestedXml(kMaxXmlDepth - 1, "<b>inner</b>"));
    EXPECT_EQ(textContent(doc->document_element()), "inner");
    EXPECT_EQ(textContent(firstDescendant(*doc, "b")), "inner");
    EXPECT_FALSE(firstDescendant(*doc, "missing"));
    EXPECT_EQ(textContent(parseXmlText(writeXmlText(*doc))->document_element()), "inner");
    // One level past the limit, then depths at which one recursive call per level could exhaust
    // the stack.
    for (int depth : {kMaxXmlDepth + 1, 300000, 1000000}) {
        try {
            parseXmlText(nestedXml(depth));
            // Unlike FAIL, this lets the loop go on to the remaining depths.
            ADD_FAILURE() << depth;
        } catch (const XmlParseError& error) {
            // The limit is spelled out here, so a change to kMaxXmlDepth needs this text changed
            // too.
            EXPECT_NE(std::string(error.what()).find("nested deeper than 256"), std::string::npos);
        }
    }
}

// Doctype groups nested without end and entities declared in them are
// skipped without recursion or expansion.
TEST(Xml, DoctypeGroupsAndDeclaredEntitiesAreNeitherRecursedNorExpanded) {
    std::string groups = "<!DOCTYPE a [";
    for (int i = 0; i < 300000; ++i) groups += "<!x ";
    EXPECT_THROW(parseXmlText(groups + "<a/>"), XmlParseError);
    std::string ignored = "<!DOCTYPE a [";
    for (int i = 0; i < 300000; ++i) ignored += "<![";
    EXPECT_THROW(parseXmlText(ignored + "<a/>"), XmlParseError);
    // Expanded, each &y; would be 8 times 8, that is 64 characters; the references stay as written
    // instead.
    const auto bomb = parseXmlText(
        "<!DOCTYPE a [<!ENTITY x \"xxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;&x;&x;&x;&x;\">]>"
        "<a>&y;&y;</a>");
    EXPECT_EQ(textContent(bomb->document_element()), "&y;&y;");
}

TEST(Xml, FileLargerThanItsLimitIsRefusedUnread) {
    TempFolder dir;
    // 3 + 100 + 4 = 107 bytes: a limit of 107 still admits the file, 106 refuses it.
    const std::string text = "<a>" + std::string(100, 'x') + "</a>";
    writeWholeFile(dir / "doc", text);
    EXPECT_EQ(textContent(parseXmlFile(dir / "doc", text.size())->document_element()),
              std::string(100, 'x'));
    try {
        parseXmlFile(dir / "doc", text.size() - 1);
        FAIL();
    } catch (const XmlParseError& error) {
        EXPECT_NE(std::string(error.what()).find((dir / "doc").string() + ": larger than 106"),
                  std::string::npos);
    }
}

TEST(Xml, WritesLatin1WithDeclarationAndReferences) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("holterReport");
    root.append_attribute("version") = "1";
    // ñ fits in one ISO-8859-1 byte, F1; Ł is U+0141, beyond that set, and becomes a numeric
    // reference.
    appendTextElement(root, "name", "Muñoz Łukasz <&>");
    // An element given empty text keeps its start and end tags, whereas one with no content, like
    // option, closes itself.
    appendTextElement(root, "empty", "");
    root.append_child("option").append_attribute("key") = "a\"€";
    const std::string text = writeXmlText(doc, XmlLayout::Compact);
    EXPECT_EQ(text,
              std::string(kDeclaration) +
                  "<holterReport version=\"1\"><name>Mu\xF1oz &#x141;ukasz &lt;&amp;&gt;</name>"
                  "<empty></empty><option key=\"a&quot;&#x20AC;\"/></holterReport>");
}

TEST(Xml, RoundTripsThroughFileExactly) {
    TempFolder dir;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("studyTable");
    // XML readers turn a raw CR or CRLF into LF, and line breaks and tabs in attributes into
    // blanks, so such values survive only if written as references.
    const std::string values[] = {"",          "  ",        "Łódź ñ €",         "line1\nline2",
                                  "tab\there", "a & b < c", "cr\rcrlf\r\nlf\n", "\r\n\r",
                                  "end\r"};
    for (const std::string& value : values) {
        pugi::xml_node study = appendTextElement(root, "v", value);
        // Each value is also stored as an attribute, since escaping and whitespace rules differ
        // there.
        study.append_attribute("attr") = value.c_str();
    }
    for (XmlLayout layout : {XmlLayout::Indented, XmlLayout::Compact}) {
        saveXmlFile(doc, dir / "STUDIES", layout);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(readWholeFile(dir / "STUDIES").rfind(kDeclaration, 0), 0u);
        const auto back = parseXmlFile(dir / "STUDIES");
        pugi::xml_node v = back->document_element().first_child();
        for (const std::string& value : values) {
            ASSERT_TRUE(v);
            EXPECT_EQ(textContent(v), value);
            EXPECT_EQ(std::string(v.attribute("attr").value()), value);
            v = v.next_sibling();
        }
    }
}

TEST(Xml, ReadsDeclaredEncodings) {
    const auto latin1 = parseXmlText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xF1</a>");
    EXPECT_EQ(textContent(latin1->document_element()), "ñ");
    const auto utf8 = parseXmlText("<a>ñ</a>");
    EXPECT_EQ(textContent(utf8->document_element()), "ñ");
}

TEST(Xml, ExistingDeclarationIsReplaced) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    // The output is ISO-8859-1, so keeping this declaration would mislabel its bytes.
    decl.append_attribute("encoding") = "UTF-8";
    doc.append_child("a");
    EXPECT_EQ(writeXmlText(doc, XmlLayout::Compact), std::string(kDeclaration) + "<a/>");
}

TEST(Xml, SaveIntoMissingFolderThrowsHolterError) {
    TempFolder dir;
    pugi::xml_document doc;
    doc.append_child("a");
    EXPECT_THROW(saveXmlFile(doc, dir / "none" / "x.xml"), EHolterError);
}
