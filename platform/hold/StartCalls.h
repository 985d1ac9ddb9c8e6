#pragma once

#include <cerrno>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/HeldCalls.h"

// A start makes its calls on its database folder before it holds it, where
// the door (HeldCalls.h) does not take them: the first looks at the folder,
// the making of its own hold and its reads of another program's. Each is
// made here on a thread of its own, and the start waits for it within what
// its bound leaves (HoldPace::answerWait; one bound in all within a
// heldFolders::WriteOperation, which counts each call's whole time): a
// folder that stops answering (a network mount whose server went silent)
// holds that thread in the kernel, never the start, which is told
// (`waiting`, every tenth of a second once a call has lasted a second: a
// call slowed by a busy disk's flush is no folder that does not answer) and
// gives the call up at the bound, to tell its user that the folder cannot
// be reached right now. Called from the start's thread.
namespace platform::startCalls {

using Task = heldCalls::detail::Task;

// Runs `task` (which owns all it touches) on a thread of its own and waits
// for it; false when it has not finished within the bound. `late`, when
// given, is called on that thread once a call given up has finished (to
// undo what it made); otherwise its result is thrown away.
bool runWithin(std::shared_ptr<Task> task, const std::function<void()>& waiting,
               std::function<void()> late = {});

// `call()` made as runWithin makes it: its result, errno and exception given
// back as if it had been made here; none when it was given up. `call` must
// own (capture by value) everything it touches.
template <class Function>
auto make(Function call, const std::function<void()>& waiting) -> std::optional<decltype(call())> {
    using Result = decltype(call());
    auto task = std::make_shared<heldCalls::detail::Call<Result>>(std::move(call));
    if (!runWithin(task, waiting)) return std::nullopt;
    if (task->failure) std::rethrow_exception(task->failure);
    errno = task->error;
    return std::move(*task->result);
}

}  // namespace platform::startCalls
