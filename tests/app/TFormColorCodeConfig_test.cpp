/*
 * Tests the colour group dialog on a database held in memory, then the conversion of stored
 * colours and the translated entry names. FormShow selects the group named by the setting
 * "colorGroup/name" and fills one list each for base, point and class colours. A chosen colour
 * changes the group in memory at once, while Apply writes the table and the setting. Adding and
 * renaming go through an editing state that is confirmed or cancelled.
 */
#include "app/settings/TFormColorCodeConfig.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <list>

#include "ScriptedUserPrompt.h"
#include "app/support/SettingsDatabase.h"
#include "platform/Errors.h"
#include "platform/text/MoCatalogue.h"
#include "platform/text/Translation.h"
#include "storage/EcgColorData.h"
#include "storage/TColorTable.h"
#include "tests/support/TempFolder.h"

namespace {

// Keeps the colour groups in memory and counts table saves. With failWrites set, the three writing
// methods throw before they touch anything, so a test can check that a failed write left the
// groups as they were.
class ColorDatabase : public SettingsDatabase {
public:
    // Both groups get the same colours. "roto" is not a number, which gives the class list one
    // entry whose colour cannot be read.
    ColorDatabase() {
        defaults["colorGroup/name"] = "default";
        for (const char* name : {"default", "Oscuro"}) {
            EcgColorData& group = groups.emplace_back();
            group.name = name;
            group.colorBase.setValue("Signal", "0");
            group.colorBase.setValue("Background", "16777215");
            group.colorPoint.setValue("PLabel", "255");
            group.colorClass.setValue("Normal", "65280");
            group.colorClass.setValue("Ventricular", "roto");
        }
    }
    EcgColorData* findColorGroup(const std::string& name) override {
        // Names are compared with sameName, under which "OSCURO" finds "Oscuro". The pointer
        // returned leads into the list itself, so changes made through it are changes to the
        // stored group.
        for (EcgColorData& group : groups)
            if (TNameValueList::sameName(group.name, name)) return &group;
        return nullptr;
    }
    bool addColorGroup(const std::string& source, const std::string& name) override {
        if (failWrites) throw EHolterError("error writing file: COLORS");
        // The source has to name an existing group, since the pointer is followed without a check.
        // The copy takes all of its colours and differs in name alone.
        EcgColorData copy = *findColorGroup(source);
        copy.name = name;
        groups.push_back(copy);
        return true;
    }
    bool deleteColorGroup(const std::string& name) override {
        if (failWrites) throw EHolterError("error writing file: COLORS");
        // Compares the exact spelling, unlike findColorGroup, and the method returns true even
        // when no group matched.
        groups.remove_if([&](const EcgColorData& group) { return group.name == name; });
        return true;
    }
    void saveColorTable() override {
        if (failWrites) throw EHolterError("error writing file: COLORS");
        ++tableSaves;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const EcgColorData& group : groups) all.push_back(group.name);
        return all;
    }

    // A std::list, because the form holds on to a pointer to its current group: adding or removing
    // other groups does not move the elements, as a vector could.
    std::list<EcgColorData> groups;
    int tableSaves = 0;
    bool failWrites = false;
};

class ColorCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.demoFolder = "/nonexistent/DemoColores";
        // Takes the place of the colour picker: it notes the colour offered as the starting point
        // and answers with a fixed one, so no window opens.
        form.chooseColor = [this](int initial) {
            presets.push_back(initial);
            return std::optional<int>(0x123456);
        };
        form.FormShow();
    }
    ColorDatabase database;
    ScriptedUserPrompt prompt;
    std::vector<int> presets;
    // Declared after the database it uses. The names come from a function and not a fixed list, so
    // groups added or deleted later are seen when the form asks again.
    TFormColorCodeConfig form{database, [this] { return database.names(); }};
};

TEST_F(ColorCodeTest, ShowsTheStoredGroupAndSkipsBadEntries) {
    EXPECT_EQ(form.cbGroupName->currentText(), "default");
    EXPECT_EQ(form.colorLists[0]->count(), 2);
    EXPECT_EQ(form.colorLists[2]->count(), 2);
    // An unreadable colour costs the entry its icon but not its row, hence the count of 2 above.
    EXPECT_TRUE(form.colorLists[2]->item(1)->icon().isNull());  // "roto" is no colour
    database.stored["colorGroup/name"] = "OSCURO";
    form.FormShow();
    EXPECT_EQ(form.cbGroupName->currentText(), "Oscuro");
    // A setting that names no existing group falls back to the first one.
    database.stored["colorGroup/name"] = "ninguno";
    form.FormShow();
    EXPECT_EQ(form.cbGroupName->currentIndex(), 0);
}

TEST_F(ColorCodeTest, ChosenColourGoesIntoTheGroupAtOnce) {
    form.PageControl1->setCurrentIndex(1);
    form.colorLists[1]->setCurrentRow(0);
    form.btChangeColorClick();
    EXPECT_EQ(presets, std::vector<int>{255});
    // The colour is kept as decimal text, here "1193046". The table is not saved yet: that waits
    // for Apply or OK.
    EXPECT_EQ(database.groups.front().colorPoint.value("PLabel"), std::to_string(0x123456));
    EXPECT_EQ(database.tableSaves, 0);
}

TEST_F(ColorCodeTest, RenameRefusesEmptyAndTakenNames) {
    form.sbColorListEdit->click();
    EXPECT_TRUE(form.sbColorListOk->isVisibleTo(&form));
    EXPECT_FALSE(form.SpeedButton3->isEnabled());
    // An empty name is refused, and so is "OSCURO", which differs from the existing "Oscuro" only
    // in case. The edit button stays checked after a refusal, so the name can be corrected.
    for (const char* typed : {"", "OSCURO"}) {
        form.cbGroupName->setEditText(typed);
        form.sbColorListClClick(true);
        EXPECT_TRUE(form.sbColorListEdit->isChecked()) << typed;
    }
    EXPECT_EQ(prompt.texts(),
              (std::vector<std::string>{"Debe ingresar un nombre válido",
                                        "Ya existe una configuración de colores con ese nombre."}));
    form.cbGroupName->setEditText("Claro");
    form.sbColorListClClick(true);
    EXPECT_FALSE(form.sbColorListEdit->isChecked());
    EXPECT_TRUE(form.SpeedButton3->isEnabled());
    EXPECT_EQ(database.groups.front().name, "Claro");
    EXPECT_EQ(form.cbGroupName->currentText(), "Claro");
    // Renaming alters the group in memory and writes no setting.
    EXPECT_TRUE(database.writtenKeys.empty());
}

TEST_F(ColorCodeTest, AddCopiesTheCurrentGroup) {
    form.sbColorListAdd->click();
    EXPECT_TRUE(form.cbGroupName->currentText().isEmpty());
    form.cbGroupName->setEditText("Nuevo");
    form.sbColorListClClick(true);
    EXPECT_EQ(database.names(), (std::vector<std::string>{"default", "Oscuro", "Nuevo"}));
    EXPECT_EQ(form.cbGroupName->currentText(), "Nuevo");
    // Compares addresses: the form must work on the new element in the database, not on a copy or
    // on the group it was copied from.
    EXPECT_EQ(form.currentGroup, &database.groups.back());
}

TEST_F(ColorCodeTest, DeleteKeepsTheLastGroupAndStoresTheCurrentOne) {
    prompt.answer(platform::PromptAnswer::Yes);
    form.SpeedButton3Click();
    EXPECT_EQ(database.names(), std::vector<std::string>{"Oscuro"});
    // The setting is moved to the remaining group straight away, so it does not go on naming the
    // deleted "default".
    EXPECT_EQ(database.stored["colorGroup/name"], "Oscuro");
    prompt.answer(platform::PromptAnswer::Yes);
    form.SpeedButton3Click();
    EXPECT_EQ(database.groups.size(), 1u);
}

TEST_F(ColorCodeTest, ApplyWritesTableAndSettingAndStaysOpen) {
    form.cbGroupName->setCurrentIndex(1);
    form.setResult(0);
    form.btApply->click();
    EXPECT_EQ(database.tableSaves, 1);
    EXPECT_EQ(database.stored["colorGroup/name"], "Oscuro");
    EXPECT_EQ(form.result(), 0);
    // Cancel after Apply closes with 2 and saves nothing more, so the count stays at 1.
    form.btCancel->click();
    EXPECT_EQ(form.result(), 2);
    EXPECT_EQ(database.tableSaves, 1);
}

// The buttons that write the colour table run behind the slot guard: a write
// that fails is told and nothing escapes into the event loop; OK keeps the
// dialog open, a new name stays typed to confirm again or cancel.
TEST_F(ColorCodeTest, AFailedWriteIsToldAndLeavesTheDialogAsItWas) {
    database.failWrites = true;
    form.setResult(0);
    const std::string failure = "error writing file: COLORS";
    // The buttons are clicked here instead of calling their handlers, because the guard sits
    // around the slots.
    form.btOK->click();
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{failure});
    EXPECT_EQ(form.result(), 0);

    // The deletion has to be confirmed first, or it would not get as far as the failing write.
    prompt.answer(platform::PromptAnswer::Yes);
    form.SpeedButton3->click();
    EXPECT_EQ(prompt.texts().back(), failure);

    form.sbColorListAdd->click();
    form.cbGroupName->setEditText("Nuevo");
    form.sbColorListOk->click();
    EXPECT_EQ(prompt.texts().back(), failure);
    EXPECT_TRUE(form.sbColorListAdd->isChecked());
    EXPECT_EQ(form.cbGroupName->currentText(), "Nuevo");
    EXPECT_EQ(database.names(), (std::vector<std::string>{"default", "Oscuro"}));
    // Cancelling drops the typed name and returns to "default", which is also still there after
    // the failed deletion.
    form.sbColorListCl->click();
    EXPECT_EQ(form.cbGroupName->currentText(), "default");
}

TEST(ColorValueTest, StoredValuesRoundTrip) {
    // Red is in the lowest byte and blue in the third: 255 is pure red and 16711680, which is 255
    // * 65536, pure blue. So 0x123456 has red 0x56, green 0x34 and blue 0x12.
    EXPECT_EQ(colorFromStored(255), QColor(255, 0, 0));
    EXPECT_EQ(colorFromStored(16711680), QColor(0, 0, 255));
    for (int value : {0, 255, 65280, 16711680, 0x123456})
        EXPECT_EQ(storedFromColor(colorFromStored(value)), value);
}

}  // namespace

namespace {

// The built-in groups' entry names are stored in English (and "Indeterminado",
// "Marcapasos"): every one is shown under a name of the interface language.
TEST(ColorEntryNames, EveryBuiltInEntryHasANameInEveryLanguage) {
    TempFolder temp;
    // The folder is new and holds no colors.xml, so load leaves the table with its built-in
    // groups.
    TColorTable table(temp / "colors.xml");
    table.load();
    const EcgColorData* group = table.find("default");
    ASSERT_NE(group, nullptr);
    std::vector<std::string> names;
    for (const TNameValueList* list : {&group->colorBase, &group->colorPoint, &group->colorClass})
        for (const auto& [name, value] : list->entries()) names.push_back(name);
    // Guards the loops below, which would pass without checking anything if the lists came back
    // empty.
    EXPECT_EQ(names.size(), 22u);
    for (const char* language : {"es", "en", "it", "pt"}) {
        const auto catalogue = platform::MoCatalogue::fromFile(platform::localeFolder() / language /
                                                               "LC_MESSAGES" / "default.mo");
        for (const std::string& name : names)
            EXPECT_TRUE(catalogue.find(name).has_value()) << language << ": " << name;
    }
}

TEST_F(ColorCodeTest, EntriesShowTheirTranslatedNames) {
    database.groups.front().colorBase.setValue("WeakSignal", "0");
    platform::setLanguage("en");
    form.FormShow();
    // The language is global, so it is reset as soon as FormShow has built the rows; their texts
    // were translated then and stay as they are.
    platform::setLanguage("");
    ASSERT_EQ(form.colorLists[0]->count(), 3);
    EXPECT_EQ(form.colorLists[0]->item(2)->text(), "Signal outside beats");
}

}  // namespace
