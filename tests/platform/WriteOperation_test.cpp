#include "platform/door/WriteOperation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/PathNames.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/SlicedWait.h"
#include "platform/door/ThreadAnswers.h"
#include "platform/door/WriteChecks.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/Folders.h"
#include "tests/support/AnsweringFolder.h"
#include "tests/support/FolderPaces.h"
#include "tests/support/Gate.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/NetworkFolder.h"
#include "tests/support/RetryingCall.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::heldFolders::WriteOperation;

// The bound of a wait for a hold's answer here: no test waits the program's.
constexpr auto kWait = 300ms;

// The operations whose waits for a hold's answer the watcher is told of
// (each ends with one call saying they are over), and the questions the
// holder had been asked when the last of them ended.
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
        const long asked = held.confirmations();
        {
            const WriteOperation wayOut;
            save("PATIENTS");
        }
        save("00000001.class");
        EXPECT_FALSE(platform::heldFolders::allows(folder / "STUDIES.tmp"));
        EXPECT_EQ(waits.count, 0) << "told over before the operation ended";
        EXPECT_EQ(held.confirmations(), asked) << "the holder asked again";
        ASSERT_EQ(refusals.size(), 3u);
        EXPECT_EQ(refusals[1], refusals[0]) << "the refusal kept";
        EXPECT_EQ(refusals[2], refusals[0]) << "the refusal kept";
    }
    EXPECT_EQ(waits.count, 1);
    save("STUDIES");
    EXPECT_EQ(waits.count, 2) << "a new operation asks again";
}

using Clock = std::chrono::steady_clock;

// The door gives every wait at least this much (HeldFolders.cpp).
constexpr auto kSlice = 100ms;

// A folder that answers a look once it has been waited on for `period`
// since its last answer, counting only the time its callers gave it (each
// look hangs until the caller's `until` at most): a network folder that
// answers now and then. Keeps how long it was waited on in all.
class AnswersNowAndThen : public platform::FolderHolder {
public:
    explicit AnswersNowAndThen(Clock::duration period) : period(period) {}

    Answer answer(Clock::time_point until) override {
        const Clock::time_point from = Clock::now();
        if (until <= from) return Answer::Waiting;
        std::this_thread::sleep_until(std::min(until, from + (period - sinceAnswer)));
        const Clock::duration spent = std::min(until, Clock::now()) - from;
        sinceAnswer += spent;
        waitedOn += spent;
        if (sinceAnswer < period) return Answer::Waiting;
        sinceAnswer = {};
        ++answers;
        return Answer::Held;
    }
    std::chrono::milliseconds answerWait() const override { return kWait; }
    std::optional<platform::FolderLoss> loss() const override { return std::nullopt; }
    void letGo() override {}
    void lose(platform::FolderLoss) override {}

    int answers = 0;
    Clock::duration waitedOn{};

private:
    Clock::duration period;
    Clock::duration sinceAnswer{};
};

// A holder of `folder` for the life of the object.
template <class Holder>
class Holding {
public:
    Holding(const fs::path& folder, std::shared_ptr<Holder> holder)
        : folder(folder), holder(std::move(holder)) {
        addNetworkFolder(folder, this->holder);
    }
    ~Holding() { platform::heldFolders::remove(folder); }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

    Holder& operator*() const { return *holder; }

private:
    fs::path folder;
    std::shared_ptr<Holder> holder;
};

// One operation of eight saves over a folder that answers a look only
// after most of the bound (the program's 14 s of 15): the first wait is
// answered, and the next is refused once the two together used the bound
// (each past lateAnswer), not after a bound of its own. The folder was
// waited on for the bound and a slice at most, and nothing was saved.
TEST(WriteOperation, AFolderThatAnswersNowAndThenGetsOneBoundInAll) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const Holding held(folder, std::make_shared<AnswersNowAndThen>(kWait * 4 / 5));
    int refused = 0;
    {
        const WriteOperation step;
        for (int save = 0; save < 8; ++save) try {
                platform::writeFileAtomically(folder / ("file" + std::to_string(save)), "x");
            } catch (const platform::EFolderUnreachable&) {
                ++refused;
            }
    }
    EXPECT_EQ(refused, 8);
    EXPECT_LE((*held).answers, 1);
    EXPECT_LE((*held).waitedOn, kWait + kSlice);
    EXPECT_TRUE(platform::listFiles(folder, "file?").empty());
}

// A step that lasts (processing runs for minutes) whose earlier waits used
// the whole bound still goes on while the folder answers at once.
TEST(WriteOperation, AFolderThatAnswersAtOnceGoesOnOnceTheBoundIsUsed) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const Holding held(folder, std::make_shared<AnswersNowAndThen>(Clock::duration::zero()));
    {
        const WriteOperation step;
        WriteOperation::waited(kWait);
        for (int save = 0; save < 3; ++save)
            EXPECT_NO_THROW(
                platform::writeFileAtomically(folder / ("file" + std::to_string(save)), "x"));
    }
    EXPECT_EQ(platform::listFiles(folder, "file?").size(), 3u);
}

using platform::heldFolders::FolderWait;

// A call of the window's thread on the held folder, made elsewhere, that
// answers `late`: a share over a slow network. `longest`, if given, keeps
// the longest time such a call slept (a loaded machine wakes it late).
int answeredLate(const fs::path& folder, Clock::duration late, int call,
                 Clock::duration* longest = nullptr) {
    return platform::heldCalls::make(folder / "00000001.ecg", [late, call, longest] {
        const Clock::time_point began = Clock::now();
        std::this_thread::sleep_for(late);
        if (longest != nullptr) *longest = std::max(*longest, Clock::now() - began);
        return call + 1;
    });
}

// One operation of 200 calls that each answer within 19 ms (a study opened
// over a slow share) on a folder whose bound is three seconds (lateAnswer a
// fifth of one): once its waits add up past lateAnswer the watcher is told
// that the folder answers slowly, at least once in every 15 calls from the
// start (each waits 19 ms at least: 285 ms of waiting, however loaded the
// machine), and that it is over once the operation ends; nothing is
// refused. (A call that a loaded machine held past lateAnswer is told as
// one that gets no answer, as it should.)
TEST(WriteOperation, ManyShortWaitsAreToldOnceTheyAddUpPastLateAnswer) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder, 3s);
    constexpr int kCalls = 200;
    constexpr int kToldEvery = 15;
    int calls = 0;
    std::vector<int> toldAfter;
    std::vector<FolderWait> told;
    platform::heldFolders::setWaitWatcher([&](const fs::path&, FolderWait wait) {
        told.push_back(wait);
        if (wait != FolderWait::Over) toldAfter.push_back(calls);
    });
    {
        const WriteOperation opening;
        while (calls < kCalls) calls = answeredLate(folder, 19ms, calls);
        EXPECT_NE(std::find(told.begin(), told.end(), FolderWait::Slow), told.end());
    }
    ASSERT_FALSE(toldAfter.empty());
    EXPECT_LT(toldAfter.front(), kToldEvery);
    for (std::size_t next = 1; next < toldAfter.size(); ++next)
        EXPECT_LE(toldAfter[next] - toldAfter[next - 1], kToldEvery)
            << "after call " << toldAfter[next - 1];
    EXPECT_GT(toldAfter.back(), kCalls - kToldEvery);
    EXPECT_EQ(told.back(), FolderWait::Over) << "the notice left once the operation ended";
}

struct LateCalls {
    const char* name;
    Clock::duration late;
    int calls;
    // The operation's waits in all before its calls: four bounds stand for
    // many calls already answered.
    Clock::duration waitedBefore;
    // Whether the calls are slow enough to be told (past a hundredth of a
    // second each).
    bool told;
};

// An operation of the window's thread over a share that answers every call
// within lateAnswer, however long its waits add up to, goes on to its end,
// told that the folder answers slowly (waited for, at most, before the
// first call's answer), never that it does not answer, and over at its end:
// the user leaves such work with Cancelar, never a limit on the time its
// answers take. With a bound of three seconds (lateAnswer a fifth of one):
// a study opened over a VPN (12 ms a call), calls that each outlast a
// slice, up to near lateAnswer, and operations whose waits already add up
// past four bounds that go on with 100 calls more of 4 ms, or 1,000 of a
// millisecond. One call of the file system may wait for a few of the
// folder's answers in a row without a wake of its thread (a file made over
// sshfs: opened, then looked at; a write held until the writes sent before
// it are answered): calls of two lateAnswers, and 15 calls of 2.25
// lateAnswers, whose silences past lateAnswer add up past the bound.
TEST(WriteOperation, AnOperationWhoseCallsAreAllAnsweredGoesOnToItsEnd) {
    constexpr auto kBound = 3s;
    const LateCalls rows[] = {
        {"12 ms a call", 12ms, 100, {}, true},
        {"150 ms a call, past a slice", 150ms, 10, {}, true},
        {"80 ms a call", 80ms, 3, {}, true},
        {"180 ms a call, near lateAnswer", 180ms, 2, {}, true},
        {"4 ms a call, past four bounds already", 4ms, 100, 4 * kBound, true},
        {"1,000 calls of 1 ms, past four bounds already", 1ms, 1000, 4 * kBound, false},
        {"two lateAnswers a call", 400ms, 2, {}, true},
        {"2.25 lateAnswers a call, past the bound in all", 450ms, 15, {}, true},
    };
    for (const LateCalls& row : rows) {
        SCOPED_TRACE(row.name);
        const TempFolder temp;
        const fs::path folder = madeFolder(temp / "database");
        const RoutedHolding held(folder, kBound);
        std::vector<FolderWait> told;
        platform::heldFolders::setWaitWatcher(
            [&](const fs::path&, FolderWait wait) { told.push_back(wait); });
        int calls = 0;
        Clock::duration longest{};
        {
            const WriteOperation saving;
            WriteOperation::waitEnded(row.waitedBefore, false);
            EXPECT_NO_THROW(while (calls < row.calls) calls =
                                answeredLate(folder, row.late, calls, &longest));
        }
        platform::heldFolders::setWaitWatcher({});
        EXPECT_EQ(calls, row.calls);
        ASSERT_TRUE(!row.told || told.size() >= 2U) << ::testing::PrintToString(told);
        if (told.empty()) continue;
        EXPECT_EQ(told.back(), FolderWait::Over);
        told.pop_back();
        // A call that a loaded machine left asleep past the silence a call
        // of a folder that answers may keep is told as one that gets no
        // answer, as it should.
        if (longest >= platform::kLateAnswersInACall * platform::heldFolders::lateAnswer(kBound))
            continue;
        expectToldSlowOnceAnswered(told);
        EXPECT_EQ(told.back(), FolderWait::Slow) << ::testing::PrintToString(told);
    }
}

// What the watcher is told from now on, but that the waits are over, kept
// in `told`.
void recordWaits(std::vector<FolderWait>& told) {
    platform::heldFolders::setWaitWatcher([&told](const fs::path&, FolderWait wait) {
        if (wait != FolderWait::Over) told.push_back(wait);
    });
}

// A call that a share leaves unanswered past lateAnswer is told as a folder
// that does not answer, and refused (EFolderUnreachable) once its silence
// has used lateAnswer and the bound, not before, its whole bound counted:
// the operation's next call is refused at once.
TEST(WriteOperation, ACallUnansweredPastLateAnswerIsToldSoAndRefusedWithinTheBound) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    constexpr auto kBound = 750ms;
    const RoutedHolding held(folder, kBound);
    std::vector<FolderWait> told;
    recordWaits(told);
    const auto silent = std::make_shared<Gate>();
    {
        const WriteOperation saving;
        const Clock::time_point began = Clock::now();
        EXPECT_THROW(platform::heldCalls::make(folder / "00000001.ecg",
                                               [silent] {
                                                   silent->pass();
                                                   return 1;
                                               }),
                     platform::EFolderUnreachable);
        EXPECT_GE(Clock::now() - began, kBound + 50ms) << "refused before the bound";
        EXPECT_EQ(WriteOperation::waitLeft(kBound), Clock::duration::zero());
        EXPECT_THROW(answeredLate(folder, 0ms, 0), platform::EFolderUnreachable)
            << "refused at once for the rest of the operation";
    }
    platform::heldFolders::setWaitWatcher({});
    EXPECT_TRUE(silent->enteredAndLetGo());
    ASSERT_TRUE(abandonedCallsReturned());
    // Waited for from its first second, then not answering from its third.
    const auto known = std::find(told.begin(), told.end(), FolderWait::Unanswered);
    ASSERT_NE(known, told.end()) << ::testing::PrintToString(told);
    EXPECT_EQ(std::count(told.begin(), known, FolderWait::Pending), known - told.begin())
        << ::testing::PrintToString(told);
    EXPECT_EQ(std::count(known, told.end(), FolderWait::Unanswered), told.end() - known)
        << ::testing::PrintToString(told);
}

// A share that answers every call, then stops answering in the middle of
// the operation: the call it leaves unanswered is refused within the bound,
// however many calls it answered before.
TEST(WriteOperation, AFolderThatStopsAnsweringMidOperationIsRefusedWithinTheBound) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    // lateAnswer is a tenth of a second.
    constexpr auto kBound = 1500ms;
    const RoutedHolding held(folder, kBound);
    const auto silent = std::make_shared<Gate>();
    {
        const WriteOperation saving;
        for (int call = 0; call < 50; ++call) EXPECT_EQ(answeredLate(folder, 30ms, call), call + 1);
        EXPECT_THROW(platform::heldCalls::make(folder / "00000001.ecg",
                                               [silent] {
                                                   silent->pass();
                                                   return 1;
                                               }),
                     platform::EFolderUnreachable);
        EXPECT_EQ(WriteOperation::waitLeft(kBound), Clock::duration::zero());
    }
    EXPECT_TRUE(silent->enteredAndLetGo());
    ASSERT_TRUE(abandonedCallsReturned());
}

// A call held up until the watcher is told `awaited` of its wait.
class HeldUntilTold {
public:
    explicit HeldUntilTold(FolderWait awaited) : awaited(awaited) {}
    void told(FolderWait wait) {
        if (wait != awaited) return;
        const std::lock_guard lock(guard);
        seen = true;
        changed.notify_all();
    }
    int call(const fs::path& folder) {
        return platform::heldCalls::make(folder / "00000001.ecg", [this] {
            std::unique_lock lock(guard);
            changed.wait(lock, [this] { return seen; });
            return 1;
        });
    }

private:
    const FolderWait awaited;
    std::mutex guard;
    std::condition_variable changed;
    bool seen = false;
};

// How many times the words of the notice change among `told`, the end
// (Over) aside.
int wordChanges(const std::vector<FolderWait>& told) {
    int changes = 0;
    std::optional<FolderWait> words;
    for (const FolderWait wait : told) {
        if (wait == FolderWait::Over) continue;
        if (words && *words != wait) ++changes;
        words = wait;
    }
    return changes;
}

// One operation over a share whose calls straddle lateAnswer, on a folder
// whose bound is six seconds (lateAnswer 0.4 s): short calls (12 ms, as 30
// of the program's second) that add up past it, one call that goes
// unanswered past it, then short calls again. The watcher is told first
// that the folder answers slowly, then that it does not answer, and so
// while the short calls since add up to less than a few lateAnswers (the
// notice does not change its words at every call of a folder whose calls
// straddle lateAnswer), then again that it answers slowly (not that it does
// not answer for the rest of the operation), told over once at its end:
// the notice's words change twice.
TEST(WriteOperation, AnOperationToldOfACallUnansweredIsToldSoUntilTheFolderAnswersAgainAWhile) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder, 6s);
    HeldUntilTold hanging(FolderWait::Unanswered);
    std::vector<FolderWait> told;
    platform::heldFolders::setWaitWatcher([&](const fs::path&, FolderWait wait) {
        told.push_back(wait);
        hanging.told(wait);
    });
    // Only a broken test makes this many calls.
    constexpr int kCalls = 1000;
    {
        const WriteOperation opening;
        for (int call = 0; call < kCalls && told.empty(); ++call) answeredLate(folder, 12ms, call);
        ASSERT_FALSE(told.empty());
        hanging.call(folder);
        const std::size_t afterTheHang = told.size();
        for (int call = 0; call < kCalls && told.size() < afterTheHang + 3; ++call)
            answeredLate(folder, 12ms, call);
        ASSERT_GE(told.size(), afterTheHang + 3);
        EXPECT_EQ(wordChanges(told), 1) << "kept a while: " << ::testing::PrintToString(told);
        for (int call = 0; call < kCalls && told.back() != FolderWait::Slow; ++call)
            answeredLate(folder, 12ms, call);
        EXPECT_EQ(std::count(told.begin(), told.end(), FolderWait::Over), 0)
            << "over before the operation ended";
    }
    platform::heldFolders::setWaitWatcher({});
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), FolderWait::Over);
    EXPECT_EQ(told.front(), FolderWait::Slow);
    EXPECT_EQ(wordChanges(told), 2) << ::testing::PrintToString(told);
}

// A call of the door whose folder answers its requests, however slowly (a
// long read over a share that answers every request late, each answer
// waking the door's thread inside its system call, or only at its end), is
// told as a folder that answers slowly for as long as it lasts, never as
// one that does not answer, and uses none of the bound.
TEST(WriteOperation, ADoorCallWhoseRequestsAreAnsweredIsToldAsSlow) {
    for (const FolderPace& pace : answeringFolders()) {
        SCOPED_TRACE(pace.name);
        const TempFolder temp;
        const fs::path folder = madeFolder(temp / "database");
        const RoutedHolding held(folder, kAnsweringBound);
        const AnsweringFolder answering(pace.every, pace.requestsInACall);
        std::vector<FolderWait> told;
        platform::heldFolders::setWaitWatcher([&](const fs::path&, FolderWait wait) {
            if (wait == FolderWait::Over) return;
            told.push_back(wait);
            // Told at most once a slice from lateAnswer on: 35 times is past
            // the bound, were its waits counted.
            if (told.size() >= 35) answering.stop();
        });
        Clock::duration left{};
        bool made = false;
        std::string refused;
        {
            const WriteOperation reading;
            try {
                made = platform::heldCalls::make(folder / "00000001.ecg", answering);
            } catch (const std::exception& refusal) {
                refused = refusal.what();
            }
            left = WriteOperation::waitLeft(kAnsweringBound);
        }
        platform::heldFolders::setWaitWatcher({});
        if (!answeringPaceKept(answering)) continue;
        EXPECT_TRUE(made) << refused;
        ASSERT_GE(told.size(), 35U);
        EXPECT_EQ(left, Clock::duration(kAnsweringBound));
        expectToldSlowOnceAnswered(told);
    }
}

// A call of the door whose thread wakes, however often, without an answer
// is a folder that does not answer: told so, and refused once its silence
// has used lateAnswer and the bound, whatever the wakes.
TEST(WriteOperation, ACallWhoseThreadWakesOnlyUnansweredIsRefusedWithinTheBound) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder, kWakingBound);
    for (const FolderPace& pace : wakingUnanswered()) {
        SCOPED_TRACE(pace.name);
        std::vector<FolderWait> told;
        recordWaits(told);
        const RetryingCall retrying = retryingAt(pace);
        {
            const WriteOperation saving;
            EXPECT_THROW(platform::heldCalls::make(folder / "00000001.ecg", retrying),
                         platform::EFolderUnreachable);
            EXPECT_EQ(WriteOperation::waitLeft(kWakingBound), Clock::duration::zero());
        }
        platform::heldFolders::setWaitWatcher({});
        retrying.stop();
        ASSERT_TRUE(abandonedCallsReturned());
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), FolderWait::Unanswered) << ::testing::PrintToString(told);
    }
}

}  // namespace

// A signal that has the program save first stops the operation in force
// (a road's: a restore, an import), so that the thread it holds is soon
// free to make the end's saves: its next write is refused as the end's, and
// so is its cleanup. The refusal says that what was being saved may be left
// unfinished only where the operation had written already. The end's saves,
// an operation of their own made inside it, go on.
TEST(WriteOperation, TheEndStopsTheOperationInForceAndNotItsOwnSaves) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const LosableFolder held(folder);
    for (const bool wroteBefore : {false, true}) {
        SCOPED_TRACE(wroteBefore ? "the operation wrote before" : "it wrote nothing before");
        const WriteOperation road;
        if (wroteBefore) platform::writeFileAtomically(folder / "FIRST", "written");
        platform::heldFolders::endWaits();
        try {
            platform::writeFileAtomically(folder / "SECOND", "refused");
            ADD_FAILURE() << "written after the signal";
        } catch (const platform::EFolderNotHeld& refused) {
            EXPECT_EQ(refused.loss(), platform::FolderLoss::LetGo);
            const std::string text = refused.what();
            EXPECT_EQ(text.find("sin terminar") != std::string::npos, wroteBefore) << text;
            EXPECT_EQ(
                text.find("Lo que se iba a guardar no se escribió allí.") != std::string::npos,
                !wroteBefore)
                << text;
        }
        {
            const platform::heldFolders::SeparateWriteOperation saves;
            platform::writeFileAtomically(folder / "SAVED", "changes");
        }
        EXPECT_EQ(readWholeFile(folder / "SAVED"), "changes");
        EXPECT_FALSE(platform::heldFolders::allows(folder / "SECOND"));
        EXPECT_FALSE(fs::exists(folder / "SECOND"));
    }
    const WriteOperation next;
    platform::writeFileAtomically(folder / "NEXT", "an operation begun after the signal");
    EXPECT_TRUE(fs::exists(folder / "NEXT"));
}
