#include "platform/qtcore/AtomicFileDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Three and a half chunks of the door, written in small pieces as a PDF
// writer writes: each piece a little different, so a lost or doubled piece
// shows.
const std::string kContent = [] {
    std::string content;
    for (int i = 0; content.size() < 3 * kMiB + kMiB / 2; ++i)
        content += "piece " + std::to_string(i) + " of the report\n";
    return content;
}();
constexpr std::size_t kPiece = 1000;

// Writes kContent in pieces for as long as the device takes them; the
// writes it refused.
int writeInPieces(AtomicFileDevice& out) {
    int refused = 0;
    for (std::size_t at = 0; at < kContent.size(); at += kPiece) {
        const auto size = static_cast<qint64>(std::min(kPiece, kContent.size() - at));
        if (out.write(kContent.data() + at, size) != size) ++refused;
    }
    return refused;
}

struct ReportFolder {
    ReportFolder() {
        fs::create_directories(folder);
        writeWholeFile(folder / "report.pdf", "old");
    }
    TempFolder temp;
    fs::path folder = temp / "database";
};

// The bytes reach the file as written, the hold asked before each chunk
// that goes to the disk: a long file is never held whole in memory.
TEST(AtomicFileDevice, WritesThroughTheDoorInChunksAndReplacesTheFile) {
    const ReportFolder db;
    const LosableFolder held(db.folder);
    int refused = -1;
    AtomicFileDevice::save(db.folder / "report.pdf",
                           [&](AtomicFileDevice& out) { refused = writeInPieces(out); });
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(readWholeFile(db.folder / "report.pdf"), kContent);
    EXPECT_GE(held.confirmations(), 4);
    EXPECT_EQ(folderContents(db.folder).size(), 1u);
}

long confirmationsOfAWholeSave() {
    const ReportFolder db;
    const LosableFolder held(db.folder);
    AtomicFileDevice::save(db.folder / "report.pdf",
                           [](AtomicFileDevice& out) { writeInPieces(out); });
    return held.confirmations();
}

// The folder taken over at the first chunk and in the middle: the device
// refuses that write and every one after it, the save is refused as the
// loss, nothing is written after it and the old file stays.
TEST(AtomicFileDevice, ARefusalInTheMiddleIsToldAsTheLossAndKeepsTheOldFile) {
    const long whole = confirmationsOfAWholeSave();
    ASSERT_GT(whole, 4);
    for (const long stop : {1L, whole / 2}) {
        SCOPED_TRACE("taken over after " + std::to_string(stop) + " confirmations");
        const ReportFolder db;
        LosableFolder held(db.folder);
        std::map<std::string, std::string> atLoss;
        held.loseAfter(stop, [&] { atLoss = folderContents(db.folder); });
        bool failedSeen = false;
        int refused = 0;
        try {
            AtomicFileDevice::save(db.folder / "report.pdf", [&](AtomicFileDevice& out) {
                refused = writeInPieces(out);
                failedSeen = out.failed() && !out.errorString().isEmpty();
            });
            ADD_FAILURE() << "no refusal";
        } catch (const EFolderNotHeld& loss) {
            EXPECT_EQ(loss.loss(), FolderLoss::TakenOver);
        }
        EXPECT_TRUE(failedSeen);
        EXPECT_GT(refused, 0);
        EXPECT_EQ(folderContents(db.folder), atLoss);
        EXPECT_EQ(readWholeFile(db.folder / "report.pdf"), "old");
    }
}

// A disk that fails a chunk (full) is told as the system's error, naming
// the call; a writer's own exception passes unchanged. Both keep the old file
// and leave no temporary file.
TEST(AtomicFileDevice, ADiskErrorOrAWritersExceptionKeepsTheOldFile) {
    const ReportFolder db;
    try {
        const ScopedFileSizeLimit full(kMiB);
        AtomicFileDevice::save(db.folder / "report.pdf",
                               [](AtomicFileDevice& out) { EXPECT_GT(writeInPieces(out), 0); });
        ADD_FAILURE() << "no error";
    } catch (const ESystemCallError& error) {
        EXPECT_EQ(error.call(), "write");
    }
    EXPECT_THROW(AtomicFileDevice::save(db.folder / "report.pdf",
                                        [](AtomicFileDevice&) { throw std::logic_error("x"); }),
                 std::logic_error);
    EXPECT_EQ(readWholeFile(db.folder / "report.pdf"), "old");
    EXPECT_EQ(folderContents(db.folder).size(), 1u);
}

}  // namespace
}  // namespace platform
