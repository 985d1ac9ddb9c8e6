#include "platform/qt/wait/FreedMemoryReturn.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <QtTest/QTest>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/AllocationsBySanitizer.h"
#include "tests/support/Gate.h"

namespace {

long threadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks));
}

#ifndef ALLOCATIONS_BY_SANITIZER
// Where a block's address goes, so that the compiler keeps the block: one
// that is only written and freed may be left out.
void* volatile seen = nullptr;

long long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}
#endif

}  // namespace

// Long work told, however many times, has the memory given back once, on
// another thread, once the event loop runs again, not before; passes of
// the loop without long work give back nothing, and no thread is kept
// between long works.
TEST(FreedMemoryReturn, MemoryIsGivenBackOffTheWindowsThreadOnceLongWorkEnds) {
    std::atomic<int> givenBack{0};
    std::atomic<bool> offTheThread{true};
    const long threads = threadCount();
    {
        platform::FreedMemoryReturn returning([&] {
            offTheThread = offTheThread && QThread::currentThread() != qApp->thread();
            ++givenBack;
        });
        EXPECT_EQ(threadCount(), threads) << "no thread before long work";
        for (int pace = 0; pace < 3; ++pace) returning.workedLong();
        EXPECT_EQ(givenBack, 0) << "not while the work goes on";
        ASSERT_TRUE(QTest::qWaitFor([&] { return givenBack == 1; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return threadCount() == threads; }))
            << "the giver ends with its give-back";
        QCoreApplication::processEvents();
        returning.workedLong();
        ASSERT_TRUE(QTest::qWaitFor([&] { return givenBack == 2; })) << "and again";
        for (int pass = 0; pass < 10; ++pass) QCoreApplication::processEvents();
    }
    EXPECT_EQ(givenBack, 2);
    EXPECT_TRUE(offTheThread);
}

// Long work told while a give-back is under way has one more give-back
// after it, however many times it is told, and never two at once; the
// return's end waits for the one under way.
TEST(FreedMemoryReturn, LongWorkDuringAGiveBackHasOneMoreAfterIt) {
    Gate gate;
    std::atomic<int> inside{0};
    std::atomic<int> givenBack{0};
    std::atomic<bool> overlapped{false};
    {
        platform::FreedMemoryReturn returning([&] {
            if (++inside > 1) overlapped = true;
            gate.pass();
            ++givenBack;
            --inside;
        });
        returning.workedLong();
        ASSERT_TRUE(QTest::qWaitFor([&] { return inside == 1; }));
        for (int work = 0; work < 3; ++work) {
            returning.workedLong();
            QCoreApplication::processEvents();
        }
        // Counted inside before it comes to the gate: a loaded machine may
        // not have let it reach the gate yet.
        ASSERT_TRUE(gate.enteredSoonAndLetGo());
    }
    EXPECT_EQ(givenBack, 2);
    EXPECT_FALSE(overlapped);
}

// Freed memory far below what a trim was once held back for (8 MiB) is
// given back: 3 MiB freed under a chunk still in use, which the C library
// keeps for itself, leave the resident set once long work has ended.
TEST(FreedMemoryReturn, AFewFreedMegabytesAreGivenBack) {
#ifdef ALLOCATIONS_BY_SANITIZER
    GTEST_SKIP() << "the sanitizer's allocator keeps what is freed";
#else
    constexpr std::size_t kBlock = 32 << 10;
    std::vector<void*> blocks(97);
    for (void*& block : blocks) {
        block = std::memset(std::malloc(kBlock), 1, kBlock);
        seen = block;
    }
    // The last block, kept, keeps the freed ones from the top of the heap,
    // which free() gives back by itself.
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) std::free(blocks[i]);
    const long long before = residentBytes();
    {
        platform::FreedMemoryReturn returning;
        returning.workedLong();
        EXPECT_TRUE(QTest::qWaitFor([&] { return residentBytes() <= before - (2 << 20); }))
            << "resident before: " << before << ", now: " << residentBytes();
    }
    std::free(blocks.back());
#endif
}
