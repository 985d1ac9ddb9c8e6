/*
 * Connects the waits for held folders to the notice on screen. The constructor installs two
 * watchers: one serves the window system at each slice, the other turns the state of the wait into
 * the notice's text. Both pass through onWindowsThread, which drops calls from other threads and
 * nested ones.
 */
#include "app/shell/THoldAnswerWait.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QThread>
#include <filesystem>
#include <utility>

#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WaitsRefused.h"
#include "platform/door/WriteOperation.h"
#include "platform/refusals/FolderLossText.h"

THoldAnswerWait::THoldAnswerWait(bool unattended, std::function<void()> sliced,
                                 std::chrono::milliseconds offerCancelAfter)
    : notice(unattended, offerCancelAfter), sliced(std::move(sliced)) {
    platform::heldCalls::routeThisThread();
    notice.offerCancel([] { platform::heldFolders::WriteOperation::cancel(); });
    platform::heldFolders::setSliceWatcher([this](bool over) {
        onWindowsThread([this, over] {
            if (this->sliced) this->sliced();
            notice.serveUntold(over);
        });
    });
    platform::heldFolders::setWaitWatcher(
        [this](const std::filesystem::path& folder, platform::heldFolders::FolderWait wait) {
            // The folder is captured by reference, which holds because onWindowsThread runs the
            // call before it returns or not at all.
            onWindowsThread([this, &folder, wait] { tell(folder, wait); });
        });
}

void THoldAnswerWait::onWindowsThread(const std::function<void()>& call) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread() || inWatcher) return;
    // Goes back to false on the way out, also if the call throws, so that later waits are still
    // told.
    const QScopedValueRollback nested(inWatcher, true);
    // What a handler run here would ask of a folder is refused at once, as
    // in a paint: its wait could be neither told nor cancelled.
    const platform::heldCalls::WaitsRefused untold;
    call();
}

void THoldAnswerWait::tell(const std::filesystem::path& folder,
                           platform::heldFolders::FolderWait wait) {
    using platform::heldFolders::FolderWait;
    if (wait == FolderWait::Pending)
        notice.paint(platform::folderLossText::waitedFor(folder));
    else if (wait == FolderWait::Unanswered)
        notice.paint(platform::folderLossText::notAnswering(folder));
    else if (wait == FolderWait::Slow)
        notice.paint(platform::folderLossText::answeringSlowly(folder));
    else if (wait == FolderWait::InUse)
        notice.paint(platform::folderLossText::inUse(folder));
    else
        notice.end();
}

THoldAnswerWait::~THoldAnswerWait() {
    // Both watchers capture this object, so they are taken out before its members are destroyed.
    platform::heldFolders::setWaitWatcher({});
    platform::heldFolders::setSliceWatcher({});
    platform::heldCalls::routeNoThread();
}
