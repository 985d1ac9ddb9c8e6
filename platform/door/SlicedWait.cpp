#include "platform/door/SlicedWait.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/door/ThreadAnswers.h"

namespace platform::heldFolders {
namespace {

// How late a folder may answer and still count as one that answers.
constexpr std::chrono::milliseconds kLateAnswer{1000};
// The bound is this many times lateAnswer, where the holder's is shorter
// than the program's (tests).
constexpr int kLateAnswersInABound = 15;

// A wait answered within this share of lateAnswer (10 ms of a second), or
// whose call the folder answered within it, however long the handing over
// to another thread took on a loaded machine, is a folder that answers at
// once: a local disk. Thousands of them between the program's own work (an
// archive compressed as its files are read) add up past lateAnswer without
// any folder being slow: they are not what the watcher is told by.
constexpr int kPromptAnswersInALateAnswer = 100;

// A folder told as one that does not answer is told so until the waits
// since add up to this many lateAnswers, each answered: a folder whose
// calls straddle a second keeps its words, and one that held a request up
// for a moment, then answers again for good, is told so.
constexpr int kLateAnswersToAnswerAgain = 3;

}  // namespace

std::chrono::steady_clock::duration lateAnswer(std::chrono::milliseconds answerWait) {
    return std::min(kLateAnswer, answerWait / kLateAnswersInABound);
}

SlicedWait::SlicedWait(std::filesystem::path folder, std::chrono::milliseconds answerWait,
                       Kind kind, Teller teller)
    : folder(std::move(folder)),
      kind(kind),
      teller(std::move(teller)),
      start(Clock::now()),
      late(lateAnswer(answerWait)),
      before(WriteOperation::waitedInAll()),
      turnsBefore(WriteOperation::turnsInAll()),
      left(WriteOperation::waitLeft(answerWait)),
      enough(start + left),
      endedBefore(waitsEndedSoFar()),
      silentSince(start) {}

SlicedWait::Clock::time_point SlicedWait::sliceEnd() const {
    return std::min(Clock::now() + (sliced ? Clock::duration(kSlice) : kFirstSlice), last());
}

// A silence that began at the wait's start, or later, has lateAnswer (but a
// start's) and what the bound left; every wait has its first slice.
SlicedWait::Clock::time_point SlicedWait::last() const {
    const Clock::duration grace = kind == Kind::Start ? Clock::duration::zero() : late;
    return std::max(silentSince + grace + left, start + kSlice);
}

bool SlicedWait::goesOn(Clock::time_point now, std::optional<Clock::duration> silence) {
    heard(now, silence);
    sliced = true;
    if (now >= last() || cutShort()) return false;
    tellSlice(false);
    tell(now - start, false, false);
    return true;
}

bool SlicedWait::cutShort() const {
    return writesEnded() || waitsEndedSoFar() != endedBefore || WriteOperation::cancelled();
}

void SlicedWait::end(bool answered, std::optional<Clock::duration> answeredIn,
                     std::optional<Clock::duration> silence) {
    const Clock::time_point now = Clock::now();
    const Clock::duration waited = now - start;
    // A call the folder answered within a time answered nothing later.
    if (answeredIn) silence = std::min(silence.value_or(*answeredIn), *answeredIn);
    heard(now, silence);
    if (answeredIn.value_or(waited) > late / kPromptAnswersInALateAnswer) {
        tell(waited, !answered, answered);
        WriteOperation::waitEnded(waited, kind == Kind::Turn);
    }
    tellSlice(true);
    // An answered wait's silence within a call's few answers in a row was
    // the folder answering; one left unanswered counts all of it past
    // lateAnswer: a wait whose silence ran to its end (lateAnswer and what
    // the bound left) uses the bound up; a start's call, given up once its
    // silence reaches what the bound left, leaves up to a lateAnswer of it, and a
    // wait cut short leaves what it did not wait. A start's call counts as
    // any other: the start's calls are one operation, and those a share
    // answers use none of its bound.
    const Clock::duration counted = kind == Kind::Turn ? waited
                                    : answered         ? longest - kLateAnswersInACall * late
                                                       : longest - late;
    if (counted > Clock::duration::zero()) WriteOperation::waited(counted);
}

// No silence is longer than the wait itself.
void SlicedWait::heard(Clock::time_point now, std::optional<Clock::duration> silence) {
    const Clock::duration elapsed = now - start;
    const Clock::duration silent = std::min(silence.value_or(elapsed), elapsed);
    silentSince = now - silent;
    longest = std::max(longest, silent);
}

// Tells, at its pace unless `due` (a wait that ends unanswered), once this
// wait `elapsed` so far and the operation's earlier ones add up past
// lateAnswer; `answered` at the end of a wait that got its answer.
void SlicedWait::tell(Clock::duration elapsed, bool due, bool answered) {
    const Clock::duration inAll = before + elapsed;
    const std::optional<Clock::duration> told = WriteOperation::lastTold();
    if (inAll < late || (!due && told && inAll - *told < kSlice)) return;
    const std::optional<Clock::duration> unansweredAt = WriteOperation::toldUnansweredAt();
    const bool unansweredBefore =
        unansweredAt && inAll - *unansweredAt < kLateAnswersToAnswerAgain * late;
    // This wait's own silence, as against the words kept from an earlier one:
    // past a call's few answers in a row, or past lateAnswer for a wait that
    // ends unanswered. A silence between the two, of a wait still going on,
    // is told as a folder waited for (Pending) where nothing else was told:
    // the folder may be answering, or not; once it answered, it answers
    // slowly.
    const Clock::duration silence =
        kind == Kind::Turn ? Clock::duration::zero() : start + elapsed - silentSince;
    const bool silent = silence >= (due ? late : kLateAnswersInACall * late);
    const bool unknown = !answered && !silent && silence >= late;
    FolderWait wait = FolderWait::Slow;
    if (kind == Kind::Turn)
        wait = FolderWait::InUse;
    else if (silent || unansweredBefore)
        wait = FolderWait::Unanswered;
    else if (unknown &&
             WriteOperation::lastToldWait().value_or(FolderWait::Pending) == FolderWait::Pending)
        wait = FolderWait::Pending;
    else if (inAll - turnsBefore < late)
        return;  // the pauses for a turn are what adds up: they tell it
    if (teller)
        teller(wait);
    else
        tellWatcher(folder, wait);
    WriteOperation::told(teller ? std::filesystem::path() : folder, inAll, wait, silent);
}

}  // namespace platform::heldFolders
