#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/door/HeldFolders.h"

// The one place that tells the loss of a held study database folder. Roads,
// dialogs, questions and the program's watch of its hold hand the loss to it;
// it shows one error box per lost folder and then ends the program, whatever
// windows are open: every dialog and message box still open closes, the road
// that waits on it stops without a word more (closeModalsForLoss), and the end
// of the program's run (ScopedRun) comes. UI thread only.
namespace platform::folderLossTeller {

// The box's text: the folder and why; that nothing more was written there
// and what was being saved may be unfinished, only where a write there was
// refused (`writeRefused`, or one left to the road); what the work
// keeps elsewhere (`kept`, translated, may be empty); how the program ends.
std::string text(const heldFolders::Lost& lost, bool writeRefused, const std::string& kept = {});

// The work that met `refusal` leaves the telling to the road that waits on
// it: when a write was refused, the road's text will say so.
void leaveToTheRoad(const EFolderNotHeld& refusal);

// Shows `text` unless the loss of `lost.folder` was told already, then ends
// the program as above; a folder let go by the program's own end
// (FolderLoss::LetGo) is only logged: that end is under way.
void tell(const heldFolders::Lost& lost, const std::string& text);

// Whether the loss of `folder` was told.
bool told(const std::filesystem::path& folder);

// A run of the program: what ends it once a loss was told (the program quits
// its event loops; none: only the dialogs close), and the losses told and
// writes refused during it. The program puts one in place for its life;
// without one, a run that never ends keeps them. Scopes nest and end in
// reverse order.
class ScopedRun {
public:
    explicit ScopedRun(std::function<void()> end = {});
    ~ScopedRun();
    ScopedRun(const ScopedRun&) = delete;
    ScopedRun& operator=(const ScopedRun&) = delete;

    // Whether a told loss asked this run to end.
    bool endRequested() const;

    struct State;

private:
    std::unique_ptr<State> state;
};

}  // namespace platform::folderLossTeller
