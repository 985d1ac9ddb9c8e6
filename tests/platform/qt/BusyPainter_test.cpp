#include "platform/qt/wait/BusyPainter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/BusyWindow.h"

namespace {

// A window that counts its paints, how deep they nest and on which thread
// they came, asking for a paint while it paints (its reads made through the
// door would), and the exposes of its window on the screen.
class CountedWindow : public QWidget {
public:
    CountedWindow() {
        resize(200, 100);
        show();
        windowHandle()->installEventFilter(this);
    }

    int paints = 0;
    int exposes = 0;
    int deepest = 0;
    bool paintedElsewhere = false;
    // Whether its paint takes longer than the painter's pace, asking for
    // paints all along.
    bool slow = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose) ++exposes;
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        ++paints;
        ++depth;
        deepest = std::max(deepest, depth);
        paintedElsewhere = paintedElsewhere || thread() != QThread::currentThread();
        const auto end = std::chrono::steady_clock::now() + 2 * platform::BusyPainter::kPace;
        do {
            platform::busyWindow::keepPainted();
        } while (slow && std::chrono::steady_clock::now() < end);
        --depth;
    }

private:
    int depth = 0;
};

// Long work that never returns to the event loop, asking for paints between
// its steps, until `count` grows (within a deadline far past the painter's
// pace).
bool grownByWork(const int& count) {
    const int before = count;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (count == before && std::chrono::steady_clock::now() < deadline)
        platform::busyWindow::keepPainted();
    return count > before;
}

// Work kept from the event loop past the painter's pace has a window whose
// contents changed painted, and a window shown again whole from its picture
// without painting it, with nothing else run; a paint asked for while they
// are painted, or while a window paints itself however long, paints
// nothing more; asked on another thread, nothing is painted.
TEST(BusyPainter, LongWorkHasTheWindowsPaintedOnceTheyAreDueAndOnlyOnTheirThread) {
    CountedWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const platform::BusyPainter painter;
    bool posted = false;
    QMetaObject::invokeMethod(
        &window, [&posted] { posted = true; }, Qt::QueuedConnection);
    window.update();
    ASSERT_TRUE(grownByWork(window.paints));
    EXPECT_FALSE(posted) << "no other work runs meanwhile";
    EXPECT_EQ(window.deepest, 1) << "no paint inside a paint";
    const int painted = window.paints;
    ASSERT_TRUE(grownByWork(window.exposes));
    EXPECT_EQ(window.paints, painted) << "shown again, not painted, when nothing changed";
    const int exposed = window.exposes;
    std::thread([] {
        for (int step = 0; step < 1000; ++step) platform::busyWindow::keepPainted();
    }).join();
    EXPECT_EQ(window.paints, painted);
    EXPECT_EQ(window.exposes, exposed);
    EXPECT_FALSE(window.paintedElsewhere);
    window.update();
    ASSERT_TRUE(grownByWork(window.paints)) << "and again, once due again";
    window.slow = true;
    window.repaint();
    EXPECT_EQ(window.deepest, 1) << "no paint inside a slow paint of the window's own";
}

}  // namespace
