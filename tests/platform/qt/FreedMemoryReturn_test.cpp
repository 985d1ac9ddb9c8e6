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

// Work of the window's thread that takes `length` of the processor,
// however busy the machine; `passes`: letting the event loop run inside it
// now and then, as a progress panel does.
void work(milliseconds length, bool passes) {
    const auto until = platform::FreedMemoryReturn::threadTime() + length;
    while (platform::FreedMemoryReturn::threadTime() < until)
        if (passes) QCoreApplication::processEvents();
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

// Memory is given back once the event loop waits after long work, once
// however many passes of the loop ran inside it; a short pass and a long
// wait for the user give back nothing.
TEST(FreedMemoryReturn, MemoryIsGivenBackOnceTheLoopWaitsAfterLongWorkOnly) {
    using platform::FreedMemoryReturn;
    int givenBack = 0;
    const FreedMemoryReturn returning([&givenBack] { ++givenBack; });
    const milliseconds soon(1);
    runSteps({
        {soon, [] {}},
        {soon, [&givenBack] { EXPECT_EQ(givenBack, 0) << "a short pass"; }},
        {soon, [] { work(FreedMemoryReturn::kLongWork * 6 / 5, false); }},
        {soon, [&givenBack] { EXPECT_EQ(givenBack, 1) << "long work"; }},
        {soon, [] { work(FreedMemoryReturn::kLongWork * 6 / 5, true); }},
        {soon, [&givenBack] { EXPECT_EQ(givenBack, 2) << "long work, the loop run inside it"; }},
        {FreedMemoryReturn::kLongWork * 2, [] {}},
        {soon, [&givenBack] { EXPECT_EQ(givenBack, 2) << "a long wait, then a short pass"; }},
    });
    EXPECT_EQ(givenBack, 2);
}
