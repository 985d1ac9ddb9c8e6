#pragma once

#include "platform/door/HeldFolders.h"
#include "platform/qt/windows/ModalResult.h"

class QDialog;

// Every modal dialog of the program is shown through showModal(), never by
// calling QDialog::exec() directly. In production the dialog runs its own
// event loop; a test puts a ScopedModalRunner in place that answers per dialog
// class without any event loop (and may fill the dialog's fields first), so a
// whole workflow that opens dialog after dialog runs in a test.
//
// The result is the dialog's modal result (accepted, cancelled, yes, no).
// UI thread only.
namespace platform {

class IModalRunner {
public:
    virtual ~IModalRunner() = default;
    // Shows `dialog` modally and returns its result. The dialog stays owned by
    // the caller.
    virtual ModalResult run(QDialog& dialog) = 0;
};

// Runs `dialog` through the current runner (QDialog::exec unless a scope
// replaced it), counting it as shown while it runs.
ModalResult showModal(QDialog& dialog);

// True while a modal dialog or message box is up: work started by timers (the
// automatic results update) waits for it to close.
bool isModalDialogShown();

// A dialog whose work a loss stops otherwise than Escape does (Escape is
// ignored during its run, or asks the user to wait): closeModalsForLoss
// calls stopForLoss instead of reject, and the dialog closes once its work
// has stopped.
class IStopsAtLoss {
public:
    virtual ~IStopsAtLoss() = default;
    virtual void stopForLoss() = 0;
};

// The loss of a held study database folder, found while modal dialogs or
// message boxes are up and a road waits on them: each closes as Escape
// closes it (IStopsAtLoss: its work stops first), and showModal and the
// message service's questions and file dialogs among them then throw
// EFolderLostWhileWaiting for `lost`, so that the road stops as when it
// meets the loss at its next write. A box that only tells returns as read.
void closeModalsForLoss(const heldFolders::Lost& lost);

// Counts a modal loop that is not run through showModal (message boxes, file
// dialogs) for isModalDialogShown.
class ModalDepthGuard {
public:
    ModalDepthGuard();
    ~ModalDepthGuard();
    ModalDepthGuard(const ModalDepthGuard&) = delete;
    ModalDepthGuard& operator=(const ModalDepthGuard&) = delete;

    // Once the loop has returned: throws EFolderLostWhileWaiting when it was
    // closed for a loss (closeModalsForLoss).
    void stopIfClosedForLoss() const;

private:
    int level;
};

// Puts `runner` (not owned; it must outlive the scope) in place of the current
// runner for the scope's life. Scopes nest and end in reverse order.
class ScopedModalRunner {
public:
    explicit ScopedModalRunner(IModalRunner& runner);
    ~ScopedModalRunner();
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    IModalRunner* previous;
};

}  // namespace platform
