#include "platform/hold/StartCalls.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/door/SlicedWait.h"
#include "platform/door/ThreadAnswers.h"
#include "platform/door/WriteOperation.h"
#include "platform/hold/HoldPace.h"
#include "platform/hold/StartDriveWatch.h"
#include "tests/support/AnsweringFolder.h"
#include "tests/support/FolderPaces.h"
#include "tests/support/Gate.h"
#include "tests/support/RetryingCall.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::HoldPace;
namespace startCalls = platform::startCalls;

// A wait that ends by what the test brings about, never by its limit.
constexpr auto kCallsPatience = 5min;
// The bound of the cases that wait for a notice: lateAnswer is a fifth of a
// second, so that a notice comes soon; the cases end long before the bound.
constexpr auto kToldSoon = 3s;

// The start's bound, for the life of the object.
class StartPaceBound {
public:
    explicit StartPaceBound(std::chrono::milliseconds answerWait) {
        HoldPace pace;
        pace.answerWait = answerWait;
        HoldPace::set(pace);
    }
    ~StartPaceBound() { HoldPace::set({}); }
    StartPaceBound(const StartPaceBound&) = delete;
    StartPaceBound& operator=(const StartPaceBound&) = delete;
};

// Whether `fd` is still the descriptor of `file`, not closed (nor its
// number given to another file since).
bool namesFile(int fd, const fs::path& file) {
    std::error_code error;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error) == file;
}

// Waits until `fd` is closed, with a limit that only a broken test reaches.
bool closedOnceFree(int fd, const fs::path& file) {
    const auto limit = std::chrono::steady_clock::now() + kCallsPatience;
    while (namesFile(fd, file) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    return !namesFile(fd, file);
}

std::thread::id callingThread() { return std::this_thread::get_id(); }

// A call held in the kernel until `gate` lets it go, then answered.
auto heldAt(const std::shared_ptr<Gate>& gate) {
    return [gate] {
        gate->pass();
        return true;
    };
}

// The start's calls, one after another, share one thread, never the
// start's own; a close asked for there is made at once.
TEST(StartCalls, TheStartsCallsShareOneThreadOfTheirOwn) {
    const StartPaceBound bound(kCallsPatience);
    const TempFolder temp;
    const fs::path file = fs::absolute(temp / "HOLD");
    writeWholeFile(file, "hold");
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::optional<std::thread::id> first = startCalls::make(callingThread, {});
    const std::optional<std::pair<std::thread::id, bool>> second = startCalls::make(
        [fd, file] {
            startCalls::close(fd);
            return std::make_pair(callingThread(), namesFile(fd, file));
        },
        {});
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, callingThread());
    EXPECT_EQ(second->first, *first);
    EXPECT_FALSE(second->second) << "closed at once on the calls' thread";
}

// A call given up keeps its thread, held in the kernel: a close the start
// hands meanwhile is made there once the call returns, never beside it, and
// the start's next call is made on a new thread.
TEST(StartCalls, ACloseHandedWhileACallIsHeldIsMadeOnceItReturns) {
    const TempFolder temp;
    const fs::path file = fs::absolute(temp / "HOLD");
    writeWholeFile(file, "hold");
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto gate = std::make_shared<Gate>();
    std::optional<std::thread::id> held;
    {
        const StartPaceBound bound(300ms);
        held = startCalls::make(
            [gate] {
                gate->pass();
                return callingThread();
            },
            {});
    }
    EXPECT_FALSE(held) << "given up";
    startCalls::close(fd);
    const StartPaceBound bound(kCallsPatience);
    const std::optional<std::thread::id> next = startCalls::make(callingThread, {});
    ASSERT_TRUE(next) << "the next call answered, the held one in the kernel";
    EXPECT_NE(*next, callingThread());
    EXPECT_TRUE(namesFile(fd, file)) << "closed while the call held its thread";
    EXPECT_TRUE(gate->enteredSoonAndLetGo());
    EXPECT_TRUE(closedOnceFree(fd, file)) << "closed once it returned";
}

// A call asked for while the start waits for another (its notice, painted
// meanwhile) is made on a thread of its own: behind the one waited for it
// would wait as long.
TEST(StartCalls, ACallAskedForDuringAnothersWaitIsMadeOnAThreadOfItsOwn) {
    const StartPaceBound bound(kToldSoon);
    const auto gate = std::make_shared<Gate>();
    bool asked = false;
    std::optional<std::thread::id> inner;
    const std::optional<std::thread::id> outer = startCalls::make(
        [gate] {
            gate->pass();
            return callingThread();
        },
        [&asked, &inner, gate](platform::heldFolders::FolderWait) {
            if (asked) return;
            asked = true;
            inner = startCalls::make(callingThread, {});
            gate->enteredAndLetGo();
        });
    ASSERT_TRUE(outer && inner);
    EXPECT_NE(*inner, *outer);
    EXPECT_NE(*inner, callingThread());
}

// A call of many requests, each answered however slowly (a hold made over a
// share that answers every request late), is told as a folder that answers
// slowly, for as long as it lasts; one whose request goes unanswered past
// a few lateAnswers, as a folder that does not answer.
TEST(StartCalls, ACallWhoseRequestsAreAnsweredIsToldAsSlowNotAsUnanswered) {
    using platform::heldFolders::FolderWait;
    struct Case {
        const char* name;
        bool answered;
        FolderWait wanted;
        // A call unanswered is waited for until told three times: never at
        // its bound.
        std::chrono::milliseconds bound;
    };
    for (const Case& c :
         {Case{"requests answered every 50 ms", true, FolderWait::Slow, kToldSoon},
          Case{"a request unanswered", false, FolderWait::Unanswered, kCallsPatience}}) {
        SCOPED_TRACE(c.name);
        const StartPaceBound bound(c.bound);
        const auto gate = std::make_shared<Gate>();
        const AnsweringFolder answering(50ms, 4);
        std::vector<FolderWait> told;
        const std::optional<bool> made = startCalls::make(
            [gate, answering, answered = c.answered] {
                if (!answered) gate->pass();
                return !answered || answering();
            },
            [&told, gate, answering, wanted = c.wanted](FolderWait wait) {
                told.push_back(wait);
                if (std::count(told.begin(), told.end(), wanted) < 3) return;
                answering.stop();
                gate->enteredAndLetGo();
            });
        if (c.answered && !answeringPaceKept(answering, c.bound)) continue;
        ASSERT_TRUE(made);
        // Before it is known, the folder is told as waited for, no more.
        const auto known = std::find(told.begin(), told.end(), c.wanted);
        EXPECT_EQ(std::count(told.begin(), known, FolderWait::Pending), known - told.begin())
            << ::testing::PrintToString(told);
        EXPECT_EQ(std::count(known, told.end(), c.wanted), told.end() - known)
            << ::testing::PrintToString(told);
    }
}

// The start's calls are one operation (heldFolders::WriteOperation): once a
// call went unanswered past lateAnswer, the next call, whose requests are
// answered, is still told as a folder that does not answer until the waits
// since add up to three lateAnswers, then as one that answers slowly, as
// the waits of every other operation are: the words neither change at every
// call of a folder whose calls straddle a second, nor stick once it answers
// again.
TEST(StartCalls, AFolderToldUnansweredIsToldSlowOnceItHasAnsweredAWhile) {
    using platform::heldFolders::FolderWait;
    const StartPaceBound bound(kToldSoon);
    const platform::heldFolders::WriteOperation start;
    const auto gate = std::make_shared<Gate>();
    const std::optional<bool> silent = startCalls::make(heldAt(gate), [gate](FolderWait wait) {
        if (wait == FolderWait::Unanswered) gate->enteredAndLetGo();
    });
    ASSERT_TRUE(silent);
    const AnsweringFolder answering(50ms, 4);
    std::vector<FolderWait> told;
    const std::optional<bool> answered =
        startCalls::make(answering, [&told, answering](FolderWait wait) {
            told.push_back(wait);
            if (wait == FolderWait::Slow) answering.stop();
        });
    if (!answeringPaceKept(answering, kToldSoon)) return;
    ASSERT_TRUE(answered);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), FolderWait::Unanswered) << ::testing::PrintToString(told);
    EXPECT_EQ(told.back(), FolderWait::Slow) << ::testing::PrintToString(told);
    const auto firstSlow = std::find(told.begin(), told.end(), FolderWait::Slow);
    EXPECT_EQ(std::count(firstSlow, told.end(), FolderWait::Unanswered), 0)
        << ::testing::PrintToString(told);
}

// A folder that answers the start's calls, then stops answering in the
// middle of the start (a share stopped): the calls it answered use none of
// the start's bound, however many, and the call it leaves unanswered is
// given up within that bound.
TEST(StartCalls, AFolderThatStopsAnsweringMidStartIsGivenUpWithinTheBound) {
    // lateAnswer is a tenth of a second, the bound a second and a half.
    constexpr auto kBound = 1500ms;
    const StartPaceBound bound(kBound);
    static constexpr auto kAnsweredIn = 30ms;
    const platform::heldFolders::WriteOperation start;
    // The longest a call took to answer, handed over and back.
    std::chrono::steady_clock::duration longestCall{};
    std::vector<std::optional<int>> answered;
    for (int call = 0; call < 20; ++call) {
        const auto from = std::chrono::steady_clock::now();
        answered.push_back(startCalls::make(
            [call] {
                std::this_thread::sleep_for(kAnsweredIn);
                return call + 1;
            },
            {}));
        longestCall = std::max(longestCall, std::chrono::steady_clock::now() - from);
    }
    // A loaded machine that slowed a call past the silence an answered call
    // may keep made it one that counts its silence, as it should.
    if (longestCall + platform::heldFolders::SlicedWait::kSlice >=
        platform::kLateAnswersInACall * platform::heldFolders::lateAnswer(kBound))
        GTEST_SKIP() << "a call of " << kAnsweredIn.count() << " ms took "
                     << std::chrono::duration_cast<std::chrono::milliseconds>(longestCall).count()
                     << " ms";
    for (int call = 0; call < 20; ++call) EXPECT_EQ(answered[call], call + 1);
    EXPECT_EQ(platform::heldFolders::WriteOperation::waitLeft(kBound),
              std::chrono::steady_clock::duration(kBound));
    const auto gate = std::make_shared<Gate>();
    const std::optional<bool> silent = startCalls::make(heldAt(gate), {});
    EXPECT_FALSE(silent) << "waited for to its end";
    EXPECT_LT(platform::heldFolders::WriteOperation::waitLeft(kBound),
              std::chrono::steady_clock::duration(kBound));
    EXPECT_TRUE(gate->enteredSoonAndLetGo());
}

// A start's call whose folder answers its requests, however slowly (a
// hold made over a share that answers every request late, each answer
// waking the call's thread inside its system call, or only at its end), is
// told as a folder that answers slowly for as long as it lasts, and uses
// none of the start's bound.
TEST(StartCalls, ACallWhoseRequestsAreAnsweredGoesOnPastTheBound) {
    using platform::heldFolders::FolderWait;
    const StartPaceBound bound(kAnsweringBound);
    for (const FolderPace& pace : answeringFolders()) {
        SCOPED_TRACE(pace.name);
        const platform::heldFolders::WriteOperation start;
        const AnsweringFolder answering(pace.every, pace.requestsInACall);
        std::vector<FolderWait> told;
        // Told at most once a slice from lateAnswer on: 35 times is past
        // the bound, were its waits counted.
        const std::optional<bool> made =
            startCalls::make(answering, [&told, answering](FolderWait wait) {
                told.push_back(wait);
                if (told.size() >= 35) answering.stop();
            });
        if (!answeringPaceKept(answering)) continue;
        EXPECT_EQ(made, std::optional(true));
        ASSERT_GE(told.size(), 35U);
        EXPECT_EQ(platform::heldFolders::WriteOperation::waitLeft(kAnsweringBound),
                  std::chrono::steady_clock::duration(kAnsweringBound));
        expectToldSlowOnceAnswered(told);
    }
}

// A start's call whose thread wakes, however often, without an answer is a
// folder that does not answer: told so, and given up once its silence
// reaches the bound, whatever the wakes.
TEST(StartCalls, ACallWhoseThreadWakesOnlyUnansweredIsGivenUpWithinTheBound) {
    using platform::heldFolders::FolderWait;
    const StartPaceBound bound(kWakingBound);
    for (const FolderPace& pace : wakingUnanswered()) {
        SCOPED_TRACE(pace.name);
        const platform::heldFolders::WriteOperation start;
        const RetryingCall retrying = retryingAt(pace);
        std::vector<FolderWait> told;
        const std::optional<bool> made =
            startCalls::make(retrying, [&told](FolderWait wait) { told.push_back(wait); });
        retrying.stop();
        EXPECT_FALSE(made) << "waited for to its end";
        // Given up once its silence reached the bound: all but a lateAnswer
        // of it counted.
        EXPECT_LE(platform::heldFolders::WriteOperation::waitLeft(kWakingBound), kWakingBound / 15);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), FolderWait::Unanswered) << ::testing::PrintToString(told);
    }
}

// A start given up, by its user (the notice's Cancelar, told between two
// calls) or as its folder's drive was seen taken away (a call given up
// there), sends its folder nothing more: a call asked for afterwards is
// refused at once, never made, however soon the folder would answer it.
TEST(StartCalls, ACallAskedForOnceTheStartWasGivenUpIsNeverMade) {
    const StartPaceBound bound(kCallsPatience);
    const TempFolder temp;
    const fs::path folder = fs::absolute(temp / "db").lexically_normal();
    fs::create_directories(folder);
    const fs::path mounts = temp / "system" / "proc" / "self" / "mounts";
    fs::create_directories(mounts.parent_path());
    const std::string system = "/dev/sda1 / ext4 rw 0 0\n";
    writeWholeFile(mounts, system + "/dev/sdb1 " + folder.string() + " exfat rw 0 0\n");
    const ScopedEnv root("RERIDAVO_SYSTEM_ROOT", (temp / "system").string());
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "drive taken away");
        const platform::heldFolders::WriteOperation start;
        const platform::StartDriveWatch drive(folder);
        if (cancelled) {
            EXPECT_EQ(startCalls::make([] { return 1; }, {}), 1) << "made before the cancel";
            platform::heldFolders::WriteOperation::cancel();
        } else {
            // The drive goes while a call there is held in the kernel.
            writeWholeFile(mounts, system);
            const auto gate = std::make_shared<Gate>();
            const std::optional<bool> held = startCalls::make(heldAt(gate), {});
            EXPECT_FALSE(held) << "given up as the drive went";
            EXPECT_TRUE(gate->enteredSoonAndLetGo());
            ASSERT_TRUE(platform::StartDriveWatch::goneDrive());
        }
        const auto made = std::make_shared<std::atomic<bool>>(false);
        bool told = false;
        const std::optional<bool> refused = startCalls::make(
            [made] {
                made->store(true);
                return true;
            },
            [&told](platform::heldFolders::FolderWait) { told = true; });
        EXPECT_FALSE(refused);
        // A call sent is waited for until it is made: it would be by now.
        EXPECT_FALSE(made->load()) << "never sent";
        EXPECT_FALSE(told) << "refused at once, with no wait to tell";
    }
}

}  // namespace
