#include "platform/qt/wait/ServedWait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEnterEvent>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPromise>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <array>
#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/qt/IdleLoop.h"
#include "support/qt/WindowSystemPointer.h"
#include "tests/support/TempFolder.h"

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

namespace {

// What ran of the program, and how much of it inside a wait.
struct Runs {
    std::map<std::string, int> after;
    std::map<std::string, int> inside;
    void ran(const std::string& what) {
        ++(platform::ServedWait::waiting() ? inside : after)[what];
    }
};

// A part of a window of the program that tells each of its handlers' runs.
class Probe : public QWidget {
public:
    Probe(QWidget* parent, Runs& runs) : QWidget(parent), runs(runs) {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override { runs.ran("paint"); }
    void resizeEvent(QResizeEvent*) override { runs.ran("resize"); }
    void mouseMoveEvent(QMouseEvent*) override { runs.ran("pointer"); }
    void enterEvent(QEnterEvent*) override { runs.ran("enter"); }
    void leaveEvent(QEvent*) override { runs.ran("leave"); }
    void focusInEvent(QFocusEvent*) override { runs.ran("focus"); }
    void focusOutEvent(QFocusEvent*) override { runs.ran("focus"); }

private:
    Runs& runs;
};

// A window of the program laid out, a probe filling it, a field with the
// focus, and a notice with its button, the part a wait allows.
class ProbedWindow : public QWidget {
public:
    explicit ProbedWindow(Runs& runs)
        : probe(this, runs), field(this), notice(this), cancel(&notice) {
        probe.setGeometry(0, 0, 200, 100);
        field.move(0, 110);
        notice.setGeometry(0, 150, 120, 40);
        cancel.setGeometry(0, 0, 100, 30);
        QObject::connect(&field, &QLineEdit::editingFinished,
                         [&runs] { runs.ran("editingFinished"); });
        resize(300, 200);
    }
    Probe probe;
    QLineEdit field;
    QWidget notice;
    QPushButton cancel;

protected:
    void resizeEvent(QResizeEvent*) override { probe.resize(width() - 100, height() - 100); }
};

void post(QObject& receiver, QEvent* event) { QCoreApplication::postEvent(&receiver, event); }

// An object of the window's thread that tells the events of the program's
// own kind posted to it, in order, and its deletion (which Qt itself puts
// off until the event loop that runs the test is left, or not).
class PostedTo : public QObject {
public:
    PostedTo(Runs& runs, std::vector<std::string>& order) : runs(runs), order(order) {}
    ~PostedTo() override { runs.ran("deleted"); }
    PostedTo(const PostedTo&) = delete;
    PostedTo& operator=(const PostedTo&) = delete;

protected:
    void customEvent(QEvent*) override {
        runs.ran("posted");
        order.push_back("posted");
    }

private:
    Runs& runs;
    std::vector<std::string>& order;
};

}  // namespace

// Whatever comes while a wait is served, under either event dispatcher
// (the suite runs with QT_NO_GLIB too), no handler of the program runs
// inside it: a second window resized and maximized by the window system,
// painted, the pointer moved over it, entering and leaving, its field's
// focus taken by a click on the notice's button, a socket notifier, a file
// watcher, what another thread posts (a call through afterWaits or
// invokeMethod, a signal through a connection of any kind, a blocking one
// too, an event, a deleteLater, a QFutureWatcher's news), a call queued on
// the window's thread itself. Timers, the calls, what was posted and the
// close come after the wait, in order, none lost; the thread of the
// blocking call goes on only then; the window then takes its new size and
// state, and the field whose focus came back is told nothing.
TEST(ServedWait, NothingOfTheProgramRunsInsideAWait) {
    Runs runs;
    ProbedWindow window(runs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.field.setFocus();
    window.activateWindow();
    ASSERT_TRUE(loopedUntil([&] { return window.field.hasFocus(); }));
    const TempFolder temp;
    const auto watchedFile = (temp / "watched.txt").string();
    std::ofstream(watchedFile) << "first";
    QFileSystemWatcher watcher({QString::fromStdString(watchedFile)});
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, [&runs] { runs.ran("watcher"); });
    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    QSocketNotifier notifier(pipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&runs, &pipe] {
        char byte = 0;
        if (::read(pipe[0], &byte, 1) == 1) runs.ran("notifier");
    });
    std::vector<std::string> order;
    PostedTo postedTo(runs, order);
    auto* doomed = new PostedTo(runs, order);
    QFutureWatcher<int> futureWatcher;
    QObject::connect(&futureWatcher, &QFutureWatcher<int>::finished, [&] {
        runs.ran("future");
        order.push_back("future");
    });
    QPromise<int> promise;
    futureWatcher.setFuture(promise.future());
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&runs] { runs.ran("timer"); });
    // Each call queued through Qt alone runs `call`, which tells `what`.
    const auto call = [&](const char* what) {
        return [&runs, &order, what] {
            runs.ran(what);
            order.emplace_back(what);
        };
    };
    QObject workersSignal;
    QObject::connect(&workersSignal, &QObject::objectNameChanged, &window, call("worker's signal"));
    QObject queuedSignal;
    QObject::connect(&queuedSignal, &QObject::objectNameChanged, &window, call("queued connection"),
                     Qt::QueuedConnection);
    const QSize sizeBefore = window.size();
    runs = {};

    platform::ServedWait served;
    served.allow(&window.notice);
    served.serve();
    platform::ServedWait::afterWaits(window, [&] {
        runs.ran("call");
        order.push_back("call");
    });
    std::thread([&] {
        platform::ServedWait::afterWaits(window, [&] {
            runs.ran("worker's call");
            order.push_back("worker's call");
        });
        QMetaObject::invokeMethod(&window, call("worker's invokeMethod"), Qt::QueuedConnection);
        // Emitted on the worker: a queued call to the window's thread.
        workersSignal.setObjectName(QStringLiteral("emitted"));
        QCoreApplication::postEvent(&postedTo, new QEvent(QEvent::User));
        doomed->deleteLater();
        promise.start();
        promise.addResult(1);
        promise.finish();
    }).join();
    queuedSignal.setObjectName(QStringLiteral("emitted"));
    // The worker waits for its call until the wait is over.
    std::atomic<bool> blockingCallReturned = false;
    std::thread blocking([&] {
        QMetaObject::invokeMethod(&window, call("blocking"), Qt::BlockingQueuedConnection);
        blockingCallReturned = true;
    });
    post(*window.windowHandle(), new QCloseEvent);
    window.windowHandle()->resize(340, 220);
    served.serve();
    window.windowHandle()->resize(360, 240);
    // As the window system maximizes it: through its window, not its widget.
    window.windowHandle()->setWindowStates(Qt::WindowMaximized);
    window.probe.update();
    // The window system's pointer and click, read at the wait's next pass.
    pointerMovedTo(window.probe, QPoint(4, 4));
    pointerMovedTo(window.probe, QPoint(8, 8));
    pointerMovedTo(window.field, QPoint(4, 4));
    clickedOn(window.cancel);
    served.serve();
    timer.start(0);
    ASSERT_EQ(::write(pipe[1], "x", 1), 1);
    std::ofstream(watchedFile) << "second";
    // Served until the window system has told the window its new size (a
    // window system that never does is caught by the test's own timeout).
    for (int pass = 0; pass < 5 || window.windowHandle()->size() == sizeBefore; ++pass)
        served.serve();
    EXPECT_EQ(window.size(), sizeBefore) << "resized inside the wait";
    EXPECT_TRUE(window.cancel.hasFocus()) << "the click reached the notice";
    EXPECT_FALSE(blockingCallReturned);
    window.field.setFocus();  // given back, as a notice's end does
    served.release();

    ASSERT_TRUE(loopedUntil([&] {
        return runs.after["call"] == 1 && runs.after["worker's call"] == 1 &&
               runs.after["posted"] == 1 && runs.after["deleted"] == 1 &&
               runs.after["future"] == 1 && runs.after["timer"] == 1 &&
               runs.after["notifier"] == 1 && runs.after["watcher"] >= 1 &&
               runs.after["resize"] >= 1 && runs.after["paint"] >= 1 && !window.isVisible() &&
               runs.after["worker's invokeMethod"] == 1 && runs.after["worker's signal"] == 1 &&
               runs.after["queued connection"] == 1 && runs.after["blocking"] == 1;
    }));
    blocking.join();
    EXPECT_TRUE(runs.inside.empty()) << "ran inside: " << runs.inside.begin()->first;
    EXPECT_EQ(runs.after["editingFinished"], 0) << "the field's focus came back";
    EXPECT_EQ(order, (std::vector<std::string>{"call", "worker's call", "worker's invokeMethod",
                                               "worker's signal", "posted", "future",
                                               "queued connection", "blocking"}));
    ::close(pipe[0]);
    ::close(pipe[1]);
}

// A close held by a wait is kept whatever becomes of the guard (destroyed
// without a release) and however the event loop runs after it (one that
// never waits, as a test's): it is asked once the road is over, where a
// dialog was up when it came once that dialog is answered; but a dialog
// that comes up after it and that the user answers settles it: it is not
// asked then.
TEST(ServedWait, AHeldCloseIsAskedOnceTheRoadIsOverUnlessADialogAnsweredSinceSettledIt) {
    enum class Dialog { None, UpDuringTheWait, AnsweredSince };
    for (const Dialog dialog : {Dialog::None, Dialog::UpDuringTheWait, Dialog::AnsweredSince}) {
        Window window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const auto waitHoldingAClose = [&window] {
            platform::ServedWait served;
            served.serve();
            post(*window.windowHandle(), new QCloseEvent);
            served.serve();
        };
        QDialog box(&window);
        box.setModal(true);
        if (dialog == Dialog::UpDuringTheWait) {
            // Answered once the run after the wait has found it up.
            QMetaObject::invokeMethod(
                &box,
                [&] {
                    waitHoldingAClose();
                    platform::ServedWait::afterWaits(box, [&box] {
                        QMetaObject::invokeMethod(&box, &QDialog::reject, Qt::QueuedConnection);
                    });
                },
                Qt::QueuedConnection);
            box.exec();
        } else {
            waitHoldingAClose();
        }
        // The road goes on past its wait, and may ask the user, who answers
        // once the box is up (a queued call made now would run behind the
        // calls the wait held, as they are all run).
        if (dialog == Dialog::AnsweredSince) {
            QTimer answer;
            answer.setSingleShot(true);
            QObject::connect(&answer, &QTimer::timeout, &box, &QDialog::reject);
            answer.start(0);
            box.exec();
        }
        if (dialog != Dialog::AnsweredSince) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.closes == 1; }));
            EXPECT_FALSE(window.isVisible());
        } else {
            bool passed = false;
            platform::ServedWait::afterWaits(window, [&passed] { passed = true; });
            ASSERT_TRUE(QTest::qWaitFor([&] { return passed; }));
            QCoreApplication::processEvents();
            EXPECT_EQ(window.closes, 0) << "asked after the user's answer";
            EXPECT_TRUE(window.isVisible());
        }
    }
}

namespace {

// A notice with its button, inside a window of the program, counting the
// notice's paints inside a wait.
class NoticeCountingPaints : public QWidget {
public:
    explicit NoticeCountingPaints(QWidget* parent) : QWidget(parent), button(this) {
        setGeometry(0, 0, 120, 40);
        button.setGeometry(0, 0, 100, 30);
    }
    QPushButton button;
    int paintedInTheWait = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (platform::ServedWait::waiting()) ++paintedInTheWait;
    }
};

}  // namespace

// The notice is painted at every pass of a wait, whatever of it is given to
// allow() too: nothing, its button, or the notice itself (once it offers
// its button), or given to allow() alone.
TEST(ServedWait, TheNoticeIsPaintedAtEveryPassWhateverOfItTakesInput) {
    enum class Given { Painted, PaintedButtonAllowed, PaintedAndAllowed, Allowed };
    for (const Given given :
         {Given::Painted, Given::PaintedButtonAllowed, Given::PaintedAndAllowed, Given::Allowed}) {
        SCOPED_TRACE(static_cast<int>(given));
        QWidget window;
        NoticeCountingPaints notice(&window);
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        platform::ServedWait served;
        if (given != Given::Allowed) served.paint(&notice);
        if (given == Given::PaintedButtonAllowed) served.allow(&notice.button);
        if (given == Given::PaintedAndAllowed || given == Given::Allowed) served.allow(&notice);
        constexpr int kPasses = 4;
        for (int pass = 0; pass < kPasses; ++pass) served.serve();
        served.release();
        EXPECT_GE(notice.paintedInTheWait, kPasses);
    }
}
