#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/shell/THoldAnswerWait.h"
#include "app/shell/TProgramEnding.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/files/AtomicFile.h"
#include "platform/qt/wait/ServedWait.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/sharing/FolderLock.h"
#include "support/qt/IdleLoop.h"
#include "support/qt/InputOnceOffered.h"
#include "tests/support/NetworkFolder.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/TempFolder.h"

namespace {

// A window of the program, or a part of one, that counts its paintings.
class PaintedWindow : public QWidget {
public:
    explicit PaintedWindow(QWidget* parent = nullptr) : QWidget(parent) {}
    int paintings = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paintings; }
};

// The database folder of a test, made.
std::filesystem::path madeDatabase(const TempFolder& temp) {
    const std::filesystem::path folder = temp / "database";
    std::filesystem::create_directories(folder);
    return folder;
}

// A window of the program shown, once the window system shows it.
bool shownOnScreen(QWidget& window) {
    window.resize(400, 300);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// The notice up now that says `notice` (and maybe more after it), if any.
const QLabel* noticeShown(const std::string& notice) {
    const QString text = QString::fromStdString(notice);
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* label = qobject_cast<QLabel*>(widget);
            label && label->isVisible() && label->text().startsWith(text))
            return label;
    return nullptr;
}

// The notice of a folder that does not answer, up now, if any.
const QLabel* noticeShown(const std::filesystem::path& folder) {
    return noticeShown(platform::folderLossText::notAnswering(folder));
}

// A hold whose looks tell nothing (a network folder that does not answer)
// until the write that waits on it has been seen to keep the window and
// each of its parts painted as the window is resized meanwhile (by the
// user, a window manager), the notice up, and nothing else run meanwhile.
class SilentHolder : public platform::FolderHolder {
public:
    SilentHolder(std::filesystem::path folder, QWidget& resized,
                 std::vector<const PaintedWindow*> painted, const bool& ran)
        : folder(std::move(folder)), resized(resized), painted(std::move(painted)), ran(ran) {}
    Answer answer(std::chrono::steady_clock::time_point) override {
        if (!waiting) return Answer::Held;
        if (paintingsAtStart.empty())
            for (const PaintedWindow* part : painted) paintingsAtStart.push_back(part->paintings);
        if (const QLabel* notice = noticeShown(folder)) {
            noticeWindow = notice->window();
            resized.resize(resized.width() + 1, resized.height());
        }
        ranMeanwhile = ranMeanwhile || ran;
        if (noticeWindow != nullptr && paintedTwice()) {
            waiting = false;
            return Answer::Held;
        }
        return Answer::Waiting;
    }
    bool paintedTwice() const {
        for (std::size_t i = 0; i < painted.size(); ++i)
            if (painted[i]->paintings < paintingsAtStart[i] + 2) return false;
        return true;
    }
    // Only a broken test waits this long.
    std::chrono::milliseconds answerWait() const override { return std::chrono::seconds(60); }
    std::optional<platform::FolderLoss> loss() const override { return std::nullopt; }
    void letGo() override {}
    void lose(platform::FolderLoss) override {}

    std::filesystem::path folder;
    QWidget& resized;
    std::vector<const PaintedWindow*> painted;
    const bool& ran;
    bool waiting = false;
    std::vector<int> paintingsAtStart;
    const QWidget* noticeWindow = nullptr;
    bool ranMeanwhile = false;
};

// A save on the user-interface thread whose folder does not answer: while
// it waits, the notice says so and a window resized meanwhile is painted
// again, its parts that fill their own background too, but none of the
// program's work runs (its queued calls); once answered, the notice goes
// and the save is made.
TEST(HoldAnswerWait, AWriteWaitingForTheHoldKeepsTheWindowsPaintedAndSaysSo) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    PaintedWindow window;
    window.resize(400, 300);
    PaintedWindow part(&window);
    part.setAutoFillBackground(true);
    part.setGeometry(10, 10, 200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool ran = false;
    const auto holder = std::make_shared<SilentHolder>(
        folder, window, std::vector<const PaintedWindow*>{&window, &part}, ran);
    addNetworkFolder(folder, holder);
    {
        const THoldAnswerWait answerWait(false);
        QObject queued;
        platform::ServedWait::afterWaits(queued, [&ran] { ran = true; });
        holder->waiting = true;
        platform::writeFileAtomically(folder / "study.txt", "saved");
        // A window of its own would stay blank until events are processed.
        EXPECT_EQ(holder->noticeWindow, &window) << "said inside the window on the screen";
        EXPECT_FALSE(holder->ranMeanwhile);
        EXPECT_FALSE(holder->waiting) << "answered once painted";
        EXPECT_EQ(noticeShown(folder), nullptr);
        EXPECT_TRUE(std::filesystem::exists(folder / "study.txt"));
    }
    platform::heldFolders::remove(folder);
}

// A holder that confirms at once: only a call on the folder hangs.
class AnsweringHolder : public platform::FolderHolder {
public:
    Answer answer(std::chrono::steady_clock::time_point) override { return Answer::Held; }
    // Only a broken test waits this long.
    std::chrono::milliseconds answerWait() const override { return std::chrono::seconds(60); }
    std::optional<platform::FolderLoss> loss() const override { return std::nullopt; }
    void letGo() override {}
    void lose(platform::FolderLoss) override {}
};

// A call the server holds up until the test lets it end. Shared with the
// call, which is made on another thread.
class HeldUpCall {
public:
    void pass() {
        std::unique_lock lock(guard);
        changed.wait(lock, [this] { return open; });
    }
    void letGo() {
        const std::lock_guard lock(guard);
        open = true;
        changed.notify_all();
    }

private:
    std::mutex guard;
    std::condition_variable changed;
    bool open = false;
};

// A call on `folder` that the server holds up until `call` is let go, made
// from the window's thread, which waits on it meanwhile.
void makeHeldUp(const std::filesystem::path& folder, const std::shared_ptr<HeldUpCall>& call) {
    platform::heldCalls::make(folder / "STUDIES", [call] {
        call->pass();
        return 0;
    });
}

// A window whose picture changes on its own (asks to be painted again at
// each paint, as an animation does) and that ends the wait (`seen`: lets
// the held-up call end, the other program let go of its lock) once it has
// been painted twice with the notice up: the call is not made on the
// window's thread, which paints what changed meanwhile.
class WindowWatchingTheNotice : public QWidget {
public:
    WindowWatchingTheNotice(std::string notice, std::function<void()> seen)
        : notice(std::move(notice)), seen(std::move(seen)) {}
    WindowWatchingTheNotice(std::string notice, std::shared_ptr<HeldUpCall> call)
        : WindowWatchingTheNotice(std::move(notice), [call] { call->letGo(); }) {}
    int paintedWithTheNotice = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (paintedWithTheNotice < 2) update();
        if (noticeShown(notice) == nullptr || ++paintedWithTheNotice < 2) return;
        seen();
    }

private:
    std::string notice;
    std::function<void()> seen;
};

// A call on the held folder that the window's thread asks for while the
// folder does not answer is made elsewhere: the window is painted and the
// notice shown inside it until the call returns, its result then given back.
TEST(HoldAnswerWait, ACallOnTheFolderThatHangsKeepsTheWindowPaintedAndSaysSo) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    const auto call = std::make_shared<HeldUpCall>();
    WindowWatchingTheNotice window(platform::folderLossText::notAnswering(folder), call);
    ASSERT_TRUE(shownOnScreen(window));
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>());
    {
        const THoldAnswerWait answerWait(false);
        const std::thread::id windows = std::this_thread::get_id();
        const std::thread::id madeOn = platform::heldCalls::make(folder / "STUDIES", [call] {
            call->pass();
            return std::this_thread::get_id();
        });
        EXPECT_NE(madeOn, windows);
        EXPECT_GE(window.paintedWithTheNotice, 2);
        EXPECT_EQ(noticeShown(folder), nullptr);
    }
    platform::heldFolders::remove(folder);
}

// A part of a window whose picture changes on its own (an animation): at
// each paint it asks to be painted again while `paintedAgain` says so.
class AnimatedPart : public QWidget {
public:
    AnimatedPart(QWidget* parent, std::function<bool()> paintedAgain)
        : QWidget(parent), paintedAgain(std::move(paintedAgain)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (paintedAgain()) update();
    }

private:
    std::function<bool()> paintedAgain;
};

// While a wait is served, what changed is painted and nothing more: a part
// of the window that changes at every paint is painted again and again
// with the notice up, while a still part, away from the notice, is not
// painted once the notice is up, however many slices pass.
TEST(HoldAnswerWait, AWaitPaintsWhatChangedAndNothingElse) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    const auto call = std::make_shared<HeldUpCall>();
    const std::string notice = platform::folderLossText::notAnswering(folder);
    constexpr int kPaintsWithTheNotice = 8;
    QWidget window;
    PaintedWindow still(&window);
    still.setGeometry(0, 0, 60, 30);
    int paintedWithTheNotice = 0;
    int stillWhenTheNoticeShowed = -1;
    int stillAtTheLast = -1;
    AnimatedPart moving(&window, [&] {
        if (noticeShown(notice) == nullptr) return true;
        if (stillWhenTheNoticeShowed < 0) stillWhenTheNoticeShowed = still.paintings;
        if (++paintedWithTheNotice < kPaintsWithTheNotice) return true;
        stillAtTheLast = still.paintings;
        call->letGo();
        return false;
    });
    moving.setGeometry(0, 270, 60, 30);
    ASSERT_TRUE(shownOnScreen(window));
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>());
    {
        const THoldAnswerWait answerWait(false);
        makeHeldUp(folder, call);
    }
    EXPECT_EQ(paintedWithTheNotice, kPaintsWithTheNotice);
    EXPECT_GE(stillWhenTheNoticeShowed, 1);
    EXPECT_EQ(stillAtTheLast, stillWhenTheNoticeShowed) << "a still part painted during the wait";
    platform::heldFolders::remove(folder);
}

// The window of the ECG strip's "Ir a horario" field, the focus in it, into
// which "0825" is typed while the window's thread waits on a call that
// hangs. Painted again at each paint (its picture changes on its own), once
// painted twice with the notice up (its words noted), it lets the call end.
class FieldTypedIntoDuringTheWait : public QWidget {
public:
    FieldTypedIntoDuringTheWait(std::string notice, std::shared_ptr<HeldUpCall> call)
        : field(this), probe(this), notice(std::move(notice)), call(std::move(call)) {
        field.setInputMask(QStringLiteral("09:99;_"));
        field.setFocus();
        probe.move(0, 40);
    }
    QLineEdit field;
    // Where the test types to learn that keys are taken again.
    QLineEdit probe;
    QString noticeWords;

protected:
    void paintEvent(QPaintEvent*) override {
        if (paintedWithTheNotice < 2) update();
        const QLabel* shown = noticeShown(notice);
        if (shown == nullptr) return;
        noticeWords = shown->text();
        if (++paintedWithTheNotice == 1) {
            for (const char digit : std::string("0825")) {
                const int key = Qt::Key_0 + (digit - '0');
                const QString text(QChar::fromLatin1(digit));
                QCoreApplication::postEvent(
                    &field, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
                QCoreApplication::postEvent(
                    &field, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
            }
        } else {
            call->letGo();
        }
    }

private:
    std::string notice;
    std::shared_ptr<HeldUpCall> call;
    int paintedWithTheNotice = 0;
};

// Keys typed during a wait are not taken, none of them, even once the wait
// is over, and the notice says so; keys typed once what was queued has come
// are taken as ever.
TEST(HoldAnswerWait, KeysTypedDuringAWaitAreDroppedWholeAndTheNoticeSaysSo) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    const auto call = std::make_shared<HeldUpCall>();
    const std::string notAnswering = platform::folderLossText::notAnswering(folder);
    FieldTypedIntoDuringTheWait window(notAnswering, call);
    ASSERT_TRUE(shownOnScreen(window));
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>());
    {
        const THoldAnswerWait answerWait(false);
        makeHeldUp(folder, call);
        EXPECT_EQ(window.noticeWords,
                  QString::fromStdString(notAnswering + "\n\n" +
                                         platform::folderLossText::inputNotTaken()));
        // The event loop runs on until a key typed now is taken; whatever
        // was queued during the wait and is left comes then.
        ASSERT_TRUE(QTest::qWaitFor(
            [&window] {
                QTest::keyClick(&window.probe, Qt::Key_X);
                return !window.probe.text().isEmpty();
            },
            60000));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(window.field.displayText(), QStringLiteral("__:__"))
            << "the keys typed during the wait";
        QTest::keyClicks(&window.field, QStringLiteral("0825"));
        EXPECT_EQ(window.field.text(), QStringLiteral("08:25"));
    }
    platform::heldFolders::remove(folder);
}

// One operation of calls on the held folder that each answer, but 80 ms
// late (a share over a slow network): once their waits add up past a
// second the window is painted with the notice that the folder answers
// slowly, and the work goes on; the notice goes once the operation ends.
TEST(HoldAnswerWait, AnOperationOfSlowCallsKeepsTheWindowPaintedAndSaysTheFolderIsSlow) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    const std::string slowly = platform::folderLossText::answeringSlowly(folder);
    WindowWatchingTheNotice window(slowly, std::make_shared<HeldUpCall>());
    ASSERT_TRUE(shownOnScreen(window));
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>());
    {
        const THoldAnswerWait answerWait(false);
        {
            const platform::heldFolders::WriteOperation opening;
            // 200 calls are 16 s: only a broken test makes them all.
            for (int call = 0; call < 200 && window.paintedWithTheNotice < 2; ++call)
                platform::heldCalls::make(folder / "STUDIES", [] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(80));
                    return 0;
                });
            EXPECT_GE(window.paintedWithTheNotice, 2);
        }
        EXPECT_EQ(noticeShown(slowly), nullptr);
    }
    platform::heldFolders::remove(folder);
}

// The lock of the held folder, kept by another program until the window
// has been painted twice with the notice that the folder is in use (never
// that it does not answer): the window's thread waits for its turn, told,
// and locks the folder once the other program lets go; the notice goes.
TEST(HoldAnswerWait, AWaitForTheFolderLockKeepsTheWindowPaintedAndSaysTheFolderIsInUse) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const std::string inUse = platform::folderLossText::inUse(folder);
    WindowWatchingTheNotice window(inUse, [&other] {
        if (other >= 0) ::close(std::exchange(other, -1));
    });
    ASSERT_TRUE(shownOnScreen(window));
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>());
    {
        const THoldAnswerWait answerWait(false);
        EXPECT_NO_THROW(const platform::FolderLock lock(folder, std::chrono::minutes(10)));
        EXPECT_GE(window.paintedWithTheNotice, 2);
        EXPECT_EQ(noticeShown(inUse), nullptr);
    }
    if (other >= 0) ::close(other);
    platform::heldFolders::remove(folder);
}

// A window, painted again at each paint until then, that clicks the
// notice's Cancelar once it is offered, the click queued as the window
// system queues it; `offered` is run first.
class WindowClickingCancel : public QWidget {
public:
    bool clicked = false;
    std::function<void()> offered = [] {};

protected:
    void paintEvent(QPaintEvent*) override {
        if (clicked) return;
        update();
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* button = qobject_cast<QPushButton*>(widget);
            if (button == nullptr || !button->isVisible() || button->text() != "Cancelar") continue;
            clicked = true;
            offered();
            const QPoint centre = button->rect().center();
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    button, new QMouseEvent(
                                type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
        }
    }
};

// A call that the folder holds up past a few seconds: the notice offers
// Cancelar, whose click ends the operation at once as a refusal (the
// folder out of reach, nothing more made in it), the notice gone with it;
// the next operation goes on once the folder answers.
TEST(HoldAnswerWait, CancelarOfAWaitPastAFewSecondsEndsTheOperationAsARefusal) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    WindowClickingCancel window;
    ASSERT_TRUE(shownOnScreen(window));
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>());
    const auto call = std::make_shared<HeldUpCall>();
    {
        const THoldAnswerWait answerWait(false);
        {
            const platform::heldFolders::WriteOperation opening;
            EXPECT_THROW(platform::heldCalls::make(folder / "STUDIES",
                                                   [call] {
                                                       call->pass();
                                                       return 0;
                                                   }),
                         platform::EFolderUnreachable);
            EXPECT_TRUE(window.clicked);
            EXPECT_THROW(platform::heldCalls::make(folder / "PATIENTS", [] { return 0; }),
                         platform::EFolderUnreachable)
                << "made after Cancelar";
        }
        EXPECT_EQ(noticeShown(folder), nullptr);
        call->letGo();
        ASSERT_TRUE(abandonedCallsReturned());
        EXPECT_EQ(platform::heldCalls::make(folder / "STUDIES", [] { return 7; }), 7);
    }
    platform::heldFolders::remove(folder);
}

// A call on `folder` held up by `held`, made while the wait's Cancelar is
// given: refused as the user's cancel.
void expectCancelledByTheUser(const std::filesystem::path& folder,
                              const std::shared_ptr<HeldUpCall>& held) {
    try {
        platform::heldCalls::make(folder / "STUDIES", [held] {
            held->pass();
            return 0;
        });
        ADD_FAILURE() << "made after Cancelar";
    } catch (const platform::EFolderUnreachable& refused) {
        EXPECT_EQ(refused.what(), platform::folderLossText::cancelled(folder));
    }
}

// What a window manager sends a window whose close button was clicked: the
// WM_DELETE_WINDOW message under an X server; offscreen, the close the
// window system hands the window.
void closeAsTheWindowManagerDoes(QWidget& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent);
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const auto atom = [connection](const std::string& name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                connection,
                xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()),
                                name.c_str()),
                nullptr),
            &std::free);
        return reply->atom;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// A window that counts its closes, and those made while `waiting`.
class WindowCountingCloses : public WindowClickingCancel {
public:
    bool waiting = false;
    int closes = 0;
    int closesInTheWait = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        closesInTheWait += waiting ? 1 : 0;
        event->accept();
    }
};

// Once the notice offers Cancelar (and says that only it is heeded), the
// window manager asks the window to close, and the program queues itself a
// call (as it queues its own, afterWaits) and starts a timer, then Cancelar
// is clicked: nothing of it runs while the wait lasts, only the click, which
// is told as the user's; once the wait is over and the event loop idle
// again, the close is taken as asked and the call and the timer run.
TEST(HoldAnswerWait, NothingButCancelarRunsInsideAWaitThatOffersIt) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    WindowCountingCloses window;
    ASSERT_TRUE(shownOnScreen(window));
    int called = 0;
    int calledInTheWait = 0;
    const auto call = [&window, &called, &calledInTheWait] {
        ++called;
        calledInTheWait += window.waiting ? 1 : 0;
    };
    QString words;
    window.offered = [&window, &call, &words, &folder] {
        if (const QLabel* shown = noticeShown(folder)) words = shown->text();
        closeAsTheWindowManagerDoes(window);
        platform::ServedWait::afterWaits(window, call);
        QTimer::singleShot(std::chrono::milliseconds(1), &window, call);
    };
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>());
    const auto held = std::make_shared<HeldUpCall>();
    {
        const THoldAnswerWait answerWait(false);
        window.waiting = true;
        expectCancelledByTheUser(folder, held);
        window.waiting = false;
        EXPECT_TRUE(window.clicked);
        EXPECT_EQ(words,
                  QString::fromStdString(platform::folderLossText::notAnswering(folder) + "\n\n" +
                                         platform::folderLossText::onlyCancelTaken()));
        ASSERT_TRUE(loopedUntil([&] { return window.closes == 1 && called == 2; }));
        EXPECT_EQ(window.closesInTheWait, 0);
        EXPECT_EQ(calledInTheWait, 0);
        EXPECT_FALSE(window.isVisible()) << "closed as asked";
    }
    held->letGo();
    ASSERT_TRUE(abandonedCallsReturned());
    platform::heldFolders::remove(folder);
}

// A window that lets the held-up call end once painted while `waiting`,
// and counts its closes, and those made while `waiting`.
class WindowEndingTheWait : public QWidget {
public:
    explicit WindowEndingTheWait(std::shared_ptr<HeldUpCall> call) : call(std::move(call)) {}
    bool waiting = false;
    int paintedInTheWait = 0;
    int closes = 0;
    int closesInTheWait = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!waiting) return;
        ++paintedInTheWait;
        call->letGo();
    }
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        closesInTheWait += waiting ? 1 : 0;
        event->accept();
    }

private:
    std::shared_ptr<HeldUpCall> call;
};

// From its first slice, before any notice, a wait serves the window system:
// a window whose picture changed is painted meanwhile (which ends the wait
// here), and a close the window manager asked then is held until the road
// is over, then taken.
TEST(HoldAnswerWait, AWaitServesTheWindowSystemFromItsFirstSlice) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    const auto call = std::make_shared<HeldUpCall>();
    WindowEndingTheWait window(call);
    ASSERT_TRUE(shownOnScreen(window));
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>());
    {
        const THoldAnswerWait answerWait(false);
        window.update();
        closeAsTheWindowManagerDoes(window);
        window.waiting = true;
        makeHeldUp(folder, call);
        window.waiting = false;
        EXPECT_GE(window.paintedInTheWait, 1);
        EXPECT_TRUE(window.isVisible());
        ASSERT_TRUE(loopedUntil([&window] { return window.closes == 1; }));
        EXPECT_EQ(window.closesInTheWait, 0);
        EXPECT_FALSE(window.isVisible()) << "closed as asked";
    }
    platform::heldFolders::remove(folder);
}

// A window of the study with a field that has the focus.
class WindowWithAField : public QWidget {
public:
    WindowWithAField() : field(this) { field.setFocus(); }
    QLineEdit field;
};

// The notice's Cancelar is an ordinary button, taken through Qt's own input
// path as the window system hands it over (the same under X11, Wayland and
// offscreen): Escape, Tab then Space, Tab then Return, or a click whose
// press and release come together (a tap) each give the wait up as the
// user's cancel; before it, what is typed or clicked in the study window
// (a letter, Space, Return, a click on its field) is dropped and cancels
// nothing.
TEST(HoldAnswerWait, CancelarIsTakenByKeysAndClicksThroughQtsInputPathAndNothingElse) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>());
    const auto keys = [](std::vector<Qt::Key> pressed) {
        return [pressed](QWidget& window) {
            for (const Qt::Key key : pressed) QTest::keyClick(window.windowHandle(), key);
        };
    };
    const auto click = [](QWidget& window) {
        for (QPushButton* button : window.findChildren<QPushButton*>())
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              button->mapTo(&window, button->rect().center()));
    };
    const std::vector<std::pair<std::string, std::function<void(QWidget&)>>> ways = {
        {"Escape", keys({Qt::Key_Escape})},
        {"Tab, Space", keys({Qt::Key_Tab, Qt::Key_Space})},
        {"Tab, Return", keys({Qt::Key_Tab, Qt::Key_Return})},
        {"a click", click}};
    for (const auto& [name, cancelling] : ways) {
        SCOPED_TRACE(name);
        WindowWithAField window;
        ASSERT_TRUE(shownOnScreen(window));
        bool cancelledByTyping = true;
        InputOnceOffered input(
            [&window, &cancelledByTyping, &cancelling = cancelling](QPushButton&) {
                QTest::keyClick(window.windowHandle(), 'x');
                QTest::keyClick(window.windowHandle(), Qt::Key_Space);
                QTest::keyClick(window.windowHandle(), Qt::Key_Return);
                QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  window.field.geometry().center());
                cancelledByTyping = platform::heldFolders::WriteOperation::cancelled();
                cancelling(window);
            });
        const auto held = std::make_shared<HeldUpCall>();
        {
            const THoldAnswerWait answerWait(false);
            expectCancelledByTheUser(folder, held);
        }
        EXPECT_TRUE(input.sent());
        EXPECT_FALSE(cancelledByTyping);
        EXPECT_EQ(window.field.text(), QString()) << "typed during the wait";
        held->letGo();
        ASSERT_TRUE(abandonedCallsReturned());
    }
    platform::heldFolders::remove(folder);
}

// Once the program's windows are hidden for its end, a wait on the folder
// (a save on the way out that the folder holds up) shows nothing: a notice
// in a window of its own would stay blank on the screen while the process
// ends.
TEST(HoldAnswerWait, AWaitOnceTheWindowsAreHiddenForTheEndShowsNoWindow) {
    const TempFolder temp;
    PaintedWindow window;
    ASSERT_TRUE(shownOnScreen(window));
    const THoldAnswerWait answerWait(false);
    TProgramEnding::hideWindows();
    using platform::heldFolders::FolderWait;
    for (const FolderWait wait : {FolderWait::Slow, FolderWait::Unanswered, FolderWait::InUse}) {
        platform::heldFolders::tellWatcher(temp / "database", wait);
        QCoreApplication::sendPostedEvents();
        const QWidgetList windows = QApplication::topLevelWidgets();
        EXPECT_TRUE(std::none_of(windows.begin(), windows.end(),
                                 [](const QWidget* shown) { return shown->isVisible(); }));
    }
    platform::heldFolders::tellWatcher(temp / "database", FolderWait::Over);
}

}  // namespace
