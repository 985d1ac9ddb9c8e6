/*
 * Checks TColorTable against a COLORS file in a temporary folder: how a file is loaded or created,
 * how groups are looked up, copied, renamed and removed, and what a save writes. The fixture
 * supplies the path and a loaded table, and tests often load a second table from the same path to
 * see what really reached the disk. Groups are held under a key separate from their visible name,
 * and edits stay in memory until save(). The fallback tests follow groupInUse() from the requested
 * group to "default" and then to the built-in text.
 */
#include "storage/TColorTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/Xml.h"
#include "tests/support/TempFolder.h"

namespace {

// The built-in colour table, byte for byte (6387 bytes, one line).
const std::string kBuiltInText =
    "<?xml version='1.0' encoding='ISO-8859-1'?><ecgColorTable version='1'>"
    "<colorGroup name='Blue' selected='0'>"
    "<colorBase name='Signal' value='0'></colorBase>"
    "<colorBase name='Background' value='16775924'></colorBase>"
    "<colorBase name='Grid' value='13264386'></colorBase>"
    "<colorBase name='WeakSignal' value='16777215'></colorBase>"
    "<colorBase name='Highlight' value='3618615'></colorBase>"
    "<colorBase name='BackSelect' value='15000804'></colorBase>"
    "<colorBase name='SignalSelect' value='8421504'></colorBase>"
    "<colorBase name='selGrid' value='12632256'></colorBase>"
    "<colorBase name='baseline' value='0'></colorBase>"
    "<colorBase name='TimeLabel' value='8421504'></colorBase>"
    "<colorBase name='NameLabel' value='8421504'></colorBase>"
    "<colorPoint name='PLabel' value='255'></colorPoint>"
    "<colorPoint name='QLabel' value='16711680'></colorPoint>"
    "<colorPoint name='RLabel' value='32768'></colorPoint>"
    "<colorPoint name='SLabel' value='128'></colorPoint>"
    "<colorPoint name='TLabel' value='8388736'></colorPoint>"
    "<colorClass name='Normal' value='0'></colorClass>"
    "<colorClass name='Ventricular' value='255'></colorClass>"
    "<colorClass name='Supra ventricular' value='16711680'></colorClass>"
    "<colorClass name='Indeterminado' value='49087'></colorClass>"
    "<colorClass name='Fusion' value='127'></colorClass>"
    "<colorClass name='Marcapasos' value='0'></colorClass>"
    "</colorGroup>"
    "<colorGroup name='Dark' selected='0'>"
    "<colorBase name='Signal' value='16777215'></colorBase>"
    "<colorBase name='Background' value='64'></colorBase>"
    "<colorBase name='Grid' value='8421504'></colorBase>"
    "<colorBase name='WeakSignal' value='0'></colorBase>"
    "<colorBase name='Highlight' value='3618615'></colorBase>"
    "<colorBase name='BackSelect' value='12632256'></colorBase>"
    "<colorBase name='SignalSelect' value='16777215'></colorBase>"
    "<colorBase name='selGrid' value='16777215'></colorBase>"
    "<colorBase name='baseline' value='16777215'></colorBase>"
    "<colorBase name='TimeLabel' value='12632256'></colorBase>"
    "<colorBase name='NameLabel' value='12632256'></colorBase>"
    "<colorPoint name='PLabel' value='255'></colorPoint>"
    "<colorPoint name='QLabel' value='16711680'></colorPoint>"
    "<colorPoint name='RLabel' value='32768'></colorPoint>"
    "<colorPoint name='SLabel' value='128'></colorPoint>"
    "<colorPoint name='TLabel' value='8388736'></colorPoint>"
    "<colorClass name='Normal' value='16777215'></colorClass>"
    "<colorClass name='Ventricular' value='255'></colorClass>"
    "<colorClass name='Supra ventricular' value='16711680'></colorClass>"
    "<colorClass name='Indeterminado' value='49087'></colorClass>"
    "<colorClass name='Fusion' value='127'></colorClass>"
    "<colorClass name='Marcapasos' value='0'></colorClass>"
    "</colorGroup>"
    "<colorGroup name='default' selected='0'>"
    "<colorBase name='Signal' value='0'></colorBase>"
    "<colorBase name='Background' value='16777215'></colorBase>"
    "<colorBase name='Grid' value='11184810'></colorBase>"
    "<colorBase name='WeakSignal' value='16777215'></colorBase>"
    "<colorBase name='Highlight' value='3618615'></colorBase>"
    "<colorBase name='BackSelect' value='15790320'></colorBase>"
    "<colorBase name='SignalSelect' value='8421504'></colorBase>"
    "<colorBase name='selGrid' value='12632256'></colorBase>"
    "<colorBase name='baseline' value='0'></colorBase>"
    "<colorBase name='TimeLabel' value='8421504'></colorBase>"
    "<colorBase name='NameLabel' value='8421504'></colorBase>"
    "<colorPoint name='PLabel' value='255'></colorPoint>"
    "<colorPoint name='QLabel' value='16711680'></colorPoint>"
    "<colorPoint name='RLabel' value='32768'></colorPoint>"
    "<colorPoint name='SLabel' value='128'></colorPoint>"
    "<colorPoint name='TLabel' value='8388736'></colorPoint>"
    "<colorClass name='Normal' value='0'></colorClass>"
    "<colorClass name='Ventricular' value='255'></colorClass>"
    "<colorClass name='Supra ventricular' value='16711680'></colorClass>"
    "<colorClass name='Indeterminado' value='49087'></colorClass>"
    "<colorClass name='Fusion' value='127'></colorClass>"
    "<colorClass name='Marcapasos' value='0'></colorClass>"
    "</colorGroup>"
    "<colorGroup name='Green' selected='0'>"
    "<colorBase name='Signal' value='0'></colorBase>"
    "<colorBase name='Background' value='15329769'></colorBase>"
    "<colorBase name='Grid' value='16735838'></colorBase>"
    "<colorBase name='WeakSignal' value='16777215'></colorBase>"
    "<colorBase name='Highlight' value='3618615'></colorBase>"
    "<colorBase name='BackSelect' value='15000804'></colorBase>"
    "<colorBase name='SignalSelect' value='8421504'></colorBase>"
    "<colorBase name='selGrid' value='12632256'></colorBase>"
    "<colorBase name='baseline' value='0'></colorBase>"
    "<colorBase name='TimeLabel' value='8421504'></colorBase>"
    "<colorBase name='NameLabel' value='8421504'></colorBase>"
    "<colorPoint name='PLabel' value='255'></colorPoint>"
    "<colorPoint name='QLabel' value='16711680'></colorPoint>"
    "<colorPoint name='RLabel' value='32768'></colorPoint>"
    "<colorPoint name='SLabel' value='128'></colorPoint>"
    "<colorPoint name='TLabel' value='8388736'></colorPoint>"
    "<colorClass name='Normal' value='0'></colorClass>"
    "<colorClass name='Ventricular' value='255'></colorClass>"
    "<colorClass name='Supra ventricular' value='16711680'></colorClass>"
    "<colorClass name='Indeterminado' value='49087'></colorClass>"
    "<colorClass name='Fusion' value='127'></colorClass>"
    "<colorClass name='Marcapasos' value='0'></colorClass>"
    "</colorGroup>"
    "<colorGroup name='Negative' selected='0'>"
    "<colorBase name='Signal' value='16777215'></colorBase>"
    "<colorBase name='Background' value='0'></colorBase>"
    "<colorBase name='Grid' value='128'></colorBase>"
    "<colorBase name='WeakSignal' value='0'></colorBase>"
    "<colorBase name='Highlight' value='3618615'></colorBase>"
    "<colorBase name='BackSelect' value='8421504'></colorBase>"
    "<colorBase name='SignalSelect' value='8421504'></colorBase>"
    "<colorBase name='selGrid' value='12632256'></colorBase>"
    "<colorBase name='baseline' value='16777215'></colorBase>"
    "<colorBase name='TimeLabel' value='12632256'></colorBase>"
    "<colorBase name='NameLabel' value='12632256'></colorBase>"
    "<colorPoint name='PLabel' value='255'></colorPoint>"
    "<colorPoint name='QLabel' value='16711680'></colorPoint>"
    "<colorPoint name='RLabel' value='32768'></colorPoint>"
    "<colorPoint name='SLabel' value='128'></colorPoint>"
    "<colorPoint name='TLabel' value='8388736'></colorPoint>"
    "<colorClass name='Normal' value='16777215'></colorClass>"
    "<colorClass name='Ventricular' value='255'></colorClass>"
    "<colorClass name='Supra ventricular' value='16711680'></colorClass>"
    "<colorClass name='Indeterminado' value='49087'></colorClass>"
    "<colorClass name='Fusion' value='127'></colorClass>"
    "<colorClass name='Marcapasos' value='0'></colorClass>"
    "</colorGroup></ecgColorTable>";

// Walks the table's own cursor from the start to nullptr, so a walk already in progress on the
// same table is lost. The names are copied into strings, so the result does not depend on the
// returned pointers staying valid.
std::vector<std::string> cursorNames(TColorTable& table) {
    std::vector<std::string> names;
    for (const char* name = table.firstName(); name != nullptr; name = table.nextName())
        names.emplace_back(name);
    return names;
}

// Gives each test a fresh folder and at most one table of its own. COLORS does not exist until a
// test writes it or a load creates it, so a test that wants particular content must call
// writeColors() before loadedTable().
class ColorTableTest : public testing::Test {
protected:
    std::filesystem::path colors() const { return folder.path() / "COLORS"; }
    void writeColors(const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before a later load. Binary mode keeps line ends and bytes unchanged.
        std::ofstream(colors(), std::ios::binary) << text;
    }
    // Builds a table independent of the fixture's own, so that comparing the two shows what the
    // file holds and not what is still in memory.
    std::unique_ptr<TColorTable> loaded() const {
        auto table = std::make_unique<TColorTable>(colors());
        table->load();
        return table;
    }

    // Stores the table in the fixture and lends out a plain pointer. A second call destroys the
    // earlier table, which would leave references from the first call dangling. The tests bind the
    // result to a local reference that hides the member of the same name.
    TColorTable* loadedTable() {
        table = loaded();
        return table.get();
    }

    // Declared before table, so it is destroyed after it: the folder still exists while the table
    // is being torn down.
    TempFolder folder;
    std::unique_ptr<TColorTable> table;
};

TEST_F(ColorTableTest, MissingFileGetsTheBuiltInTextAndFiveGroupsInKeyOrder) {
    // Checks the expected text itself first, so that a slip in the long literal is not mistaken
    // for a fault in the table.
    ASSERT_EQ(kBuiltInText.size(), 6387u);
    EXPECT_EQ(TColorTable::defaultText(), kBuiltInText);
    TColorTable& table = *loadedTable();
    EXPECT_EQ(readWholeFile(colors()), kBuiltInText);
    // Key order compares characters by code, so capitals come before small letters and "default"
    // ends up last, although the text lists it third.
    EXPECT_EQ(cursorNames(table),
              (std::vector<std::string>{"Blue", "Dark", "Green", "Negative", "default"}));
    const EcgColorData* dark = table.find("Dark");
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(dark->colorBase.lines.size(), 22u);  // bare name, then name=value
    EXPECT_EQ(dark->colorBase.lines[2], "Background");
    EXPECT_EQ(dark->colorBase.lines[3], "Background=64");
    // Names are matched without regard to case; the file spells this one "Supra ventricular".
    EXPECT_EQ(dark->colorClass.value("supra VENTRICULAR"), "16711680");
    // entries() counts only the name=value pairs, so five points give 5 and not the 10 that their
    // lines would give.
    EXPECT_EQ(dark->colorPoint.entries().size(), 5u);
}

TEST_F(ColorTableTest, SaveWritesEveryGroupInKeyOrderWithItsEntries) {
    TColorTable& table = *loadedTable();
    table.save();
    // save() leaves the cursor at the end, so a caller must begin again with firstName() after
    // saving.
    EXPECT_EQ(table.nextName(), nullptr);
    const auto doc = platform::parseXmlFile(colors());
    std::vector<std::string> names;
    for (pugi::xml_node group : doc->document_element().children("colorGroup")) {
        names.emplace_back(group.attribute("name").value());
        EXPECT_STREQ(group.attribute("selected").value(), "0");
        // 11 colorBase, 5 colorPoint and 6 colorClass elements make 22. The next two checks pin
        // their order: base colours come first and classes last.
        EXPECT_EQ(std::distance(group.begin(), group.end()), 22);
        EXPECT_STREQ(group.first_child().attribute("name").value(), "Signal");
        EXPECT_STREQ(group.last_child().attribute("name").value(), "Marcapasos");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Blue", "Dark", "Green", "Negative", "default"}));
    EXPECT_EQ(cursorNames(table), cursorNames(*loaded()));
}

TEST_F(ColorTableTest, LoadingRulesForSelectionDuplicatesAndEmptyValues) {
    // Exercises several load rules at once: a root element and a child with unknown names, names
    // differing only in case, a repeated name with an empty value, and two groups with the same
    // name.
    writeColors(
        "<other version='7'><colorGroup name='A' selected='1'>"
        "<colorBase name='Grid' value='1'/><colorBase name='grid' value='2'/>"
        "<colorPoint name='P' value='5'/><colorPoint name='P' value=''/><junk/></colorGroup>"
        "<colorGroup name='B' selected='0'><colorClass name='N' value='1'/></colorGroup>"
        "<colorGroup name='B' selected='0'><colorClass name='N' value='2'/></colorGroup>"
        "</other>");
    TColorTable& table = *loadedTable();
    const EcgColorData* a = table.find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->selected);
    // Each element adds its bare name, but a value is stored under a name compared without case.
    // So the second element turns "Grid=1" into "grid=2" where it stood and then leaves its own
    // bare "grid" behind it.
    EXPECT_EQ(a->colorBase.lines, (std::vector<std::string>{"Grid", "grid=2", "grid"}));
    // The empty value takes the earlier "P=5" away, leaving just the two bare names.
    EXPECT_EQ(a->colorPoint.lines, (std::vector<std::string>{"P", "P"}));
    // The later group B replaces the earlier one instead of merging with it, so the size is 2 and
    // not 3.
    EXPECT_EQ(table.find("B")->colorClass.value("N"), "2");
    EXPECT_EQ(table.size(), 2u);

    table.save();
    const auto again = loaded();
    // The selection is not carried through a save: A was loaded as selected but comes back
    // unselected.
    EXPECT_FALSE(again->find("A")->selected);
    EXPECT_EQ(again->find("A")->colorBase.entries(),
              (std::vector<std::pair<std::string, std::string>>{{"grid", "2"}}));
}

TEST_F(ColorTableTest, AddFindRemoveAndRenameInPlace) {
    TColorTable& table = *loadedTable();
    EXPECT_EQ(table.find("absent"), nullptr);
    // The first argument names the group to copy from, the second the new group. The copy takes
    // its place in key order, here between Green and Negative.
    table.add("default", "Mine");
    const EcgColorData* mine = table.find("Mine");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->colorBase, table.find("default")->colorBase);
    EXPECT_EQ(cursorNames(table),
              (std::vector<std::string>{"Blue", "Dark", "Green", "Mine", "Negative", "default"}));
    EXPECT_EQ(readWholeFile(colors()), kBuiltInText);  // nothing written until save

    EcgColorData* blue = table.find("Blue");
    // Changing the name directly does not touch the key. find() and the cursor go by the current
    // name, but remove() goes by the key, so the group answers to "Azul" in one and to "Blue" in
    // the other.
    blue->name = "Azul";
    EXPECT_EQ(table.find("Blue"), nullptr);
    EXPECT_EQ(table.find("Azul"), blue);
    EXPECT_EQ(cursorNames(table)[0], "Azul");
    table.remove("Azul");  // keyed by the name it entered under
    EXPECT_EQ(table.find("Azul"), blue);
    table.remove("Blue");
    EXPECT_EQ(table.find("Azul"), nullptr);
    // Neither an unknown name to remove nor an unknown source to copy counts as a failure; both
    // return true and change nothing. The size confirms it: 5 built-in groups, plus Mine, minus
    // Blue, is 5.
    EXPECT_TRUE(table.remove("absent"));
    EXPECT_TRUE(table.add("absent", "X"));
    EXPECT_EQ(table.size(), 5u);
}

TEST_F(ColorTableTest, GroupsInUseStayValidWhenDeletedOrReplaced) {
    TColorTable& table = *loadedTable();
    // These pointers are taken before the groups leave the table, one by deletion and one by
    // replacement, and must still be readable afterwards with their old colours.
    EcgColorData* dark = table.find("Dark");
    EcgColorData* green = table.find("Green");
    table.remove("Dark");
    // Adding under an existing name replaces that group: the table's Green now has Negative's
    // background 0, while the old pointer still shows 15329769.
    table.add("Negative", "Green");
    EXPECT_EQ(dark->colorBase.value("Background"), "64");
    EXPECT_EQ(green->colorBase.value("Background"), "15329769");
    EXPECT_EQ(table.find("Green")->colorBase.value("Background"), "0");
}

TEST_F(ColorTableTest, GroupInUseFallsBackToDefaultThenToTheBuiltInTable) {
    TColorTable& table = *loadedTable();
    EXPECT_EQ(table.groupInUse("Dark"), table.find("Dark"));
    EXPECT_EQ(table.groupInUse("gone"), table.find("default"));
    // One value that is not a whole number is enough to make the group unusable, so groupInUse()
    // passes over it although find() would still return it.
    table.find("Dark")->colorBase.setValue("Grid", "grey");
    EXPECT_EQ(table.groupInUse("Dark"), table.find("default"));
    // With "default" gone too, the last step is the built-in table. Callers therefore still get a
    // group, with the built-in grid colour 11184810.
    table.remove("default");
    const EcgColorData* builtIn = table.groupInUse("gone");
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(builtIn->name, "default");
    EXPECT_EQ(EcgColorData::colorValue(builtIn->colorBase, "Grid"), 11184810);
}

TEST_F(ColorTableTest, DamagedFileIsMovedAsideAndRebuiltFromTheBuiltInTable) {
    // Ends inside a tag, so the file cannot be parsed. Its exact bytes are looked for again below
    // in the copy that was set aside.
    writeColors("<ecgColorTable><colorGroup name='A'");
    TColorTable& table = *loadedTable();
    EXPECT_EQ(table.size(), 5u);
    EXPECT_EQ(readWholeFile(colors()), kBuiltInText);
    // The rest of the kept file's name is not fixed here, so it is found by its prefix. Exactly
    // one copy must exist.
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path().filename().string().rfind("COLORS.damaged-", 0) == 0) {
            ++kept;
            EXPECT_EQ(readWholeFile(entry.path()), "<ecgColorTable><colorGroup name='A'");
        }
    EXPECT_EQ(kept, 1);
}

TEST(ColorValue, WholeNumbersOnly) {
    TNameValueList list;
    // "signal" has to skip the bare "Signal" line and find 255 despite the case. Text that is not
    // a number and a name without a value both give nullopt, so neither can be taken for colour 0.
    list.lines = {"Signal", "Signal=255", "Grid=abc", "Bare"};
    EXPECT_EQ(EcgColorData::colorValue(list, "signal"), 255);
    EXPECT_EQ(EcgColorData::colorValue(list, "Grid"), std::nullopt);
    EXPECT_EQ(EcgColorData::colorValue(list, "Bare"), std::nullopt);
}

}  // namespace
