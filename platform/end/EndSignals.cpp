#include "platform/end/EndSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <stdexcept>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/door/HeldFolders.h"
#include "platform/end/UnsavedWork.h"

namespace platform {
namespace {

// Read by the watcher when this process ends normally.
constexpr char kStop = 0;
// Read by the watcher when the saves a signal asked for are done: above
// every signal's number.
constexpr char kSaved = 127;

// The pipe from the handler to the watcher: one per process, never closed,
// since a handler may still be running on another thread while the
// dispositions come back. The handler reads only lock-free atomics.
std::atomic<int> pipeRead{-1};
std::atomic<int> pipeWrite{-1};
std::atomic<pid_t> pipeMaker{0};
// The process whose object is installed; 0 when none.
std::atomic<pid_t> installer{0};
// The first signal's number once one came; 0 before.
std::atomic<int> firstSignal{0};
// Whether a signal has the process save before writes end; the handler
// reads it, the rest is the watcher's.
std::atomic<bool> savingFirst{false};
// When the first signal came (the monotonic clock, in nanoseconds; 0 just
// before it is noted), and how long after it another asks for the same end.
std::atomic<std::int64_t> firstSignalAt{0};
std::atomic<std::int64_t> sameEndNanoseconds{0};
// Whether the watcher waits for the saves, and so takes a later signal
// from the pipe to name what it drops.
std::atomic<bool> awaitingSaves{false};

// Async-signal-safe.
std::int64_t monotonicNanoseconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A signal after the first, as the handler judges it.
enum class Another { SameEnd, ToTheWatcher, Forced };

Another judgeAnother() {
    const std::int64_t first = firstSignalAt.load();
    if (first == 0 || monotonicNanoseconds() - first < sameEndNanoseconds.load())
        return Another::SameEnd;
    return awaitingSaves.load() ? Another::ToTheWatcher : Another::Forced;
}

void toTheWatcher(char byte) { (void)!::write(pipeWrite.load(), &byte, 1); }

struct SavesFirst {
    std::mutex guard;
    std::function<void()> ask;
    bool saved = false;
};

SavesFirst& savesFirst() {
    static SavesFirst saves;
    return saves;
}

// The default disposition of every signal watched ends the process.
[[noreturn]] void dieOf(int number) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(number, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    // This thread may have been started with it blocked.
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(number);
    ::_exit(128 + number);
}

// The end is forced before the saves are done: what they were writing is
// named in the log.
void logDropped(const std::string& why) {
    if (!unsavedWork::logDroppedAtTheEnd("platform", why))
        logWarning("platform", why + ": what they had not saved is not saved");
}

bool savesDone() {
    SavesFirst& saves = savesFirst();
    const std::lock_guard<std::mutex> lock(saves.guard);
    return saves.saved;
}

// The saves are asked for under the lock, so that the ask never reaches
// what its scope's end let go of: whether there are any to wait for.
bool askForSaves() {
    SavesFirst& saves = savesFirst();
    const std::lock_guard<std::mutex> lock(saves.guard);
    if (!saves.ask) return false;
    saves.ask();
    return true;
}

// Has the saves made and waits for them until `until`, or until a signal
// past the same end forces the end (the process dies of it here); another
// within it is logged and the end goes on.
void saveBeforeEnding(std::chrono::steady_clock::time_point until) {
    // From before the ask: what the saves do may bring the next signal.
    awaitingSaves = true;
    if (!askForSaves()) {
        awaitingSaves = false;
        return;
    }
    while (!savesDone()) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        struct pollfd ready {
            pipeRead.load(), POLLIN, 0
        };
        const int polled = left.count() > 0 ? ::poll(&ready, 1, int(left.count())) : 0;
        if (polled == 0) {
            awaitingSaves = false;
            logDropped("the saves before the end did not finish in time");
            return;
        }
        // Another signal's handler ran on this thread.
        if (polled < 0) continue;
        char byte = kSaved;
        if (::read(pipeRead.load(), &byte, 1) != 1 || byte == kSaved || byte == kStop) continue;
        if (judgeAnother() == Another::SameEnd) {
            logInfo("platform", "another signal asks for the same end, which goes on");
            continue;
        }
        logDropped("a second signal ended the process before its saves were done");
        dieOf(byte);
    }
    awaitingSaves = false;
}

void makePipeOfThisProcess() {
    if (pipeMaker.load() == ::getpid()) return;
    // A forked child's copies of its parent's pipe would carry its signals
    // to its parent.
    for (std::atomic<int>* inherited : {&pipeRead, &pipeWrite})
        if (inherited->load() >= 0) ::close(inherited->exchange(-1));
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw ESystemCallError("cannot watch the signals that end the process", "pipe2", errno);
    // A flood of signals never holds a handler up: only the first counts.
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    pipeRead = ends[0];
    pipeWrite = ends[1];
    pipeMaker = ::getpid();
}

// A child forked and not yet running its own program, and a process a
// second signal comes to, die of it: the signal, blocked while it is
// handled, ends the process once the handler returns.
extern "C" void onEndSignal(int number) {
    const int saved = errno;
    int none = 0;
    const bool installed = installer.load() == ::getpid();
    if (installed && firstSignal.compare_exchange_strong(none, number)) {
        firstSignalAt = monotonicNanoseconds();
        // A program that saves first: the window's thread, which makes the
        // saves, may be waiting on a folder that does not answer.
        if (savingFirst.load())
            heldFolders::endWaits();
        else
            heldFolders::endWrites();
        toTheWatcher(static_cast<char>(number));
    } else if (const Another another = installed ? judgeAnother() : Another::Forced;
               another == Another::ToTheWatcher ||
               (another == Another::SameEnd && awaitingSaves.load())) {
        toTheWatcher(static_cast<char>(number));
    } else if (another == Another::Forced) {
        ::signal(number, SIG_DFL);
        ::raise(number);
    }
    errno = saved;
}

}  // namespace

EndSignals::EndSignals(std::chrono::milliseconds letGoLimit, std::chrono::milliseconds sameEnd)
    : letGoLimit(letGoLimit) {
    pid_t none = 0;
    if (!installer.compare_exchange_strong(none, ::getpid()))
        throw std::logic_error("EndSignals : already installed in this process");
    sameEndNanoseconds = std::chrono::nanoseconds(sameEnd).count();
    try {
        makePipeOfThisProcess();
    } catch (...) {
        installer = 0;
        throw;
    }
    watcher = std::thread([this] { watch(); });
    struct sigaction handled {};
    handled.sa_handler = onEndSignal;
    handled.sa_flags = SA_RESTART;
    sigemptyset(&handled.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], nullptr, &earlier[i]);
        if (earlier[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &handled, nullptr);
    }
}

EndSignals::~EndSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (earlier[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &earlier[i], nullptr);
    (void)!::write(pipeWrite.load(), &kStop, 1);
    watcher.join();
    installer = 0;
}

void EndSignals::watch() {
    char number = kStop;
    ssize_t got = 0;
    // A save's word left by an earlier object of this process is no signal.
    do {
        got = ::read(pipeRead.load(), &number, 1);
    } while ((got < 0 && errno == EINTR) || (got == 1 && number == kSaved));
    if (got != 1 || number == kStop) return;
    const auto signalled = std::chrono::steady_clock::now();
    saveBeforeEnding(signalled + letGoLimit / 2);
    heldFolders::endWrites();
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - signalled);
    boundedEnd::runWithin(heldFolders::letGoAll, std::max(letGoLimit - spent, letGoLimit / 2));
    dieOf(number);
}

EndSignals::SaveFirst::SaveFirst(std::function<void()> ask) {
    SavesFirst& saves = savesFirst();
    const std::lock_guard<std::mutex> lock(saves.guard);
    saves.ask = std::move(ask);
    saves.saved = false;
    savingFirst = true;
}

// A signal that came meanwhile ends writes as one before it would have.
EndSignals::SaveFirst::~SaveFirst() {
    SavesFirst& saves = savesFirst();
    const std::lock_guard<std::mutex> lock(saves.guard);
    savingFirst = false;
    saves.ask = nullptr;
    if (firstSignal.load() != 0) heldFolders::endWrites();
}

void EndSignals::saved() {
    SavesFirst& saves = savesFirst();
    {
        const std::lock_guard<std::mutex> lock(saves.guard);
        saves.saved = true;
    }
    toTheWatcher(kSaved);
}

}  // namespace platform
