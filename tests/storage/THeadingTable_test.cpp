/*
 * Checks that THeadingTable keeps a list of headings in the HEADINGS file: the exact bytes it
 * writes, the order of records and fields, and what it does with missing, loosely structured or
 * cut-off files. Tests fill a vector, save it and then compare either the raw file or a vector
 * loaded from it. A load replaces what the vector held before.
 */
#include "storage/THeadingTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/Folders.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string kHeadingDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";

// Fills the fields with text that puts the encoding to the test: í fits ISO-8859-1 as byte ED, ✆
// does not and becomes &#x2706;, and <, > and & are escaped while quotes stay as they are.
HeadingData heading(const std::string& name, const std::string& selected) {
    HeadingData h;
    h.name = name;
    h.department = "Cardiología";
    h.logo = "logo.bmp";
    h.sign = "firma.bmp";
    h.printSign = "1";
    h.data0 = "Calle 1 <2> & \"3\"";
    h.data1 = "Tel. ✆ 555";
    h.selected = selected;
    return h;
}

}  // namespace

TEST(THeadingTable, FirstStartWritesTheEmptyTable) {
    TempFolder folder;
    THeadingTable table(folder.path());
    // The old heading must be gone after the load, even though there is no file to read.
    std::vector<HeadingData> headings{heading("viejo", "true")};
    table.loadHeadingTable(headings);
    EXPECT_TRUE(headings.empty());
    EXPECT_EQ(readWholeFile(folder.path() / "HEADINGS"),
              kHeadingDeclaration + "<headingTable version=\"1\" />\n");
}

TEST(THeadingTable, ElementsFollowTheFileOrderNotTheFieldOrder) {
    TempFolder folder;
    THeadingTable table(folder.path());
    std::vector<HeadingData> headings{heading("A", "true")};
    table.saveHeadingTable(headings);
    // sign and printSign come after the data lines in the file. The literal is split after \xED
    // because the next letter, "a", would otherwise be read as part of the hex escape.
    EXPECT_EQ(readWholeFile(folder.path() / "HEADINGS"),
              kHeadingDeclaration +
                  "<headingTable version=\"1\">\n"
                  "  <heading>\n"
                  "    <name>A</name>\n"
                  "    <department>Cardiolog\xED"
                  "a</department>\n"
                  "    <logo>logo.bmp</logo>\n"
                  "    <data0>Calle 1 &lt;2&gt; &amp; \"3\"</data0>\n"
                  "    <data1>Tel. &#x2706; 555</data1>\n"
                  "    <sign>firma.bmp</sign>\n"
                  "    <printSign>1</printSign>\n"
                  "    <selected>true</selected>\n"
                  "  </heading>\n"
                  "</headingTable>\n");
}

TEST(THeadingTable, SaveAndLoadKeepOrderAndAllFields) {
    TempFolder folder;
    THeadingTable table(folder.path());
    // A heading with nothing filled in must keep its place between the others and not be dropped.
    HeadingData blank;
    std::vector<HeadingData> written{heading("B", "false"), blank, heading("A", "true")};
    table.saveHeadingTable(written);
    std::vector<HeadingData> read;
    table.loadHeadingTable(read);
    EXPECT_EQ(read, written);
}

TEST(THeadingTable, MissingOrNestedFieldsAndOtherChildren) {
    TempFolder folder;
    // Only <heading> elements count, whatever the root is called, so <other> is skipped. A missing
    // field reads as empty, and a field is found even below another element, as with logo "L"
    // inside <x>.
    writeWholeFile(folder.path() / "HEADINGS",
                   "<anything><heading><name>N</name></heading><other><name>X</name></other>"
                   "<heading><x><logo>L</logo></x></heading></anything>");
    THeadingTable table(folder.path());
    std::vector<HeadingData> read;
    table.loadHeadingTable(read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "N");
    EXPECT_EQ(read[0].logo, "");
    EXPECT_EQ(read[1].logo, "L");
}

TEST(THeadingTable, CutOffTableIsKeptAsideAndReplacedByAnEmptyOne) {
    TempFolder folder;
    const std::string cut = "<headingTable version=\"1\"><heading><name>Cl";
    writeWholeFile(folder.path() / "HEADINGS", cut);
    THeadingTable table(folder.path());
    std::vector<HeadingData> read;
    table.loadHeadingTable(read);
    EXPECT_TRUE(read.empty());
    const auto aside = platform::listFiles(folder.path(), "HEADINGS.damaged-*");
    ASSERT_EQ(aside.size(), 1u);
    // The copy keeps the cut-off bytes unchanged, while HEADINGS itself is already a valid empty
    // table again.
    EXPECT_EQ(readWholeFile(folder.path() / aside[0]), cut);
    EXPECT_EQ(readWholeFile(folder.path() / "HEADINGS"),
              kHeadingDeclaration + "<headingTable version=\"1\" />\n");
}
