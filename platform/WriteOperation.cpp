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
};

thread_local Operation threadsOperation;

}  // namespace

WriteOperation::WriteOperation() { ++threadsOperation.scopes; }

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
    return nullptr;
}

}  // namespace platform::heldFolders
