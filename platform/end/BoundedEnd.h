#pragma once

#include <chrono>
#include <functional>

// An end that cannot hang: once the process begins to end (its main loop
// returned, or a signal came), it is gone within a bound whatever waits on a
// disk that stopped answering (a renewal's write, the let-go of a hold, a
// file closed there). What has not finished by then is abandoned: a hold
// left in its folder is taken back by this computer's next start without a
// word.
namespace platform::boundedEnd {

// Within the 5 s an end may take, with room for the process to die.
constexpr std::chrono::milliseconds kLimit{4000};

// From now on the process ends within `limit`: a thread of its own waits it
// out and then ends the process with `exitCode`, without destructors or exit
// handlers. A process that ends sooner ends as it would have.
void arm(int exitCode, std::chrono::milliseconds limit = kLimit);

// Runs `work` on a thread of its own and waits for it at most `limit`:
// whether it finished. Work that has not is left running.
bool runWithin(std::function<void()> work, std::chrono::milliseconds limit);

}  // namespace platform::boundedEnd
