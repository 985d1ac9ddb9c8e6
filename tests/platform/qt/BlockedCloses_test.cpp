#include "platform/qt/windows/BlockedCloses.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <utility>

#include "platform/qt/windows/ModalDialogs.h"
#include "support/qt/IdleLoop.h"
#include "support/qt/WindowManagerClose.h"

namespace {

// A window of the program that stays open when asked to close (as when the
// user keeps the study open), counting the asks, and those made while a
// modal dialog was up.
class WindowKeptOpen : public QWidget {
public:
    int closes = 0;
    int closesUnderADialog = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        closesUnderADialog += QApplication::activeModalWidget() != nullptr ? 1 : 0;
        event->ignore();
    }
};

// Runs `dialog` as the program runs each modal dialog, `inside` called once
// its event loop runs.
void runModally(QDialog& dialog, std::function<void()> inside) {
    QMetaObject::invokeMethod(&dialog, std::move(inside), Qt::QueuedConnection);
    platform::showModal(dialog);
}

// Calls `answer` once the event loop is idle, as the user answers what has
// come up on the screen.
void onceIdle(std::function<void()> answer) {
    auto idle = std::make_shared<QMetaObject::Connection>();
    *idle = QObject::connect(QAbstractEventDispatcher::instance(),
                             &QAbstractEventDispatcher::aboutToBlock, [idle, answer] {
                                 QObject::disconnect(*idle);
                                 answer();
                             });
}

// Runs `road` as the program runs a command: from its event loop, so that
// a dialog's loop nests in it.
void runRoad(const std::function<void()>& road) {
    bool over = false;
    QTimer::singleShot(0, [&road, &over] {
        road();
        over = true;
    });
    ASSERT_TRUE(loopedUntil([&over] { return over; }));
}

// The event loop left idle a few times, as after a road.
void idleAWhile() {
    int passes = 0;
    ASSERT_TRUE(loopedUntil([&passes] { return ++passes > 5; }));
}

}  // namespace

// With no modal dialog up, a window manager's close is the window's at once:
// Qt takes it itself.
TEST(BlockedCloses, ACloseOfAWindowNoDialogBlocksIsTakenAtOnce) {
    WindowKeptOpen window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    closeAsTheWindowManagerDoes(window);
    ASSERT_TRUE(loopedUntil([&window] { return window.closes == 1; }));
}

// The main window's close button clicked (twice) while a modal dialog of the
// program is up, as the study organizer: asked once the dialog is gone and
// the road that ran it is over, once; also when it came while a box over the
// dialog was up, or a box over it was answered after it. A box the road
// asks after the dialog, answered, settles it: not asked then.
TEST(BlockedCloses, AWindowManagersCloseUnderAModalDialogIsAskedOnceTheDialogIsGone) {
    enum class Meanwhile { Nothing, UnderABoxOverTheDialog, ABoxOverTheDialog, ABoxAfter };
    for (const Meanwhile meanwhile : {Meanwhile::Nothing, Meanwhile::UnderABoxOverTheDialog,
                                      Meanwhile::ABoxOverTheDialog, Meanwhile::ABoxAfter}) {
        SCOPED_TRACE(static_cast<int>(meanwhile));
        WindowKeptOpen window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QDialog dialog(&window);
        // Each dialog is closed by its own close button once it is up, after
        // the main window's: the window system hands them over in that order.
        const auto closeOnceUp = [](QDialog& dialog) {
            onceIdle([&dialog] { closeAsTheWindowManagerDoes(dialog); });
        };
        const auto boxOver = [&window, &closeOnceUp](QWidget& parent, bool closeUnderIt) {
            QDialog box(&parent);
            runModally(box, [&window, &box, &closeOnceUp, closeUnderIt] {
                if (closeUnderIt) closeAsTheWindowManagerDoes(window);
                closeOnceUp(box);
            });
        };
        int closesOnTheRoad = -1;
        runRoad([&] {
            runModally(dialog, [&] {
                if (meanwhile == Meanwhile::UnderABoxOverTheDialog) {
                    boxOver(dialog, true);
                } else {
                    closeAsTheWindowManagerDoes(window);
                    closeAsTheWindowManagerDoes(window);
                }
                if (meanwhile == Meanwhile::ABoxOverTheDialog) boxOver(dialog, false);
                closeOnceUp(dialog);
            });
            if (meanwhile == Meanwhile::ABoxAfter) boxOver(window, false);
            closesOnTheRoad = window.closes;
        });
        EXPECT_EQ(closesOnTheRoad, 0) << "asked while the road went on";
        if (meanwhile != Meanwhile::ABoxAfter) {
            ASSERT_TRUE(loopedUntil([&window] { return window.closes == 1; }));
        }
        idleAWhile();
        EXPECT_EQ(window.closes, meanwhile == Meanwhile::ABoxAfter ? 0 : 1);
        EXPECT_EQ(window.closesUnderADialog, 0);
        EXPECT_TRUE(window.isVisible());
    }
}
