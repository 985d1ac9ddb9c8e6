#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/door/HeldFolders.h"

// The waits of a thread on a held folder (HeldFolders.h), each one
// SlicedWait.h (how it is judged, bounded and told), and the refusal of a
// folder that did not answer within one: EFolderNotHeld once its hold found
// it lost, else EFolderUnreachable, kept for the rest of the operation
// (WriteOperation.h). Outside held folders nothing waits.
namespace platform::heldFolders {

// The holder's answer about `folder`, the one at hand or a look's (at least
// one look, unless it hangs for longer than a slice). True when the hold is
// confirmed. A look that found the hold unreadable is no
// answer; after each such look `whileUnreadable`, if any, is made (it may
// throw).
bool awaitAnswer(const std::filesystem::path& folder, FolderHolder& holder,
                 const std::function<void()>& whileUnreadable = {});

// For a call under a held folder made on another thread for this one
// (HeldCalls.h): waits until `finishedBy(until)` says it finished (it waits
// up to `until` itself); when it does not, throws the refusal, naming
// `inFlight`, the name the call changes, if any. `answeredIn`, asked once
// the call finished, says how long the call itself took there (a loaded
// machine's handing over is no wait of the folder); `unansweredFor`, asked
// at each slice with the folder's lateAnswer, how long the call has gone
// without any answer of the folder (ThreadAnswers.h).
void awaitCall(const std::filesystem::path& target,
               const std::function<bool(std::chrono::steady_clock::time_point until)>& finishedBy,
               const std::filesystem::path& inFlight = {},
               const std::function<std::chrono::steady_clock::duration()>& answeredIn = {},
               const std::function<std::chrono::steady_clock::duration(
                   std::chrono::steady_clock::duration lateAnswer)>& unansweredFor = {});

// A pause of `pause` before `target`'s folder is tried again, while it
// refuses for now what it is asked (a lock another program keeps,
// FolderLock.h). False, with no more to try, once the operation's bound is
// used up or the wait was cut short; outside held folders a plain pause,
// always true.
bool pauseBeforeTrying(const std::filesystem::path& target,
                       std::chrono::steady_clock::duration pause);

// Throws the refusal of `held` as a folder that did not answer; `inFlight`
// as for awaitCall.
[[noreturn]] void refuseUnanswered(const HeldFolder& held,
                                   const std::filesystem::path& inFlight = {});
// The same for the held folder `target` lies in, at once (a call there is
// held in the kernel already); nothing outside held folders.
void refuseUnanswered(const std::filesystem::path& target);
// Throws the refusal the operation in force keeps for the held folder
// `target` lies in, if any.
void refuseIfRefused(const std::filesystem::path& target);
// Throws, for a call that may not wait (one asked while waits are refused,
// WaitsRefused.h: in a paint or a wait's telling), EFolderUnreachable for
// the held folder `target` lies in, kept for no operation; nothing outside
// held folders.
void refuseUnwaited(const std::filesystem::path& target);

}  // namespace platform::heldFolders
