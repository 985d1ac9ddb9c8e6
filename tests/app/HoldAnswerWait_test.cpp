#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "app/shell/THoldAnswerWait.h"
#include "app/shell/THoldWaitNotice.h"
#include "app/shell/TProgramEnding.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/SlicedWait.h"
#include "platform/door/WriteOperation.h"
#include "platform/files/AtomicFile.h"
#include "platform/qt/wait/ServedWait.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/sharing/FolderLock.h"
#include "support/qt/IdleLoop.h"
#include "support/qt/InputOnceOffered.h"
#include "support/qt/WindowManagerClose.h"
#include "tests/support/AnsweringHolder.h"
#include "tests/support/NetworkFolder.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/TempFolder.h"

namespace {

// The bounds of the waits here, made short: the holder's bound, whose
// fifteenth (lateAnswer, half a second) a wait lasts before its notice, and
// the time into a road's waits at which the notice offers Cancelar: at
// once, with the notice, for the tests of what Cancelar does; past the
// notice for the test of when it comes. The waits end at the test's word
// (a call let go, Cancelar clicked) long before the bound.
constexpr std::chrono::milliseconds kBound{7500};
constexpr std::chrono::milliseconds kOfferCancelAtOnce{0};
constexpr std::chrono::milliseconds kOfferCancelAfter{1200};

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

// Runs `painted` with the count so far at each paint, during a wait, of
// the notice that says `notice`: the notice is all the wait paints, at
// each of its slices.
class NoticeWatcher : public QObject {
public:
    NoticeWatcher(std::string notice, std::function<void(int paints, const QLabel&)> painted)
        : notice(QString::fromStdString(notice)), painted(std::move(painted)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~NoticeWatcher() override { QCoreApplication::instance()->removeEventFilter(this); }
    NoticeWatcher(const NoticeWatcher&) = delete;
    NoticeWatcher& operator=(const NoticeWatcher&) = delete;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = qobject_cast<QLabel*>(watched);
        if (event->type() == QEvent::Paint && label != nullptr && platform::ServedWait::waiting() &&
            label->text().startsWith(notice))
            painted(++paints, *label);
        return false;
    }

private:
    QString notice;
    std::function<void(int, const QLabel&)> painted;
};

// A hold whose looks tell nothing (a network folder that does not answer)
// until the write that waits on it has been seen, with the notice up for a
// few slices, to keep its window as it was, unpainted, as the window system
// resizes it meanwhile (the user, a window manager), and nothing else run.
// The write waits for those slices, however late a loaded machine gives
// them: its bound is one no such wait reaches (lateAnswer a second).
class SilentHolder : public platform::FolderHolder {
public:
    static constexpr std::chrono::milliseconds kPatientBound{60000};

    SilentHolder(std::filesystem::path folder, QWidget& resized,
                 std::vector<const PaintedWindow*> painted, const bool& ran)
        : folder(std::move(folder)), resized(resized), painted(std::move(painted)), ran(ran) {}
    Answer answer(std::chrono::steady_clock::time_point) override {
        if (!waiting) return Answer::Held;
        if (paintingsAtStart.empty())
            for (const PaintedWindow* part : painted) paintingsAtStart.push_back(part->paintings);
        if (const QLabel* notice = noticeShown(folder)) {
            noticeWindow = notice->window();
            resized.windowHandle()->resize(resized.width() + 1 + slicesWithTheNotice,
                                           resized.height());
            ++slicesWithTheNotice;
        }
        ranMeanwhile = ranMeanwhile || ran;
        paintedMeanwhile = paintedMeanwhile || paintedSinceStart();
        sizeMeanwhile = resized.size();
        if (slicesWithTheNotice < 4) return Answer::Waiting;
        waiting = false;
        return Answer::Held;
    }
    bool paintedSinceStart() const {
        for (std::size_t i = 0; i < painted.size(); ++i)
            if (painted[i]->paintings != paintingsAtStart[i]) return true;
        return false;
    }
    std::chrono::milliseconds answerWait() const override { return kPatientBound; }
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
    int slicesWithTheNotice = 0;
    bool ranMeanwhile = false;
    bool paintedMeanwhile = false;
    QSize sizeMeanwhile;
};

// A save on the user-interface thread whose folder does not answer: while
// it waits, the notice says so and the window, resized by the window
// system meanwhile, keeps what it showed: neither it nor its parts are
// painted or resized, and none of the program's work runs (its queued
// calls); once answered, the notice goes, the save is made, and the window
// takes its new size and is painted.
TEST(HoldAnswerWait, AWriteWaitingForTheHoldKeepsWhatTheWindowsShowAndSaysSo) {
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
        const int paintedBefore = window.paintings;
        platform::writeFileAtomically(folder / "study.txt", "saved");
        EXPECT_EQ(holder->noticeWindow, &window) << "said inside the window on the screen";
        EXPECT_FALSE(holder->ranMeanwhile);
        EXPECT_FALSE(holder->paintedMeanwhile) << "a paint of the program inside the wait";
        EXPECT_EQ(holder->sizeMeanwhile, QSize(400, 300)) << "resized inside the wait";
        EXPECT_FALSE(holder->waiting) << "answered";
        EXPECT_EQ(noticeShown(folder), nullptr);
        EXPECT_TRUE(std::filesystem::exists(folder / "study.txt"));
        ASSERT_TRUE(loopedUntil([&] {
            return ran && window.size() == window.windowHandle()->size() &&
                   window.paintings > paintedBefore;
        }));
        EXPECT_GT(window.width(), 400);
    }
    platform::heldFolders::remove(folder);
}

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

// Lets `seen` run (the held-up call end, the other program let go of its
// lock) once the notice that says `notice` has been painted twice: the
// call is not made on the window's thread, which paints the notice
// meanwhile.
class NoticeSeenTwice : public NoticeWatcher {
public:
    NoticeSeenTwice(std::string notice, std::function<void()> seen)
        : NoticeWatcher(std::move(notice), [seen = std::move(seen)](int paints, const QLabel&) {
              if (paints == 2) seen();
          }) {}
    NoticeSeenTwice(std::string notice, const std::shared_ptr<HeldUpCall>& call)
        : NoticeSeenTwice(std::move(notice), [call] { call->letGo(); }) {}
};

// A call on the held folder that the window's thread asks for while the
// folder does not answer is made elsewhere: the notice is shown inside the
// window and painted until the call returns, its result then given back.
TEST(HoldAnswerWait, ACallOnTheFolderThatHangsIsMadeElsewhereAndSaysSo) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    const auto call = std::make_shared<HeldUpCall>();
    QWidget window;
    ASSERT_TRUE(shownOnScreen(window));
    const NoticeSeenTwice watcher(platform::folderLossText::notAnswering(folder), call);
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>(kBound));
    {
        const THoldAnswerWait answerWait(false);
        const std::thread::id windows = std::this_thread::get_id();
        const std::thread::id madeOn = platform::heldCalls::make(folder / "STUDIES", [call] {
            call->pass();
            return std::this_thread::get_id();
        });
        EXPECT_NE(madeOn, windows);
        EXPECT_GE(watcher.paints, 2);
        EXPECT_EQ(noticeShown(folder), nullptr);
    }
    platform::heldFolders::remove(folder);
}

// A part of a window that counts its paints, during a wait and after.
class PartCountingPaints : public QWidget {
public:
    explicit PartCountingPaints(QWidget* parent) : QWidget(parent) {}
    int paintedInTheWait = 0;
    int paintedAfter = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++(platform::ServedWait::waiting() ? paintedInTheWait : paintedAfter);
    }
};

// While a wait is served, only its notice is painted, at each slice: a
// part of the window asked to be painted again meanwhile (its picture
// changed) is painted once the wait is over, never inside it.
TEST(HoldAnswerWait, AWaitPaintsItsNoticeAndNothingElse) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    const auto call = std::make_shared<HeldUpCall>();
    constexpr int kPaintsOfTheNotice = 8;
    QWidget window;
    PartCountingPaints part(&window);
    part.setGeometry(0, 270, 60, 30);
    ASSERT_TRUE(shownOnScreen(window));
    const NoticeWatcher watcher(platform::folderLossText::notAnswering(folder),
                                [&call, &part](int paints, const QLabel&) {
                                    part.update();
                                    if (paints == kPaintsOfTheNotice) call->letGo();
                                });
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>(kBound));
    {
        const THoldAnswerWait answerWait(false);
        part.paintedAfter = 0;
        makeHeldUp(folder, call);
    }
    EXPECT_GE(watcher.paints, kPaintsOfTheNotice);
    EXPECT_EQ(part.paintedInTheWait, 0) << "a part of the window painted during the wait";
    ASSERT_TRUE(loopedUntil([&part] { return part.paintedAfter >= 1; }));
    platform::heldFolders::remove(folder);
}

// The window of the ECG strip's "Ir a horario" field, the focus in it, into
// which "0825" is typed while the window's thread waits on a call that
// hangs, once the notice is painted (its words noted); painted once more,
// the notice lets the call end.
class FieldTypedIntoDuringTheWait : public QWidget {
public:
    FieldTypedIntoDuringTheWait(const std::string& notice, std::shared_ptr<HeldUpCall> call)
        : field(this),
          probe(this),
          watcher(notice, [this, call = std::move(call)](int paints, const QLabel& shown) {
              noticeWords = shown.text();
              if (paints == 1)
                  typeDuringTheWait();
              else if (paints == 2)
                  call->letGo();
          }) {
        field.setInputMask(QStringLiteral("09:99;_"));
        field.setFocus();
        probe.move(0, 40);
    }
    QLineEdit field;
    // Where the test types to learn that keys are taken again.
    QLineEdit probe;
    QString noticeWords;

private:
    void typeDuringTheWait() {
        for (const char digit : std::string("0825")) {
            const int key = Qt::Key_0 + (digit - '0');
            const QString text(QChar::fromLatin1(digit));
            QCoreApplication::postEvent(&field,
                                        new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
            QCoreApplication::postEvent(
                &field, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        }
    }
    NoticeWatcher watcher;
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
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>(kBound));
    {
        const THoldAnswerWait answerWait(false);
        makeHeldUp(folder, call);
        // Once the wait has lasted a few seconds, that only Cancelar is
        // heeded.
        const QString words = window.noticeWords;
        EXPECT_TRUE(words == QString::fromStdString(notAnswering + "\n\n" +
                                                    platform::folderLossText::inputNotTaken()) ||
                    words == QString::fromStdString(notAnswering + "\n\n" +
                                                    platform::folderLossText::onlyCancelTaken()))
            << words.toStdString();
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
// late (a share over a slow network): once their waits add up past
// lateAnswer the notice that the folder answers slowly is painted, and the work
// goes on; the notice goes once the operation ends.
TEST(HoldAnswerWait, AnOperationOfSlowCallsSaysTheFolderIsSlow) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    const std::string slowly = platform::folderLossText::answeringSlowly(folder);
    QWidget window;
    ASSERT_TRUE(shownOnScreen(window));
    const NoticeSeenTwice watcher(slowly, std::make_shared<HeldUpCall>());
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>(kBound));
    {
        const THoldAnswerWait answerWait(false);
        {
            const platform::heldFolders::WriteOperation opening;
            // 200 calls are 16 s: only a broken test makes them all.
            for (int call = 0; call < 200 && watcher.paints < 2; ++call)
                platform::heldCalls::make(folder / "STUDIES", [] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(80));
                    return 0;
                });
            EXPECT_GE(watcher.paints, 2);
        }
        EXPECT_EQ(noticeShown(slowly), nullptr);
    }
    platform::heldFolders::remove(folder);
}

// The lock of the held folder, kept by another program until the notice
// that the folder is in use (never that it does not answer) has been
// painted twice: the window's thread waits for its turn, told, and locks
// the folder once the other program lets go; the notice goes.
TEST(HoldAnswerWait, AWaitForTheFolderLockSaysTheFolderIsInUse) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const std::string inUse = platform::folderLossText::inUse(folder);
    QWidget window;
    ASSERT_TRUE(shownOnScreen(window));
    const NoticeSeenTwice watcher(inUse, [&other] {
        if (other >= 0) ::close(std::exchange(other, -1));
    });
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>(kBound));
    {
        const THoldAnswerWait answerWait(false);
        EXPECT_NO_THROW(const platform::FolderLock lock(folder, std::chrono::minutes(10)));
        EXPECT_GE(watcher.paints, 2);
        EXPECT_EQ(noticeShown(inUse), nullptr);
    }
    if (other >= 0) ::close(other);
    platform::heldFolders::remove(folder);
}

// A window that clicks the notice's Cancelar once it is offered, the click
// queued as the window system queues it; `offered` is run first.
class WindowClickingCancel : public QWidget {
public:
    bool clicked = false;
    // The words of the notice that offered it.
    QString noticeWords;
    std::function<void()> offered = [] {};

private:
    InputOnceOffered clicking{[this](QPushButton& button) {
        clicked = true;
        if (const auto* notice = qobject_cast<const QLabel*>(button.parentWidget()))
            noticeWords = notice->text();
        offered();
        const QPoint centre = button.rect().center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                &button,
                new QMouseEvent(type, centre, button.mapToGlobal(centre), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
    }};
};

// A call that the folder holds up past the notice's time for Cancelar (a
// few seconds in the program, at once here): the notice offers Cancelar, whose click ends the
// operation at once as a refusal (the folder out of reach, nothing more made in it), the notice
// gone with it; the next operation goes on once the folder answers.
TEST(HoldAnswerWait, CancelarOfAWaitPastAFewSecondsEndsTheOperationAsARefusal) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    WindowClickingCancel window;
    ASSERT_TRUE(shownOnScreen(window));
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>(kBound));
    const auto call = std::make_shared<HeldUpCall>();
    {
        const THoldAnswerWait answerWait(false, {}, kOfferCancelAtOnce);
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
    window.offered = [&window, &call] {
        closeAsTheWindowManagerDoes(window);
        platform::ServedWait::afterWaits(window, call);
        QTimer::singleShot(std::chrono::milliseconds(1), &window, call);
    };
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>(kBound));
    const auto held = std::make_shared<HeldUpCall>();
    {
        const THoldAnswerWait answerWait(false, {}, kOfferCancelAtOnce);
        window.waiting = true;
        expectCancelledByTheUser(folder, held);
        window.waiting = false;
        EXPECT_TRUE(window.clicked);
        // Offered while the folder is still waited for, or once it is known
        // not to answer.
        const QString& words = window.noticeWords;
        const std::string only = "\n\n" + platform::folderLossText::onlyCancelTaken();
        EXPECT_TRUE(
            words == QString::fromStdString(platform::folderLossText::waitedFor(folder) + only) ||
            words == QString::fromStdString(platform::folderLossText::notAnswering(folder) + only))
            << words.toStdString();
        ASSERT_TRUE(loopedUntil([&] { return window.closes == 1 && called == 2; }));
        EXPECT_EQ(window.closesInTheWait, 0);
        EXPECT_EQ(calledInTheWait, 0);
        EXPECT_FALSE(window.isVisible()) << "closed as asked";
    }
    held->letGo();
    ASSERT_TRUE(abandonedCallsReturned());
    platform::heldFolders::remove(folder);
}

// A window that counts its paints and closes, and those made while a wait
// is on.
class WindowCountingPaints : public QWidget {
public:
    int paintedInTheWait = 0;
    int paintedAfter = 0;
    int closes = 0;
    int closesInTheWait = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++(platform::ServedWait::waiting() ? paintedInTheWait : paintedAfter);
    }
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        closesInTheWait += platform::ServedWait::waiting() ? 1 : 0;
        event->accept();
    }
};

// Lets a held-up call end as the event loop's next pass begins.
class CallEndedAtTheNextPass : public QObject {
public:
    explicit CallEndedAtTheNextPass(std::shared_ptr<HeldUpCall> call) : call(std::move(call)) {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
                &CallEndedAtTheNextPass::end, Qt::SingleShotConnection);
    }
    bool ended = false;

private:
    void end() {
        ended = true;
        call->letGo();
    }

    std::shared_ptr<HeldUpCall> call;
};

// From its first slice, before any notice, a wait serves the window system
// (which ends the wait here), and a window whose picture changed is not
// painted meanwhile but after it; a close the window manager asked then is
// held until the road is over, then taken.
TEST(HoldAnswerWait, AWaitServesTheWindowSystemFromItsFirstSlice) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    const auto call = std::make_shared<HeldUpCall>();
    WindowCountingPaints window;
    ASSERT_TRUE(shownOnScreen(window));
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>(kBound));
    {
        const THoldAnswerWait answerWait(false);
        window.update();
        closeAsTheWindowManagerDoes(window);
        const CallEndedAtTheNextPass ending(call);
        makeHeldUp(folder, call);
        EXPECT_TRUE(ending.ended);
        EXPECT_EQ(window.paintedInTheWait, 0);
        EXPECT_TRUE(window.isVisible());
        ASSERT_TRUE(loopedUntil([&window] { return window.closes == 1; }));
        EXPECT_GE(window.paintedAfter, 1) << "painted once the wait was over";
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
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>(kBound));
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
            const THoldAnswerWait answerWait(false, {}, kOfferCancelAtOnce);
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

// A window whose field, once armed, reads the folder as it gets the focus
// back (the strip, drawn again from data a save made stale): first the
// save's call abandoned by Cancelar is let return, then the read is held
// up until its own wait's notice has been painted twice. A read whose wait
// is not told (made inside the end of the save's) is held up to the bound
// and refused, or refused at once.
class WindowReadingAsFocused : public QWidget {
public:
    WindowReadingAsFocused(std::filesystem::path folder, std::shared_ptr<HeldUpCall> save)
        : field(this), folder(std::move(folder)), save(std::move(save)) {
        field.setFocus();
        field.installEventFilter(&reading);
    }
    QLineEdit field;
    bool armed = false;
    int reads = 0;
    int readsTold = 0;

private:
    class Reading : public QObject {
    public:
        explicit Reading(WindowReadingAsFocused& window) : window(window) {}

    protected:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::FocusIn && window.armed) window.read();
            return false;
        }

    private:
        WindowReadingAsFocused& window;
    };
    void read() {
        armed = false;
        ++reads;
        save->letGo();
        if (!abandonedCallsReturned()) return;
        const auto call = std::make_shared<HeldUpCall>();
        const NoticeSeenTwice told(platform::folderLossText::notAnswering(folder), call);
        try {
            makeHeldUp(folder, call);
            readsTold += told.paints >= 2 ? 1 : 0;
        } catch (const platform::EFolderUnreachable&) {
            call->letGo();
        }
    }
    std::filesystem::path folder;
    std::shared_ptr<HeldUpCall> save;
    Reading reading{*this};
};

// A save the folder holds up, given up with Cancelar by a click or by Tab
// then Space (which take the focus from the study's field): the focus goes
// back to the field after the wait, not inside its end, so that a read it
// sets off (the strip drawn again) is a wait of its own, told and served,
// never one inside the ended wait where nothing is served.
TEST(HoldAnswerWait, AReadSetOffByTheFocusGivenBackAfterCancelarIsAWaitOfItsOwn) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>(kBound));
    const std::vector<std::pair<std::string, std::function<void(QWidget&, QPushButton&)>>> ways = {
        {"a click",
         [](QWidget& window, QPushButton& cancel) {
             QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               cancel.mapTo(&window, cancel.rect().center()));
         }},
        {"Tab, Space", [](QWidget& window, QPushButton&) {
             QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
             QTest::keyClick(window.windowHandle(), Qt::Key_Space);
         }}};
    for (const auto& [name, cancelling] : ways) {
        SCOPED_TRACE(name);
        const auto save = std::make_shared<HeldUpCall>();
        WindowReadingAsFocused window(folder, save);
        ASSERT_TRUE(shownOnScreen(window));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        InputOnceOffered input([&window, &cancelling = cancelling](QPushButton& cancel) {
            window.armed = true;
            cancelling(window, cancel);
        });
        {
            const THoldAnswerWait answerWait(false, {}, kOfferCancelAtOnce);
            {
                const platform::heldFolders::WriteOperation saving;
                expectCancelledByTheUser(folder, save);
            }
            ASSERT_TRUE(loopedUntil([&window] { return window.reads == 1; }));
            EXPECT_EQ(window.readsTold, 1) << "a read whose wait was not told";
            EXPECT_TRUE(window.field.hasFocus());
        }
        save->letGo();
        ASSERT_TRUE(abandonedCallsReturned());
    }
    platform::heldFolders::remove(folder);
}

// A dialog that counts its paints.
class DialogCountingPaints : public QDialog {
public:
    using QDialog::QDialog;
    int paintings = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paintings;
        QDialog::paintEvent(event);
    }
};

// A save the folder holds up, given up with Cancelar, whose road then tells
// so in a modal dialog (as a refusal is told), and a call the wait held
// that reads the folder, which waits in its turn: before that read begins,
// the dialog has drawn itself and the window under it is painted again
// without the notice. Drawn only after the read's wait, the dialog would
// stay blank meanwhile and the screen keep the notice that went; the
// read's own notice, inside a dialog that never drew, would not be seen.
TEST(HoldAnswerWait, ADialogOpenedAsAWaitEndsIsDrawnBeforeTheNextWaitBegins) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>(kBound));
    PaintedWindow window;
    ASSERT_TRUE(shownOnScreen(window));
    DialogCountingPaints told(&window);
    told.setWindowModality(Qt::ApplicationModal);
    const auto save = std::make_shared<HeldUpCall>();
    int paintedAtCancel = 0;
    int toldPaintedAtRead = -1;
    int windowPaintedAtRead = -1;
    bool readTold = false;
    bool read = false;
    const auto reading = [&] {
        toldPaintedAtRead = told.paintings;
        windowPaintedAtRead = window.paintings;
        save->letGo();
        ASSERT_TRUE(abandonedCallsReturned());
        const auto call = std::make_shared<HeldUpCall>();
        const NoticeSeenTwice seen(platform::folderLossText::notAnswering(folder), call);
        try {
            makeHeldUp(folder, call);
            readTold = seen.paints >= 2;
        } catch (const platform::EFolderUnreachable&) {
            call->letGo();
        }
        read = true;
    };
    InputOnceOffered input([&](QPushButton& cancel) {
        paintedAtCancel = window.paintings;
        platform::ServedWait::afterWaits(window, reading);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          cancel.mapTo(&window, cancel.rect().center()));
    });
    {
        const THoldAnswerWait answerWait(false, {}, kOfferCancelAtOnce);
        {
            const platform::heldFolders::WriteOperation saving;
            expectCancelledByTheUser(folder, save);
        }
        told.show();
        ASSERT_TRUE(loopedUntil([&read] { return read; }));
    }
    EXPECT_GT(toldPaintedAtRead, 0) << "the dialog blank as the next wait began";
    EXPECT_GT(windowPaintedAtRead, paintedAtCancel) << "the notice left on the screen";
    EXPECT_TRUE(readTold) << "a read whose wait was not seen";
    save->letGo();
    ASSERT_TRUE(abandonedCallsReturned());
    platform::heldFolders::remove(folder);
}

// A dialog shown as a wait ends and deleted before the window system put it
// on the screen: what the wait held runs all the same.
TEST(HoldAnswerWait, WhatAWaitHeldRunsThoughADialogShownAsItEndedNeverShowed) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>(kBound));
    QWidget window;
    ASSERT_TRUE(shownOnScreen(window));
    const auto call = std::make_shared<HeldUpCall>();
    bool ran = false;
    InputOnceOffered input([&](QPushButton&) {
        platform::ServedWait::afterWaits(window, [&ran] { ran = true; });
        call->letGo();
    });
    {
        const THoldAnswerWait answerWait(false, {}, kOfferCancelAtOnce);
        makeHeldUp(folder, call);
        auto* dialog = new QDialog(&window);
        dialog->show();
        dialog->deleteLater();
        ASSERT_TRUE(loopedUntil([&ran] { return ran; }));
    }
    platform::heldFolders::remove(folder);
}

// A window with a toolbar's button, which counts its clicks.
class WindowWithAToolButton : public QWidget {
public:
    WindowWithAToolButton() : button(this) {
        button.setText("Guardar");
        button.setGeometry(10, 10, 80, 30);
        QObject::connect(&button, &QToolButton::clicked, [this] { ++clicks; });
    }
    QToolButton button;
    int clicks = 0;
};

// A button of a toolbar pressed before a wait begins (in the press's own
// handler, or in a call that came due between press and release), its
// release made while the wait offers Cancelar: the click is taken once,
// as made, after the wait, and the button is not left down.
TEST(HoldAnswerWait, AClickWhosePressCameBeforeAWaitIsTakenOnceAfterIt) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>(kBound));
    for (const bool inThePress : {true, false}) {
        SCOPED_TRACE(inThePress ? "a wait begun by the press" : "a wait begun after the press");
        WindowWithAToolButton window;
        ASSERT_TRUE(shownOnScreen(window));
        const QPoint onTheButton = window.button.geometry().center();
        const auto call = std::make_shared<HeldUpCall>();
        bool waited = false;
        const auto wait = [&folder, &call, &waited] {
            waited = true;
            makeHeldUp(folder, call);
        };
        QMetaObject::Connection pressed;
        if (inThePress) pressed = QObject::connect(&window.button, &QToolButton::pressed, wait);
        InputOnceOffered input([&window, &onTheButton, &call](QPushButton&) {
            QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onTheButton);
            call->letGo();
        });
        {
            const THoldAnswerWait answerWait(false, {}, kOfferCancelAtOnce);
            QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onTheButton);
            if (!inThePress) platform::ServedWait::afterWaits(window, wait);
            ASSERT_TRUE(loopedUntil([&] { return waited && window.clicks == 1; }));
            EXPECT_TRUE(input.sent());
            EXPECT_FALSE(window.button.isDown());
        }
        QObject::disconnect(pressed);
    }
    platform::heldFolders::remove(folder);
}

// A hold whose looks never answer (a network folder that stopped): a
// write's wait for it runs, a slice at a time, to its bound or to the
// user's Cancelar.
class UnansweringHolder : public platform::FolderHolder {
public:
    Answer answer(std::chrono::steady_clock::time_point until) override {
        std::this_thread::sleep_until(until);
        return Answer::Waiting;
    }
    std::chrono::milliseconds answerWait() const override { return kBound; }
    std::optional<platform::FolderLoss> loss() const override { return std::nullopt; }
    void letGo() override {}
    void lose(platform::FolderLoss) override {}
};

// What a slice of a wait shows, as the wait's hook sees it, before the
// slice is served.
struct SliceSeen {
    bool waitCursor = false;
    // The notice's words up, empty when none.
    QString notice;
    bool cancelOffered = false;
    std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
};

SliceSeen seenNow() {
    SliceSeen seen;
    const QCursor* cursor = QApplication::overrideCursor();
    seen.waitCursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->isVisible()) continue;
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->text().contains('\n'))
            seen.notice = label->text();
        if (auto* button = qobject_cast<QPushButton*>(widget);
            button && button->text() == "Cancelar")
            seen.cancelOffered = true;
    }
    return seen;
}

// The first slice (counted from 1) at which `shows` held, 0 when none.
int firstSlice(const std::vector<SliceSeen>& seen,
               const std::function<bool(const SliceSeen&)>& shows) {
    const auto found = std::find_if(seen.begin(), seen.end(), shows);
    return found == seen.end() ? 0 : static_cast<int>(found - seen.begin()) + 1;
}

// The slices a wait passes in `time`, unloaded (a loaded machine passes
// fewer).
int slicesIn(std::chrono::steady_clock::duration time) {
    return static_cast<int>(time / platform::heldFolders::SlicedWait::kSlice);
}

// Cancelar is offered within three seconds of the program's waits, a few
// slices after its time.
constexpr int kSlicesAfterTheOffer = 5;
static_assert(THoldWaitNotice::kOfferCancelAfter +
                  kSlicesAfterTheOffer * platform::heldFolders::SlicedWait::kSlice <=
              std::chrono::seconds(3));

// Every wait on a folder that does not answer, a save's wait for its hold's
// answer or a read's call, is seen at once and can be left within three
// seconds: the wait cursor from its first slice on, before any notice; the
// notice from lateAnswer on (the program's first second), saying that the
// folder is waited for (not yet known not to answer: never the words of a
// folder that does not answer before them); Cancelar offered within a few
// slices of its time (three seconds of waiting in the program, however
// slowly a loaded machine makes the slices), its click (Escape) ending the
// wait as the user's cancel; the wait cursor gone once the road is over.
TEST(HoldAnswerWait, EveryWaitIsSeenAtOnceAndCanBeLeftWithinThreeSeconds) {
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    const auto held = std::make_shared<HeldUpCall>();
    const std::vector<
        std::tuple<std::string, std::shared_ptr<platform::FolderHolder>, std::function<void()>>>
        waits = {{"a save waiting for the hold's answer", std::make_shared<UnansweringHolder>(),
                  [&folder] { platform::writeFileAtomically(folder / "study.txt", "saved"); }},
                 {"a read's call the folder holds up", std::make_shared<AnsweringHolder>(kBound),
                  [&folder, &held] { makeHeldUp(folder, held); }}};
    const QString waitedFor = QString::fromStdString(platform::folderLossText::waitedFor(folder));
    const QString notAnswering =
        QString::fromStdString(platform::folderLossText::notAnswering(folder));
    for (const auto& [name, holder, wait] : waits) {
        SCOPED_TRACE(name);
        WindowWithAField window;
        ASSERT_TRUE(shownOnScreen(window));
        addNetworkFolder(folder, holder);
        InputOnceOffered input(
            [&window](QPushButton&) { QTest::keyClick(window.windowHandle(), Qt::Key_Escape); });
        std::vector<SliceSeen> seen;
        {
            const THoldAnswerWait answerWait(
                false, [&seen] { seen.push_back(seenNow()); }, kOfferCancelAfter);
            EXPECT_THROW(wait(), platform::EFolderUnreachable);
        }
        EXPECT_TRUE(input.sent());
        ASSERT_GE(seen.size(), 2u);
        const auto cursorFrom = firstSlice(seen, [](const SliceSeen& s) { return s.waitCursor; });
        const auto noticeFrom =
            firstSlice(seen, [](const SliceSeen& s) { return !s.notice.isEmpty(); });
        const auto cancelFrom =
            firstSlice(seen, [](const SliceSeen& s) { return s.cancelOffered; });
        EXPECT_EQ(cursorFrom, 2) << "set at the first slice";
        EXPECT_TRUE(std::all_of(seen.begin() + 1, seen.end(),
                                [](const SliceSeen& s) { return s.waitCursor; }));
        ASSERT_GT(noticeFrom, cursorFrom);
        EXPECT_LE(noticeFrom, slicesIn(platform::heldFolders::lateAnswer(kBound)) + 2)
            << "told from lateAnswer on";
        EXPECT_TRUE(seen[noticeFrom - 1].notice.startsWith(waitedFor))
            << seen[noticeFrom - 1].notice.toStdString();
        for (const SliceSeen& slice : seen)
            EXPECT_TRUE(slice.notice.isEmpty() || slice.notice.startsWith(waitedFor) ||
                        slice.notice.startsWith(notAnswering))
                << slice.notice.toStdString();
        ASSERT_GT(cancelFrom, noticeFrom);
        EXPECT_LE(cancelFrom, slicesIn(kOfferCancelAfter) + kSlicesAfterTheOffer + 1)
            << "offered within a few slices of its time";
        EXPECT_TRUE(loopedUntil([] { return QApplication::overrideCursor() == nullptr; }));
        platform::heldFolders::remove(folder);
    }
    held->letGo();
    ASSERT_TRUE(abandonedCallsReturned());
}

// A window whose key press runs `act`, as a command of the program does.
class ActingWindow : public QWidget {
public:
    explicit ActingWindow(std::function<void()> act) : act(std::move(act)) {}

protected:
    void keyPressEvent(QKeyEvent*) override { act(); }

private:
    std::function<void()> act;
};

// A wait that the user's act began counts from the act: a key whose command
// first works for half the time the notice waits to offer Cancelar, then
// saves on a folder that does not answer, has the notice offer Cancelar as
// soon as it is due from the act, never before, which is as the notice
// opens (the same wait with no act offers it some seven slices later, the
// test above); Escape then ends it as the user's cancel. The key taken by
// the window, or a shortcut's (which comes as a shortcut alone). Judged in
// the time the slices came at: a loaded machine passes fewer of them, and
// one that kept the act from the processor past the offer's time leaves
// the wait counting from its own start, as it should, with nothing tested.
TEST(HoldAnswerWait, AWaitTheUsersActBeganOffersCancelarCountingFromTheAct) {
    using Clock = std::chrono::steady_clock;
    const TempFolder temp;
    const std::filesystem::path folder = madeDatabase(temp);
    addNetworkFolder(folder, std::make_shared<UnansweringHolder>());
    for (const auto& [name, key] : std::vector<std::pair<std::string, Qt::Key>>{
             {"a key the window takes", Qt::Key_A}, {"a shortcut", Qt::Key_F7}}) {
        SCOPED_TRACE(name);
        bool refused = false;
        Clock::time_point actAt;
        const auto act = [&folder, &refused, &actAt] {
            actAt = Clock::now();
            std::this_thread::sleep_for(kOfferCancelAfter / 2);
            try {
                platform::writeFileAtomically(folder / "study.txt", "saved");
            } catch (const platform::EFolderUnreachable&) {
                refused = true;
            }
        };
        ActingWindow window(act);
        const QShortcut shortcut(QKeySequence(Qt::Key_F7), &window, act);
        ASSERT_TRUE(shownOnScreen(window));
        InputOnceOffered input(
            [&window](QPushButton&) { QTest::keyClick(window.windowHandle(), Qt::Key_Escape); });
        std::vector<SliceSeen> seen;
        {
            const THoldAnswerWait answerWait(
                false, [&seen] { seen.push_back(seenNow()); }, kOfferCancelAfter);
            QTest::keyClick(&window, key);
        }
        EXPECT_TRUE(refused);
        EXPECT_TRUE(input.sent());
        ASSERT_FALSE(seen.empty());
        if (seen.front().at - actAt >= kOfferCancelAfter) {
            std::cout << name << ": the wait began "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(seen.front().at -
                                                                               actAt)
                             .count()
                      << " ms after the act, past the offer's time: not judged\n";
            continue;
        }
        const Clock::time_point due = actAt + kOfferCancelAfter;
        for (const SliceSeen& slice : seen)
            if (slice.cancelOffered) EXPECT_GE(slice.at, due) << "offered before it was due";
        const auto cancelFrom =
            firstSlice(seen, [](const SliceSeen& s) { return s.cancelOffered; });
        const auto dueAndTold = firstSlice(
            seen, [due](const SliceSeen& s) { return s.at >= due && !s.notice.isEmpty(); });
        ASSERT_GT(dueAndTold, 0);
        EXPECT_GT(cancelFrom, 0);
        EXPECT_LE(cancelFrom, dueAndTold + 1);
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
