#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/hold/HoldOwner.h"
#include "platform/hold/StartCalls.h"

// The start's new hold is made on the thread of its calls (StartCalls.h): a
// folder that stops answering while the hold is made (a network mount whose
// server went silent) holds that thread in the kernel, not the start, which
// is told within its bound. A creation that ends after its bound lets go of
// what it made: the file is removed where the folder lets it and its name
// still names it, else left naming this process, an ended program's hold for
// this computer's next start, which takes it back without a word.
namespace platform::holdCreation {

// The hold file `file` written with `own`'s text and kept open
// (writeNewFileKeptOpen, AtomicFile.h, `beforePublish` included, which must
// own everything it touches): its descriptor, or -1 when the name is taken;
// what the creation throws is thrown here. None when it has not finished
// within the start's bound; `waiting` as startCalls::runWithin calls it.
std::optional<int> makeWithin(const std::filesystem::path& file, const HoldOwner& own,
                              std::function<bool(int)> beforePublish,
                              const startCalls::Waiting& waiting);

}  // namespace platform::holdCreation
