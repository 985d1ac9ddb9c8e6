/*
 * Runs the patient list against a test database, calling its column clicks and actions directly.
 * New and Edit open the one patient form that the fixture shares with the list; a script fills it
 * in and closes it, while Delete asks through the scripted prompt. The list must be shown first to
 * be filled, and Edit, Delete and OK work on the selected row. Results are read back from the
 * visible rows.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

#include "app/dialogs/TFormPatientData.h"
#include "app/dialogs/TFormPatientList.h"
#include "tests/app/support/RecordsDatabase.h"
#include "tests/support/qt/ScriptedModalRunner.h"
#include "tests/support/qt/ScriptedUserPrompt.h"

namespace {

// Gives one column's texts from top to bottom, so a check covers the order as well as the content.
std::vector<std::string> column(const TFormPatientList& form, int index) {
    std::vector<std::string> texts;
    for (int i = 0; i < form.listPatients->topLevelItemCount(); ++i)
        texts.push_back(form.listPatients->topLevelItem(i)->text(index).toStdString());
    return texts;
}

// The list form is built from the database and the patient form, so both are declared before it
// and outlive it.
class PatientListTest : public ::testing::Test {
protected:
    RecordsDatabase records;
    TFormPatientData patientForm;
    TFormPatientList form{records.db(), patientForm};
    ScriptedModalRunner modals;
    ScriptedUserPrompt prompt;
};

TEST_F(PatientListTest, AnEmptyTableLeavesOnlyNewAndCancel) {
    form.formShow();
    EXPECT_EQ(form.listPatients->topLevelItemCount(), 0);
    EXPECT_FALSE(form.ActionOK->isEnabled());
    EXPECT_FALSE(form.ActionEdit->isEnabled());
    EXPECT_FALSE(form.ActionDelete->isEnabled());
    EXPECT_TRUE(form.ActionNew->isEnabled());
    EXPECT_TRUE(form.ActionCancel->isEnabled());
}

TEST_F(PatientListTest, NumbersSortNumericallyAndTextsWithoutCase) {
    for (int i = 1; i <= 10; ++i) records.addPatient(i % 2 ? "beta" : "Alfa", "N");
    form.formShow();
    // Sorting by surname first breaks up the number order, with patients 2, 4, 6, 8 and 10 ahead,
    // so the next click has something to sort.
    form.listPatientsColumnClick(1);
    form.listPatientsColumnClick(0);
    // Compared as text, "10" would come straight after "1" and take this row.
    EXPECT_EQ(column(form, 0)[1], "2");
    EXPECT_EQ(column(form, 0)[9], "10");
    form.listPatientsColumnClick(0);
    EXPECT_EQ(column(form, 0)[1], "2") << "a second click keeps the ascending order";
    form.listPatientsColumnClick(1);
    EXPECT_EQ(column(form, 1)[0], "Alfa");
    // The rows stood in number order before this click, so the first "Alfa" is patient 2.
    EXPECT_EQ(column(form, 0)[0], "2") << "equal keys keep their order";
}

TEST_F(PatientListTest, NewEditAndDeleteGoThroughTheDatabase) {
    // This adds patient 1, so the two new patients must get numbers 2 and 3.
    records.addStudy("Uno", "A");
    QString typed = "Nuevo";
    // One script serves both New calls and the later Edit. It holds typed by reference, so a
    // change made before an action is what gets entered.
    modals.script<TFormPatientData>([&typed](TFormPatientData& dialog) {
        dialog.formShow();
        EXPECT_EQ(dialog.edSurname->text().toStdString(), dialog.newPatientMode ? "" : "Nuevo");
        dialog.edSurname->setText(typed);
        dialog.edHospitalID->setText("HC-1");
        dialog.btOKClick();
        return platform::modalResultOf(dialog.result());
    });
    form.formShow();
    form.actionNew();
    form.actionNew();
    EXPECT_EQ(column(form, 0), (std::vector<std::string>{"1", "2", "3"})) << "no shared number";
    EXPECT_EQ(column(form, 3)[2], "HC-1");

    // Row 1 is patient 2. The row is selected again before each action that needs it.
    form.listPatients->topLevelItem(1)->setSelected(true);
    typed = "Cambiado";
    form.actionEdit();
    EXPECT_EQ(column(form, 1)[1], "Cambiado");

    form.listPatients->topLevelItem(1)->setSelected(true);
    // The answer is set before the action because the question is asked inside it.
    prompt.answer(platform::PromptAnswer::No);
    form.actionDelete();
    EXPECT_EQ(column(form, 0).size(), 3u) << "No deletes nothing";
    form.listPatients->topLevelItem(1)->setSelected(true);
    prompt.answer(platform::PromptAnswer::Yes);
    form.actionDelete();
    // Patient 3 keeps its number after patient 2 is gone.
    EXPECT_EQ(column(form, 0), (std::vector<std::string>{"1", "3"}));
}

TEST_F(PatientListTest, OKHandsTheChosenPatientBack) {
    records.addPatient("Pérez", "Ana");
    form.formShow();
    form.actionOK();
    // A single row is not chosen by itself: OK without a selection leaves the id at 0.
    EXPECT_EQ(form.patientId, 0) << "nothing selected";
    form.listPatients->topLevelItem(0)->setSelected(true);
    form.actionOK();
    EXPECT_EQ(form.result(), 1);
    EXPECT_EQ(form.patientId, 1);
    EXPECT_EQ(form.patientSurname.toStdString(), "Pérez");
    EXPECT_EQ(form.patientName.toStdString(), "Ana");
}

}  // namespace
