#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

namespace platform::postedQueue {

// An event taken out of the queue of what was posted to the thread's
// objects, and the object it was posted to (null once that is gone).
struct Taken {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};

// Whether the event posted to `receiver` is taken. Called with Qt's queue
// locked: it must neither post nor send an event.
using Takes = bool (*)(const QObject& receiver, const QEvent& event);

// Takes out of the queue of posted events of `ofThread`'s thread, the
// calling one, in the order Qt would have sent them, each not sent yet that `takes` asks for: Qt
// neither sends nor deletes it then. What Qt would have done is the caller's: sending it to its
// receiver on this thread (QCoreApplication::sendEvent), then deleting it; deleting a
// blocking-queued call's frees the thread that made it. The one place that reads Qt's private
// queue: written for Qt 6.4.2, whose private headers (qt6-base-private-dev) the build checks.
std::vector<Taken> take(QObject& ofThread, Takes takes);

}  // namespace platform::postedQueue
