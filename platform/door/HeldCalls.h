#pragma once

#include <cerrno>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// The routed thread (the window's) never waits inside a system call on a
// held folder (HeldFolders.h) that stops answering, as a network mount whose
// server went silent would keep it: every call the door makes there for it
// (an open, a read or write, a look at a name, a listing, a rename or
// removal, a flush, a close) is made on a thread of the door's own and
// waited for as FolderWaits.h's awaitCall waits. A call not done within
// that wait is abandoned: the folder is refused for the rest of the
// operation, the next call gets a new thread, and what the held call does
// once it returns is what the user was told: its result is thrown away, a
// descriptor it opened closed there (makeOpening), a name it changes named
// in the refusal (Effect::Change). Calls of other threads, calls outside
// held folders and reads of bytes the system holds in memory under a folder
// on a local disk (MemoryReads.h: readFromMemory), which wait for nothing,
// are made where they are asked. After each answered call of the routed
// thread the windows are painted if due (BusyWindow.h): work of many calls
// keeps them painted however long it runs.
namespace platform::heldCalls {

// What a call does to the folder, should it return after it was abandoned.
enum class Effect {
    // Nothing the user sees: a look, a read, a flush, a write into a file
    // the refusal leaves unfinished, a temporary file the next start takes
    // away.
    None,
    // A name changed (a rename, a link, a removal, a file or folder made or
    // emptied): the refusal says that it may still be made there once the
    // folder answers, naming the call's path (EFolderUnreachable::inFlight).
    // Each such call changes one name at once, so what it leaves is whole:
    // the old file or the new one.
    Change
};

// From now on the calling thread's calls on held folders are made elsewhere
// (the window's thread, once, at start); routeNoThread ends it.
void routeThisThread();
void routeNoThread();
// Whether a call on `path` from the calling thread is made elsewhere.
bool routed(const std::filesystem::path& path);
// A count that changes whenever `routed` may answer otherwise for a name
// and a thread (the thread routed, or the folders held, changed): a reader
// asking for every few bytes keeps its answer while this stays.
unsigned long long routingChanges();
// How many abandoned calls have not returned yet. While one is held in the
// kernel, every new call the routed thread asks for under a held folder is
// refused at once (its folder does not answer), and a close is made once
// every held call has returned, not waited for: a held call may still use
// that descriptor. A call counts as returned once such closes are made.
int callsHeldInKernel();
// How many calls have been handed to the door's threads so far: what the
// routed thread's waits cost is counted in them (benchmarks, tests).
unsigned long long callsHandedOver();

namespace detail {

// A call handed to the door's thread. It owns everything it touches: it may
// run after its caller has gone on.
struct Task {
    virtual ~Task() = default;
    virtual void run() = 0;
    // The descriptor its result holds, once it ran, for a call that opens
    // one; -1 for none. Asked on the door's thread when the call returned
    // after it was abandoned, so that it is closed there.
    virtual int descriptorLeft() const { return -1; }
    // What the door's thread goes on with once its caller has the answer
    // (makeAndGoOn); not run when the call was abandoned.
    virtual void goOn() {}
};

// Runs `task` on the door's thread and waits for it; throws EFolderRefused
// when it is abandoned, or when the operation refused the folder already.
void runElsewhere(const std::filesystem::path& path, const std::shared_ptr<Task>& task,
                  Effect effect);
// The same for a call that must be made whatever was refused (a close):
// false, the call left to the door's thread, when it is not done in time.
bool runElsewhereAnyway(const std::filesystem::path& path, const std::shared_ptr<Task>& task);

// The descriptor of an opening call's result: the result itself, or the
// first of a pair (mkstemp's, with the name it made).
inline int descriptorIn(int fd) { return fd; }
template <class Name>
int descriptorIn(const std::pair<int, Name>& made) {
    return made.first;
}

template <class Result>
struct Call final : Task {
    using DescriptorOf = std::function<int(const Result&)>;
    explicit Call(std::function<Result()> call, DescriptorOf descriptorOf = {},
                  std::function<void()> then = {})
        : call(std::move(call)), descriptorOf(std::move(descriptorOf)), then(std::move(then)) {}
    void run() override {
        try {
            errno = 0;
            result.emplace(call());
            error = errno;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    int descriptorLeft() const override {
        return descriptorOf && result ? descriptorOf(*result) : -1;
    }
    void goOn() override {
        if (!then) return;
        try {
            then();
        } catch (...) {
            // Work the caller did not wait for: its failure is no one's.
        }
    }
    std::function<Result()> call;
    DescriptorOf descriptorOf;
    std::function<void()> then;
    std::optional<Result> result;
    int error = 0;
    std::exception_ptr failure;
};

// `call` made on the door's thread, its result, errno or exception given
// back (make); `descriptorOf` its result's descriptor, none for a call that
// opens none.
template <class Result, class Function>
Result madeElsewhere(const std::filesystem::path& path, Function call, Effect effect,
                     typename Call<Result>::DescriptorOf descriptorOf,
                     std::function<void()> then = {}) {
    auto task =
        std::make_shared<Call<Result>>(std::move(call), std::move(descriptorOf), std::move(then));
    runElsewhere(path, task, effect);
    if (task->failure) std::rethrow_exception(task->failure);
    errno = task->error;
    return std::move(*task->result);
}

}  // namespace detail

// `call()` made for the calling thread, where a folder that does not answer
// cannot hold it (above), its result and errno given back as if it had been
// made here; an exception it throws is thrown here. `call` must own (capture
// by value) everything it touches; `effect` is what it changes there.
template <class Function>
auto make(const std::filesystem::path& path, Function call, Effect effect = Effect::None)
    -> decltype(call()) {
    using Result = decltype(call());
    if (!routed(path)) return call();
    if constexpr (std::is_void_v<Result>) {
        make(
            path,
            [call = std::move(call)]() mutable {
                call();
                return true;
            },
            effect);
    } else {
        return detail::madeElsewhere<Result>(path, std::move(call), effect, {});
    }
}

// The same, and `then()` made on the door's thread once the caller has its
// answer, while the caller goes on: work the caller will want soon (a walk
// forward's next stretch of a file) done meanwhile. The door's next call
// waits for it. Where the call is made on the calling thread itself,
// `then` is not made: nothing would be gained by it. Not made either for a
// call that was abandoned; what it throws is dropped. `then` must own
// everything it touches.
template <class Function>
auto makeAndGoOn(const std::filesystem::path& path, Function call, std::function<void()> then)
    -> decltype(call()) {
    using Result = decltype(call());
    if (!routed(path)) return call();
    return detail::madeElsewhere<Result>(path, std::move(call), Effect::None, {}, std::move(then));
}

// Hands `then` to the door's thread without waiting for it: made there once
// what was handed before is done, while the caller goes on (a walk's next
// stretch of a file, read on while the caller works on bytes it already
// has). The door's next call waits for it; work handed again before the
// door's thread began it takes its place. Not made where the calls on
// `path` are made on the calling thread, nor while the folder's calls are
// refused or one is held in the kernel: the call that wants its work makes
// it then. What it throws is dropped; `then` must own everything it
// touches.
void goOn(const std::filesystem::path& path, std::function<void()> then);

// The same for a call that opens a descriptor (an open, mkstemp, a dup):
// its result is the descriptor (-1 for none), or a pair whose first is
// (mkstemp's, with the name it made). One that returns after the call was
// abandoned is closed at once on the door's thread: no one is left to
// close it.
template <class Function>
auto makeOpening(const std::filesystem::path& path, Function call, Effect effect = Effect::None)
    -> decltype(call()) {
    using Result = decltype(call());
    if (!routed(path)) return call();
    return detail::madeElsewhere<Result>(path, std::move(call), effect, [](const Result& made) {
        return detail::descriptorIn(made);
    });
}

// Closes `fd`, a file under `path`, as `make` makes a call, but never
// refused, never throwing (a close on every way out, a destructor's): one
// that is not done within the bound is left to the door's thread, and -1 is
// returned with errno ETIMEDOUT. A close is never dropped, nor made while a
// call the door abandoned may still use the descriptor: one handed while
// the door's thread goes on with a call's work (makeAndGoOn) is made after
// that work, and one asked for while a call is held in the kernel once the
// held calls have returned (callsHeldInKernel).
int close(const std::filesystem::path& path, int fd) noexcept;

}  // namespace platform::heldCalls
