/*
 * Checks a store of numbers kept in an XML file, where a value is found by name alone, by name and
 * group, by name and channel, or by name, channel and group. The fixture creates or opens a store
 * on one file in a temporary folder; setters and removals change memory only, and save writes the
 * whole document. Tests therefore reopen the file with a new object, or read its bytes, to see
 * what really reached the disk. They also pin down the order of the saved elements, the number and
 * character formats, and what happens when a file is absent, malformed or cannot be written.
 */
#include "storage/TXmlFileHolterEditedResults.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/files/Xml.h"
#include "tests/storage/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

namespace {

// Saved documents start with exactly this text, so it is also a prefix of the byte-for-byte
// expectations.
constexpr const char* kEditedResultsDeclaration =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
constexpr const char* kAvgBpm = "HEART_RATE/AVG_BPM_PER_HOUR";
constexpr const char* kStLevel = "ST/STLEVEL_PER_HOUR";

// The children must bring their own two-space indent and line end, as a save writes them. For no
// children this does not give the saved form, which is a self-closing root, so those tests spell
// it out.
std::string document(const std::string& children) {
    return std::string(kEditedResultsDeclaration) + "<holterEditedResults>\n" + children +
           "</holterEditedResults>\n";
}

class EditedResults : public ::testing::Test {
protected:
    // Passing false reads what is on disk into a new object. A value found this way was really
    // saved and is not left over in the memory of an earlier object.
    std::unique_ptr<TXmlFileHolterEditedResults> open() {
        return std::make_unique<TXmlFileHolterEditedResults>(file, false);
    }
    std::unique_ptr<TXmlFileHolterEditedResults> openText(const std::string& text) {
        writeWholeFile(file, text);
        return open();
    }
    // Passing true starts an empty document and writes it at once, replacing whatever the file
    // held.
    std::unique_ptr<TXmlFileHolterEditedResults> create() {
        return std::make_unique<TXmlFileHolterEditedResults>(file, true);
    }

    // The folder has to be declared before the path, because members are initialised in order of
    // declaration and the path is built from the folder.
    TempFolder folder;
    std::filesystem::path file = folder / "00000007.results";
};

TEST_F(EditedResults, CreateReplacesAnyFileByTheRootOnly) {
    writeWholeFile(file, document("  <value name=\"A/B\">1</value>\n"));
    // The returned object is dropped without a save, so the bytes checked next come from the
    // constructor.
    create();
    EXPECT_EQ(readWholeFile(file),
              std::string(kEditedResultsDeclaration) + "<holterEditedResults />\n");
    EXPECT_FALSE(open()->hasValue("A/B"));
}

TEST_F(EditedResults, WritesTheDocumentByteForByte) {
    auto results = create();
    results->setGroupValue(kAvgBpm, 2, 72);
    // With both numbers, the channel comes before the group: this is channel 1, group 0. The
    // attributes in the file follow the same order.
    results->setChannelGroupValue(kStLevel, 1, 0, -0.15);
    results->save();
    EXPECT_EQ(readWholeFile(file),
              document("  <groupValue name=\"HEART_RATE/AVG_BPM_PER_HOUR\" groupIndex=\"2\">72"
                       "</groupValue>\n"
                       "  <channelGroupValue name=\"ST/STLEVEL_PER_HOUR\" channel=\"1\" "
                       "groupIndex=\"0\">-0.15</channelGroupValue>\n"));
}

// One line per element: tag, its attributes in order, its text.
std::vector<std::string> writtenEntries(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    // The saved file is parsed again instead of being compared as text, so indentation and
    // escaping play no part and only order, attributes and content count.
    const auto doc = platform::parseXmlFile(file);
    for (pugi::xml_node child : doc->document_element().children()) {
        std::string line = child.name();
        for (pugi::xml_attribute attribute : child.attributes())
            line += std::string(" ") + attribute.name() + "=" + attribute.value();
        lines.push_back(line + " : " + platform::textContent(child));
    }
    return lines;
}

TEST_F(EditedResults, SavesTheFourKindsInOrderAndEachByNumbersBeforeName) {
    auto results = create();
    // The values go in roughly backwards, so keeping the order of insertion would fail. Within a
    // kind, the channel sorts first, then the group, then the name: channel 0 with group 5
    // precedes channel 1 with group 0, and Z in group -1 precedes every name in group 0. Names
    // compare by byte, hence B, a, ab.
    results->setChannelGroupValue("b", 1, 0, 1);
    results->setChannelGroupValue("a", 0, 5, 2);
    results->setChannelValue("a", 2, 3);
    results->setChannelValue("z", -1, 4);
    results->setGroupValue(kAvgBpm, 2, 5);
    results->setGroupValue("PVC/TOTAL_COUNT_PER_HOUR", 1, 6);
    results->setGroupValue("Z", -1, 7);
    results->setGroupValue("ab", 0, 8);
    results->setGroupValue("a", 0, 9);
    results->setGroupValue("B", 0, 10);
    results->setValue("x", 11);
    results->setValue("\xC3\xA9", 12);  // é sorts after every ASCII name
    results->setValue("Y", 13);
    results->save();
    const std::vector<std::string> expected = {
        "value name=Y : 13",
        "value name=x : 11",
        "value name=\xC3\xA9 : 12",
        "groupValue name=Z groupIndex=-1 : 7",
        "groupValue name=B groupIndex=0 : 10",
        "groupValue name=a groupIndex=0 : 9",
        "groupValue name=ab groupIndex=0 : 8",
        "groupValue name=PVC/TOTAL_COUNT_PER_HOUR groupIndex=1 : 6",
        "groupValue name=HEART_RATE/AVG_BPM_PER_HOUR groupIndex=2 : 5",
        "channelValue name=z channel=-1 : 4",
        "channelValue name=a channel=2 : 3",
        "channelGroupValue name=a channel=0 groupIndex=5 : 2",
        "channelGroupValue name=b channel=1 groupIndex=0 : 1",
    };
    EXPECT_EQ(writtenEntries(file), expected);
}

TEST_F(EditedResults, ValuesComeBackWithSixSignificantDigits) {
    // A save rounds to six significant digits, so the value read back can differ from the one set:
    // 123.4567 is stored as 123.457, and 1234567 becomes 1.23457e+06, which reads as 1234570.
    // Trailing zeros are not written.
    const struct {
        double value;
        const char* text;
        double readBack;
    } cases[] = {
        {72, "72", 72},
        {0.25, "0.25", 0.25},
        {-0.15, "-0.15", -0.15},
        {123.4567, "123.457", 123.457},
        {0.1234567, "0.123457", 0.123457},
        {1.234e-05, "1.234e-05", 1.234e-05},
        {1234567, "1.23457e+06", 1.23457e+06},
        {0, "0", 0},
    };
    auto results = create();
    for (int group = 0; group < std::ssize(cases); ++group)
        results->setGroupValue("A/B", group, cases[group].value);
    results->save();
    const auto doc = platform::parseXmlFile(file);
    pugi::xml_node element = doc->document_element().first_child();
    auto reread = open();
    // The elements share one name and are sorted by group, so the nth element belongs to the nth
    // case and both can advance together.
    for (int group = 0; group < std::ssize(cases); ++group, element = element.next_sibling()) {
        EXPECT_EQ(platform::textContent(element), cases[group].text);
        EXPECT_EQ(reread->getGroupValue("A/B", group), cases[group].readBack) << cases[group].text;
    }
}

TEST_F(EditedResults, NumbersIgnoreTheProcessLocale) {
    // The name is copied into a string because a later setlocale call may overwrite the text that
    // the pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The second locale is tried only when the first is not installed. The test needs one whose
    // decimal separator is a comma.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "es_ES.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // Reading, saving and reading again all happen under the comma locale. A conversion that
    // followed the locale would stop at the point and read 2, or would write 2,5.
    openText(document("  <value name=\"v\">2.5</value>\n"))->save();
    auto reread = open();
    // The old locale is restored before the checks, as the setting belongs to the whole process
    // and would carry over into later tests.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(reread->getValue("v"), 2.5);
    EXPECT_NE(readWholeFile(file).find(">2.5<"), std::string::npos);
}

TEST_F(EditedResults, ReadingAMissingKeyGivesZeroAndStoresNothing) {
    auto results = create();
    EXPECT_EQ(results->getValue("A/B"), 0.0);
    EXPECT_EQ(results->getGroupValue(kAvgBpm, 3), 0.0);
    EXPECT_EQ(results->getChannelValue("A/B", 1), 0.0);
    EXPECT_EQ(results->getChannelGroupValue(kStLevel, 1, 3), 0.0);
    // The reads above must not have created entries, as a lookup with the index operator of a map
    // would. The save at the end shows the same for the file.
    EXPECT_FALSE(results->hasValue("A/B"));
    EXPECT_FALSE(results->hasGroupValue(kAvgBpm, 3));
    EXPECT_FALSE(results->hasChannelValue("A/B", 1));
    EXPECT_FALSE(results->hasChannelGroupValue(kStLevel, 1, 3));
    results->save();
    EXPECT_EQ(readWholeFile(file),
              std::string(kEditedResultsDeclaration) + "<holterEditedResults />\n");
}

TEST_F(EditedResults, KeySpacesAreIndependent) {
    auto results = create();
    results->setValue("A/B", 1);
    results->setGroupValue("A/B", 0, 2);
    results->setChannelValue("A/B", 0, 3);
    results->setChannelGroupValue("A/B", 0, 0, 4);
    // The four entries share a name and use index 0 throughout, so only their kind tells them
    // apart. Removing the group value must leave the other three.
    results->removeGroupValue("A/B", 0);
    EXPECT_FALSE(results->hasGroupValue("A/B", 0));
    EXPECT_FALSE(results->hasChannelValue("A/B", 1));
    EXPECT_FALSE(results->hasChannelGroupValue("A/B", 0, 1));
    results->save();
    auto reread = open();
    EXPECT_EQ(reread->getValue("A/B"), 1);
    EXPECT_FALSE(reread->hasGroupValue("A/B", 0));
    EXPECT_EQ(reread->getChannelValue("A/B", 0), 3);
    EXPECT_EQ(reread->getChannelGroupValue("A/B", 0, 0), 4);
}

TEST_F(EditedResults, RemovalsOfMissingKeysAndClear) {
    auto results = create();
    results->setChannelGroupValue(kStLevel, 2, 4, 1.5);
    // Each of these removals narrowly misses the stored entry: another group, an unknown name, and
    // the same name and channel but of the kind without a group. None of them throws.
    results->removeChannelGroupValue(kStLevel, 2, 5);
    results->removeValue("none");
    results->removeChannelValue(kStLevel, 2);
    EXPECT_EQ(results->getChannelGroupValue(kStLevel, 2, 4), 1.5);
    results->save();
    results->clear();
    EXPECT_FALSE(results->hasChannelGroupValue(kStLevel, 2, 4));
    EXPECT_TRUE(open()->hasChannelGroupValue(kStLevel, 2, 4));  // clear alone leaves the file
    results->save();
    EXPECT_EQ(readWholeFile(file),
              std::string(kEditedResultsDeclaration) + "<holterEditedResults />\n");
}

TEST_F(EditedResults, ChangesAfterTheLastSaveAreGoneOnReopen) {
    {
        auto results = create();
        results->setGroupValue(kAvgBpm, 0, 60);
        results->save();
        results->setGroupValue(kAvgBpm, 0, 61);
        results->setGroupValue(kAvgBpm, 1, 62);
    }
    auto reread = open();
    EXPECT_EQ(reread->getGroupValue(kAvgBpm, 0), 60);
    EXPECT_FALSE(reread->hasGroupValue(kAvgBpm, 1));
}

TEST_F(EditedResults, MissingFileOrFolderGivesAnEmptyDocumentAndNoFile) {
    auto results = open();
    EXPECT_FALSE(results->hasValue("A/B"));
    // Opening an absent file is not an error and creates nothing. The file appears only with the
    // save below.
    EXPECT_FALSE(std::filesystem::exists(file));
    results->setValue("A/B", 1);
    results->save();
    EXPECT_TRUE(open()->hasValue("A/B"));

    const std::filesystem::path folderPath = folder / "00000008.results";
    std::filesystem::create_directory(folderPath);
    // A folder at the path counts as an absent file, so the constructor gives an empty store and
    // does not throw.
    EXPECT_FALSE(TXmlFileHolterEditedResults(folderPath, false).hasValue("A/B"));
}

TEST_F(EditedResults, EmptyMalformedOrTruncatedFilesAreRefusedAndLeftAlone) {
    const std::string valid = document("  <value name=\"A/B\">1</value>\n");
    // An empty file and one holding only blanks are refused just like broken markup. In the last
    // text the quote of the name attribute is never closed.
    const std::string texts[] = {
        "",
        "   \n",
        "not xml",
        valid.substr(0, valid.size() / 2),
        document("  <value name=\"A/B\">1</valu>\n"),
        std::string(kEditedResultsDeclaration) + "<holterEditedResults><value name=\"A/B>1</value>",
    };
    for (const std::string& text : texts) {
        writeWholeFile(file, text);
        EXPECT_THROW(open(), platform::XmlParseError) << text;
        // Refusing must not rewrite the file, so its content stays as found.
        EXPECT_EQ(readWholeFile(file), text);
    }
}

TEST_F(EditedResults, ReadsOnlyTheDirectChildrenWithAllTheirAttributes) {
    // The root may have any name, but element names are matched with their case. An element counts
    // only if every attribute of its kind is present, and extra attributes are ignored. A name may
    // be empty as long as the attribute exists, so the value 6 is kept while the channel value
    // without a name is not.
    auto results = openText(
        "<?xml version=\"1.0\"?><otherRoot>"
        "<!-- comment -->text<?pi x?>"
        "<value name=\"plain\">1</value>"
        "<Value name=\"caseDiffers\">2</Value>"
        "<groupValue name=\"noGroup\">3</groupValue>"
        "<channelGroupValue name=\"noGroup\" channel=\"1\">4</channelGroupValue>"
        "<channelValue channel=\"1\">5</channelValue>"
        "<value name=\"\">6</value>"
        "<value name=\"nested\" extra=\"x\">7<b>.5</b></value>"
        "<wrapper><value name=\"deep\">8</value></wrapper>"
        "</otherRoot>");
    EXPECT_EQ(results->getValue("plain"), 1);
    EXPECT_FALSE(results->hasValue("caseDiffers"));
    EXPECT_FALSE(results->hasValue("noGroup"));
    EXPECT_FALSE(results->hasChannelValue("noGroup", 1));
    EXPECT_FALSE(results->hasChannelValue("", 1));
    EXPECT_EQ(results->getValue(""), 6);
    // The text of nested elements is joined before conversion: "7" and ".5" make 7.5.
    EXPECT_EQ(results->getValue("nested"), 7.5);
    // Elements below a child of the root are not searched, so the value inside the wrapper stays
    // unknown.
    EXPECT_FALSE(results->hasValue("deep"));
}

TEST_F(EditedResults, NumbersReadLikeAtofAndAtol) {
    // Leading blanks are skipped, the longest numeric start is used and the rest is ignored; with
    // no number at the start the result is 0. So "2.9" gives group 2 and "x7" gives group 0. A
    // number too large for an int ends at 2147483647 and does not wrap.
    const struct {
        const char* value;
        const char* groupIndex;
        double expectedValue;
        int expectedGroup;
    } cases[] = {
        {"  72.5abc", "2", 72.5, 2}, {"abc", "2.9", 0.0, 2},
        {"", "-1", 0.0, -1},         {"-1.5e2x", "x7", -150.0, 0},
        {"\n 3 ", " +4", 3.0, 4},    {".5", "99999999999", 0.5, 2147483647},
    };
    for (const auto& c : cases) {
        auto results = openText(document(std::string("  <groupValue name=\"n\" groupIndex=\"") +
                                         c.groupIndex + "\">" + c.value + "</groupValue>\n"));
        EXPECT_TRUE(results->hasGroupValue("n", c.expectedGroup)) << c.groupIndex;
        EXPECT_EQ(results->getGroupValue("n", c.expectedGroup), c.expectedValue) << c.value;
    }
}

TEST_F(EditedResults, LaterDuplicateWinsAndIsSavedOnce) {
    auto results = openText(document(
        "  <channelGroupValue name=\"ST/STLEVEL_PER_HOUR\" channel=\"0\" groupIndex=\"1\">1"
        "</channelGroupValue>\n"
        "  <channelGroupValue name=\"ST/STLEVEL_PER_HOUR\" channel=\"0\" groupIndex=\"1\">2"
        "</channelGroupValue>\n"));
    // Elements are stored in document order under the same key, so the second text overwrites the
    // first and one element remains to be saved.
    EXPECT_EQ(results->getChannelGroupValue(kStLevel, 0, 1), 2);
    results->save();
    EXPECT_EQ(writtenEntries(file),
              std::vector<std::string>{
                  "channelGroupValue name=ST/STLEVEL_PER_HOUR channel=0 groupIndex=1 : 2"});
}

TEST_F(EditedResults, NamesWithMarkupAndNonAsciiCharactersRoundTrip) {
    // The names cover markup characters, letters inside and outside Latin-1, outer spaces, and a
    // line break with a tab. XML turns a raw line break or tab in an attribute into a space, so
    // these two come back only if they are written as references.
    const std::string names[] = {"a<b&c\"d'e>", "Fr\xC3\xA9quence", "\xC5\x81\xC3\xB3\xE2\x82\xAC",
                                 " spaced ", "line\nbreak\ttab"};
    auto results = create();
    for (const std::string& name : names) results->setValue(name, 1);
    results->save();
    const std::string bytes = readWholeFile(file);
    // In an attribute the double quote is escaped as well, because it would end the value. The
    // apostrophe and the closing bracket stay as they are.
    EXPECT_NE(bytes.find("a&lt;b&amp;c&quot;d'e>"), std::string::npos);
    EXPECT_NE(bytes.find("Fr\xE9quence"), std::string::npos);         // Latin-1 byte
    EXPECT_NE(bytes.find("&#x141;\xF3&#x20AC;"), std::string::npos);  // outside Latin-1
    auto reread = open();
    for (const std::string& name : names) EXPECT_TRUE(reread->hasValue(name)) << name;
}

TEST_F(EditedResults, ReadsALatin1FileWrittenElsewhere) {
    // The file holds the letter as one Latin-1 byte, E9, while names in memory are UTF-8, where it
    // is the two bytes C3 A9. The lookup must use the UTF-8 form.
    auto results = openText(std::string(kEditedResultsDeclaration) +
                            "<holterEditedResults><value name=\"caf\xE9\">3</value>"
                            "</holterEditedResults>");
    EXPECT_EQ(results->getValue("caf\xC3\xA9"), 3);
}

TEST_F(EditedResults, AFailedSaveReportsAndLeavesTheOldFileIntact) {
    auto results = create();
    results->setGroupValue(kAvgBpm, 0, 60);
    results->save();
    const std::string saved = readWholeFile(file);
    results->setGroupValue(kAvgBpm, 1, 61);
    {
        // The limit lasts only as long as this object, so the block has to end before the later
        // save, which is expected to succeed.
        xmldoc::FileSizeLimit diskFull(16);
        EXPECT_THROW(results->save(), EHolterError);
    }
    EXPECT_EQ(readWholeFile(file), saved);
    // The folder must hold a single entry, so a failed save may not leave a partly written file
    // beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
    EXPECT_TRUE(results->hasGroupValue(kAvgBpm, 1));  // memory stays as it was
    results->save();
    EXPECT_TRUE(open()->hasGroupValue(kAvgBpm, 1));
}

TEST_F(EditedResults, CreateInAFolderThatIsAFileFails) {
    writeWholeFile(folder / "plain", "x");
    // A regular file takes the place of the parent folder, so the path cannot be created. The
    // error must come from the constructor, as no save follows.
    EXPECT_THROW(TXmlFileHolterEditedResults(folder / "plain" / "1.results", true), EHolterError);
    EXPECT_EQ(readWholeFile(folder / "plain"), "x");
}

TEST_F(EditedResults, AFailedCreateLeavesTheOldFileIntact) {
    const std::string old = document("  <value name=\"A/B\">1</value>\n");
    writeWholeFile(file, old);
    {
        xmldoc::FileSizeLimit diskFull(8);
        // Creation replaces the old document only once the new one is completely written. Emptying
        // the file first would lose the old values here.
        EXPECT_THROW(create(), EHolterError);
    }
    EXPECT_EQ(readWholeFile(file), old);
}

}  // namespace
