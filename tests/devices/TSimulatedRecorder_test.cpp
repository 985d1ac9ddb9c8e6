/*
 * Loads simulated recorders from folders on disk and checks how unusable folders are reported and
 * what a partly filled one gives.
 */
#include "devices/TSimulatedRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Errors.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Returns an empty text when loading succeeds. Any exception other than EHolterError escapes and
// fails the calling test.
std::string errorOf(const fs::path& folder) {
    try {
        TSimulatedRecorder::fromFolder(folder.string());
    } catch (const EHolterError& error) {
        return error.what();
    }
    return "";
}

// A folder that cannot serve as a recorder is reported with its path, never
// as a file-system exception nor as a silent empty recorder.
TEST(TSimulatedRecorder, ABadFolderIsReportedWithItsPath) {
    TempFolder temp;
    EXPECT_EQ(errorOf(temp / "missing"),
              "simulated recorder folder not found: " + (temp / "missing").string());
    writeWholeFile(temp / "plain", "x");
    EXPECT_EQ(errorOf(temp / "plain"),
              "simulated recorder folder not found: " + (temp / "plain").string());
    for (const char* name : {"data.bin", "header.bin", "events.bin", "erase.bin"}) {
        TempFolder folder;
        // A directory under the expected file name exists but cannot be read as a file, so it must
        // not pass for a missing one. Each name gets a fresh folder, so one bad entry decides the
        // message.
        fs::create_directory(folder / name);
        EXPECT_EQ(errorOf(folder.path()), "error reading file: " + (folder / name).string())
            << name;
    }
}

TEST(TSimulatedRecorder, MissingFilesKeepTheDefaults) {
    TempFolder temp;
    writeWholeFile(temp / "data.bin", std::string(600, 'd'));
    const auto recorder = TSimulatedRecorder::fromFolder(temp.path().string());
    ASSERT_NE(recorder, nullptr);
    // Loading 600 bytes of data does not count as sending them.
    EXPECT_EQ(recorder->dataBytesSent(), 0u);
}

}  // namespace
