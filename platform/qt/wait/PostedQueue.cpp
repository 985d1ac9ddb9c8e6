#include "platform/qt/wait/PostedQueue.h"

#include <QtCore/private/qobject_p.h>
#include <QtCore/private/qthread_p.h>

#include <QMutexLocker>

// Qt's queue of posted events is not part of its API: what follows reads it
// as Qt 6.4.2 keeps it (QPostEventList, and each object's count of events
// posted to it, both under the queue's lock), as its own
// QCoreApplication::removePostedEvents does. Another Qt has to be read again.
#if QT_VERSION != QT_VERSION_CHECK(6, 4, 2)
#error "PostedQueue reads Qt 6.4.2's private queue of posted events: check it against this Qt"
#endif

namespace platform::postedQueue {

std::vector<Taken> take(QObject& ofThread, Takes takes) {
    QThreadData* data = QObjectPrivate::get(&ofThread)->threadData.loadRelaxed();
    std::vector<Taken> taken;
    const QMutexLocker locker(&data->postEventList.mutex);
    // Those before startOffset are sent already, or being sent.
    for (qsizetype at = data->postEventList.startOffset; at < data->postEventList.size(); ++at) {
        auto& posted = const_cast<QPostEvent&>(data->postEventList.at(at));
        if (posted.event == nullptr || !takes(*posted.receiver, *posted.event)) continue;
        QObjectPrivate::get(posted.receiver)->postedEvents.deref();
        taken.push_back({posted.receiver, std::unique_ptr<QEvent>(posted.event)});
        // Skipped by Qt as one already sent.
        posted.event = nullptr;
    }
    return taken;
}

}  // namespace platform::postedQueue
