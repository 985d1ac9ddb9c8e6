#include <gtest/gtest.h>

#include <QDialog>
#include <QtTest/QTest>
#include <chrono>

#include "app/shell/THoldWatch.h"

namespace {

using std::chrono::milliseconds;

// Generous: only a broken test waits this long.
constexpr int kLimitMs = 60000;

// The watch over a stand-in for the hold, with a short look so that the
// test waits for the event it means (the watch's looks, the tell), not for a
// window of time.
TEST(HoldWatch, AHoldLostWhileIdleIsToldOnce) {
    bool held = true;
    int looks = 0;
    int told = 0;
    THoldWatch watch(
        [&held, &looks] {
            ++looks;
            return held;
        },
        [&told] { ++told; }, milliseconds(5));
    EXPECT_TRUE(QTest::qWaitFor([&looks] { return looks >= 3; }, kLimitMs));
    EXPECT_EQ(told, 0) << "nothing told while held";
    held = false;
    EXPECT_TRUE(QTest::qWaitFor([&told] { return told > 0; }, kLimitMs));
    const int looksBefore = looks;
    EXPECT_FALSE(watch.look()) << "once told, the watch looks no more";
    EXPECT_EQ(looks, looksBefore);
    EXPECT_EQ(told, 1);
}

// A dialog open is a road at work: it tells the loss itself, and the watch
// looks again once the dialog is gone.
TEST(HoldWatch, ARoadAtWorkIsNotInterrupted) {
    int told = 0;
    THoldWatch watch([] { return false; }, [&told] { ++told; }, milliseconds(5));
    {
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        EXPECT_FALSE(watch.look());
        EXPECT_EQ(told, 0);
    }
    EXPECT_TRUE(watch.look());
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(watch.look());
}

}  // namespace
