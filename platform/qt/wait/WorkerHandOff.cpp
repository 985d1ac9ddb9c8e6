#include "platform/qt/wait/WorkerHandOff.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/qt/wait/ServedWait.h"

namespace platform {

// Shared by the window's side and the workers' doors. `owner`, the queued
// calls' context, is null once closed; a worker posts its call while it
// holds the mutex, so the window's side cannot go meanwhile.
struct WorkerHandOff::Gate {
    std::mutex mutex;
    std::condition_variable changed;
    WorkerHandOff* owner = nullptr;
};

namespace {

enum class CallState { Due, Running, Ran, Dropped };

// A call's queued run on the window's thread. Destroyed without having
// started (its context gone, or dropped as a wait's held call), the call is
// dropped and its worker goes on. States under the gate's mutex.
class QueuedRun {
public:
    QueuedRun(std::shared_ptr<WorkerHandOff::Gate> gate, std::shared_ptr<CallState> state,
              std::function<void()> call)
        : gate(std::move(gate)), state(std::move(state)), call(std::move(call)) {}
    QueuedRun(const QueuedRun&) = delete;
    QueuedRun& operator=(const QueuedRun&) = delete;
    ~QueuedRun() { settle(CallState::Due, CallState::Dropped); }

    void run() {
        if (!starts()) return;
        try {
            call();
        } catch (...) {
            settle(CallState::Running, CallState::Ran);
            throw;
        }
        settle(CallState::Running, CallState::Ran);
    }

private:
    // Whether the gate is still open: the call runs now.
    bool starts() {
        const std::scoped_lock lock(gate->mutex);
        if (*state != CallState::Due) return false;
        *state = gate->owner != nullptr ? CallState::Running : CallState::Dropped;
        gate->changed.notify_all();
        return *state == CallState::Running;
    }
    void settle(CallState from, CallState to) {
        const std::scoped_lock lock(gate->mutex);
        if (*state != from) return;
        *state = to;
        gate->changed.notify_all();
    }

    std::shared_ptr<WorkerHandOff::Gate> gate;
    std::shared_ptr<CallState> state;
    std::function<void()> call;
};

}  // namespace

WorkerHandOff::WorkerHandOff() : gate(std::make_shared<Gate>()) { gate->owner = this; }

WorkerHandOff::~WorkerHandOff() { close(); }

WorkerHandOff::Door WorkerHandOff::door() const { return Door(gate); }

void WorkerHandOff::close() {
    const std::scoped_lock lock(gate->mutex);
    gate->owner = nullptr;
    gate->changed.notify_all();
}

// A call closed out before its run started is dropped at once; one running
// is waited for to its end.
bool WorkerHandOff::Door::call(std::function<void()> call) const {
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        throw std::logic_error("WorkerHandOff: a call from the window's own thread");
    const auto state = std::make_shared<CallState>(CallState::Due);
    std::unique_lock lock(gate->mutex);
    if (gate->owner == nullptr) return false;
    auto run = std::make_shared<QueuedRun>(gate, state, std::move(call));
    ServedWait::afterWaits(*gate->owner, [run = std::move(run)] { run->run(); });
    gate->changed.wait(lock, [&] {
        return *state == CallState::Ran || *state == CallState::Dropped ||
               (*state == CallState::Due && gate->owner == nullptr);
    });
    return *state == CallState::Ran;
}

}  // namespace platform
