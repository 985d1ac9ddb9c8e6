#include "platform/qt/wait/ServedWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <chrono>
#include <functional>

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
