#include "platform/qt/loss/FolderLossTeller.h"

#include <set>

#include "platform/Log.h"
#include "platform/qt/loss/ScopedOpenStudies.h"
#include "platform/qt/windows/EFolderLostWhileWaiting.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/refusals/FolderLossText.h"

namespace platform::folderLossTeller {

struct ScopedRun::State {
    std::function<void()> end;
    std::set<std::filesystem::path> toldLosses;
    std::set<std::filesystem::path> refusedWrites;
    bool ended = false;
    State* previous = nullptr;
};

namespace {

ScopedRun::State* innermost = nullptr;

// The innermost run, or the one of a program that puts none in place.
ScopedRun::State& run() {
    static ScopedRun::State endless;
    return innermost != nullptr ? *innermost : endless;
}

}  // namespace

std::string text(const heldFolders::Lost& lost, bool writeRefused, const std::string& kept) {
    std::string told = writeRefused || run().refusedWrites.count(lost.folder) > 0
                           ? folderLossText::whileWriting(lost.folder, lost.loss)
                           : folderLossText::whileWaiting(lost.folder, lost.loss);
    if (!kept.empty()) told += "\n\n" + kept;
    return told + "\n\n" + folderLossText::ending(lost.loss, ScopedOpenStudies::unsaved());
}

void leaveToTheRoad(const EFolderNotHeld& refusal) {
    if (dynamic_cast<const EFolderLostWhileWaiting*>(&refusal) == nullptr)
        run().refusedWrites.insert(refusal.folder());
}

// A folder let go by the program's own end (a signal: the work in progress
// stopped, writes ended) is told to the log only: the end under way closes
// the windows and ends the program once its saves are made, which ending
// the run here would forestall.
void tell(const heldFolders::Lost& lost, const std::string& text) {
    ScopedRun::State& current = run();
    if (lost.loss == FolderLoss::LetGo) {
        logWarning("app", "the program is ending: " + text);
        return;
    }
    if (!current.toldLosses.insert(lost.folder).second) return;
    userPrompt().error(text);
    closeModalsForLoss(lost);
    current.ended = true;
    if (current.end) current.end();
}

bool told(const std::filesystem::path& folder) { return run().toldLosses.count(folder) > 0; }

ScopedRun::ScopedRun(std::function<void()> end) : state(std::make_unique<State>()) {
    state->end = std::move(end);
    state->previous = innermost;
    innermost = state.get();
}

ScopedRun::~ScopedRun() { innermost = state->previous; }

bool ScopedRun::endRequested() const { return state->ended; }

}  // namespace platform::folderLossTeller
