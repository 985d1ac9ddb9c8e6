#include "app/shell/THoldAnswerWait.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QThread>
#include <filesystem>

#include "platform/FolderLossText.h"
#include "platform/HeldCalls.h"
#include "platform/HeldFolders.h"

THoldAnswerWait::THoldAnswerWait(bool unattended) : notice(unattended) {
    platform::heldCalls::routeThisThread();
    platform::heldFolders::setWaitWatcher(
        [this, painting = false](const std::filesystem::path& folder, bool waiting) mutable {
            // A wait of a window painted meanwhile (its data read on the
            // folder) is told inside the one in progress.
            if (QThread::currentThread() != QCoreApplication::instance()->thread() || painting)
                return;
            const QScopedValueRollback nested(painting, true);
            if (waiting)
                notice.paint(platform::folderLossText::notAnswering(folder));
            else
                notice.end();
        });
}

THoldAnswerWait::~THoldAnswerWait() {
    platform::heldFolders::setWaitWatcher({});
    platform::heldCalls::routeNoThread();
}
