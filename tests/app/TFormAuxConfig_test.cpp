/*
 * Tests two small dialogs by calling their handlers. The first edits a list of strings owned by
 * the caller: an add or edit is opened, typed and then confirmed or dropped, and OK hands the
 * entries back. The second asks for a beat type and a subtype label, which it trims and checks on
 * OK.
 */
#include "app/settings/TFormAuxConfig.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "ScriptedUserPrompt.h"
#include "app/dialogs/TFormCreateBeatSubclass.h"
#include "tests/support/TestTypeLabels.h"

namespace {

using Entries = std::vector<std::string>;

// Reads the rows from the widget, where a change shows before OK; the caller's vector is compared
// after OK.
Entries shownEntries(const TFormAuxConfig& form) {
    Entries entries;
    for (int row = 0; row < form.lbAuxTable->count(); ++row)
        entries.push_back(form.lbAuxTable->item(row)->text().toStdString());
    return entries;
}

// Goes through one whole edit: acEditExecute switches the form from adding to confirming, and
// sbCheckClick takes the text and switches it back.
void typeAndAccept(TFormAuxConfig& form, const std::string& action, const char* text) {
    form.acEditExecute(action);
    EXPECT_FALSE(form.btAdd->isEnabled());
    EXPECT_TRUE(form.sbCheck->isEnabled());
    form.edAuxItem->setText(text);
    form.sbCheckClick();
    EXPECT_TRUE(form.btAdd->isEnabled());
    EXPECT_FALSE(form.edAuxItem->isEnabled());
}

TEST(AuxConfigTest, EmptyListAddThenAcceptReturnsTwo) {
    Entries list;
    TFormAuxConfig form(nullptr, "Convenio:", list);
    form.FormShow();
    EXPECT_EQ(form.windowTitle(), "Convenio:");
    typeAndAccept(form, "acAdd", "OSDE");
    EXPECT_EQ(form.selectedIndex(), -1);
    form.btOKClick();
    EXPECT_EQ(form.result(), 2);
    EXPECT_EQ(list, Entries{"OSDE"});
}

TEST(AuxConfigTest, EditReplacesSelectedOrAppends) {
    Entries list{"a", "b"};
    TFormAuxConfig form(nullptr, "t", list);
    form.FormShow();
    EXPECT_EQ(form.edAuxItem->text(), "a");
    typeAndAccept(form, "acEdit", "A");
    EXPECT_EQ(shownEntries(form), (Entries{"A", "b"}));
    // Removes "A" and leaves no row selected, so the next acEdit has nothing to replace and
    // appends "c" instead.
    form.btDeleteClick();
    EXPECT_EQ(form.selectedIndex(), -1);
    typeAndAccept(form, "acEdit", "c");
    EXPECT_EQ(shownEntries(form), (Entries{"b", "c"}));
    form.acEditExecute("acAdd");
    form.edAuxItem->setText("pending");
    form.sbCancelClick();
    form.btOKClick();
    EXPECT_EQ(form.result(), 2);
    EXPECT_EQ(list, (Entries{"b", "c"}));
}

TEST(AuxConfigTest, MovingTwiceGivesTheOrderBack) {
    Entries list{"1", "2", "3", "4", "5"};
    TFormAuxConfig form(nullptr, "t", list);
    form.lbAuxTable->setCurrentRow(2);
    form.SpeedButton1Click();
    EXPECT_EQ(shownEntries(form), (Entries{"1", "3", "2", "4", "5"}));
    // The selection stays on row 2 instead of following "3" upwards, so a second click swaps the
    // same two rows back.
    form.SpeedButton1Click();
    EXPECT_EQ(shownEntries(form), list);
    form.lbAuxTable->setCurrentRow(4);
    form.SpeedButton2Click();  // the last stays
    form.lbAuxTable->setCurrentRow(0);
    form.SpeedButton1Click();  // the first stays
    EXPECT_EQ(shownEntries(form), list);
    form.btOKClick();
    EXPECT_EQ(form.result(), 1);
    // Clears the 1 left by OK, so that the 2 below can only come from Cancel.
    form.done(0);
    form.btCancel->click();
    EXPECT_EQ(form.result(), 2);
}

class BeatSubclassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The form is a member and already built here, but the labels are in place before FormShow
        // runs.
        useTestTypeLabels();
        form.FormShow();
    }
    ScriptedUserPrompt prompt;
    TFormCreateBeatSubclass form;
};

TEST_F(BeatSubclassTest, ListsTheSixTypesAndTrimsTheLabel) {
    EXPECT_EQ(form.cbType->count(), 6);
    form.cbType->setCurrentIndex(1);
    form.edSubtype->setText("  bigeminia \t");
    form.btOKClick();
    EXPECT_EQ(form.result(), 1);
    EXPECT_EQ(form.typeIndex, 1);
    EXPECT_EQ(form.subtypeLabel, "bigeminia");
    // Opening a used form again goes back to the first type and an empty label.
    form.FormShow();
    EXPECT_EQ(form.cbType->currentIndex(), 0);
    EXPECT_TRUE(form.edSubtype->text().isEmpty());
}

TEST_F(BeatSubclassTest, BlankLabelIsRefusedAndLengthIsLimited) {
    form.edSubtype->setText("   ");
    form.setResult(0);
    form.btOKClick();
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Debe ingresar una etiqueta de subtipo"});
    form.edSubtype->setText(QString(33, 'x'));
    EXPECT_EQ(form.edSubtype->text().size(), 32);
}

}  // namespace
