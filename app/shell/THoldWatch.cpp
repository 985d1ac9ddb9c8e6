#include "app/shell/THoldWatch.h"

#include <QApplication>
#include <utility>

#include "platform/qt/SlotGuard.h"

THoldWatch::THoldWatch(std::function<bool()> stillHeld, std::function<void()> lost,
                       std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), stillHeld(std::move(stillHeld)), lost(std::move(lost)) {
    timer.setInterval(interval);
    connect(&timer, &QTimer::timeout, this, [this] { look(); });
    timer.start();
}

bool THoldWatch::look() {
    if (!timer.isActive() || QApplication::activeModalWidget() != nullptr || stillHeld())
        return false;
    timer.stop();
    platform::guardSlot(lost);
    return true;
}
