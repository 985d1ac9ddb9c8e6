#include "platform/door/WriteOperation.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/door/HeldFolders.h"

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
    std::optional<FolderWait> lastToldWait;
    // Its waits in all when the watcher was last told of a wait silent past
    // lateAnswer.
    std::optional<Clock::duration> toldUnansweredAt;
    bool cancelled = false;
    // The folder the watcher was told of, told at the end that the wait is
    // over.
    std::optional<fs::path> toldOf;
    std::vector<std::pair<fs::path, std::exception_ptr>> refusals;
    // The folders a write passed its check in: the first `writtenIn` names
    // of `written`, whose strings are kept from one operation to the next,
    // so that a write of its own, the most common operation, allocates
    // nothing to note its folder.
    std::vector<std::string> written;
    std::size_t writtenIn = 0;
    // How many times the waits in progress had been ended when it began.
    unsigned waitsEndedBefore = 0;

    Operation() = default;
    Operation(Operation&&) = default;
    Operation& operator=(Operation&&) = default;
    // A save made once the thread's objects have ended (a static's
    // destructor saving on the program's way out) finds no string kept.
    ~Operation() {
        std::vector<std::string>().swap(written);
        writtenIn = 0;
    }

    // Ends the operation, keeping the strings of `written`.
    void end() {
        std::vector<std::string> kept = std::move(written);
        *this = {};
        written = std::move(kept);
    }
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
    threadsOperation.end();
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

std::optional<FolderWait> WriteOperation::lastToldWait() { return threadsOperation.lastToldWait; }

std::optional<Clock::duration> WriteOperation::toldUnansweredAt() {
    return threadsOperation.toldUnansweredAt;
}

void WriteOperation::told(const fs::path& folder, Clock::duration inAll, FolderWait wait,
                          bool silent) {
    if (threadsOperation.scopes == 0) return;
    threadsOperation.lastTold = inAll;
    threadsOperation.lastToldWait = wait;
    // A wait with a teller of its own (a start's) has no watcher to tell.
    if (!folder.empty()) threadsOperation.toldOf = folder;
    if (silent) threadsOperation.toldUnansweredAt = inAll;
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

// Noted as the held folder's own name, which every write there passes.
void WriteOperation::writing(const fs::path& folder) {
    Operation& operation = threadsOperation;
    if (operation.scopes == 0) return;
    const auto noted = operation.written.begin() + static_cast<std::ptrdiff_t>(operation.writtenIn);
    if (std::find(operation.written.begin(), noted, folder.native()) != noted) return;
    if (operation.writtenIn == operation.written.size())
        operation.written.push_back(folder.native());
    else
        operation.written[operation.writtenIn] = folder.native();
    ++operation.writtenIn;
}

bool WriteOperation::wroteIn(const fs::path& folder) {
    const Operation& operation = threadsOperation;
    return std::any_of(operation.written.begin(),
                       operation.written.begin() + static_cast<std::ptrdiff_t>(operation.writtenIn),
                       [&folder](const std::string& noted) { return fs::path(noted) == folder; });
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
