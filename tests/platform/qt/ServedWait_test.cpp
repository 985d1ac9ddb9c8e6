#include "platform/qt/wait/ServedWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "support/qt/IdleLoop.h"

namespace {

// A window of the program with a field, and a part of it (a notice) with
// its own field, counting its closes.
class Window : public QWidget {
public:
    Window() : field(this), part(this), partField(&part) {
        part.move(0, 40);
        field.setFocus();
    }
    QLineEdit field;
    QWidget part;
    QLineEdit partField;
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        event->accept();
    }
};

void typeInto(QWidget& widget, char letter) {
    const QString text(QChar::fromLatin1(letter));
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(
            &widget, new QKeyEvent(type, Qt::Key_A + (letter - 'a'), Qt::NoModifier, text));
}

}  // namespace

// While a wait is served, keys typed into the window are dropped but for
// those of the allowed part, and those the part's keys take; once the wait
// is over, keys are taken as ever.
TEST(ServedWait, KeysAreTakenOnlyByTheAllowedPartWhileTheWaitIsServed) {
    Window window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::ServedWait served;
    int offered = 0;
    served.allow(&window.part, [&offered](const QKeyEvent& key) {
        offered += key.type() == QEvent::KeyPress ? 1 : 0;
        return key.key() == Qt::Key_B;
    });
    typeInto(window.field, 'a');
    typeInto(window.field, 'b');
    typeInto(window.partField, 'c');
    served.serve();
    EXPECT_TRUE(platform::ServedWait::waiting());
    EXPECT_EQ(window.field.text(), QString());
    EXPECT_EQ(window.partField.text(), QStringLiteral("c"));
    EXPECT_EQ(offered, 3) << "each key, the part's too, offered first";
    served.release();
    EXPECT_FALSE(platform::ServedWait::waiting());
    QTest::keyClick(&window.field, Qt::Key_D);
    EXPECT_EQ(window.field.text(), QStringLiteral("d"));
}

// A close of a program window asked while a wait is served, a call queued
// the program's way and a timer due: none runs inside the wait; once it is
// over the call and the timer run, and the close is taken as asked once the
// event loop is idle again with no dialog up.
TEST(ServedWait, AClosesACallAndATimerComeAfterTheWaitNeverInside) {
    Window window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::ServedWait served;
    int called = 0;
    int timed = 0;
    int insideTheWait = 0;
    const auto inside = [&insideTheWait] {
        insideTheWait += platform::ServedWait::waiting() ? 1 : 0;
    };
    served.serve();
    QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent);
    platform::ServedWait::afterWaits(window, [&] {
        ++called;
        inside();
    });
    // Due at every pass of the event loop.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &window, [&] {
        ++timed;
        inside();
    });
    timer.start(0);
    for (int pass = 0; pass < 3; ++pass) served.serve();
    EXPECT_EQ(window.closes, 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(called + timed, 0);
    served.release();
    ASSERT_TRUE(loopedUntil([&] { return window.closes == 1 && called == 1 && timed == 1; }));
    EXPECT_EQ(insideTheWait, 0);
    EXPECT_FALSE(window.isVisible()) << "closed as asked";
}

// Calls held by a wait run after it in the order they came due: one
// queued during the wait but not yet run when it ends (the wait that kept
// the user's input, with no last pass), and one made after it, run behind
// those held, never before; a call made in a held call's own wait joins the
// rest.
TEST(ServedWait, HeldCallsRunAfterTheWaitInTheOrderTheyCameDue) {
    QObject context;
    std::vector<int> ran;
    const auto record = [&ran](int call) { return [&ran, call] { ran.push_back(call); }; };
    platform::ServedWait served;
    served.serve(platform::ServedWait::Input::Kept);
    platform::ServedWait::afterWaits(context, [&] {
        ran.push_back(0);
        platform::ServedWait inner;
        inner.serve();
        platform::ServedWait::afterWaits(context, record(5));
        inner.serve();
        inner.release();
    });
    std::thread worker([&] { platform::ServedWait::afterWaits(context, record(1)); });
    worker.join();
    platform::ServedWait::afterWaits(context, record(2));
    for (int pass = 0; pass < 3; ++pass) served.serve(platform::ServedWait::Input::Kept);
    EXPECT_TRUE(ran.empty());
    platform::ServedWait::afterWaits(context, record(3));
    served.release(platform::ServedWait::Input::Kept);
    platform::ServedWait::afterWaits(context, record(4));
    ASSERT_TRUE(loopedUntil([&] { return ran.size() == 6; }));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// A held call that opens an event loop of its own (a message box) has the
// calls held behind it run inside that loop, in their order, and a call it
// makes runs after them.
TEST(ServedWait, CallsHeldBehindACallThatOpensAnEventLoopRunInsideIt) {
    QObject context;
    std::vector<int> ran;
    bool nested = false;
    bool secondRanNested = false;
    QEventLoop* loop = nullptr;
    platform::ServedWait served;
    served.serve();
    platform::ServedWait::afterWaits(context, [&] {
        ran.push_back(1);
        platform::ServedWait::afterWaits(context, [&ran] { ran.push_back(3); });
        QEventLoop box;
        loop = &box;
        // Ends the loop should the second call not run in it.
        QMetaObject::invokeMethod(
            &box, [&box] { box.quit(); }, Qt::QueuedConnection);
        nested = true;
        box.exec();
        nested = false;
        loop = nullptr;
    });
    platform::ServedWait::afterWaits(context, [&] {
        ran.push_back(2);
        secondRanNested = nested;
        if (loop != nullptr) loop->quit();
    });
    served.serve();
    EXPECT_TRUE(ran.empty());
    served.release();
    ASSERT_TRUE(loopedUntil([&] { return ran.size() == 3; }));
    EXPECT_TRUE(secondRanNested) << "the second call ran only once the loop had ended";
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}
