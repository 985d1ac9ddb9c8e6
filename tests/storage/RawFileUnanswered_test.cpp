#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/HeldCalls.h"
#include "platform/HeldFolders.h"
#include "platform/WriteOperation.h"
#include "storage/RawFile.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::heldFolders::WriteOperation;

// A call meant to return is waited for, however loaded the machine.
constexpr std::chrono::milliseconds kPatient = std::chrono::minutes(10);

// A holder that confirms at once.
class Answering : public platform::FolderHolder {
public:
    Answer answer(std::chrono::steady_clock::time_point) override { return Answer::Held; }
    std::chrono::milliseconds answerWait() const override { return kPatient; }
    std::optional<platform::FolderLoss> loss() const override { return std::nullopt; }
    void letGo() override {}
    void lose(platform::FolderLoss) override {}
};

// A call held in the kernel until the test lets it return.
struct HeldCall {
    std::mutex guard;
    std::condition_variable changed;
    bool open = false;
};

// A study file's read on the window's thread while its folder does not
// answer (a call there is held in the kernel): inside an operation (a study
// opened) the refusal is told; outside one (a page painted) the read reads
// nothing, as a failed read, and throws nothing.
TEST(RawFileUnanswered, AReadTheFolderDoesNotAnswerIsToldOnlyInsideAnOperation) {
    const TempFolder temp;
    const fs::path folder = temp / "database";
    fs::create_directories(folder);
    writeWholeFile(folder / "00000001.beats", "beats");
    const storage::RawFile file((folder / "00000001.beats").string(),
                                storage::RawFile::kOpenExisting);
    platform::heldFolders::add(folder, std::make_shared<Answering>());
    platform::heldCalls::routeThisThread();
    const auto call = std::make_shared<HeldCall>();
    {
        // Abandoned a fifth of a second into the bound.
        const WriteOperation step;
        WriteOperation::waited(kPatient - 200ms);
        EXPECT_THROW(platform::heldCalls::make(folder / "STUDIES",
                                               [call] {
                                                   std::unique_lock lock(call->guard);
                                                   call->changed.wait(lock,
                                                                      [&] { return call->open; });
                                                   return 0;
                                               }),
                     platform::EFolderUnreachable);
    }
    unsigned char bytes[5] = {1, 1, 1, 1, 1};
    {
        const WriteOperation opening;
        EXPECT_THROW(file.readAt(0, bytes, sizeof bytes), platform::EFolderUnreachable);
    }
    EXPECT_EQ(file.readAt(0, bytes, sizeof bytes), 0u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(file.size(), 0);
    {
        const std::lock_guard lock(call->guard);
        call->open = true;
    }
    call->changed.notify_all();
    ASSERT_TRUE(abandonedCallsReturned());
    EXPECT_EQ(file.readAt(0, bytes, sizeof bytes), sizeof bytes) << "read once the folder answers";
    platform::heldCalls::routeNoThread();
    platform::heldFolders::remove(folder);
}

}  // namespace
