#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"

namespace platform::heldFolders {

// One wait of a thread on a folder, within the operation in force or one of
// its own (WriteOperation.h): for a held folder's answer (awaitAnswer), for
// a call made on another thread (awaitCall, HeldCalls.h; a start's calls,
// platform/hold/StartCalls.h), or a pause for the folder's turn
// (pauseBeforeTrying). The waiting thread waits a slice at a time (until
// sliceEnd), asks goesOn after each slice that passed unanswered, and calls
// end once, answered or not. Used on that thread only.
//
// How long the folder has gone without answering is what a wait is judged
// by: the caller says it at each slice (ThreadAnswers.h: the requests of a
// call each answered, however slowly, are answers), the whole wait where it
// cannot. A wait ends unanswered once that silence reaches lateAnswer and
// what the operation's bound leaves (at least a slice after it began), so
// that a call held past lateAnswer is refused within the bound, while a
// folder whose requests are all answered is waited for as long as they are:
// no limit counts the time its answers take, and the user leaves such work
// by giving the operation up (WriteOperation::cancel). Only the part of the
// wait's longest silence past lateAnswer counts against the bound, and of an
// answered wait only the part past a call's few answers in a row
// (kLateAnswersInACall lateAnswers, ThreadAnswers.h). A start's
// call (Kind::Start), whose bound is the start's in all, ends once its
// silence reaches what the bound leaves, and counts as any other. A pause
// (Kind::Turn) ends at the bound, and counts whole.
//
// The waits of an operation are told once they add up past lateAnswer (a
// wait answered at once, its call done within a hundredth of lateAnswer
// however long the handing over took, left out: a local disk), and then
// about once in every slice of waiting more, during a wait and at its end:
// Unanswered while the silence of this wait is past a call's few answers
// in a row (past lateAnswer for a wait that ends unanswered), and from
// then on until the operation's waits since add up to three lateAnswers
// answered; Slow while the folder answers; Pending while a silence is
// between the two where nothing else was told (once told Slow, Slow); InUse
// for a pause. Told to the door's watcher of
// `folder` (tellWatcher, told Over once the operation ends), or, given one, to `teller` alone,
// by the same rule: the words a start's waits are told (one operation, its calls' waits in
// turn) are kept from one call to the next as a road's are.
class SlicedWait {
public:
    using Clock = std::chrono::steady_clock;
    enum class Kind { Answer, Start, Turn };
    using Teller = std::function<void(FolderWait)>;

    // A slice, and the pace at which the watcher is told.
    static constexpr std::chrono::milliseconds kSlice{100};

    // `folder` may be empty where a teller of its own is given.
    SlicedWait(std::filesystem::path folder, std::chrono::milliseconds answerWait,
               Kind kind = Kind::Answer, Teller teller = {});
    SlicedWait(const SlicedWait&) = delete;
    SlicedWait& operator=(const SlicedWait&) = delete;

    // Until when the next slice waits.
    Clock::time_point sliceEnd() const;
    // After a slice that passed unanswered at `now`, the folder silent for
    // `silence` (the whole wait when unknown): false when the wait is at
    // its end (above, or cut short); otherwise the watcher is told as due.
    bool goesOn(Clock::time_point now, std::optional<Clock::duration> silence = std::nullopt);
    // Whether the operation's bound is used up at `now`: a look that
    // answers that it cannot read the hold gets no lateAnswer more.
    bool boundUsed(Clock::time_point now) const { return now >= boundEnd(); }
    Clock::time_point boundEnd() const { return enough; }
    // Whether writes ended, or the waits in progress were ended, since the
    // wait began, or the user gave the operation up.
    bool cutShort() const;
    // The wait is over; `answered` whether it got its answer, `answeredIn`
    // the time the folder itself took to answer when it is known, `silence`
    // as for goesOn. A wait that ends unanswered is told so at once.
    void end(bool answered, std::optional<Clock::duration> answeredIn = std::nullopt,
             std::optional<Clock::duration> silence = std::nullopt);

private:
    void heard(Clock::time_point now, std::optional<Clock::duration> silence);
    Clock::time_point last() const;
    void tell(Clock::duration elapsed, bool due, bool answered);

    // The operation the wait belongs to, made before anything is asked of it.
    const WriteOperation operation;
    // Its own copy: a wait may be given a temporary name.
    const std::filesystem::path folder;
    const Kind kind;
    const Teller teller;
    const Clock::time_point start;
    const Clock::duration late;
    const Clock::duration before;
    const Clock::duration turnsBefore;
    const Clock::duration left;
    const Clock::time_point enough;
    const unsigned endedBefore;
    // Since when the folder has not answered, and the longest silence so far.
    Clock::time_point silentSince;
    Clock::duration longest{};
};

}  // namespace platform::heldFolders
