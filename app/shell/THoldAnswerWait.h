#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include "app/shell/THoldWaitNotice.h"
#include "platform/door/HeldFolders.h"

// While a write on the user-interface thread waits for the answer of a held
// folder's hold (a network folder that does not answer), or for a call on
// that folder, which is made on a thread of the platform's for it
// (platform/door/HeldCalls.h, routed for its life), the window system is
// served at every slice of the wait, the wait cursor shown from the first,
// and from a second on a notice says that the folder is waited for, then
// that it does not answer, or, while every call is answered within a second
// or so, that it answers slowly (THoldWaitNotice::paint); it goes once the
// answer came, or the slow work ended. Nothing of the program's own work
// runs meanwhile (platform::ServedWait). The notice of a road that has
// waited a few seconds offers Cancelar,
// which gives the operation up (heldFolders::WriteOperation::cancel):
// refused as a folder that did not answer, told as the user's cancel,
// nothing more written in it, so that the user may leave a folder that
// answers too slowly. Before the notice, from a wait's first slice, the
// window system is served too, what the user does kept for after it
// (THoldWaitNotice::serveUntold). A write of another thread waits unseen here: the
// windows go on meanwhile. Installs itself as the writes' wait watcher
// (heldFolders::setWaitWatcher) for its life. UI thread only.
class THoldAnswerWait {
public:
    // `sliced`, if given, is called at every slice of a wait and at its end,
    // before the window system is served there (the start's window shown
    // once the start has lasted a second, TStartWindow). The notice offers
    // Cancelar `offerCancelAfter` into the road's waits (made short by
    // tests).
    explicit THoldAnswerWait(
        bool unattended, std::function<void()> sliced = {},
        std::chrono::milliseconds offerCancelAfter = THoldWaitNotice::kOfferCancelAfter);
    ~THoldAnswerWait();
    THoldAnswerWait(const THoldAnswerWait&) = delete;
    THoldAnswerWait& operator=(const THoldAnswerWait&) = delete;

private:
    // Runs `call` on the window's thread only, and never inside another
    // call of the watchers: a wait of a window painted meanwhile (its data
    // read on the folder) is told inside the one in progress.
    void onWindowsThread(const std::function<void()>& call);
    // The notice says what the wait for `folder` is, or goes (Over).
    void tell(const std::filesystem::path& folder, platform::heldFolders::FolderWait wait);

    bool inWatcher = false;
    THoldWaitNotice notice;
    std::function<void()> sliced;
};
