#include "platform/WriteOperation.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/HeldFolders.h"

namespace fs = std::filesystem;

namespace platform::heldFolders {
namespace {

using Clock = std::chrono::steady_clock;

struct Operation {
    int scopes = 0;
    // What counts against the bound.
    Clock::duration waited{};
    // Every wait, for the watcher and the limit, and the pauses for a turn.
    Clock::duration waitedInAll{};
    Clock::duration turnsInAll{};
    std::optional<Clock::duration> lastTold;
    bool toldUnanswered = false;
    bool cancelled = false;
    // The folder the watcher was told of, told at the end that the wait is
    // over.
    std::optional<fs::path> toldOf;
    std::vector<std::pair<fs::path, std::exception_ptr>> refusals;
    // The folders a write passed its check in.
    std::vector<fs::path> written;
    // How many times the waits in progress had been ended when it began.
    unsigned waitsEndedBefore = 0;
};

thread_local Operation threadsOperation;
// The operations set aside by SeparateWriteOperation, innermost last.
thread_local std::vector<Operation> setAside;

}  // namespace

WriteOperation::WriteOperation() {
    if (threadsOperation.scopes++ == 0) threadsOperation.waitsEndedBefore = waitsEndedSoFar();
}

WriteOperation::~WriteOperation() {
    if (--threadsOperation.scopes > 0) return;
    const std::optional<fs::path> toldOf = std::move(threadsOperation.toldOf);
    threadsOperation = {};
    if (!toldOf) return;
    // A destructor throws nothing: a watcher that fails leaves its notice to
    // the end of its next wait.
    try {
        tellWatcher(*toldOf, FolderWait::Over);
    } catch (...) {
    }
}

Clock::duration WriteOperation::waitLeft(std::chrono::milliseconds wait) {
    if (threadsOperation.scopes == 0) return wait;
    return std::max(Clock::duration(wait) - threadsOperation.waited, Clock::duration::zero());
}

void WriteOperation::waited(Clock::duration spent) {
    if (threadsOperation.scopes > 0) threadsOperation.waited += spent;
}

Clock::duration WriteOperation::waitedInAll() { return threadsOperation.waitedInAll; }

Clock::duration WriteOperation::turnsInAll() { return threadsOperation.turnsInAll; }

void WriteOperation::waitEnded(Clock::duration spent, bool turn) {
    if (threadsOperation.scopes == 0) return;
    threadsOperation.waitedInAll += spent;
    if (turn) threadsOperation.turnsInAll += spent;
}

std::optional<Clock::duration> WriteOperation::lastTold() { return threadsOperation.lastTold; }

bool WriteOperation::toldUnanswered() { return threadsOperation.toldUnanswered; }

void WriteOperation::told(const fs::path& folder, Clock::duration inAll, FolderWait wait) {
    if (threadsOperation.scopes == 0) return;
    threadsOperation.lastTold = inAll;
    threadsOperation.toldOf = folder;
    threadsOperation.toldUnanswered =
        threadsOperation.toldUnanswered || wait == FolderWait::Unanswered;
}

void WriteOperation::cancel() {
    if (threadsOperation.scopes > 0) threadsOperation.cancelled = true;
}

bool WriteOperation::cancelled() { return threadsOperation.cancelled; }

void WriteOperation::keep(const fs::path& folder, std::exception_ptr refusal) {
    if (threadsOperation.scopes > 0 && !refusalOf(folder))
        threadsOperation.refusals.emplace_back(folder, std::move(refusal));
}

std::exception_ptr WriteOperation::refusalOf(const fs::path& folder) {
    for (const auto& [refused, refusal] : threadsOperation.refusals)
        if (refused == folder) return refusal;
    if (threadsOperation.scopes > 0 && threadsOperation.waitsEndedBefore != waitsEndedSoFar())
        return std::make_exception_ptr(EFolderNotHeld(folder, FolderLoss::LetGo, wroteIn(folder)));
    return nullptr;
}

void WriteOperation::writing(const fs::path& folder) {
    if (threadsOperation.scopes > 0 && !wroteIn(folder)) threadsOperation.written.push_back(folder);
}

bool WriteOperation::wroteIn(const fs::path& folder) {
    const std::vector<fs::path>& written = threadsOperation.written;
    return std::find(written.begin(), written.end(), folder) != written.end();
}

SeparateWriteOperation::SeparateWriteOperation() {
    setAside.push_back(std::exchange(threadsOperation, {}));
    own.emplace();
}

SeparateWriteOperation::~SeparateWriteOperation() {
    own.reset();
    threadsOperation = std::move(setAside.back());
    setAside.pop_back();
}

}  // namespace platform::heldFolders
