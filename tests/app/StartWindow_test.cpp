#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/shell/THoldAnswerWait.h"
#include "app/shell/TStartWindow.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/refusals/FolderLossText.h"
#include "tests/support/AnsweringHolder.h"
#include "tests/support/NetworkFolder.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

// Whether the start's window is up now.
bool startWindowUp(const TStartWindow& start) {
    return start.shown() != nullptr && start.shown()->isVisible();
}

// Whether the start's window, up and shown by the window system, shows a
// picture there (not one colour, or nothing).
bool startWindowDrawn(const TStartWindow& start) {
    const QImage shown =
        QGuiApplication::primaryScreen()->grabWindow(start.shown()->winId()).toImage();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != shown.pixel(0, 0)) return true;
    return false;
}

// A start whose calls a share answers each a little late (each its own short
// wait, answered: no notice tells them) shows the start's window from the
// moment the start has lasted its first second (here, as a test sets it, at
// once) at every slice and end of its waits until the main window is on
// the screen, and then goes; it is drawn on the screen at every slice once
// the window system shows it, though a wait serves it; a wait's notice
// meanwhile is shown inside it.
TEST(StartWindow, AStartOverASlowShareShowsAWindowOfTheProgramUntilTheMainWindow) {
    const TempFolder temp;
    const std::filesystem::path folder = temp / "database";
    std::filesystem::create_directories(folder);
    addNetworkFolder(folder, std::make_shared<AnsweringHolder>());
    TStartWindow start(false, 0ms);
    std::vector<bool> upAtEachSlice;
    std::vector<bool> drawnAtEachSlice;
    {
        const THoldAnswerWait answerWait(false, [&start, &upAtEachSlice, &drawnAtEachSlice] {
            start.passed();
            upAtEachSlice.push_back(startWindowUp(start));
            if (startWindowUp(start) && start.shown()->windowHandle()->isExposed())
                drawnAtEachSlice.push_back(startWindowDrawn(start));
        });
        for (int call = 0; call < 4; ++call)
            platform::heldCalls::make(folder / "STUDIES", [] {
                std::this_thread::sleep_for(250ms);
                return 0;
            });
        ASSERT_TRUE(startWindowUp(start));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(start.shown()));
        using platform::heldFolders::FolderWait;
        platform::heldFolders::tellWatcher(folder, FolderWait::Pending);
        const QString waitedFor =
            QString::fromStdString(platform::folderLossText::waitedFor(folder));
        const QList<QLabel*> labels = start.shown()->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&waitedFor](const QLabel* label) {
            return label->isVisible() && label->text().startsWith(waitedFor);
        })) << "the notice inside the start's window";
        platform::heldFolders::tellWatcher(folder, FolderWait::Over);
    }
    EXPECT_GE(upAtEachSlice.size(), 4u) << "the end of each call, and its slices";
    EXPECT_TRUE(
        std::all_of(upAtEachSlice.begin(), upAtEachSlice.end(), [](bool up) { return up; }));
    ASSERT_FALSE(drawnAtEachSlice.empty()) << "shown by the window system during the waits";
    EXPECT_TRUE(std::all_of(drawnAtEachSlice.begin(), drawnAtEachSlice.end(), [](bool drawn) {
        return drawn;
    })) << "drawn on the screen, not left blank";
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    mainWindow.show();
    start.closeOnceShown(mainWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    EXPECT_FALSE(startWindowUp(start)) << "gone once the main window is on the screen";
    start.passed();
    EXPECT_FALSE(startWindowUp(start)) << "not shown again";
    platform::heldFolders::remove(folder);
}

// A start over before its window is due (here, as a test sets it, within a
// day) shows nothing of its own.
TEST(StartWindow, AStartOverBeforeItsWindowIsDueShowsNone) {
    TStartWindow start(false, std::chrono::hours(24));
    start.passed();
    QWidget mainWindow;
    mainWindow.show();
    start.closeOnceShown(mainWindow);
    EXPECT_FALSE(startWindowUp(start));
}

// A slice of a wait on the folder shows the start's window at once, however
// short the start so far (here, as a test sets it, due after a day).
TEST(StartWindow, ASliceOfAWaitShowsTheWindowAtOnce) {
    TStartWindow start(false, std::chrono::hours(24));
    start.passed(true);
    EXPECT_TRUE(startWindowUp(start));
    QWidget mainWindow;
    mainWindow.show();
    start.closeOnceShown(mainWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    EXPECT_FALSE(startWindowUp(start));
}

}  // namespace
