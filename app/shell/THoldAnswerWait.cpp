#include "app/shell/THoldAnswerWait.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QThread>
#include <filesystem>

#include "platform/door/FolderLossText.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"

THoldAnswerWait::THoldAnswerWait(bool unattended) : notice(unattended) {
    platform::heldCalls::routeThisThread();
    notice.offerCancel([] { platform::heldFolders::WriteOperation::cancel(); });
    platform::heldFolders::setWaitWatcher(
        [this, painting = false](const std::filesystem::path& folder,
                                 platform::heldFolders::FolderWait wait) mutable {
            using platform::heldFolders::FolderWait;
            // A wait of a window painted meanwhile (its data read on the
            // folder) is told inside the one in progress.
            if (QThread::currentThread() != QCoreApplication::instance()->thread() || painting)
                return;
            const QScopedValueRollback nested(painting, true);
            if (wait == FolderWait::Unanswered)
                notice.paint(platform::folderLossText::notAnswering(folder));
            else if (wait == FolderWait::Slow)
                notice.paint(platform::folderLossText::answeringSlowly(folder));
            else if (wait == FolderWait::InUse)
                notice.paint(platform::folderLossText::inUse(folder));
            else
                notice.end();
        });
}

THoldAnswerWait::~THoldAnswerWait() {
    platform::heldFolders::setWaitWatcher({});
    platform::heldCalls::routeNoThread();
}
