/*
 * Runs the dialogs given to showModal through one replaceable runner, QDialog::exec by default,
 * and counts the guards alive meanwhile. ScopedModalRunner scopes must end in reverse order.
 */
#include "platform/qt/ModalDialogs.h"

#include <QDialog>

namespace platform {

namespace {

class ExecRunner : public IModalRunner {
public:
    ModalResult run(QDialog& dialog) override { return modalResultOf(dialog.exec()); }
};

IModalRunner* replacement = nullptr;
// A count, not a flag: when a dialog opened from another closes, 2 falls to 1 and the outer one
// still shows.
int modalDepth = 0;

IModalRunner& currentRunner() {
    static ExecRunner production;
    return replacement != nullptr ? *replacement : production;
}

}  // namespace

ModalResult showModal(QDialog& dialog) {
    ModalDepthGuard depth;
    return currentRunner().run(dialog);
}

bool isModalDialogShown() { return modalDepth > 0; }

ModalDepthGuard::ModalDepthGuard() { ++modalDepth; }

ModalDepthGuard::~ModalDepthGuard() { --modalDepth; }

ScopedModalRunner::ScopedModalRunner(IModalRunner& runner) : previous(replacement) {
    replacement = &runner;
}

ScopedModalRunner::~ScopedModalRunner() { replacement = previous; }

}  // namespace platform
