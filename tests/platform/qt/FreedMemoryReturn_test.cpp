#include "platform/qt/FreedMemoryReturn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QtTest/QTest>
#include <atomic>

// Long work told, however many times, has the memory given back once, on
// another thread, once the event loop runs again, not before; passes of
// the loop without long work give back nothing.
TEST(FreedMemoryReturn, MemoryIsGivenBackOffTheWindowsThreadOnceLongWorkEnds) {
    std::atomic<int> givenBack{0};
    std::atomic<bool> offTheThread{true};
    {
        platform::FreedMemoryReturn returning([&] {
            offTheThread = offTheThread && QThread::currentThread() != qApp->thread();
            ++givenBack;
        });
        for (int pace = 0; pace < 3; ++pace) returning.workedLong();
        EXPECT_EQ(givenBack, 0) << "not while the work goes on";
        ASSERT_TRUE(QTest::qWaitFor([&] { return givenBack == 1; }));
        QCoreApplication::processEvents();
        returning.workedLong();
        ASSERT_TRUE(QTest::qWaitFor([&] { return givenBack == 2; })) << "and again";
        for (int pass = 0; pass < 10; ++pass) QCoreApplication::processEvents();
    }
    EXPECT_EQ(givenBack, 2);
    EXPECT_TRUE(offTheThread);
}
