#pragma once

#include <cerrno>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// The window's thread never waits on a held database folder (HeldFolders.h)
// that stops answering: a network mount whose server went silent keeps a
// thread inside its system call, for as long as the server is silent. Every
// call the door makes there for that thread (an open, a read or write, a
// look at a name, a listing, a rename or removal, a flush, a close) is made
// on a thread of the door's own, and the window's thread waits for it as a
// write waits for the hold's answer: the watcher told (the windows
// painted, a notice shown), for at most lateAnswer and what the
// operation's bound leaves (WriteOperation.h), at least a slice. A call
// not done by then is abandoned: its result, when it comes, is thrown
// away, the folder is refused for the rest of the operation
// (EFolderUnreachable: nothing after it is written) and the next call gets
// a new thread; the one held stays in the kernel until the server answers
// or the mount is taken down. Calls of other threads, and calls outside
// held folders, are made where they are asked, as before.
namespace platform::heldCalls {

// From now on the calling thread's calls on held folders are made elsewhere
// (the window's thread, once, at start); routeNoThread ends it.
void routeThisThread();
void routeNoThread();
// Whether a call on `path` from the calling thread is made elsewhere.
bool routed(const std::filesystem::path& path);
// How many abandoned calls have not returned yet. While one is held in the
// kernel, every new call the routed thread asks for under a held folder is
// refused at once (its folder does not answer), and a close is left to a
// thread of its own.
int callsHeldInKernel();

namespace detail {

// A call handed to the door's thread. It owns everything it touches: it may
// run after its caller has gone on.
struct Task {
    virtual ~Task() = default;
    virtual void run() = 0;
};

// Runs `task` on the door's thread and waits for it; throws EFolderRefused
// when it is abandoned, or when the operation refused the folder already.
void runElsewhere(const std::filesystem::path& path, const std::shared_ptr<Task>& task);
// The same for a call that must be made whatever was refused (a close):
// false, the call left to the door's thread, when it is not done in time.
bool runElsewhereAnyway(const std::filesystem::path& path, const std::shared_ptr<Task>& task);

template <class Result>
struct Call final : Task {
    explicit Call(std::function<Result()> call) : call(std::move(call)) {}
    void run() override {
        try {
            errno = 0;
            result.emplace(call());
            error = errno;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    std::function<Result()> call;
    std::optional<Result> result;
    int error = 0;
    std::exception_ptr failure;
};

}  // namespace detail

// `call()` made for the calling thread, where a folder that does not answer
// cannot hold it (above), its result and errno given back as if it had been
// made here; an exception it throws is thrown here. `call` must own (capture
// by value) everything it touches.
template <class Function>
auto make(const std::filesystem::path& path, Function call) -> decltype(call()) {
    using Result = decltype(call());
    if (!routed(path)) return call();
    if constexpr (std::is_void_v<Result>) {
        make(path, [call = std::move(call)]() mutable {
            call();
            return true;
        });
    } else {
        auto task = std::make_shared<detail::Call<Result>>(std::move(call));
        detail::runElsewhere(path, task);
        if (task->failure) std::rethrow_exception(task->failure);
        errno = task->error;
        return std::move(*task->result);
    }
}

// Closes `fd`, a file under `path`, as `make` makes a call, but never
// refused, never throwing (a close on every way out, a destructor's): one
// that is not done within the bound is left to the door's thread, and -1 is
// returned with errno ETIMEDOUT.
int close(const std::filesystem::path& path, int fd) noexcept;

}  // namespace platform::heldCalls
