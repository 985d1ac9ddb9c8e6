/*
 * Polls the hold on a timer until it is found lost with no modal window open; the stopped timer
 * then makes any later look return false.
 */
#include "app/shell/THoldWatch.h"

#include <QApplication>
#include <utility>

#include "platform/qt/guard/SlotGuard.h"

THoldWatch::THoldWatch(std::function<bool()> stillHeld, Reactions reactions,
                       std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), stillHeld(std::move(stillHeld)), reactions(std::move(reactions)) {
    timer.setInterval(interval);
    connect(&timer, &QTimer::timeout, this, [this] { look(); });
    timer.start();
}

bool THoldWatch::look() {
    if (!timer.isActive() || stillHeld()) return false;
    if (QApplication::activeModalWidget() != nullptr) {
        platform::guardSlot(reactions.whileOpen);
        return false;
    }
    // Stopped before the reaction, so that an event loop run inside it cannot bring a second end.
    timer.stop();
    platform::guardSlot(reactions.end);
    return true;
}
