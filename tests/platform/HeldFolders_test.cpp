#include "platform/door/HeldFolders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/PathNames.h"
#include "platform/door/SlicedWait.h"
#include "platform/door/WriteChecks.h"
#include "platform/door/WriteOperation.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DamagedFileAside.h"
#include "platform/files/FileReads.h"
#include "platform/files/FileWrites.h"
#include "platform/files/Folders.h"
#include "platform/files/IniFile.h"
#include "platform/refusals/FolderRefusals.h"
#include "tests/support/AnsweringFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/FolderPaces.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/NetworkFolder.h"
#include "tests/support/RetryingCall.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct HeldWrite {
    const char* name;
    std::function<void(const fs::path& folder)> write;
};

// The writes that make a name in the folder.
const HeldWrite kCreations[] = {
    {"replace a file", [](const fs::path& f) { platform::writeFileAtomically(f / "kept", "new"); }},
    {"new file", [](const fs::path& f) { platform::writeNewFileAtomically(f / "added", "x"); }},
    {"new file kept open",
     [](const fs::path& f) {
         platform::writeNewFileKeptOpen(f / "added", "x", [](int) { return true; });
     }},
    {"folder", [](const fs::path& f) { platform::createFolder(f / "sub" / "deeper"); }},
    {"settings",
     [](const fs::path& f) { platform::IniFile(f / "s.ini").writeString("a", "b", "c"); }},
    {"set aside", [](const fs::path& f) { platform::moveDamagedFileAside(f / "kept"); }},
};

const HeldWrite kRemovals[] = {
    {"removal", [](const fs::path& f) { platform::deleteFile(f / "kept"); }},
    {"leftovers", [](const fs::path& f) { platform::removeAbandonedTemporaryFiles(f); }},
};

// A folder held no more, whether still there or gone: every write under it
// is refused before it touches anything, and no folder is made anew.
TEST(HeldFolders, NothingIsWrittenUnderAFolderHeldNoMore) {
    for (const bool gone : {false, true}) {
        std::vector<HeldWrite> writes(std::begin(kCreations), std::end(kCreations));
        writes.insert(writes.end(), std::begin(kRemovals), std::end(kRemovals));
        for (const HeldWrite& row : writes) {
            SCOPED_TRACE(std::string(row.name) + (gone ? ", folder gone" : ", folder there"));
            const TempFolder temp;
            const fs::path folder = temp / "database";
            fs::create_directory(folder);
            writeWholeFile(folder / "kept", "old");
            // A leftover of a process that no longer runs.
            writeWholeFile(folder / "kept.tmp-999999999-abcdef", "");
            LosableFolder held(folder);
            held.lose();
            if (gone) fs::remove_all(folder);
            const auto before = folderContents(temp.path());
            EXPECT_THROW(row.write(folder), platform::EFolderNotHeld);
            EXPECT_EQ(folderContents(temp.path()), before);
        }
    }
}

// A drive pulled out since the last confirmation leaves its empty mount
// point under the folder's name while the hold still confirms: nothing may
// be made there. The folder's name is a link turned from the held folder to
// an empty folder on another file system (/dev/shm, a tmpfs of its own).
TEST(HeldFolders, NothingIsMadeWhereTheFolderNameLeadsToAnotherFileSystem) {
    const fs::path elsewhere =
        fs::path("/dev/shm") / ("held-folders-" + std::to_string(::getpid()));
    for (const HeldWrite& row : kCreations) {
        SCOPED_TRACE(row.name);
        const TempFolder temp;
        fs::create_directory(temp / "drive");
        writeWholeFile(temp / "drive" / "kept", "old");
        fs::create_directory_symlink(temp / "drive", temp / "database");
        LosableFolder held(temp / "database");
        fs::create_directory(elsewhere);
        ASSERT_NE(fs::status(elsewhere).type(), fs::file_type::not_found);
        struct stat drive {
        }, mountPoint{};
        ASSERT_EQ(::stat((temp / "drive").c_str(), &drive), 0);
        ASSERT_EQ(::stat(elsewhere.c_str(), &mountPoint), 0);
        ASSERT_NE(drive.st_dev, mountPoint.st_dev);
        fs::remove(temp / "database");
        fs::create_directory_symlink(elsewhere, temp / "database");
        EXPECT_THROW(row.write(temp / "database"), platform::EFolderNotHeld);
        EXPECT_TRUE(folderContents(elsewhere).empty());
        const auto lost = platform::heldFolders::firstLost();
        ASSERT_TRUE(lost) << "the loss found by the write is recorded at once";
        EXPECT_EQ(lost->folder, platform::comparablePath(temp / "database"));
        EXPECT_EQ(lost->loss, platform::FolderLoss::Gone);
        fs::remove_all(elsewhere);
    }
}

// A read that fails under a held folder whose name now leads to another
// file system (a drive pulled out during an archive save, its empty mount
// point left) is told as the loss, recorded at once; where the name still
// leads to the drive, the read's own error is told. The failing read is
// one of a folder's descriptor (EISDIR).
TEST(HeldFolders, AReadThatFailsWhereTheDriveWasPulledOutIsToldAsTheLoss) {
    const fs::path elsewhere =
        fs::path("/dev/shm") / ("held-folders-read-" + std::to_string(::getpid()));
    for (const bool pulled : {false, true}) {
        SCOPED_TRACE(pulled ? "the drive pulled out" : "the drive still there");
        const TempFolder temp;
        fs::create_directory(temp / "drive");
        fs::create_directory_symlink(temp / "drive", temp / "database");
        LosableFolder held(temp / "database");
        const int fd = ::open((temp / "drive").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        if (pulled) {
            fs::create_directory(elsewhere);
            fs::remove(temp / "database");
            fs::create_directory_symlink(elsewhere, temp / "database");
        }
        char bytes[16];
        try {
            platform::readAt(fd, temp / "database" / "00000001.beats", 0, bytes, sizeof bytes);
            ADD_FAILURE() << "read";
        } catch (const platform::EFolderNotHeld& lost) {
            EXPECT_TRUE(pulled) << lost.what();
            EXPECT_EQ(lost.loss(), platform::FolderLoss::Gone);
            const auto recorded = platform::heldFolders::firstLost();
            ASSERT_TRUE(recorded);
            EXPECT_EQ(recorded->loss, platform::FolderLoss::Gone);
        } catch (const EFileUnreadable& unread) {
            EXPECT_FALSE(pulled) << unread.what();
        }
        ::close(fd);
        fs::remove_all(elsewhere);
    }
}

// A folder removed while its hold still confirms: a write that makes a name
// there, and any call that fails there, is told as the loss, recorded at
// once, never as the system's error.
TEST(HeldFolders, AWriteThatFindsItsFolderGoneRecordsTheLossAtOnce) {
    std::vector<HeldWrite> writes(std::begin(kCreations), std::end(kCreations));
    writes.push_back({"a call that failed", [](const fs::path& f) {
                          platform::failWriting("error writing file", "write", EIO, f / "kept");
                      }});
    for (const HeldWrite& row : writes) {
        SCOPED_TRACE(row.name);
        const TempFolder temp;
        const fs::path folder = madeFolder(temp / "database");
        writeWholeFile(folder / "kept", "old");
        LosableFolder held(folder);
        fs::remove_all(folder);
        EXPECT_THROW(row.write(folder), platform::EFolderNotHeld);
        const auto lost = platform::heldFolders::firstLost();
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->loss, platform::FolderLoss::Gone);
        EXPECT_FALSE(fs::exists(folder));
    }
}

TEST(HeldFolders, TheRefusalNamesTheFolderAndWritesElsewhereGoOn) {
    const TempFolder temp;
    LosableFolder held(temp / "database");
    platform::heldFolders::checkBeforeWriting(temp / "database" / "file");
    EXPECT_TRUE(platform::heldFolders::allHeld());
    held.lose();
    EXPECT_FALSE(platform::heldFolders::allHeld());
    try {
        platform::heldFolders::checkAllHeld();
        ADD_FAILURE() << "no refusal";
    } catch (const platform::EFolderNotHeld& error) {
        EXPECT_EQ(error.folder(), temp / "database");
        EXPECT_NE(std::string(error.what()).find((temp / "database").string()), std::string::npos);
    }
    platform::writeFileAtomically(temp / "beside", "written");
    EXPECT_EQ(readWholeFile(temp / "beside"), "written");
}

// Whether a held folder answers now is told at once, also while it is silent
// and a write would wait an hour for its answer: only a folder whose hold is
// confirmed answers; one lost never does again; a folder held by no one
// stands in the way of nothing.
TEST(HeldFolders, WhetherAFolderAnswersNowIsToldWithoutWaiting) {
    const TempFolder temp;
    const fs::path database = temp / "database";
    EXPECT_TRUE(platform::heldFolders::answersNow(database / "file")) << "not held";
    LosableFolder held(database);
    EXPECT_TRUE(platform::heldFolders::answersNow(database / "file"));
    held.fallSilentAfter(0, std::chrono::hours(1));
    EXPECT_FALSE(platform::heldFolders::answersNow(database / "file"));
    EXPECT_TRUE(platform::heldFolders::answersNow(temp / "beside")) << "another folder";
    held.answerAgain();
    EXPECT_TRUE(platform::heldFolders::answersNow(database / "file"));
    held.lose();
    EXPECT_FALSE(platform::heldFolders::answersNow(database / "file"));
}

// A signal that comes while a write that makes a name looks at its folder
// (the stat after the hold's confirmation) makes no name there: the write
// is refused as let go. In a child, since writes never start again once
// ended.
TEST(HeldFolders, ASignalWhileACreationLooksAtItsFolderMakesNoName) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 1;
        {
            LosableFolder held(folder);
            const std::string looked = platform::comparablePath(folder).string();
            const ScopedFileSystemRules signalled({.onStat = [&looked](const char* path) {
                if (path == looked) platform::heldFolders::endWrites();
            }});
            try {
                platform::writeNewFileAtomically(folder / "made", "x");
            } catch (const platform::EFolderNotHeld& refused) {
                code = refused.loss() == platform::FolderLoss::LetGo ? 0 : 2;
            } catch (...) {
                code = 3;
            }
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_TRUE(waitForChild(child, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(folderContents(folder).empty());
}

// A holder whose look hangs until the test lets it end.
class HangingHolder : public platform::FolderHolder {
public:
    Answer answer(std::chrono::steady_clock::time_point until) override {
        std::unique_lock lock(guard);
        ended.wait_until(lock, until, [this] { return released; });
        return released ? Answer::Held : Answer::Waiting;
    }
    std::chrono::milliseconds answerWait() const override { return std::chrono::minutes(10); }
    std::optional<platform::FolderLoss> loss() const override { return std::nullopt; }
    void letGo() override {}
    void lose(platform::FolderLoss) override {}

    void release() {
        const std::lock_guard lock(guard);
        released = true;
        ended.notify_all();
    }

protected:
    std::mutex guard;
    std::condition_variable ended;
    bool released = false;
};

// While a write waits for the hold's answer past lateAnswer (a second
// here), the watcher is told so about every tenth of a second on the
// waiting thread, and once that the wait is over; a write answered at once
// tells it nothing.
TEST(HeldFolders, AWriteThatWaitsForTheHoldsAnswerTellsTheWatcher) {
    const TempFolder temp;
    const fs::path folder = temp / "database";
    const auto holder = std::make_shared<HangingHolder>();
    addNetworkFolder(folder, holder);
    std::vector<bool> told;
    const std::thread::id writer = std::this_thread::get_id();
    platform::heldFolders::setWaitWatcher([&](const fs::path& where, bool waiting) {
        EXPECT_EQ(where, platform::comparablePath(folder));
        EXPECT_EQ(std::this_thread::get_id(), writer);
        told.push_back(waiting);
        if (told.size() == 3) holder->release();
    });
    platform::heldFolders::checkBeforeWriting(folder / "STUDIES");
    EXPECT_EQ(told, (std::vector<bool>{true, true, true, false}));
    told.clear();
    platform::heldFolders::checkBeforeWriting(folder / "STUDIES");
    EXPECT_TRUE(told.empty());
    platform::heldFolders::setWaitWatcher({});
    platform::heldFolders::remove(folder);
}

// A holder whose look is made on a thread of its own, whose requests the
// folder answers every 50 ms (a share answering slowly) or leaves
// unanswered, until the test ends the look.
class LookingHolder : public HangingHolder {
public:
    explicit LookingHolder(bool answering) : answering(answering) {}
    ~LookingHolder() override {
        endLook();
        if (looker.joinable()) looker.join();
    }
    Answer answer(std::chrono::steady_clock::time_point until) override {
        if (!looker.joinable()) looker = std::thread([this] { look(); });
        return HangingHolder::answer(until);
    }
    const std::atomic<pid_t>* lookingThread() const override { return &thread; }
    void endLook() {
        requests.stop();
        release();
    }

private:
    void look() {
        thread.store(::gettid());
        if (answering) {
            requests();
            return;
        }
        std::unique_lock lock(guard);
        ended.wait(lock, [this] { return released; });
    }

    const bool answering;
    const AnsweringFolder requests{std::chrono::milliseconds(50), 4};
    std::atomic<pid_t> thread{0};
    std::thread looker;
};

// A network folder whose hold a LookingHolder looks at, and the waits told
// of it while a write waits for that look: `atThird` is called at the third
// one told of a folder that answers, and once one is told unanswered.
struct LookedAtFolder {
    LookedAtFolder(bool answering, std::function<void(LookedAtFolder&)> atThird)
        : holder(std::make_shared<LookingHolder>(answering)) {
        addNetworkFolder(folder, holder);
        platform::heldFolders::setWaitWatcher(
            [this, answering, atThird](const fs::path&, platform::heldFolders::FolderWait wait) {
                if (wait == platform::heldFolders::FolderWait::Over) return;
                told.push_back(wait);
                if (told.size() >= 3 &&
                    (answering || wait == platform::heldFolders::FolderWait::Unanswered))
                    atThird(*this);
            });
    }
    ~LookedAtFolder() {
        platform::heldFolders::setWaitWatcher({});
        holder->endLook();
        platform::heldFolders::remove(folder);
    }
    LookedAtFolder(const LookedAtFolder&) = delete;
    LookedAtFolder& operator=(const LookedAtFolder&) = delete;

    const TempFolder temp;
    const fs::path folder = temp / "database";
    const std::shared_ptr<LookingHolder> holder;
    std::vector<platform::heldFolders::FolderWait> told;
};

// A write waiting for a look at the hold whose requests the folder answers,
// however slowly, is told that the folder answers slowly, never that it
// does not answer; one waiting for a look the folder leaves unanswered is
// told that it does not answer.
TEST(HeldFolders, AWaitForALookIsToldUnansweredOnlyWhileItsRequestsAre) {
    using platform::heldFolders::FolderWait;
    for (const bool answering : {true, false}) {
        SCOPED_TRACE(answering ? "requests answered every 50 ms" : "a request unanswered");
        LookedAtFolder looked(answering, [](LookedAtFolder& at) { at.holder->endLook(); });
        platform::heldFolders::checkBeforeWriting(looked.folder / "STUDIES");
        ASSERT_GE(looked.told.size(), 3U);
        if (answering)
            expectToldSlowOnceAnswered(looked.told);
        else
            EXPECT_EQ(looked.told.back(), FolderWait::Unanswered);
    }
}

// A wait the user gave up at Cancelar is refused as cancelled, and says
// whether the folder was told as answering slowly then: what a road left
// there goes at the next look where it was, once the folder answers again
// where it was not.
TEST(HeldFolders, AWaitGivenUpAtCancelarSaysWhetherTheFolderWasToldAnswering) {
    using platform::heldFolders::WriteOperation;
    for (const bool answering : {true, false}) {
        SCOPED_TRACE(answering ? "requests answered every 50 ms" : "a request unanswered");
        LookedAtFolder looked(answering, [](LookedAtFolder&) { WriteOperation::cancel(); });
        const WriteOperation operation;
        try {
            platform::heldFolders::checkBeforeWriting(looked.folder / "STUDIES");
            ADD_FAILURE() << "not refused";
        } catch (const platform::EFolderUnreachable& refused) {
            EXPECT_TRUE(refused.cancelled());
            EXPECT_EQ(refused.cancelledWhileAnswering(), answering)
                << ::testing::PrintToString(looked.told);
        }
    }
}

// A holder whose look is made on a thread of its own that wakes now and then
// without an answer (a hard mount's call retrying on its own timeout), and
// tells once `retrying` ends.
class RetryingHolder : public HangingHolder {
public:
    explicit RetryingHolder(RetryingCall retrying) : retrying(std::move(retrying)) {}
    ~RetryingHolder() override {
        retrying.stop();
        if (looker.joinable()) looker.join();
    }
    Answer answer(std::chrono::steady_clock::time_point until) override {
        if (!looker.joinable())
            looker = std::thread([this] {
                thread.store(::gettid());
                retrying();
                release();
            });
        return HangingHolder::answer(until);
    }
    std::chrono::milliseconds answerWait() const override { return kWakingBound; }
    const std::atomic<pid_t>* lookingThread() const override { return &thread; }

private:
    const RetryingCall retrying;
    std::atomic<pid_t> thread{0};
    std::thread looker;
};

// A write waiting for a look whose thread wakes, however often, without an
// answer is a folder that does not answer: told so, and refused once the
// look's silence has used lateAnswer and the bound, whatever the wakes.
TEST(HeldFolders, AWaitForALookWhoseThreadWakesOnlyUnansweredIsRefusedWithinTheBound) {
    using platform::heldFolders::FolderWait;
    for (const FolderPace& pace : wakingUnanswered()) {
        SCOPED_TRACE(pace.name);
        const TempFolder temp;
        const fs::path folder = temp / "database";
        addNetworkFolder(folder, std::make_shared<RetryingHolder>(retryingAt(pace)));
        std::vector<FolderWait> told;
        platform::heldFolders::setWaitWatcher([&](const fs::path&, FolderWait wait) {
            if (wait != FolderWait::Over) told.push_back(wait);
        });
        EXPECT_THROW(platform::heldFolders::checkBeforeWriting(folder / "STUDIES"),
                     platform::EFolderUnreachable);
        platform::heldFolders::setWaitWatcher({});
        platform::heldFolders::remove(folder);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), FolderWait::Unanswered) << ::testing::PrintToString(told);
    }
}

// A signal that comes while a write waits for a hold that does not answer
// ends the wait within a slice, long before its bound, and the write is
// refused as a folder that did not answer (nothing written, nothing lost),
// not as one let go. In a child, since writes never start again once ended.
TEST(HeldFolders, ASignalEndsAWaitForTheHoldAndTellsTheFolderDidNotAnswer) {
    const TempFolder temp;
    const fs::path folder = temp / "database";
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 1;
        const auto holder = std::make_shared<HangingHolder>();
        addNetworkFolder(folder, holder);
        platform::heldFolders::setWaitWatcher(
            [](const fs::path&, bool) { platform::heldFolders::endWrites(); });
        const auto began = std::chrono::steady_clock::now();
        try {
            platform::heldFolders::checkBeforeWriting(folder / "STUDIES");
        } catch (const platform::EFolderUnreachable&) {
            code = std::chrono::steady_clock::now() - began < holder->answerWait() / 10 ? 0 : 2;
        } catch (...) {
            code = 3;
        }
        holder->release();
        ::_exit(code);
    }
    int status = 0;
    ASSERT_TRUE(waitForChild(child, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A holder whose look answers only past lateAnswer (half a second here, its
// bound made short), whatever the wait asked for: as a thread that a loaded
// machine wakes late.
class LateHolder : public platform::FolderHolder {
public:
    static constexpr std::chrono::milliseconds kBound{7500};
    Answer answer(std::chrono::steady_clock::time_point until) override {
        if (until == std::chrono::steady_clock::time_point()) return Answer::Waiting;
        std::this_thread::sleep_for(platform::heldFolders::lateAnswer(kBound) * 5 / 4);
        return Answer::Held;
    }
    std::chrono::milliseconds answerWait() const override { return kBound; }
    std::optional<platform::FolderLoss> loss() const override { return std::nullopt; }
    void letGo() override {}
    void lose(platform::FolderLoss) override {}
};

// A wait that took longer than lateAnswer counts against the operation's
// bound, and so is told, also when its thread woke only at its end.
TEST(HeldFolders, AWaitWhoseThreadWokeOnlyAtItsEndIsToldAllTheSame) {
    const TempFolder temp;
    const fs::path folder = temp / "database";
    addNetworkFolder(folder, std::make_shared<LateHolder>());
    std::vector<bool> told;
    platform::heldFolders::setWaitWatcher(
        [&told](const fs::path&, bool waiting) { told.push_back(waiting); });
    platform::heldFolders::checkBeforeWriting(folder / "STUDIES");
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    platform::heldFolders::setWaitWatcher({});
    platform::heldFolders::remove(folder);
}

// Bytes in memory are read without the door only under folders held, each
// on a local disk's file system as the hold looked at it: a network share's
// reads may ask its server, and so does a folder that was not there when
// held.
TEST(HeldFolders, OnlyFoldersHeldOnALocalDiskAreReadFromMemory) {
    const TempFolder temp;
    fs::create_directories(temp / "database" / "inner");
    const fs::path folder = temp / "database";
    const fs::path file = folder / "inner" / "00000001.beats";
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    const std::optional<platform::heldFolders::FolderDisk> disk =
        platform::heldFolders::diskOf(folder);
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->device, info.st_dev);
    EXPECT_FALSE(platform::heldFolders::diskOf(temp / "missing"));
    const auto shared = platform::heldFolders::diskOf("/dev/shm");
    ASSERT_TRUE(shared);
    EXPECT_FALSE(shared->local) << "memory's own file system reads no bytes without waiting";

    struct Holding {
        const char* name;
        std::optional<platform::heldFolders::FolderDisk> disk;
        bool fromMemory;
    };
    const platform::heldFolders::FolderDisk local{info.st_dev, true};
    const platform::heldFolders::FolderDisk network{info.st_dev, false};
    const Holding holdings[] = {{"on a local disk", local, true},
                                {"on a network share", network, false},
                                {"gone when held", std::nullopt, false}};
    const auto holder = std::make_shared<LateHolder>();
    for (const Holding& row : holdings) {
        SCOPED_TRACE(row.name);
        platform::heldFolders::add(folder, holder, row.disk);
        EXPECT_EQ(platform::heldFolders::readsFromMemory(file), row.fromMemory);
        EXPECT_FALSE(platform::heldFolders::readsFromMemory(temp / "elsewhere"));
        // A folder held inside it on a share takes it back to the door.
        platform::heldFolders::add(folder / "inner", holder, network);
        EXPECT_FALSE(platform::heldFolders::readsFromMemory(file));
        EXPECT_EQ(platform::heldFolders::readsFromMemory(folder / "00000001.ecg"), row.fromMemory);
        platform::heldFolders::remove(folder / "inner");
        platform::heldFolders::remove(folder);
        EXPECT_FALSE(platform::heldFolders::readsFromMemory(file));
    }
}

}  // namespace
