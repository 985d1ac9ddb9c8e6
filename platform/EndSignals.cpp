#include "platform/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "platform/Errors.h"
#include "platform/HeldFolders.h"
#include "platform/Log.h"

namespace platform {
namespace {

// Read by the watcher when this process ends normally.
constexpr char kStop = 0;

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

struct SavesFirst {
    std::mutex guard;
    std::condition_variable done;
    std::function<void()> ask;
    bool saved = false;
};

SavesFirst& savesFirst() {
    static SavesFirst saves;
    return saves;
}

// Has the saves made and waits for them until `until`. The ask is made
// under the lock, so that it never reaches what its scope's end let go of.
void saveBeforeEnding(std::chrono::steady_clock::time_point until) {
    SavesFirst& saves = savesFirst();
    std::unique_lock<std::mutex> lock(saves.guard);
    if (!saves.ask) return;
    saves.ask();
    if (!saves.done.wait_until(lock, until, [&saves] { return saves.saved; }))
        logWarning("platform",
                   "the saves before the end did not finish in time: what they had not saved "
                   "is not saved");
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
    if (installer.load() == ::getpid() && firstSignal.compare_exchange_strong(none, number)) {
        // A program that saves first: the window's thread, which makes the
        // saves, may be waiting on a folder that does not answer.
        if (savingFirst.load())
            heldFolders::endWaits();
        else
            heldFolders::endWrites();
        const char byte = static_cast<char>(number);
        (void)!::write(pipeWrite.load(), &byte, 1);
    } else {
        ::signal(number, SIG_DFL);
        ::raise(number);
    }
    errno = saved;
}

// The default disposition of every signal watched ends the process.
void dieOf(int number) {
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
}

}  // namespace

EndSignals::EndSignals(std::chrono::milliseconds letGoLimit) : letGoLimit(letGoLimit) {
    pid_t none = 0;
    if (!installer.compare_exchange_strong(none, ::getpid()))
        throw std::logic_error("EndSignals : already installed in this process");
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
    do {
        got = ::read(pipeRead.load(), &number, 1);
    } while (got < 0 && errno == EINTR);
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
    saves.done.notify_all();
}

}  // namespace platform
