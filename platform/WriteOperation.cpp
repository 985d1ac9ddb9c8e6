#include "platform/WriteOperation.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace platform::heldFolders {
namespace {

using Clock = std::chrono::steady_clock;

struct Operation {
    int scopes = 0;
    Clock::duration waited{};
    std::vector<std::pair<fs::path, std::exception_ptr>> refusals;
};

thread_local Operation threadsOperation;

}  // namespace

WriteOperation::WriteOperation() { ++threadsOperation.scopes; }

WriteOperation::~WriteOperation() {
    if (--threadsOperation.scopes == 0) threadsOperation = {};
}

Clock::duration WriteOperation::waitLeft(std::chrono::milliseconds wait) {
    if (threadsOperation.scopes == 0) return wait;
    return std::max(Clock::duration(wait) - threadsOperation.waited, Clock::duration::zero());
}

void WriteOperation::waited(Clock::duration spent) {
    if (threadsOperation.scopes > 0) threadsOperation.waited += spent;
}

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
