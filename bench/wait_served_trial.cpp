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
// Usage: wait_served_trial <folder> <seconds the call hangs>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/shell/THoldAnswerWait.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wait_served_trial <folder> <seconds the call hangs>\n");
        return 2;
    }
    QApplication application(argc, argv);
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    const auto hang = std::chrono::seconds(std::stoi(argv[2]));
    std::filesystem::create_directories(folder);
    Window window;
    window.resize(800, 600);
    window.show();
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>());
    CancelarWatch watch;
    application.installEventFilter(&watch);
    const THoldAnswerWait answerWait(false);
    // Once the window manager has shown the window.
    QTimer::singleShot(std::chrono::seconds(2), &window, [&folder, hang] {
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
    platform::heldFolders::remove(folder);
    return code;
}
