/*
 * Runs the review dialogs on drafts the caller owns. Each call builds a fresh form, so nothing
 * carries over from one to the next, and the draft is written only after Ok.
 */
#include "app/dialogs/TReviewDialogs.h"

#include "app/dialogs/TFormCreateBeatSubclass.h"
#include "app/dialogs/TFormEventEditor.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qt/windows/ModalResult.h"

TReviewDialogs::TReviewDialogs(QWidget* parent) : parent(parent) {}

bool TReviewDialogs::editEvent(TEventDraft& draft) {
    TFormEventEditor form(parent);
    form.recordingStart = draft.recordingStart;
    form.recordingLength = draft.recordingLength;
    form.eventStart = draft.eventStart;
    form.eventLength = draft.eventLength;
    form.eventText = draft.eventText;
    form.showInReport = draft.showInReport;
    form.historyFolder = draft.historyFolder;
    if (platform::showModal(form) != platform::ModalResult::Ok) return false;
    // Only the four values the user may edit return; the recording's start and length and the
    // history folder were input alone.
    draft.eventStart = form.eventStart;
    draft.eventLength = form.eventLength;
    draft.eventText = form.eventText;
    draft.showInReport = form.showInReport;
    return true;
}

bool TReviewDialogs::createSubclass(TSubclassDraft& draft) {
    TFormCreateBeatSubclass form(parent);
    // The form starts from its own defaults: nothing of the draft is passed in.
    if (platform::showModal(form) != platform::ModalResult::Ok) return false;
    draft.typeIndex = form.typeIndex;
    draft.subtypeLabel = form.subtypeLabel;
    return true;
}
