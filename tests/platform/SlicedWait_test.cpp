#include "platform/door/SlicedWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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

}  // namespace
