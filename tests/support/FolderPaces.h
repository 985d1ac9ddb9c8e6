#pragma once

#include <chrono>
#include <span>
#include <vector>

#include "platform/door/HeldFolders.h"
#include "tests/support/AnsweringFolder.h"
#include "tests/support/RetryingCall.h"

// What a folder does with a call's requests while the call's thread waits:
// each answered `every` late, `requestsInACall` of them in each system call
// (a share answering slowly: AnsweringFolder), or none answered while the
// thread wakes every `every` on its own (a write throttled on a share that
// stopped, a call retrying on its own timeout: RetryingCall). The rows say
// how many lateAnswers apart, with the bounds below (lateAnswer a fifteenth
// of the bound).
struct FolderPace {
    const char* name;
    std::chrono::milliseconds every;
    int requestsInACall;
};

// Shares answering each request within lateAnswer, which must go on for as
// long as they answer; lateAnswer a fifth of a second (beside slices of a
// tenth), so that each answer's pace has room on a loaded machine.
inline constexpr std::chrono::milliseconds kAnsweringBound{3000};
std::span<const FolderPace> answeringFolders();

// Whether `answering`'s last call, under `bound` (lateAnswer its
// fifteenth), kept the pace of a folder that answers: its longest silence
// and the slice before a look sees its end within the kLateAnswersInACall
// lateAnswers after which a call is told unanswered, its longest system
// call within kLateAnswersInASystemCall. A loaded machine may slow a
// folder's thread past them: the call is then told and counted as one that
// does not answer, as it should, and the pace is not what was tested; says
// so on the test's output.
bool answeringPaceKept(const AnsweringFolder& answering,
                       std::chrono::milliseconds bound = kAnsweringBound);

// Calls whose thread wakes without an answer, which must be given up within
// the bound; lateAnswer a tenth of a second.
inline constexpr std::chrono::milliseconds kWakingBound{1500};
std::span<const FolderPace> wakingUnanswered();

// The call of a row of wakingUnanswered: turns enough to outlast the bound
// many times, so that a wait that never ends is a failure, not a hang.
RetryingCall retryingAt(const FolderPace& pace);

// What a folder that answers is told, `told`: never that it does not
// answer; waited for, at most, until it answered first (a silence of a call
// past lateAnswer before its first answer), and slow from then on.
void expectToldSlowOnceAnswered(const std::vector<platform::heldFolders::FolderWait>& told);
