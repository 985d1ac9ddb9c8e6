// What a database finds when it opens after a process died in the middle of
// a change: leftovers are removed, half-made studies taken back, and every
// table still loads.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

namespace fs = std::filesystem;

pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class DatabaseRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override { useTestTypeLabels(); }

    std::vector<std::string> namesIn(const fs::path& dir) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder temp;
    fs::path folder = temp.path() / "db";
    ScopedEnv dataDir{"RERIDAVO_DATA_DIR", folder.string()};
    ScopedEnv configDir{"RERIDAVO_CONFIG_DIR", (temp.path() / "config").string()};
};

TEST_F(DatabaseRecoveryTest, TemporaryFilesOfEndedProcessesAreRemovedOnOpen) {
    TRawFileHolterDatabase{};
    const std::vector<std::string> before = namesIn(folder);
    const std::string dead = std::to_string(endedProcessId());
    writeWholeFile(folder / ("STUDIES.tmp-" + dead + "-Ab12Cd"), "<studyTable");
    fs::create_directory(folder / "temp");
    writeWholeFile(folder / "temp" / ("00000003.study.tmp-" + dead + "-Ab12Cd"), "<holter");
    writeWholeFile(folder / "notes.txt", "mine");

    TRawFileHolterDatabase db;

    std::vector<std::string> expected = before;
    expected.push_back("notes.txt");
    expected.push_back("temp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_TRUE(fs::is_empty(folder / "temp"));
}

}  // namespace
