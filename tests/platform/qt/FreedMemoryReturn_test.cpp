#include "platform/qt/FreedMemoryReturn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Work of the window's thread that lasts `length`, letting the event loop
// run inside it now and then, as a progress panel does.
void work(milliseconds length) {
    const auto until = steady_clock::now() + length;
    while (steady_clock::now() < until) QCoreApplication::processEvents();
}

// Runs each step from a timer `after` the one before, so that the event
// loop waits between them (a posted call would be made without a wait).
void runSteps(const std::vector<std::pair<milliseconds, std::function<void()>>>& steps) {
    QEventLoop loop;
    std::size_t next = 0;
    std::function<void()> runNext = [&] {
        if (next == steps.size()) {
            loop.quit();
            return;
        }
        steps[next++].second();
        QTimer::singleShot(next < steps.size() ? steps[next].first : milliseconds(1), runNext);
    };
    QTimer::singleShot(steps.front().first, runNext);
    loop.exec();
}

}  // namespace

// Memory is given back once the event loop waits after a pass of long
// work, once however many passes of the loop ran inside it; a short pass
// and a long wait for the user give back nothing.
TEST(FreedMemoryReturn, MemoryIsGivenBackOnceTheLoopWaitsAfterLongWorkOnly) {
    using platform::FreedMemoryReturn;
    int givenBack = 0;
    const FreedMemoryReturn returning([&givenBack] { ++givenBack; });
    const milliseconds soon(1);
    runSteps({
        {soon, [] {}},
        {soon, [&givenBack] { EXPECT_EQ(givenBack, 0) << "a short pass"; }},
        {soon, [] { work(FreedMemoryReturn::kLongPass * 6 / 5); }},
        {soon, [&givenBack] { EXPECT_EQ(givenBack, 1) << "a long pass"; }},
        {FreedMemoryReturn::kLongPass * 2, [] {}},
        {soon, [&givenBack] { EXPECT_EQ(givenBack, 1) << "a long wait, then a short pass"; }},
    });
    EXPECT_EQ(givenBack, 1);
}
