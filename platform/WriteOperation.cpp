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

thread_local Operation inForce;

}  // namespace

WriteOperation::WriteOperation() { ++inForce.scopes; }

WriteOperation::~WriteOperation() {
    if (--inForce.scopes == 0) inForce = {};
}

Clock::time_point WriteOperation::waitsEnd(std::chrono::milliseconds wait) {
    const Clock::time_point fromNow = Clock::now() + wait;
    if (inForce.scopes == 0) return fromNow;
    if (!inForce.waitsEnd) inForce.waitsEnd = fromNow;
    return *inForce.waitsEnd;
}

void WriteOperation::keep(const fs::path& folder, std::exception_ptr refusal) {
    if (inForce.scopes > 0 && !refusalOf(folder))
        inForce.refusals.emplace_back(folder, std::move(refusal));
}

std::exception_ptr WriteOperation::refusalOf(const fs::path& folder) {
    for (const auto& [refused, refusal] : inForce.refusals)
        if (refused == folder) return refusal;
    return nullptr;
}

}  // namespace platform::heldFolders
