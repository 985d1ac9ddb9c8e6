#pragma once

#include <cerrno>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"

// A start makes its calls on its database folder before it holds it, where
// the door (HeldCalls.h) does not take them: the first looks at the folder,
// the making of its own hold and its reads of another program's. Each is
// made here on a thread the start's calls share, one after another, and
// the start waits for it as the door waits for its calls: a
// heldFolders::SlicedWait of Kind::Start within HoldPace::answerWait, the
// start's calls one heldFolders::WriteOperation, told through `waiting`.
// A folder that stops answering holds that thread in the kernel, never the
// start, which gives the call up once the folder has been silent past the
// bound, at once once the folder's drive is taken away (StartDriveWatch.h),
// or within a slice once the user gives the start up
// (WriteOperation::cancel). A call given up keeps its thread, which ends
// once the folder lets it return; the next call gets a new one. Once the
// start was given up (cancelled, its drive seen gone), every later call is
// refused at once, never sent. Called from the start's thread.
namespace platform::startCalls {

using Task = heldCalls::detail::Task;
using Waiting = std::function<void(heldFolders::FolderWait)>;

// Runs `task` (which owns all it touches) on the calls' thread and waits
// for it; false when it has not finished within the bound, or was not made
// at all, the start given up before it was asked. `late`, when
// given, is called on that thread once a call given up has finished (to
// undo what it made); otherwise its result is thrown away. A call asked for
// while another is waited for (from `waiting`) gets a thread of its own.
bool runWithin(std::shared_ptr<Task> task, const Waiting& waiting, std::function<void()> late = {});

// Closes `fd`, a descriptor a call opened in the start's folder (a hold
// file read there): on the calls' thread at once; from any other thread
// (the start's, which lets go of what the calls read) handed to the calls'
// thread, made after the call there and before the next, and not waited
// for. On a network file system a close is a request to the server, which
// a folder that stops answering holds as it holds any call.
void close(int fd) noexcept;

// `call()` made as runWithin makes it: its result, errno and exception given
// back as if it had been made here; none when it was given up or refused
// (above). `call` must
// own (capture by value) everything it touches.
template <class Function>
auto make(Function call, const Waiting& waiting) -> std::optional<decltype(call())> {
    using Result = decltype(call());
    auto task = std::make_shared<heldCalls::detail::Call<Result>>(std::move(call));
    if (!runWithin(task, waiting)) return std::nullopt;
    if (task->failure) std::rethrow_exception(task->failure);
    errno = task->error;
    return std::move(*task->result);
}

}  // namespace platform::startCalls
