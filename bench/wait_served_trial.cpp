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
// With "strip", the wait is the ECG strip's read (bench/trials/strip_wait.sh):
// the window shows a field over the strip, a recording whose every block is
// read through the door, and the strip is asked for a stretch it never read,
// its read answered once the call's seconds are over; besides, "drawn W H"
// once a drawing of the strip is over (its picture's size), "nested"
// should a drawing begin inside another, and "settled W H" a second after
// the read's end, the size the strip's picture is drawn at then.
// Usage: wait_served_trial <folder> <seconds the call hangs> [strip]
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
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
    void closeEvent(QCloseEvent* event) override {
        say("closed");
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
    Window window;
    window.resize(800, 600);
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
    QTimer::singleShot(std::chrono::seconds(2), &window, [&folder, hang, strip, &signal] {
        if (strip != nullptr) return readStrip(*strip, signal);
        began = Clock::now();
        say("waiting");
        try {
            platform::heldCalls::make(folder / "STUDIES", [hang] {
                std::this_thread::sleep_for(hang);
                return 0;
            });
            say("answered");
        } catch (const platform::EFolderUnreachable& refused) {
            say(refused.cancelled() ? "cancelled" : "refused");
        }
    });
    const int code = QApplication::exec();
    delete strip;
    platform::heldFolders::remove(folder);
    return code;
}
