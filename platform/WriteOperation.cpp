#include "platform/WriteOperation.h"

#include <optional>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace platform::heldFolders {
namespace {

using Clock = std::chrono::steady_clock;

struct Operation {
    int scopes = 0;
    std::optional<Clock::time_point> waitsEnd;
    std::vector<std::pair<fs::path, std::exception_ptr>> refusals;
};

thread_local Operation threadsOperation;

}  // namespace

WriteOperation::WriteOperation() { ++threadsOperation.scopes; }

WriteOperation::~WriteOperation() {
    if (--threadsOperation.scopes == 0) threadsOperation = {};
}

Clock::time_point WriteOperation::waitsEnd(std::chrono::milliseconds wait) {
    const Clock::time_point fromNow = Clock::now() + wait;
    if (threadsOperation.scopes == 0) return fromNow;
    if (!threadsOperation.waitsEnd) threadsOperation.waitsEnd = fromNow;
    return *threadsOperation.waitsEnd;
}

void WriteOperation::answered() { threadsOperation.waitsEnd.reset(); }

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
