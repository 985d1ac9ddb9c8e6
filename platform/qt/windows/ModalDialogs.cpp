#include "platform/qt/windows/ModalDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/qt/windows/BlockedCloses.h"
#include "platform/qt/windows/EFolderLostWhileWaiting.h"

namespace platform {

namespace {

class ExecRunner : public IModalRunner {
public:
    ModalResult run(QDialog& dialog) override { return modalResultOf(dialog.exec()); }
};

IModalRunner* runnerReplacement = nullptr;
int modalDepth = 0;
// The modal loops up to this depth were closed for `closedFor`.
int closedDepth = 0;
std::optional<heldFolders::Lost> closedFor;

IModalRunner& currentRunner() {
    static ExecRunner production;
    return runnerReplacement != nullptr ? *runnerReplacement : production;
}

}  // namespace

ModalResult showModal(QDialog& dialog) {
    const ModalDepthGuard depth;
    const ModalResult result = currentRunner().run(dialog);
    depth.stopIfClosedForLoss();
    return result;
}

bool isModalDialogShown() { return modalDepth > 0; }

// Nested loops return innermost first, whatever the order they were closed
// in; a dialog that closing deletes is skipped.
void closeModalsForLoss(const heldFolders::Lost& lost) {
    closedFor = lost;
    closedDepth = modalDepth;
    std::vector<QPointer<QDialog>> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog != nullptr && dialog->isModal())
            open.emplace_back(dialog);
    for (const QPointer<QDialog>& dialog : open) {
        if (dialog == nullptr) continue;
        // Also hidden: a run goes on in the background.
        if (auto* work = dynamic_cast<IStopsAtLoss*>(dialog.data()))
            work->stopForLoss();
        else if (dialog->isVisible())
            dialog->reject();
    }
}

// A window manager's close of a window the loop's dialog blocks is not
// lost.
ModalDepthGuard::ModalDepthGuard() : level(++modalDepth) { BlockedCloses::watch(); }

ModalDepthGuard::~ModalDepthGuard() {
    --modalDepth;
    closedDepth = std::min(closedDepth, modalDepth);
}

void ModalDepthGuard::stopIfClosedForLoss() const {
    if (level <= closedDepth && closedFor)
        throw EFolderLostWhileWaiting(closedFor->folder, closedFor->loss);
}

ScopedModalRunner::ScopedModalRunner(IModalRunner& runner) : previous(runnerReplacement) {
    runnerReplacement = &runner;
}

ScopedModalRunner::~ScopedModalRunner() { runnerReplacement = previous; }

}  // namespace platform
