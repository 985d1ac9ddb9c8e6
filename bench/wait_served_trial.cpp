// Trial tool: a window of the program whose thread waits on a call that its
// database folder leaves unanswered (as a network folder that stopped
// answering does), with the program's notice, for a script that drives it
// under an X server and a window manager (bench/trials/wait_served.sh):
// pings it, asks it to close, types or clicks Cancelar. Prints, each line
// after the seconds since the wait began: "waiting" as it begins, "cancelar X
// Y WX WY" once Cancelar is offered (its centre), how the wait ended
// ("refused", "cancelled", "answered"), and "closed" once the window is.
// Cancelar's centre is told on the screen and in its window (X Y WX WY): a
// Wayland client does not know where its window is.
// What runs of the program is watched meanwhile: a second window's resize,
// paint, pointer, enter and leave (its window, "Segunda", for the script to
// resize and point at), the main window's field's editingFinished (the field
// has the focus a click on Cancelar takes), and what a worker thread makes
// come a second into the wait: a socket notifier's pipe written, a watched
// file changed, a timer started, an afterWaits call, an event posted, a
// deleteLater, a QFutureWatcher's end, a signal of its own through Qt alone,
// a call through QMetaObject::invokeMethod, a blocking-queued one (the
// worker waits for it), and a WorkerHandOff call. Each run inside the wait is told at once
// ("inside WHAT"), and those after it in order ("after WHAT, WHAT...") once
// the window is closed.
// With "strip", the wait is the ECG strip's read (bench/trials/strip_wait.sh):
// the window shows a field over the strip, a recording whose every block is
// read through the door, and the strip is asked for a stretch it never read,
// its read answered once the call's seconds are over; besides, "drawn W H"
// once a drawing of the strip is over (its picture's size), "nested"
// should a drawing begin inside another, and "settled W H" a second after
// the read's end, the size the strip's picture is drawn at then.
// Usage: wait_served_trial <folder> <seconds the call hangs> [strip]
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/shell/THoldAnswerWait.h"
#include "components/TLinearEcgDisplay.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/qt/wait/ServedWait.h"
#include "platform/qt/wait/WorkerHandOff.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/NetworkFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point began = Clock::now();

void say(const std::string& what) {
    const std::chrono::duration<double> since = Clock::now() - began;
    std::printf("%.2f %s\n", since.count(), what.c_str());
    std::fflush(stdout);
}

// What of the program ran after the wait, in order.
std::vector<std::string> ranAfter;

// A handler of the program ran: told at once inside a wait, kept after it.
void ran(const std::string& what) {
    if (platform::ServedWait::waiting())
        say("inside " + what);
    else
        ranAfter.push_back(what);
}

// A hold that confirms at once: only the call hangs, refused once the bound
// of a write operation (15 s, the program's) is used up.
class AnsweringHolder : public platform::FolderHolder {
public:
    Answer answer(Clock::time_point) override { return Answer::Held; }
    std::chrono::milliseconds answerWait() const override { return std::chrono::seconds(15); }
    std::optional<platform::FolderLoss> loss() const override { return std::nullopt; }
    void letGo() override {}
    void lose(platform::FolderLoss) override {}
};

// The main window, which says when it closes.
class Window : public QWidget {
public:
    Window() : field(this) {
        setWindowTitle(QStringLiteral("Reridavo Zuvoru"));
        field.move(20, 20);
        field.setFocus();
    }
    QLineEdit field;

protected:
    // What ran after the wait is told a second after the close, with what
    // came due in the wait and runs at the loop's passes after the close.
    void closeEvent(QCloseEvent* event) override {
        ran("close");
        QTimer::singleShot(std::chrono::seconds(1), [] {
            std::string after;
            for (const std::string& what : ranAfter) after += (after.empty() ? "" : ", ") + what;
            say("after " + after);
            say("closed");
        });
        event->accept();
    }
};

// Two hours at 250 Hz, a spike each second, whose blocks are read through
// the door under `folder`: the first read asked once the trial's wait began
// is answered `late` after it is asked, the others at once.
class DoorSignal : public MemorySignal {
public:
    DoorSignal(std::filesystem::path folder, std::chrono::seconds late)
        : MemorySignal(250, {spikes()}), folder(std::move(folder)), late(late) {}
    bool hangs = false;

protected:
    void* loadBlock(int channel, int block) override {
        const auto wait = std::exchange(hangs, false) ? late : std::chrono::seconds(0);
        platform::heldCalls::make(folder / "00000001.ecg", [wait] {
            std::this_thread::sleep_for(wait);
            return 0;
        });
        return MemorySignal::loadBlock(channel, block);
    }

private:
    static std::vector<int> spikes() {
        std::vector<int> samples(250 * 7200);
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = i % 250 < 8 ? 90 : 0;
        return samples;
    }
    std::filesystem::path folder;
    std::chrono::seconds late;
};

// The strip, telling each drawing's end, one begun inside another, each
// refusal of its read, and whether one was the user's (a drawing made once
// a cancelled one is over, the focus back from Cancelar, is refused at once
// while the call given up is held).
class Strip : public TLinearEcgDisplay {
public:
    void drawPicture(QPainter& painter, QRect target) override {
        if (++depth > 1) say("nested");
        try {
            TLinearEcgDisplay::drawPicture(painter, target);
        } catch (const platform::EFolderUnreachable& refused) {
            --depth;
            cancelled = cancelled || refused.cancelled();
            say(refused.cancelled() ? "read cancelled" : "read refused");
            throw;
        }
        --depth;
        say("drawn " + std::to_string(target.width()) + " " + std::to_string(target.height()));
    }
    int depth = 0;
    bool cancelled = false;
};

// The second window, which tells its handlers' runs.
class Probe : public QWidget {
public:
    Probe() {
        setWindowTitle(QStringLiteral("Segunda"));
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override { ran("paint"); }
    void resizeEvent(QResizeEvent*) override { ran("resize"); }
    void mouseMoveEvent(QMouseEvent*) override { ran("pointer"); }
    void enterEvent(QEnterEvent*) override { ran("enter"); }
    void leaveEvent(QEvent*) override { ran("leave"); }
};

// What another thread posts to the window's thread, told as it runs.
class Posted : public QObject {
public:
    explicit Posted(std::string name) : name(std::move(name)) {}
    ~Posted() override { ran(name + " deleted"); }
    Posted(const Posted&) = delete;
    Posted& operator=(const Posted&) = delete;

protected:
    void customEvent(QEvent*) override { ran(name + " event"); }

private:
    std::string name;
};

// The worker's part: what it makes come during the wait, a second in.
struct WorkerProbe {
    explicit WorkerProbe(const std::filesystem::path& folder)
        : watchedFile(folder / "watched"), posted("posted"), doomed(new Posted("a worker's")) {
        std::ofstream(watchedFile) << "first";
        watcher.addPath(QString::fromStdString(watchedFile.string()));
        QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, [] { ran("file watcher"); });
        if (::pipe(pipe.data()) != 0) std::perror("pipe");
        notifier = std::make_unique<QSocketNotifier>(pipe[0], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
            char byte = 0;
            if (::read(pipe[0], &byte, 1) == 1) ran("socket notifier");
        });
        QObject::connect(&future, &QFutureWatcher<int>::finished, [] { ran("QFutureWatcher"); });
        future.setFuture(promise.future());
        QObject::connect(&signaller, &QObject::objectNameChanged, &posted,
                         [] { ran("worker's signal"); });
    }
    ~WorkerProbe() {
        handOff.close();
        if (worker.joinable()) worker.join();
        if (blocking.joinable()) blocking.join();
        ::close(pipe[0]);
        ::close(pipe[1]);
    }
    WorkerProbe(const WorkerProbe&) = delete;
    WorkerProbe& operator=(const WorkerProbe&) = delete;

    void start(QObject& context) {
        QTimer::singleShot(std::chrono::milliseconds(500), &context, [] { ran("timer"); });
        worker = std::thread([this, &context, door = handOff.door()] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            platform::ServedWait::afterWaits(context, [] { ran("afterWaits"); });
            if (::write(pipe[1], "x", 1) != 1) std::perror("write");
            std::ofstream(watchedFile) << "second";
            QCoreApplication::postEvent(&posted, new QEvent(QEvent::User));
            doomed->deleteLater();
            promise.start();
            promise.finish();
            signaller.setObjectName(QStringLiteral("changed"));
            QMetaObject::invokeMethod(
                &posted, [] { ran("worker's invokeMethod"); }, Qt::QueuedConnection);
            // Made on a thread of its own, which waits for it while the
            // worker's hand-off is made.
            blocking = std::thread([this] {
                QMetaObject::invokeMethod(
                    &posted, [] { ran("worker's blocking call"); }, Qt::BlockingQueuedConnection);
            });
            door.call([] { ran("hand-off"); });
        });
    }

    std::filesystem::path watchedFile;
    QFileSystemWatcher watcher;
    std::array<int, 2> pipe{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    Posted posted;
    Posted* doomed;
    QPromise<int> promise;
    QFutureWatcher<int> future;
    // Its signal, emitted on the worker, reaches `posted` as a queued call.
    QObject signaller;
    platform::WorkerHandOff handOff;
    std::thread worker;
    std::thread blocking;
};

// Tells where Cancelar is once it is shown, when the first key or click
// comes to a window, and when Cancelar is clicked.
class CancelarWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (event->type() == QEvent::Show && button != nullptr) {
            const QPoint centre = button->mapToGlobal(button->rect().center());
            const QPoint inWindow = button->mapTo(button->window(), button->rect().center());
            say("cancelar " + std::to_string(centre.x()) + " " + std::to_string(centre.y()) + " " +
                std::to_string(inWindow.x()) + " " + std::to_string(inWindow.y()));
            connect(button, &QPushButton::clicked, [] { say("clicked"); });
        }
        const bool input =
            event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress;
        if (input && watched->isWindowType() && !inputSeen) {
            inputSeen = true;
            say("input");
        }
        return false;
    }

private:
    bool inputSeen = false;
};

// The strip asked for a stretch it never read, an hour in.
void readStrip(Strip& strip, DoorSignal& signal) {
    began = Clock::now();
    say("waiting");
    signal.hangs = true;
    strip.setStartTime(3600);
    if (strip.notice().empty())
        say("answered");
    else
        say(strip.cancelled ? "cancelled" : "refused");
    // The size its picture is drawn at now.
    QTimer::singleShot(std::chrono::seconds(1), &strip, [&strip] {
        say("settled " + std::to_string(std::max(strip.width(), 40)) + " " +
            std::to_string(std::max(strip.height(), 40) - 20));
    });
}

// A call on the folder left unanswered for `hang`, the worker's probe
// started as it begins.
void waitOnCall(const std::filesystem::path& folder, std::chrono::seconds hang,
                WorkerProbe& workerProbe, QObject& window) {
    began = Clock::now();
    say("waiting");
    ranAfter.clear();
    workerProbe.start(window);
    try {
        platform::heldCalls::make(folder / "STUDIES", [hang] {
            std::this_thread::sleep_for(hang);
            return 0;
        });
        say("answered");
    } catch (const platform::EFolderUnreachable& refused) {
        say(refused.cancelled() ? "cancelled" : "refused");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool stripMode = argc == 4 && std::string(argv[3]) == "strip";
    if (argc != 3 && !stripMode) {
        std::fprintf(stderr,
                     "usage: wait_served_trial <folder> <seconds the call hangs> [strip]\n");
        return 2;
    }
    QApplication application(argc, argv);
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    const auto hang = std::chrono::seconds(std::stoi(argv[2]));
    std::filesystem::create_directories(folder);
    // The second window first: the main one, shown over it (a Wayland
    // client does not place its windows), has the focus.
    Probe second;
    second.setGeometry(820, 40, 300, 200);
    second.show();
    Window window;
    window.resize(800, 600);
    QObject::connect(&window.field, &QLineEdit::editingFinished, [] { ran("editingFinished"); });
    WorkerProbe workerProbe(folder);
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>());
    DoorSignal signal(folder, hang);
    Strip* strip = nullptr;
    if (stripMode) {
        auto* layout = new QVBoxLayout(&window);
        layout->addSpacing(40);
        strip = new Strip;
        layout->addWidget(strip);
        strip->setSignal(&signal);
    }
    window.show();
    if (strip != nullptr) strip->setFocus();
    CancelarWatch watch;
    application.installEventFilter(&watch);
    const THoldAnswerWait answerWait(false);
    // Once the window manager has shown the window.
    QTimer::singleShot(std::chrono::seconds(2), &window,
                       [&folder, hang, strip, &signal, &workerProbe, &window] {
                           if (strip != nullptr)
                               readStrip(*strip, signal);
                           else
                               waitOnCall(folder, hang, workerProbe, window);
                       });
    const int code = QApplication::exec();
    delete strip;
    platform::heldFolders::remove(folder);
    return code;
}
