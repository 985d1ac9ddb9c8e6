#include "platform/WriteOperation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/HeldFolders.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::heldFolders::WriteOperation;

// The bound of a wait for a hold's answer here: no test waits the program's.
constexpr auto kWait = 300ms;

// The waits for a hold's answer that the watcher is told of (each ends with
// one call saying it is over), and the questions the holder had been asked
// when the last of them ended.
class Waits {
public:
    explicit Waits(const LosableFolder& held) {
        platform::heldFolders::setWaitWatcher([this, &held](const fs::path&, bool waiting) {
            if (waiting) return;
            ++count;
            askedByThen = held.confirmations();
        });
    }
    ~Waits() { platform::heldFolders::setWaitWatcher({}); }
    Waits(const Waits&) = delete;
    Waits& operator=(const Waits&) = delete;

    int count = 0;
    long askedByThen = 0;
};

// A save whose flush comes after the hold's confirmation lapsed, the hold
// then unreadable: one wait, one answer (out of reach), and nothing asked
// after it, not by the failure's own check nor by the removal of the
// temporary file (left for the folder's next holder).
TEST(WriteOperation, AFlushAfterTheConfirmationLapsedGetsOneAnswerWithinTheBound) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    writeWholeFile(folder / "STUDIES", "old");
    LosableFolder held(folder);
    const Waits waits(held);
    try {
        platform::writeFileAtomically(folder / "STUDIES", [&](std::FILE* out) {
            std::fputs("new", out);
            held.fallSilentAfter(0, kWait);
        });
        ADD_FAILURE() << "saved";
    } catch (const platform::EFolderUnreachable& refused) {
        EXPECT_EQ(refused.folder(), platform::comparablePath(folder));
    }
    EXPECT_EQ(waits.count, 1);
    EXPECT_EQ(held.confirmations(), waits.askedByThen) << "asked again after the answer";
    EXPECT_EQ(readWholeFile(folder / "STUDIES"), "old");
}

// Saves made one after another in one operation while the hold cannot be
// read (a road's step, its cleanup and the saves on its way out; scopes
// nested join it): the first waits, every later one is refused at once with
// the refusal kept, the holder not asked again. Once the operation ends,
// the next save asks again.
TEST(WriteOperation, SavesInOneOperationWaitOnceAndAreRefusedAtOnceAfter) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    LosableFolder held(folder);
    held.fallSilentAfter(0, kWait);
    const Waits waits(held);
    std::vector<const void*> refusals;
    const auto save = [&](const std::string& name) {
        try {
            platform::writeFileAtomically(folder / name, "x");
            ADD_FAILURE() << name << " saved";
        } catch (const platform::EFolderUnreachable& refused) {
            refusals.push_back(&refused);
        }
    };
    {
        const WriteOperation road;
        save("STUDIES");
        EXPECT_EQ(waits.count, 1);
        const long asked = waits.askedByThen;
        {
            const WriteOperation wayOut;
            save("PATIENTS");
        }
        save("00000001.class");
        EXPECT_FALSE(platform::heldFolders::allows(folder / "STUDIES.tmp"));
        EXPECT_EQ(waits.count, 1);
        EXPECT_EQ(held.confirmations(), asked) << "the holder asked again";
        ASSERT_EQ(refusals.size(), 3u);
        EXPECT_EQ(refusals[1], refusals[0]) << "the refusal kept";
        EXPECT_EQ(refusals[2], refusals[0]) << "the refusal kept";
    }
    save("STUDIES");
    EXPECT_EQ(waits.count, 2) << "a new operation asks again";
}

// A hold whose looks hang while its folder does not answer, each until the
// end of the write's wait; the test says how many looks it takes the folder
// to answer again (none: it stays silent).
class SpellsOfSilence : public platform::FolderHolder {
public:
    Answer answer(std::chrono::steady_clock::time_point until) override {
        if (!silent) return Answer::Held;
        if (looksToAnswer > 0 && --looksToAnswer == 0) {
            silent = false;
            return Answer::Held;
        }
        std::this_thread::sleep_until(until);
        return Answer::Waiting;
    }
    std::chrono::milliseconds answerWait() const override { return kWait; }
    std::optional<platform::FolderLoss> loss() const override { return std::nullopt; }
    void letGo() override {}
    void lose(platform::FolderLoss) override {}

    void fallSilent(int looks) {
        silent = true;
        looksToAnswer = looks;
    }

private:
    bool silent = false;
    int looksToAnswer = 0;
};

// A step that lasts (processing runs for minutes) and meets two silences:
// the folder answered after the first, so the second gets a bound of its
// own instead of being refused at its first look by the first one's.
TEST(WriteOperation, AWaitAnsweredLeavesTheNextSilenceABoundOfItsOwn) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const auto holder = std::make_shared<SpellsOfSilence>();
    platform::heldFolders::add(folder, holder);
    {
        const WriteOperation step;
        holder->fallSilent(3);
        platform::writeFileAtomically(folder / "STUDIES", "saved once answered");
        holder->fallSilent(0);
        const auto began = std::chrono::steady_clock::now();
        EXPECT_THROW(platform::writeFileAtomically(folder / "PATIENTS", "x"),
                     platform::EFolderUnreachable);
        EXPECT_GE(std::chrono::steady_clock::now() - began, kWait)
            << "refused before its own bound";
    }
    platform::heldFolders::remove(folder);
    EXPECT_EQ(readWholeFile(folder / "STUDIES"), "saved once answered");
}

}  // namespace
