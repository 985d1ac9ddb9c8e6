#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"

namespace platform::heldFolders {

// How long a folder may leave a request unanswered and still count as one
// that answers: a second (a share over a slow network or a VPN answers
// within it), or a fifteenth of a holder's shorter `answerWait` (tests).
std::chrono::steady_clock::duration lateAnswer(std::chrono::milliseconds answerWait);

// One wait of a thread on a folder, within its operation (WriteOperation.h).
// The thread waits a slice at a time (until sliceEnd), asks goesOn after
// each slice that passed unanswered, and calls end once. Used on that
// thread only; FolderWaits.h and platform/hold/StartCalls.h make them.
//
// A wait is judged by how long the folder has left its requests unanswered
// (its silence: ThreadAnswers.h, where the caller can tell it; the whole
// wait where it cannot), never by how long its answers take: a folder that
// answers every request, however slowly, is waited for until the work is
// done or the user gives it up (WriteOperation::cancel). A wait ends
// unanswered once its silence reaches lateAnswer and what the operation's
// bound leaves, at least a slice after it began (a start's call,
// Kind::Start, without the lateAnswer), or within a slice once cut short; a
// pause for the folder's turn (Kind::Turn) ends at the bound. Against the
// bound counts the longest silence past lateAnswer of a wait left
// unanswered, past kLateAnswersInACall lateAnswers of an answered one, and
// the whole of a pause.
//
// The operation's waits are told once they add up past lateAnswer (a wait
// whose folder answered within a hundredth of lateAnswer left out: a local
// disk), then once a slice, during a wait and at its end: Unanswered while
// this wait's silence is past kLateAnswersInACall lateAnswers (past one for
// a wait that ended unanswered), and from then on until the operation's
// waits since add up to three lateAnswers; Pending while the silence is
// between the two and nothing else was told; InUse for a pause; Slow
// otherwise, once the waits but the pauses add up past lateAnswer. Told to the watcher of `folder`
// (Over once the operation ends), or to `teller` alone where one is given (a start's).
class SlicedWait {
public:
    using Clock = std::chrono::steady_clock;
    enum class Kind { Answer, Start, Turn };
    using Teller = std::function<void(FolderWait)>;

    // A slice, and the pace at which the watcher is told.
    static constexpr std::chrono::milliseconds kSlice{100};
    // The first slice of a wait, shorter: the window's thread shows the wait
    // cursor at its end (the user's act a few tenths of a second back, on a
    // loaded machine), and a call that takes longer than this is one a
    // person may notice. Most calls, answered within it, see no slice.
    static constexpr std::chrono::milliseconds kFirstSlice{20};

    // `folder` may be empty where a teller of its own is given.
    SlicedWait(std::filesystem::path folder, std::chrono::milliseconds answerWait,
               Kind kind = Kind::Answer, Teller teller = {});
    SlicedWait(const SlicedWait&) = delete;
    SlicedWait& operator=(const SlicedWait&) = delete;

    // Until when the next slice waits.
    Clock::time_point sliceEnd() const;
    // Whether the first slice has passed: the folder's silence is looked at
    // from the next on. By the first, short, slice's end the call's thread
    // may not have entered its call yet on a loaded machine, and a look that
    // caught it before would take its entering for the folder's answer.
    bool pastFirstSlice() const { return sliced; }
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
    // Whether a slice passed: the first is kFirstSlice long.
    bool sliced = false;
};

}  // namespace platform::heldFolders
