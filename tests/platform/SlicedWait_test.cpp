#include "platform/door/SlicedWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/door/HeldFolders.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::heldFolders::FolderWait;
using platform::heldFolders::SlicedWait;

// A wait given its folder's name as a temporary (a name made where the wait
// is made) tells the watcher that name, long after the temporary has gone:
// the wait keeps a name of its own.
TEST(SlicedWait, AWaitGivenATemporaryNameTellsThatName) {
    const TempFolder temp;
    const fs::path expected = temp / "a database folder with a name too long to be kept inline";
    std::vector<std::string> toldOf;
    platform::heldFolders::setWaitWatcher([&toldOf](const fs::path& folder, FolderWait wait) {
        if (wait != FolderWait::Over) toldOf.push_back(folder.string());
    });
    {
        // A bound of 150 ms: lateAnswer is 10 ms.
        SlicedWait wait(temp / "a database folder with a name too long to be kept inline", 150ms);
        // A slice that passed 20 ms after the wait began, the folder
        // answering throughout: past lateAnswer, so told.
        EXPECT_TRUE(wait.goesOn(SlicedWait::Clock::now() + 20ms, 0ms));
        wait.end(true);
    }
    platform::heldFolders::setWaitWatcher({});
    ASSERT_FALSE(toldOf.empty());
    for (const std::string& folder : toldOf) EXPECT_EQ(folder, expected.string());
}

// A wait's first slice is short, so that the window's thread, told at its
// end, shows the wait cursor soon after the act; the slices after it keep
// the pace the watcher is told at. Read from the times the wait gives, not
// from how long anything took.
TEST(SlicedWait, TheFirstSliceIsShortTheOthersKeepThePace) {
    static_assert(SlicedWait::kFirstSlice < SlicedWait::kSlice);
    const TempFolder temp;
    SlicedWait wait(temp / "database", 15s);
    const SlicedWait::Clock::time_point first = wait.sliceEnd();
    EXPECT_LE(first, SlicedWait::Clock::now() + SlicedWait::kFirstSlice);
    ASSERT_TRUE(wait.goesOn(first, SlicedWait::kFirstSlice));
    const SlicedWait::Clock::time_point passed = SlicedWait::Clock::now();
    EXPECT_GE(wait.sliceEnd(), passed + SlicedWait::kSlice);
    wait.end(true);
}

// What a wait tells, slice by slice, on a clock the test moves: the wait
// is given each slice's time and the folder's silence then, as its caller
// gives them (ThreadAnswers.h).
struct Told {
    FolderWait wait;
    // The slice it was told at, counted from the wait's start.
    int slice;
};

// A wait of a second's lateAnswer (a bound of 15 s, never waited: the
// clock is the test's) through `slices` slices, the folder silent at each
// for `silence(slice)`; what the watcher was told, but Over.
std::vector<Told> toldThrough(int slices,
                              const std::function<std::chrono::milliseconds(int)>& silence) {
    std::vector<Told> told;
    int slice = 0;
    platform::heldFolders::setWaitWatcher([&told, &slice](const fs::path&, FolderWait wait) {
        if (wait != FolderWait::Over) told.push_back({wait, slice});
    });
    {
        const TempFolder temp;
        SlicedWait wait(temp / "database", 15s);
        const SlicedWait::Clock::time_point start = SlicedWait::Clock::now();
        for (slice = 1; slice <= slices; ++slice)
            EXPECT_TRUE(wait.goesOn(start + slice * SlicedWait::kSlice, silence(slice)));
        wait.end(false);
    }
    platform::heldFolders::setWaitWatcher({});
    return told;
}

// The first slice each kind of wait was told at, -1 when never.
int firstTold(const std::vector<Told>& told, FolderWait wait) {
    for (const Told& each : told)
        if (each.wait == wait) return each.slice;
    return -1;
}

// The folder silent for `slices` slices.
std::chrono::milliseconds silentFor(int slices) { return slices * SlicedWait::kSlice; }

// A folder silent from the wait's start is told from its first second on,
// first as one waited for (not yet known not to answer), then, once its
// silence passes a call's few answers in a row (3 s), as one that does not
// answer; nothing is told before that second, and never that it answers
// slowly.
TEST(SlicedWait, ASilentFolderIsToldWaitedForFromItsFirstSecondThenNotAnswering) {
    const std::vector<Told> told = toldThrough(40, silentFor);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().slice, 10) << "told once a second has passed";
    EXPECT_EQ(firstTold(told, FolderWait::Unanswered), 30);
    EXPECT_EQ(firstTold(told, FolderWait::Slow), -1);
    for (const Told& each : told)
        EXPECT_EQ(each.wait, each.slice < 30 ? FolderWait::Pending : FolderWait::Unanswered)
            << each.slice;
}

// A folder that answers is told as slow, never as one that does not
// answer: one whose request waited for is answered within three seconds
// (a share that answers late, or one that held a request up a moment) is
// told slow from then on; one answering every request within a second is
// told slow from its first second; one told slow stays so while a later
// request waits under three seconds.
TEST(SlicedWait, AFolderThatAnswersIsToldSlowNeverNotAnswering) {
    struct Case {
        const char* name;
        std::function<std::chrono::milliseconds(int)> silence;
        FolderWait first;
        int firstSlow;
    };
    const std::vector<Case> cases = {
        {"a request answered after 2.5 s, then each at once",
         [](int slice) { return silentFor(slice <= 25 ? slice : 0); }, FolderWait::Pending, 26},
        {"requests answered every 0.9 s", [](int slice) { return silentFor(slice % 9); },
         FolderWait::Slow, 10},
        {"answered every 0.5 s, then a request left 2.1 s, then each at once",
         [](int slice) {
             return silentFor(slice < 15 ? slice % 5 : slice <= 35 ? slice - 14 : 0);
         },
         FolderWait::Slow, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Told> told = toldThrough(40, c.silence);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.front().wait, c.first);
        EXPECT_EQ(firstTold(told, FolderWait::Slow), c.firstSlow);
        EXPECT_EQ(firstTold(told, FolderWait::Unanswered), -1);
        EXPECT_EQ(told.back().slice, 40) << "told to the end";
        for (const Told& each : told) {
            if (each.slice >= c.firstSlow) {
                EXPECT_EQ(each.wait, FolderWait::Slow) << each.slice;
            }
        }
    }
}

}  // namespace
