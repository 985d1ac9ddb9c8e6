#include "DueHandOffs.h"

#include <QCoreApplication>
#include <QEvent>
#include <chrono>

#include "platform/qt/wait/ServedWait.h"
#include "platform/qt/wait/WorkerHandOff.h"

DueHandOffs::DueHandOffs() { QCoreApplication::instance()->installEventFilter(this); }

bool DueHandOffs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MetaCall &&
        dynamic_cast<platform::WorkerHandOff*>(watched) != nullptr)
        ++due;
    return false;
}

bool servedUntilDue(platform::ServedWait& served, const DueHandOffs& due) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (due.count() == 0 && std::chrono::steady_clock::now() < limit) served.serve();
    return due.count() > 0;
}
