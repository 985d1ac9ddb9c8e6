// The database folder's hold file and removal marks on arbitrary contents:
// the program never waits, fails or reads past the bound; what names no
// program is unreadable and left as it is; nothing but this process's own
// hold (and a probe of the folder's clock, removed at once) is ever
// written, and an owner read writes back as the same text.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/support/FuzzFolder.h"
#include "fuzz/support/InputThreads.h"
#include "platform/hold/DatabaseHold.h"
#include "platform/hold/HoldFile.h"
#include "platform/hold/HoldOwner.h"
#include "platform/hold/HoldPace.h"
#include "platform/hold/StartCalls.h"
#include "platform/sharing/ProcessStamp.h"
#include "tests/support/HoldOwners.h"

namespace {

constexpr char kMarkName[] = "HOLD.removing.00000000000000aa";

// A hold of this computer whose process ended long ago.
std::string endedHold() {
    platform::HoldOwner owner = platform::HoldOwner::ofThisProcess();
    owner.stamp = "999999999 1 ended";
    return owner.text();
}

}  // namespace

void writeSeeds(const std::filesystem::path& folder) {
    fuzz::writeSeed(folder, "ended", std::string(1, '\0') + endedHold());
    fuzz::writeSeed(folder, "other", std::string(1, '\0') + anotherComputersProgram().text());
    fuzz::writeSeed(folder, "mark", std::string(1, '\1') + anotherComputersProgram().text());
    fuzz::writeSeed(folder, "garbage", std::string(1, '\0') + "stamp=\nhost=x\nsince=-1\n");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The thread that a start's calls share stays for the next start: made
    // before the threads of an input are counted, it is none of them.
    static const bool callsThreadMade = [] {
        return platform::startCalls::make([] { return true; }, {}).value_or(false);
    }();
    (void)callsThreadMade;
    // Ended last: the hold's creation may still be ending when its start goes on.
    const fuzz::InputThreads threads;
    // Another computer's hold is judged at once, not watched for a renewal.
    static const bool briefly = [] {
        platform::HoldPace pace;
        pace.watch = std::chrono::milliseconds(0);
        platform::HoldPace::set(pace);
        return true;
    }();
    (void)briefly;
    FuzzedDataProvider input(data, size);
    const bool asMark = (input.ConsumeIntegral<std::uint8_t>() & 1) != 0;
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const auto folder = fuzz::freshScratchFolder() / "db";
    std::filesystem::create_directories(folder);
    const auto hold = folder / platform::DatabaseHold::kFileName;
    const auto written = asMark ? folder / kMarkName : hold;
    // A mark matters only when a dead hold is to be taken back.
    if (asMark) fuzz::writeBytes(hold, endedHold());
    fuzz::writeBytes(written, bytes);

    const auto owner = platform::HoldOwner::parse(bytes);
    if (owner) {
        const auto again = platform::HoldOwner::parse(owner->text());
        fuzz::require(again && *again == *owner, "an owner read writes back as another");
    }
    const bool readable = owner && bytes.size() <= platform::HoldFile::kMaxBytes;
    bool wasTaken = false;
    {
        const platform::DatabaseHold taken(folder, std::chrono::milliseconds(0));
        using State = platform::DatabaseHold::State;
        wasTaken = taken.taken();
        fuzz::require((taken.state() == State::Unreadable) == !readable,
                      "a hold file is unreadable exactly when it names no program or is too large");
        if (taken.state() == State::Unreadable)
            fuzz::require(taken.unreadableFile() == written, "another file is named unreadable");
        if (taken.taken()) {
            const auto own = platform::HoldOwner::parse(fuzz::readBytes(hold));
            fuzz::require(own && own->stamp == platform::currentProcessStamp(),
                          "the hold taken names another program");
        } else {
            fuzz::require(fuzz::readBytes(written) == bytes, "a hold not taken was changed");
        }
    }
    fuzz::require(!wasTaken || !std::filesystem::exists(hold), "the hold taken was left behind");
    return 0;
}
