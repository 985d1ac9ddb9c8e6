#include "platform/door/FolderWaits.h"

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "platform/door/SlicedWait.h"
#include "platform/door/ThreadAnswers.h"
#include "platform/door/WriteOperation.h"

namespace fs = std::filesystem;

namespace platform::heldFolders {

// A holder that gives no answer within its wait, and has found no loss, is
// still this process's: the folder cannot be reached right now, and is not
// asked about again for the rest of the operation; `inFlight`, a name a
// call given up on may still change, is told with it, and so is whether the
// folder was told as answering slowly when the user gave the wait up.
void refuseUnanswered(const HeldFolder& held, const fs::path& inFlight) {
    if (const std::optional<FolderLoss> loss = held.holder->loss())
        throw EFolderNotHeld(held.folder, *loss,
                             *loss != FolderLoss::LetGo || WriteOperation::wroteIn(held.folder));
    const std::exception_ptr refusal = std::make_exception_ptr(
        EFolderUnreachable(held.folder, inFlight, WriteOperation::cancelled(),
                           WriteOperation::lastToldWait() == FolderWait::Slow));
    WriteOperation::keep(held.folder, refusal);
    std::rethrow_exception(refusal);
}

void refuseUnanswered(const fs::path& target) {
    for (const HeldFolder& held : holding(target)) refuseUnanswered(held);
}

void refuseUnwaited(const fs::path& target) {
    for (const HeldFolder& held : holding(target)) throw EFolderUnreachable(held.folder);
}

void refuseIfRefused(const fs::path& target) {
    for (const HeldFolder& held : holding(target))
        if (const std::exception_ptr kept = WriteOperation::refusalOf(held.folder))
            std::rethrow_exception(kept);
}

// The answer at hand costs an atomic load and a clock read. One that needs
// a look is waited for in slices, so that the watcher is told while it
// lasts: until what the operation's waits have left of its bound has
// passed and a look has told nothing, or, while the looks go unanswered,
// until lateAnswer more has passed.
bool awaitAnswer(const fs::path& folder, FolderHolder& holder,
                 const std::function<void()>& whileUnreadable) {
    using Answer = FolderHolder::Answer;
    const auto answered = [](Answer told) { return told == Answer::Held || told == Answer::Lost; };
    SlicedWait wait(folder, holder.answerWait());
    Answer told = holder.answer(SlicedWait::Clock::time_point());
    if (answered(told)) return told == Answer::Held;
    std::optional<ThreadAnswers> looker;
    if (const std::atomic<pid_t>* thread = holder.lookingThread()) looker.emplace(*thread);
    const auto late = lateAnswer(holder.answerWait());
    const auto silence = [&looker, &told, late] {
        return looker && told != Answer::Unclear ? std::optional(looker->unansweredFor(late))
                                                 : std::nullopt;
    };
    while (!answered(told) && !wait.cutShort()) {
        told = holder.answer(wait.sliceEnd());
        if (told == Answer::Unclear && whileUnreadable) whileUnreadable();
        const SlicedWait::Clock::time_point now = SlicedWait::Clock::now();
        if (answered(told) || (told == Answer::Unclear && wait.boundUsed(now)) ||
            !wait.goesOn(now, wait.pastFirstSlice() ? silence() : std::nullopt))
            break;
    }
    wait.end(answered(told), std::nullopt, silence());
    return told == Answer::Held;
}

void awaitCall(const fs::path& target,
               const std::function<bool(std::chrono::steady_clock::time_point)>& finishedBy,
               const fs::path& inFlight,
               const std::function<std::chrono::steady_clock::duration()>& answeredIn,
               const std::function<std::chrono::steady_clock::duration(
                   std::chrono::steady_clock::duration lateAnswer)>& unansweredFor) {
    using Clock = std::chrono::steady_clock;
    const std::vector<HeldFolder> folders = holding(target);
    if (folders.empty()) {
        finishedBy(Clock::time_point::max());
        return;
    }
    const HeldFolder& held = folders.front();
    SlicedWait wait(held.folder, held.holder->answerWait());
    bool finished = false;
    // Looked at once the first slice has passed, never for a call answered
    // within it: most are, and a look reads the kernel's count.
    bool sliced = false;
    const auto late = lateAnswer(held.holder->answerWait());
    const auto silence = [&unansweredFor, &sliced, late] {
        return unansweredFor && sliced ? std::optional(unansweredFor(late)) : std::nullopt;
    };
    while (!(finished = finishedBy(wait.sliceEnd()))) {
        const Clock::time_point now = Clock::now();
        sliced = wait.pastFirstSlice();
        if (!wait.goesOn(now, silence())) break;
    }
    wait.end(finished, finished && answeredIn ? std::optional(answeredIn()) : std::nullopt,
             silence());
    if (!finished) refuseUnanswered(held, inFlight);
}

// The pause ends early where the bound ends sooner; a pause that ended
// there leaves no more tries.
bool pauseBeforeTrying(const fs::path& target, std::chrono::steady_clock::duration pause) {
    const std::vector<HeldFolder> folders = holding(target);
    if (folders.empty()) {
        std::this_thread::sleep_for(pause);
        return true;
    }
    const HeldFolder& held = folders.front();
    SlicedWait wait(held.folder, held.holder->answerWait(), SlicedWait::Kind::Turn);
    std::this_thread::sleep_until(std::min(SlicedWait::Clock::now() + pause, wait.boundEnd()));
    wait.end(true);
    return !wait.boundUsed(SlicedWait::Clock::now()) && !wait.cutShort();
}

}  // namespace platform::heldFolders
