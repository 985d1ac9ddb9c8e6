#include "platform/qt/QueuedInputDrop.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

// Keys typed while the window's thread did not take them: queued, to be
// delivered once the event loop runs again. Stamped `made_ms` as the window
// system stamps them; a key made up with no stamp has 0.
void queueTyping(QWidget& field, const QString& typed, quint64 made_ms = 0) {
    for (const QChar key : typed) {
        const int code = Qt::Key_0 + key.digitValue();
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto* event = new QKeyEvent(type, code, Qt::NoModifier, key);
            event->setTimestamp(made_ms);
            QCoreApplication::postEvent(&field, event);
        }
    }
}

// Now on the clock the window system stamps its events with.
quint64 now_ms() {
    QElapsedTimer clock;
    clock.start();
    return static_cast<quint64>(clock.msecsSinceReference());
}

// A click queued the same way, in the middle of `button`.
void queueClick(QPushButton& button) {
    const QPointF middle = QRectF(button.rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            &button,
            new QMouseEvent(type, middle, button.mapToGlobal(middle), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
}

// The "hours:minutes" field of the ECG strip, whose mask fills in order.
class TimeField : public QLineEdit {
public:
    TimeField() {
        setInputMask(QStringLiteral("09:99;_"));
        show();
    }
};

TEST(QueuedInputDrop, KeysQueuedWhileHeldAreDroppedWholeAndThoseAfterTheDrainAreTaken) {
    TimeField field;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    platform::QueuedInputDrop drop;
    drop.hold();
    queueTyping(field, QStringLiteral("0825"));
    drop.release();
    EXPECT_TRUE(drop.holding()) << "until what was queued has come";
    ASSERT_TRUE(QTest::qWaitFor([&drop] { return !drop.holding(); }, 60000));
    EXPECT_EQ(field.displayText(), QStringLiteral("__:__"));
    EXPECT_FALSE(field.isModified());
    QTest::keyClicks(&field, QStringLiteral("0825"));
    EXPECT_EQ(field.text(), QStringLiteral("08:25"));
}

// The window still works after the wait when the user types on: those
// keys wait in the queue behind the wait's, and come whole and in order.
TEST(QueuedInputDrop, KeysTypedAfterTheWaitAreTakenWholeBehindTheDroppedOnes) {
    TimeField field;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    platform::QueuedInputDrop drop;
    drop.hold();
    const quint64 inTheWait_ms = now_ms() - 1;
    drop.release();
    const quint64 afterTheWait_ms = now_ms() + 100;
    queueTyping(field, QStringLiteral("08"), inTheWait_ms);
    queueTyping(field, QStringLiteral("1430"), afterTheWait_ms);
    ASSERT_TRUE(QTest::qWaitFor([&drop] { return !drop.holding(); }, 60000));
    EXPECT_EQ(field.text(), QStringLiteral("14:30"));
}

TEST(QueuedInputDrop, AClickQueuedWhileHeldDoesNothing) {
    QPushButton button(QStringLiteral("->"));
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    platform::QueuedInputDrop drop;
    drop.hold();
    queueClick(button);
    drop.release();
    ASSERT_TRUE(QTest::qWaitFor([&drop] { return !drop.holding(); }, 60000));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// A second wait that starts before the first one's input has come: the
// input of both is dropped, and it is taken again only after the second.
TEST(QueuedInputDrop, AHoldWhileDrainingKeepsDroppingUntilItsOwnRelease) {
    TimeField field;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    platform::QueuedInputDrop drop;
    drop.hold();
    drop.release();
    drop.hold();
    queueTyping(field, QStringLiteral("0825"));
    int passes = 0;
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection counting[] = {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&passes] { ++passes; }),
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                         [&passes] { ++passes; })};
    // Twice the event loop's passes that a release needs to drain.
    ASSERT_TRUE(QTest::qWaitFor([&passes] { return passes >= 8; }, 60000));
    for (const QMetaObject::Connection& connection : counting) QObject::disconnect(connection);
    EXPECT_TRUE(drop.holding());
    EXPECT_EQ(field.displayText(), QStringLiteral("__:__"));
    drop.release();
    ASSERT_TRUE(QTest::qWaitFor([&drop] { return !drop.holding(); }, 60000));
    EXPECT_EQ(field.displayText(), QStringLiteral("__:__"));
}

}  // namespace
