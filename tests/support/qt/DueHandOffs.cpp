/*
 * Serves a wait pass by pass until an object it holds something for is a worker's hand-off.
 */
#include "DueHandOffs.h"

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <chrono>

#include "platform/qt/wait/ServedWait.h"
#include "platform/qt/wait/WorkerHandOff.h"

namespace {

bool holdsAHandOff() {
    const auto held = platform::ServedWait::heldFor();
    // An object that has died leaves a null pointer, which dynamic_cast turns into null: no match.
    return std::any_of(held.begin(), held.end(), [](const QPointer<QObject>& object) {
        return dynamic_cast<const platform::WorkerHandOff*>(object.data()) != nullptr;
    });
}

}  // namespace

bool servedUntilDue(platform::ServedWait& served) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!holdsAHandOff() && std::chrono::steady_clock::now() < limit) served.serve();
    return holdsAHandOff();
}
