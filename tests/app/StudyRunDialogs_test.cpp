/*
 * Runs the three dialog steps of a study run and checks that each opens the form it should and
 * passes its outcome on. A scripted modal runner answers in the user's place, so no form waits for
 * input, and it records the forms in the order they were shown.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "app/dialogs/TFormPreProcess.h"
#include "app/dialogs/TFormProcess.h"
#include "app/dialogs/TFormUserSTMeasure.h"
#include "app/roads/TStudyRunDialogs.h"
#include "model/THolterStudy.h"
#include "support/AppFixtures.h"
#include "support/qt/ScriptedModalRunner.h"

namespace {

// Each step of the processing road shows its own dialog over the main window
// and hands back the dialog's result.
TEST(StudyRunDialogs, EachStepShowsItsDialogAndGivesItsResult) {
    TempDatabase data;
    THolterStudy* study = data.db->openStudy(data.addStudy(THolterStudy::ACQUIRED_STUDY));
    QWidget window;
    TStudyRunDialogs steps(*data.db);
    steps.setMainWindow(&window);
    ScriptedModalRunner modals;
    std::vector<QWidget*> parents;
    modals.script<TFormPreProcess>([&](TFormPreProcess& form) {
        parents.push_back(form.parentWidget());
        // Ignore here and Ok below differ, so a step that gave a fixed result or another form's
        // result would fail.
        return platform::ModalResult::Ignore;
    });
    modals.script<TFormProcess>([&](TFormProcess& form) {
        parents.push_back(form.parentWidget());
        return platform::ModalResult::Ok;
    });
    modals.result<TFormUserSTMeasure>(platform::ModalResult::Cancel);

    EXPECT_EQ(steps.preProcess(*study, *study->signal), platform::ModalResult::Ignore);
    EXPECT_EQ(steps.process(*study), platform::ModalResult::Ok);
    // This step answers with a bool, and the scripted Cancel comes back as false.
    EXPECT_FALSE(steps.measureST(*study));

    EXPECT_EQ(modals.shown(),
              (std::vector<std::string>{"TFormPreProcess", "TFormProcess", "TFormUserSTMeasure"}));
    // Two entries, because the third form has a plain result and no script to note its parent.
    EXPECT_EQ(parents, (std::vector<QWidget*>{&window, &window}));
    data.db->closeStudy(study);
}

}  // namespace
