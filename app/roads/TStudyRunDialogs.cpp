/*
 * Runs steps of the processing road by building a form on the stack for the call, giving it the
 * study and blocking until its modal run ends.
 */
#include "app/roads/TStudyRunDialogs.h"

#include "app/dialogs/TFormPreProcess.h"
#include "app/dialogs/TFormProcess.h"
#include "app/dialogs/TFormUserSTMeasure.h"
#include "platform/qt/windows/ModalDialogs.h"

platform::ModalResult TStudyRunDialogs::preProcess(THolterStudy& study, TSignal& output) {
    TFormPreProcess form(database, mainWindow);
    form.setStudy(&study);
    form.setOutputSignal(&output);
    return platform::showModal(form);
}

platform::ModalResult TStudyRunDialogs::process(THolterStudy& study) {
    TFormProcess form(database, mainWindow);
    form.setStudy(&study);
    form.setMainWindow(mainWindow);
    return platform::showModal(form);
}

bool TStudyRunDialogs::measureST(THolterStudy& study) {
    TFormUserSTMeasure form(mainWindow);
    form.setStudy(&study);
    platform::showModal(form);
    // The answer is read from the form after it has closed; the modal result is dropped here.
    return form.wasStarted();
}
