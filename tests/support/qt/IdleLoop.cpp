/*
 * Runs a nested event loop in which a timer asks `done` every 10 ms.
 */
#include "IdleLoop.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <chrono>

bool loopedUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer asking;
    QObject::connect(&asking, &QTimer::timeout, &loop, [&done, &loop] {
        if (done()) loop.quit();
    });
    asking.start(std::chrono::milliseconds(10));
    QTimer::singleShot(std::chrono::seconds(10), &loop, &QEventLoop::quit);
    loop.exec();
    // Asked again, since the time limit ends the loop too.
    return done();
}
