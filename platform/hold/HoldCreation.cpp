/*
 * Runs the exclusive creation of a hold file as a call its caller can stop waiting for, and hands
 * back its descriptor or its exception.
 */
#include "platform/hold/HoldCreation.h"

#include <exception>
#include <memory>
#include <utility>

#include "platform/files/AtomicFile.h"
#include "platform/hold/OwnHold.h"
#include "platform/hold/StartCalls.h"

namespace platform::holdCreation {

std::optional<int> makeWithin(const std::filesystem::path& file, const HoldOwner& own,
                              std::function<bool(int)> beforePublish,
                              const startCalls::Waiting& waiting) {
    // Shared, with path and text captured by value, since the call may outlive this function.
    auto creation = std::make_shared<heldCalls::detail::Call<int>>(
        [file, text = own.text(), beforePublish = std::move(beforePublish)] {
            return writeNewFileKeptOpen(file, text, beforePublish);
        });
    // A result of -1 made no file, so there is nothing to let go of.
    const auto letGoOfLateHold = [creation, file, own] {
        if (creation->result && *creation->result >= 0)
            OwnHold(file, *creation->result, own).letGo();
    };
    if (!startCalls::runWithin(creation, waiting, letGoOfLateHold)) return std::nullopt;
    if (creation->failure) std::rethrow_exception(creation->failure);
    return *creation->result;
}

}  // namespace platform::holdCreation
