/*
 * Checks a store of report texts kept in an XML file and split into two independent sets, user
 * data and options, each found by a key. Setters and removals act on memory and save writes the
 * document, so tests reopen the file or read its bytes to see what was stored. An option that is
 * not stored is answered from built-in defaults, which never enter the file, whereas absent user
 * data gives an empty text. Further tests cover damaged, empty and absent files, character
 * encoding, and failed writes, which must leave the old file as it was.
 */
#include "storage/TXmlFileHolterReportData.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/Errors.h"
#include "platform/files/Xml.h"
#include "tests/storage/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr const char* kReportDataDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
// With nothing to store, the root is a single self-closing tag. The helper below always writes an
// opening and a closing root tag, so it cannot produce this text for empty children.
const std::string kEmptyDocument = std::string(kReportDataDeclaration) + "<holterReport />\n";

std::string reportDocument(const std::string& children) {
    return std::string(kReportDataDeclaration) + "<holterReport>\n" + children +
           "</holterReport>\n";
}

class ReportData : public ::testing::Test {
protected:
    // Passing false loads the file into a new object, so what a test finds through it comes from
    // disk, or from the defaults in the case of options.
    std::unique_ptr<TXmlFileHolterReportData> open() {
        return std::make_unique<TXmlFileHolterReportData>(file, false);
    }
    std::unique_ptr<TXmlFileHolterReportData> openText(const std::string& text) {
        writeWholeFile(file, text);
        return open();
    }
    // Passing true writes an empty document immediately, without waiting for a save.
    std::unique_ptr<TXmlFileHolterReportData> create() {
        return std::make_unique<TXmlFileHolterReportData>(file, true);
    }

    TempFolder folder;
    // This initialiser uses the folder, which therefore has to be declared above it.
    std::filesystem::path file = folder / "00000007.report";
};

TEST_F(ReportData, CreateReplacesAnyFileByTheRootOnly) {
    writeWholeFile(file, reportDocument("  <option key=\"printSTTable\">false</option>\n"));
    create();
    EXPECT_EQ(readWholeFile(file), kEmptyDocument);
    // The old file stored "false". Getting "true" shows that the entry is gone and the default
    // answers again.
    EXPECT_EQ(open()->getOption("printSTTable"), "true");
}

TEST_F(ReportData, WritesUserDataThenOptionsEachInByteOrder) {
    auto report = create();
    // Options are set first and the keys of each set are out of order, yet the file has user data
    // first and sorts each set by the bytes of the key: HEART_RATE precedes HRV because E comes
    // before R.
    report->setOption("printBPMGraphic", "false");
    report->setOption("fullDisclosureHeightFactor", "3");
    report->setUserData("PAUSE/PAUSE_COUNT", "4");
    // An empty text is still an entry and is written as a pair of tags. It is not the same as
    // removing the key.
    report->setUserData("HRV/SDNN", "");
    report->setUserData("HEART_RATE/totalBeatCount", "100 000");
    report->save();
    EXPECT_EQ(readWholeFile(file),
              reportDocument("  <userData key=\"HEART_RATE/totalBeatCount\">100 000</userData>\n"
                             "  <userData key=\"HRV/SDNN\"></userData>\n"
                             "  <userData key=\"PAUSE/PAUSE_COUNT\">4</userData>\n"
                             "  <option key=\"fullDisclosureHeightFactor\">3</option>\n"
                             "  <option key=\"printBPMGraphic\">false</option>\n"));
}

TEST_F(ReportData, BuiltInDefaultsAnswerForOptionsNotSet) {
    // Keys are matched exactly, so the all-capitals key has no default, and neither has channel 4,
    // as only channels 0 to 3 have one. An empty answer therefore does not tell an unknown key
    // from one whose default is empty.
    const std::pair<const char*, const char*> defaults[] = {
        {"printSummaryTable", "true"},
        {"printBradyTable", "true"},
        {"printBPMGraphic", "true"},
        {"printRRGraphic", "true"},
        {"printPVCGraphic", "true"},
        {"printPSVCGraphic", "true"},
        {"printSTGraphic", "true"},
        {"printSTTable", "true"},
        {"printHRVTimeGraphic", "true"},
        {"printHRVTimeTable", "true"},
        {"printHRVFreqGraphic", "true"},
        {"printHRVFreqTable", "true"},
        {"printQTGraphic", "true"},
        {"printPRGraphic", "true"},
        {"printCompleteEvent", "false"},
        {"printFullDisclosure", "false"},
        {"fullDisclosureStartDateTime", ""},
        {"fullDisclosureEndDateTime", ""},
        {"fullDisclosureMinutesPerPage", "20"},
        {"fullDisclosureHeightFactor", "2.5"},
        {"fullDisclosurePrintChannel(0)", "false"},
        {"fullDisclosurePrintChannel(1)", "false"},
        {"fullDisclosurePrintChannel(2)", "false"},
        {"fullDisclosurePrintChannel(3)", "false"},
        {"fullDisclosurePrintChannel(4)", ""},
        {"fullDisclosureStartTime", ""},
        {"fullDisclosureEndTime", ""},
        {"rhythmIndex", ""},
        {"PRINTSUMMARYTABLE", ""},
    };
    // The file does not exist at this point, so nothing is stored and both getters must agree for
    // each key.
    auto report = open();
    for (const auto& [key, value] : defaults) {
        EXPECT_EQ(report->getDefaultOption(key), value) << key;
        EXPECT_EQ(report->getOption(key), value) << key;
    }
    report->save();
    EXPECT_EQ(readWholeFile(file), kEmptyDocument);  // defaults never go into the file
}

TEST_F(ReportData, AStoredOptionWinsEvenWhenEmpty) {
    auto report = create();
    // A stored empty text hides the default "20", because what counts is whether the key is stored
    // and not whether its text is empty. The default itself can still be asked for separately.
    report->setOption("fullDisclosureMinutesPerPage", "");
    // Texts are kept as given. "TRUE" is not turned into the lower-case form that the defaults
    // use.
    report->setOption("printCompleteEvent", "TRUE");
    EXPECT_EQ(report->getOption("fullDisclosureMinutesPerPage"), "");
    EXPECT_EQ(report->getOption("printCompleteEvent"), "TRUE");
    EXPECT_EQ(report->getDefaultOption("fullDisclosureMinutesPerPage"), "20");
    report->save();
    EXPECT_EQ(open()->getOption("fullDisclosureMinutesPerPage"), "");
}

TEST_F(ReportData, OptionKeysAndValueKeysLists) {
    ASSERT_EQ(reportOptionKeys.size(), 24u);
    EXPECT_EQ(reportOptionKeys.front(), "printSummaryTable");
    EXPECT_EQ(reportOptionKeys[15], "printFullDisclosure");
    EXPECT_EQ(reportOptionKeys[16], "fullDisclosureStartTime");
    EXPECT_EQ(reportOptionKeys[17], "fullDisclosureEndTime");
    EXPECT_EQ(reportOptionKeys.back(), "fullDisclosurePrintChannel(3)");
    // A set drops repeated keys, so its size equals that of the list only if no key occurs twice.
    EXPECT_EQ(std::set(reportOptionKeys.begin(), reportOptionKeys.end()).size(), 24u);

    ASSERT_EQ(reportValueKeys.size(), 66u);
    EXPECT_EQ(reportValueKeys.front(), "HEART_RATE/avgBPMvalue");
    // Checking positions as well as the size catches keys that were swapped or moved, which a
    // count alone would miss.
    EXPECT_EQ(reportValueKeys[26], "ARRHYTHMIA/BRADY_COUNT");
    EXPECT_EQ(reportValueKeys.back(), "HRV/LF_HF_RATIO_ASLEEP");
    EXPECT_EQ(std::set(reportValueKeys.begin(), reportValueKeys.end()).size(), 66u);
}

TEST_F(ReportData, ReadingMissingUserDataGivesEmptyTextAndStoresNothing) {
    auto report = create();
    EXPECT_EQ(report->getUserData("PVC/TotalCount"), "");
    EXPECT_FALSE(report->hasUserData("PVC/TotalCount"));
    // Removing a key that is not stored is allowed and changes nothing, and the read above has not
    // created an entry either.
    report->removeUserData("PVC/TotalCount");
    report->save();
    EXPECT_EQ(readWholeFile(file), kEmptyDocument);
}

TEST_F(ReportData, UserDataSetReplaceRemove) {
    auto report = create();
    report->setUserData("PVC/TotalCount", "12");
    // Setting a key again replaces its text, so 13 is expected below and no second entry appears.
    report->setUserData("PVC/TotalCount", "13");
    report->setUserData("PVC/PairCount", "2");
    report->removeUserData("PVC/PairCount");
    EXPECT_TRUE(report->hasUserData("PVC/TotalCount"));
    EXPECT_EQ(report->getUserData("PVC/TotalCount"), "13");
    EXPECT_FALSE(report->hasUserData("PVC/PairCount"));
    // Keys of user data are case-sensitive, too.
    EXPECT_FALSE(report->hasUserData("pvc/totalcount"));
}

TEST_F(ReportData, ChangesAfterTheLastSaveAreGoneOnReopen) {
    {
        auto report = create();
        report->setUserData("HRV/SDNN", "120");
        report->save();
        report->setUserData("HRV/SDNN", "121");
        report->setOption("printSTTable", "false");
    }
    auto reread = open();
    EXPECT_EQ(reread->getUserData("HRV/SDNN"), "120");
    EXPECT_EQ(reread->getOption("printSTTable"), "true");
}

TEST_F(ReportData, MissingFileOrFolderGivesAnEmptyDocumentAndNoFile) {
    auto report = open();
    EXPECT_FALSE(report->hasUserData("HRV/SDNN"));
    EXPECT_EQ(report->getOption("fullDisclosureMinutesPerPage"), "20");
    EXPECT_FALSE(std::filesystem::exists(file));
    // The defaults answered a moment ago, but saving still writes an empty document.
    report->save();
    EXPECT_EQ(readWholeFile(file), kEmptyDocument);

    const std::filesystem::path folderPath = folder / "DefaultReportOptions";
    std::filesystem::create_directory(folderPath);
    // A folder in place of the file is treated as no file, so the defaults apply and nothing is
    // thrown.
    EXPECT_EQ(TXmlFileHolterReportData(folderPath, false).getOption("printSTTable"), "true");
}

TEST_F(ReportData, AFileOfZeroBytesIsRewrittenAsAnEmptyDocument) {
    auto report = openText("");
    EXPECT_FALSE(report->hasUserData(""));
    EXPECT_EQ(report->getOption("printSummaryTable"), "true");
    // Opening alone has rewritten the file, since no save was called. This applies to a length of
    // zero; a file of blanks is refused, as the next test shows.
    EXPECT_EQ(readWholeFile(file), kEmptyDocument);
}

TEST_F(ReportData, MalformedOrTruncatedFilesAreRefusedAndLeftAlone) {
    const std::string valid = reportDocument("  <option key=\"printSTTable\">false</option>\n");
    // The third text loses its last 20 characters: the closing root tag with its line end takes
    // 16, and the other 4 cut the closing option tag to "</opti".
    const std::string texts[] = {
        "   \n",
        "not xml",
        valid.substr(0, valid.size() - 20),
        reportDocument("  <option key=\"a\">x</opt>\n"),
    };
    for (const std::string& text : texts) {
        writeWholeFile(file, text);
        EXPECT_THROW(open(), platform::XmlParseError) << text;
        // A refused file keeps its bytes, so its content can still be recovered by hand.
        EXPECT_EQ(readWholeFile(file), text);
    }
}

TEST_F(ReportData, ReadsOnlyDirectChildrenWithAKey) {
    // Any root name is accepted, while the names of its children must match in case and carry a
    // key, which may be empty. Of two options with the same key the later one counts, so the
    // height factor is 4.
    auto report = openText(
        "<?xml version=\"1.0\"?><otherRoot>"
        "<!-- comment -->text"
        "<userData key=\"A\">1</userData>"
        "<UserData key=\"B\">2</UserData>"
        "<Option key=\"printSTTable\">false</Option>"
        "<userData>3</userData>"
        "<userData key=\"\">empty key</userData>"
        "<option key=\"printQTGraphic\">fal<b>se</b></option>"
        "<option key=\"fullDisclosureHeightFactor\">3</option>"
        "<option key=\"fullDisclosureHeightFactor\">4</option>"
        "<wrapper><userData key=\"deep\">5</userData></wrapper>"
        "</otherRoot>");
    EXPECT_EQ(report->getUserData("A"), "1");
    EXPECT_FALSE(report->hasUserData("B"));
    EXPECT_EQ(report->getOption("printSTTable"), "true");
    EXPECT_EQ(report->getUserData(""), "empty key");
    // Text inside nested elements is joined, so "fal" and "se" read as "false", which differs from
    // the default and proves that the entry was used.
    EXPECT_EQ(report->getOption("printQTGraphic"), "false");
    EXPECT_EQ(report->getOption("fullDisclosureHeightFactor"), "4");
    EXPECT_FALSE(report->hasUserData("deep"));
    report->save();
    // Saving writes only what was understood: the other elements are dropped, the root gets its
    // usual name, and the nested markup is flattened to plain text.
    EXPECT_EQ(readWholeFile(file),
              reportDocument("  <userData key=\"\">empty key</userData>\n"
                             "  <userData key=\"A\">1</userData>\n"
                             "  <option key=\"fullDisclosureHeightFactor\">4</option>\n"
                             "  <option key=\"printQTGraphic\">false</option>\n"));
}

TEST_F(ReportData, TextsWithMarkupAndNonAsciiCharactersRoundTrip) {
    // The third key is split into two literals because d is a hexadecimal digit and would
    // otherwise become part of the escape before it. The entry of two spaces checks that a text of
    // nothing but blanks is kept.
    const std::pair<std::string, std::string> entries[] = {
        {"a<b&c\"d", "x<y & \"z\" ]]> 'q'"},
        {"Fr\xC3\xA9quence", "72 lpm \xC2\xB1 3"},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "\xE2\x82\xAC 5 \xE2\x80\x94 ok"},
        {"blank", "  "},
        {"lines", "first\nsecond\ttab"},
    };
    auto report = create();
    for (const auto& [key, value] : entries) {
        report->setUserData(key, value);
        // Using the same key in both sets shows that neither overwrites the other.
        report->setOption(key, value);
    }
    report->save();
    const std::string bytes = readWholeFile(file);
    // In element text the quotes stay as they are, while the closing bracket is escaped, because
    // the sequence "]]>" may not appear there.
    EXPECT_NE(bytes.find("x&lt;y &amp; \"z\" ]]&gt; 'q'"), std::string::npos);
    EXPECT_NE(bytes.find("Fr\xE9quence"), std::string::npos);
    // The euro sign and the long dash have no place in Latin-1, so they are written as numeric
    // references, while the accented letter above is a single byte.
    EXPECT_NE(bytes.find("&#x20AC; 5 &#x2014; ok"), std::string::npos);
    auto reread = open();
    for (const auto& [key, value] : entries) {
        EXPECT_EQ(reread->getUserData(key), value) << key;
        EXPECT_EQ(reread->getOption(key), value) << key;
    }
}

TEST_F(ReportData, AFailedSaveReportsAndLeavesTheOldFileIntact) {
    auto report = create();
    report->setUserData("HRV/SDNN", "120");
    report->save();
    const std::string saved = readWholeFile(file);
    report->setOption("printSTTable", "false");
    {
        // The limit ends with this block, so the checks that follow run under normal conditions.
        xmldoc::FileSizeLimit diskFull(16);
        EXPECT_THROW(report->save(), EHolterError);
    }
    EXPECT_EQ(readWholeFile(file), saved);
    // One entry in the folder means that the failed attempt left no partial file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
    // The failed save does not undo the change in memory, so the caller could try to save again.
    EXPECT_EQ(report->getOption("printSTTable"), "false");
}

TEST_F(ReportData, CreateInAFolderThatIsAFileFails) {
    writeWholeFile(folder / "plain", "x");
    // The parent in this path is a regular file, so nothing can be created below it. The
    // constructor must throw, and the file must keep its single character.
    EXPECT_THROW(TXmlFileHolterReportData(folder / "plain" / "DefaultReportOptions", true),
                 EHolterError);
    EXPECT_EQ(readWholeFile(folder / "plain"), "x");
}

TEST_F(ReportData, AFailedCreateLeavesTheOldFileIntact) {
    const std::string old = reportDocument("  <userData key=\"HRV/SDNN\">120</userData>\n");
    writeWholeFile(file, old);
    {
        xmldoc::FileSizeLimit diskFull(8);
        // The new empty document may replace the old one only after it is fully written, or the
        // stored text would be lost here.
        EXPECT_THROW(create(), EHolterError);
    }
    EXPECT_EQ(readWholeFile(file), old);
}

TEST_F(ReportData, AFailedRewriteOfAnEmptyFileIsReported) {
    writeWholeFile(file, "");
    {
        xmldoc::FileSizeLimit diskFull(8);
        // Opening a file of zero bytes includes a write, so the constructor can fail with a
        // storage error although the caller asked only to read. The file stays empty, and a later
        // open can try again.
        EXPECT_THROW(open(), EHolterError);
    }
    EXPECT_EQ(readWholeFile(file), "");
}

}  // namespace
