#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace platform {

// Calls a worker thread makes on the window's thread, one at a time, the
// worker blocked until its call has run there: what the worker hands over
// (a block it read, the end of its run) is touched on the window's thread
// only while the worker waits. A call goes through ServedWait::afterWaits,
// so it never runs inside a wait: one that comes due during a wait runs
// after it, in its turn, the worker still blocked.
//
// The window's side owns it (made and destroyed on the window's thread);
// the worker calls through a Door, which it may keep longer. Once the
// window's side closes it (close(), or its destruction), no call runs any
// more: the worker blocked in one goes on at once, told that its call was
// dropped, and every later call is dropped at once. A call dropped
// otherwise (its queued run destroyed unrun) lets the worker go on too, so
// that no worker is left blocked for ever.
class WorkerHandOff : public QObject {
public:
    class Door;
    // What the window's side and its doors share (WorkerHandOff.cpp).
    struct Gate;

    WorkerHandOff();
    ~WorkerHandOff() override;
    WorkerHandOff(const WorkerHandOff&) = delete;
    WorkerHandOff& operator=(const WorkerHandOff&) = delete;

    // The worker's way in. Window's thread.
    Door door() const;
    // No call runs from now on (one running goes on to its end). Window's
    // thread.
    void close();

private:
    std::shared_ptr<Gate> gate;
};

class WorkerHandOff::Door {
public:
    // Runs `call` on the window's thread and returns once it has run (true)
    // or was dropped (false). A worker thread only: the window's thread
    // would wait on itself.
    bool call(std::function<void()> call) const;

private:
    friend class WorkerHandOff;
    explicit Door(std::shared_ptr<Gate> gate) : gate(std::move(gate)) {}
    std::shared_ptr<Gate> gate;
};

}  // namespace platform
