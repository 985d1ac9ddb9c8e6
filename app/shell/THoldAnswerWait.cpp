#include "app/shell/THoldAnswerWait.h"

#include <QCoreApplication>
#include <QThread>
#include <filesystem>

#include "platform/FolderLossText.h"
#include "platform/HeldCalls.h"
#include "platform/HeldFolders.h"

THoldAnswerWait::THoldAnswerWait(bool unattended) : notice(unattended) {
    platform::heldCalls::routeThisThread();
    platform::heldFolders::setWaitWatcher(
        [this](const std::filesystem::path& folder, bool waiting) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread()) return;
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
