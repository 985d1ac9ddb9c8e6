/*
 * Tests the dialog that maintains a list of letterheads, one of which can be the default that is
 * copied into the institution settings. The fixture seeds two rows and shows the form; tests then
 * select a row, enter edit mode through a button handler, change fields and confirm or cancel.
 * Results are read from the database's headings, from its stored settings and from a counter
 * raised by the form's save callback. Picture previews are tested with real files in a temporary
 * folder.
 */
#include "app/settings/TFormInstitutionDataConfig.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "ScriptedUserPrompt.h"
#include "app/support/SettingsDatabase.h"
#include "tests/support/TempFolder.h"

namespace {

class InstitutionDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first row is marked as default and has both address lines. The second is unmarked
        // and has an empty first line, which lets the tests see how a gap is handled.
        database.headings = {
            {"Clínica Sur", "Cardiología", "", "", "1", "Calle 1", "Tel 2", "true"},
            {"Hospital Norte", "Guardia", "", "", "0", "", "Solo línea 2", "false"}};
        form.FormShow();
    }
    // Changing the current item makes the form refill its fields, so tests select a row before
    // pressing a button that acts on it.
    void select(int row) { form.lvHeadings->setCurrentItem(form.lvHeadings->topLevelItem(row)); }

    SettingsDatabase database;
    ScriptedUserPrompt prompt;
    // Declared before the form, whose callback increments it, so the counter is initialised before
    // the form exists.
    int saves = 0;
    TFormInstitutionDataConfig form{database, [this] { ++saves; }};
};

TEST_F(InstitutionDataTest, ShowsRowsAndFillsFieldsFromTheSelection) {
    EXPECT_EQ(form.lvHeadings->topLevelItemCount(), 2);
    EXPECT_TRUE(form.lvHeadings->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(form.editInstitutionName->text(), QString::fromUtf8("Clínica Sur"));
    EXPECT_EQ(form.memoData->toPlainText(), "Calle 1\nTel 2");
    EXPECT_TRUE(form.cbSign->isChecked());
    EXPECT_TRUE(form.btEdit->isEnabled());
    select(1);
    // The empty first line is skipped when the memo is filled. Saving then writes the memo back
    // from the top, which moves the text from data1 to data0 even though the user changed nothing.
    EXPECT_EQ(form.memoData->toPlainText(), QString::fromUtf8("Solo línea 2"));
    form.btEditClick();
    EXPECT_TRUE(form.editMode());
    form.btOKClick();
    EXPECT_EQ(database.headings[1].data0, "Solo línea 2");
    EXPECT_EQ(database.headings[1].data1, "");
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(database.writtenKeys.empty());  // not the default letterhead
}

TEST_F(InstitutionDataTest, AddingNeedsANameAndKeepsThePrintFlag) {
    form.btAddClick();
    form.cbSign->setChecked(true);
    form.btOKClick();
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Debe ingresar un nombre válido"});
    // A refused name keeps edit mode on and the ticked box as it was, so supplying a name and
    // pressing OK again is enough to finish the row.
    EXPECT_TRUE(form.editMode());
    form.editInstitutionName->setText("Nuevo");
    form.btOKClick();
    ASSERT_EQ(database.headings.size(), 3u);
    EXPECT_EQ(database.headings[2].printSign, "1");
    EXPECT_EQ(database.headings[2].selected, "false");
    EXPECT_FALSE(form.editMode());
}

TEST_F(InstitutionDataTest, RenamingTheDefaultRewritesTheSettings) {
    database.stored["institution/name"] = "Hospital Norte";
    select(1);  // not marked, but named like the setting
    form.btEditClick();
    form.editDepartment->setText("UCO");
    form.btOKClick();
    EXPECT_EQ(database.stored["institution/department"], "UCO");
    // This row carries the mark but its name differs from the stored one. Together with the step
    // above it shows that either the mark or a matching name makes an edit rewrite the settings.
    select(0);
    form.btEditClick();
    form.editInstitutionName->setText("Clínica Sur SA");
    form.btOKClick();
    EXPECT_EQ(database.stored["institution/name"], "Clínica Sur SA");
}

TEST_F(InstitutionDataTest, DefaultMarksOneRowAndDeletingItClearsSettings) {
    select(1);
    form.btDefaultClick();
    // Marking a new default must also remove the old mark, otherwise two rows would claim to be
    // the default.
    EXPECT_EQ(database.headings[0].selected, "false");
    EXPECT_EQ(database.headings[1].selected, "true");
    EXPECT_EQ(database.stored["institution/data[0]"], "Solo línea 2");
    prompt.answer(platform::PromptAnswer::No);
    form.btDelClick();
    EXPECT_EQ(database.headings.size(), 2u);
    prompt.answer(platform::PromptAnswer::Yes);
    form.btDelClick();
    ASSERT_EQ(database.headings.size(), 1u);
    // Deleting the default blanks its name in the settings and sets the print flag to "0", so
    // reports do not keep a letterhead that has left the list.
    EXPECT_EQ(database.stored["institution/name"], "");
    EXPECT_EQ(database.stored["institution/printSign"], "0");
    EXPECT_FALSE(form.btEdit->isEnabled());
}

TEST_F(InstitutionDataTest, MemoKeepsTwoLines) {
    form.btEditClick();
    // Four lines go in and the last two are dropped at once, matching the two data fields of a
    // heading.
    form.memoData->setPlainText("a\nb\nc\nd");
    EXPECT_EQ(form.memoData->toPlainText(), "a\nb");
}

TEST_F(InstitutionDataTest, PreviewsReadablePicturesOnlyAndCancelRestoresTheRow) {
    TempFolder folder;
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (const char* name : {"logo.png", "logo.jpg", "logo.bmp"}) {
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.file(name))));
        previewPicture(form.imgLogo, folder.file(name));
        EXPECT_FALSE(form.imgLogo->isHidden()) << name;
    }
    // The name promises a PNG but the content is plain text. The preview must go by whether the
    // picture can be read, and hide the label that still shows the previous logo.
    writeWholeFile(folder / "broken.png", "not a picture");
    previewPicture(form.imgLogo, folder.file("broken.png"));
    EXPECT_TRUE(form.imgLogo->isHidden());
    form.btEditClick();
    prompt.choosePath(folder.file("logo.png"));
    form.Button1Click();
    EXPECT_EQ(form.editLogo->text().toStdString(), folder.file("logo.png"));
    // Cancelling reloads the row, whose logo is empty, so the chosen path disappears and the save
    // callback is not called.
    form.btCancelClick();
    EXPECT_TRUE(form.editLogo->text().isEmpty());
    EXPECT_EQ(saves, 0);
}

}  // namespace
