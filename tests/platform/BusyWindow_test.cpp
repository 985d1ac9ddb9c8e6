#include "platform/BusyWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/files/Folders.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::heldFolders::FolderWait;

// The painter for the life of the object, counting what asked it.
class CountingPainter {
public:
    explicit CountingPainter(std::function<void()> painting = {}) {
        platform::busyWindow::setPainter([this, painting = std::move(painting)] {
            ++asked;
            if (painting) painting();
        });
    }
    ~CountingPainter() { platform::busyWindow::setPainter({}); }
    CountingPainter(const CountingPainter&) = delete;
    CountingPainter& operator=(const CountingPainter&) = delete;

    int asked = 0;
};

int calledThrough(const fs::path& path, int call) {
    return platform::heldCalls::make(path, [call] { return call + 1; });
}

// Work made of many calls of the door, each answered at once, keeps the
// windows painted: every call of the routed thread asks for a paint once it
// is answered. The calls a paint makes (a window's reads) ask for nothing
// more, nor do calls outside the held folders or of another thread, which
// are made where they are asked.
TEST(BusyWindow, EveryAnsweredCallOfTheRoutedThreadAsksForAPaint) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    int paintsCalls = 0;
    CountingPainter painter([&] { paintsCalls = calledThrough(folder / "STUDIES", paintsCalls); });
    constexpr int kCalls = 5;
    for (int call = 0; call < kCalls;) call = calledThrough(folder / "00000001.ecg", call);
    EXPECT_EQ(painter.asked, kCalls);
    EXPECT_EQ(paintsCalls, kCalls) << "a paint reads through the door";
    calledThrough(temp / "elsewhere", 0);
    std::thread([&] { calledThrough(folder / "STUDIES", 0); }).join();
    EXPECT_EQ(painter.asked, kCalls);
}

// Without a painter (a tool) long work asks nothing of anyone.
TEST(BusyWindow, WithoutAPainterNothingIsAsked) {
    CountingPainter painter;
    platform::busyWindow::setPainter({});
    platform::busyWindow::keepPainted();
    EXPECT_EQ(painter.asked, 0);
}

struct Answers {
    const char* name;
    // How long the door's thread is busy before each call (a loaded
    // machine's handing over), and how long each call takes there.
    std::chrono::milliseconds handedOver;
    std::chrono::milliseconds late;
    int calls;
    bool toldSlow;
};

// The notice blames a folder only for the time the folder itself took: an
// operation of many calls, each answered at once (a local disk), is told
// nothing, however long its waits lasted (here the door's thread kept busy
// 15 ms before each call, past the hundredth of a second within which a
// folder answers at once: 100 waits of 15 ms at least, more than a second
// in all), and however long the program's own work between them;
// calls answered 95 ms late (a slow share) are told once they add up past
// a second.
TEST(BusyWindow, OnlyCallsAnsweredLateAreToldAsASlowFolder) {
    const std::vector<Answers> cases = {{"answered at once", 15ms, 0ms, 100, false},
                                        {"answered late", 0ms, 95ms, 15, true}};
    for (const Answers& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder temp;
        const fs::path folder = madeFolder(temp / "database");
        const fs::path file = folder / "00000001.ecg";
        const RoutedHolding held(folder, 15s);
        bool toldSlow = false;
        platform::heldFolders::setWaitWatcher([&](const fs::path&, FolderWait wait) {
            toldSlow = toldSlow || wait == FolderWait::Slow;
        });
        {
            const platform::heldFolders::WriteOperation compressing;
            for (int call = 0; call < c.calls;) {
                // The door's next call waits for this work first.
                platform::heldCalls::goOn(file,
                                          [&c] { std::this_thread::sleep_for(c.handedOver); });
                call = platform::heldCalls::make(file, [&c, call] {
                    std::this_thread::sleep_for(c.late);
                    return call + 1;
                });
            }
        }
        platform::heldFolders::setWaitWatcher({});
        EXPECT_EQ(toldSlow, c.toldSlow);
    }
}

}  // namespace
