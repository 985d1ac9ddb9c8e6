#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <chrono>
#include <memory>

#include "app/shell/THoldAnswerWait.h"
#include "platform/AtomicFile.h"
#include "platform/FolderLossText.h"
#include "platform/HeldFolders.h"
#include "tests/support/TempFolder.h"

namespace {

// A window of the program that counts its paintings.
class PaintedWindow : public QWidget {
public:
    int paintings = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paintings; }
};

// The notice up now, if any.
const QLabel* noticeShown(const std::filesystem::path& folder) {
    const QString text = QString::fromStdString(platform::folderLossText::notAnswering(folder));
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* label = qobject_cast<QLabel*>(widget);
            label && label->isVisible() && label->text() == text)
            return label;
    return nullptr;
}

// A hold whose looks tell nothing (a network folder that does not answer)
// until the write that waits on it has been seen to keep the windows
// painted, the notice up, and nothing else run meanwhile.
class SilentHolder : public platform::FolderHolder {
public:
    SilentHolder(std::filesystem::path folder, const PaintedWindow& window, const bool& ran)
        : folder(std::move(folder)), window(window), ran(ran) {}
    Answer answer(std::chrono::steady_clock::time_point) override {
        if (!waiting) return Answer::Held;
        if (paintingsAtStart < 0) paintingsAtStart = window.paintings;
        if (const QLabel* notice = noticeShown(folder)) noticeWindow = notice->window();
        ranMeanwhile = ranMeanwhile || ran;
        if (noticeWindow != nullptr && window.paintings >= paintingsAtStart + 2) {
            waiting = false;
            return Answer::Held;
        }
        return Answer::Waiting;
    }
    // Only a broken test waits this long.
    std::chrono::milliseconds answerWait() const override { return std::chrono::seconds(60); }
    std::optional<platform::FolderLoss> loss() const override { return std::nullopt; }
    void letGo() override {}
    void lose(platform::FolderLoss) override {}

    std::filesystem::path folder;
    const PaintedWindow& window;
    const bool& ran;
    bool waiting = false;
    int paintingsAtStart = -1;
    const QWidget* noticeWindow = nullptr;
    bool ranMeanwhile = false;
};

// A save on the user-interface thread whose folder does not answer: while
// it waits, the notice says so and the windows are painted again, but no
// event runs (no click, no timer, no queued work); once answered, the
// notice goes and the save is made.
TEST(HoldAnswerWait, AWriteWaitingForTheHoldKeepsTheWindowsPaintedAndSaysSo) {
    const TempFolder temp;
    const std::filesystem::path folder = temp / "database";
    std::filesystem::create_directories(folder);
    PaintedWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool ran = false;
    const auto holder = std::make_shared<SilentHolder>(folder, window, ran);
    platform::heldFolders::add(folder, holder);
    {
        const THoldAnswerWait answerWait(false);
        const QObject queued;
        QTimer::singleShot(0, &queued, [&ran] { ran = true; });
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

}  // namespace
