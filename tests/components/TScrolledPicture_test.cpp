#include "components/TScrolledPicture.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "components/TLinearEcgDisplay.h"
#include "platform/PathNames.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/qt/wait/ServedWait.h"
#include "platform/refusals/FolderLossText.h"
#include "support/qt/WindowSystemPointer.h"
#include "tests/support/Gate.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kCalls = 8;

// A picture whose drawing reads the held folder through the door in
// kCalls calls, each answering 1.4 s late while `slow`.
class ReadingPicture : public TScrolledPicture {
public:
    explicit ReadingPicture(fs::path folder)
        : TScrolledPicture(Qt::Horizontal, nullptr), folder(std::move(folder)) {}

    void drawPicture(QPainter& painter, QRect target) override {
        const auto late = slow ? std::chrono::milliseconds(1400) : 0ms;
        for (int call = 0; call < kCalls; ++call) {
            platform::heldCalls::make(folder / "00000001.ecg", [late] {
                std::this_thread::sleep_for(late);
                return 0;
            });
            ++answered;
        }
        painter.fillRect(target, Qt::black);
    }

    bool slow = true;
    int answered = 0;

protected:
    void changed() override {}

private:
    fs::path folder;
};

// A drawing is one operation on the folder: its calls, each answering
// 1.4 s late over a folder whose bound is 3 s (lateAnswer 0.2 s), count
// 1.2 s each against that one bound, and the drawing is refused within it
// (after three calls at most), the picture saying that the folder does not
// answer; each call given a bound of its own would let the drawing take
// 11.2 s. Its retry, a second later, is a drawing of its own: it draws once
// the folder answers.
TEST(TScrolledPicture, TheCallsOfOneDrawingShareOneBound) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder, 3s);
    ReadingPicture picture(folder);
    picture.updateGraphic();
    EXPECT_EQ(picture.notice(),
              platform::folderLossText::notAnsweringNow(platform::comparablePath(folder)));
    EXPECT_LE(picture.answered, 3);
    picture.slow = false;
    ASSERT_TRUE(abandonedCallsReturned());
    ASSERT_TRUE(QTest::qWaitFor([&picture] { return picture.notice().empty(); }, 60000));
    EXPECT_EQ(picture.image().pixel(0, 0), QColor(Qt::black).rgb());
}

// A picture whose signal's read waits, the window system served meanwhile
// (as the door's wait serves it), and that draws again on its pointer's
// moves and its focus changes, as the ECG strip does.
class WaitingPicture : public TScrolledPicture {
public:
    explicit WaitingPicture(QWidget* parent) : TScrolledPicture(Qt::Horizontal, parent) {
        setMouseTracking(true);
    }

    void drawPicture(QPainter& painter, QRect target) override {
        ++depth;
        deepest = std::max(deepest, depth);
        ++drawings;
        if (read) std::exchange(read, {})();
        painter.fillRect(target, Qt::black);
        --depth;
    }

    std::function<void()> read;
    int depth = 0;
    int deepest = 0;
    int drawings = 0;

protected:
    void changed() override { updateGraphic(); }
    void mouseMoveEvent(QMouseEvent*) override { updateGraphic(); }
};

// Painter warnings told while it lives.
class PainterWarnings {
public:
    PainterWarnings() { previous = qInstallMessageHandler(&PainterWarnings::tell); }
    ~PainterWarnings() { qInstallMessageHandler(previous); }
    PainterWarnings(const PainterWarnings&) = delete;
    PainterWarnings& operator=(const PainterWarnings&) = delete;
    static inline int told = 0;

private:
    static void tell(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && message.contains(QLatin1String("QPainter"))) ++told;
    }
    QtMessageHandler previous = nullptr;
};

}  // namespace

// While a drawing's read waits, its window resized twice by the window
// system, the pointer moved over it, its focus moved to another control,
// and the picture asked to draw and resized by the program itself: no
// drawing begins inside another, no painter complains; once the wait is
// over the picture is drawn again at the window's new size.
TEST(TScrolledPicture, NoDrawingBeginsInsideOneWhoseReadWaits) {
    const PainterWarnings warnings;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* picture = new WaitingPicture(&window);
    auto* other = new QPushButton(QStringLiteral("other"), &window);
    layout->addWidget(picture);
    layout->addWidget(other);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    picture->setFocus();
    picture->read = [&] {
        platform::ServedWait wait;
        wait.serve();
        window.windowHandle()->resize(340, 220);
        wait.serve();
        window.windowHandle()->resize(380, 260);
        // The window system's pointer and click, read at the wait's next
        // pass.
        pointerMovedTo(*picture, QPoint(10, 10));
        pointerMovedTo(*picture, QPoint(20, 10));
        clickedOn(*other);
        for (int pass = 0; pass < 3; ++pass) wait.serve();
        wait.release();
        // What a paint or a handler of the program would do meanwhile.
        picture->updateGraphic();
        picture->resize(picture->width() + 10, picture->height());
        picture->image();
    };
    picture->updateGraphic();
    EXPECT_EQ(picture->deepest, 1);
    EXPECT_GE(picture->drawings, 2) << "drawn again after the drawing";
    EXPECT_TRUE(other->hasFocus()) << "the click reached the other control";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(380, 260); }));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return picture->image().height() == picture->height() - 20 && picture->depth == 0;
    }));
    EXPECT_EQ(picture->image().width(), std::max(picture->width(), 40));
    EXPECT_EQ(picture->deepest, 1);
    EXPECT_EQ(PainterWarnings::told, 0);
}

namespace {

// A recording whose blocks are read through the door from the held folder,
// each read held at `gate` while one is set, as a folder that stopped
// answering holds it.
class DoorSignal : public MemorySignal {
public:
    DoorSignal(fs::path folder, const std::vector<std::vector<int>>& samples)
        : MemorySignal(250, samples), folder(std::move(folder)) {}

    std::shared_ptr<Gate> gate;

protected:
    void* loadBlock(int channel, int block) override {
        platform::heldCalls::make(folder / "00000001.ecg", [held = gate] {
            if (held) held->pass();
            return 0;
        });
        return MemorySignal::loadBlock(channel, block);
    }

private:
    fs::path folder;
};

// What the waits tell at each slice, for the life of the object.
class SliceWatch {
public:
    explicit SliceWatch(platform::heldFolders::SliceWatcher watcher) {
        platform::heldFolders::setSliceWatcher(std::move(watcher));
    }
    ~SliceWatch() { platform::heldFolders::setSliceWatcher({}); }
    SliceWatch(const SliceWatch&) = delete;
    SliceWatch& operator=(const SliceWatch&) = delete;
};

}  // namespace

// The strip asked for a stretch whose bytes are not in memory: its read
// waits on the folder, and a paint made meanwhile (at the wait's first
// slice) shows the picture drawn last, whole, reading nothing; once the
// bytes come the strip is finished, as one drawn with the folder answering.
TEST(TScrolledPicture, WhileTheStripsReadWaitsItsPaintShowsWhatItDrewLast) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    std::vector<int> samples(250 * 200);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = i < 250 * 100 ? 0 : 60;
    DoorSignal signal(folder, {samples});
    TLinearEcgDisplay strip;
    strip.resize(600, 220);
    strip.setSignal(&signal);
    const QImage before = strip.image().copy();
    MemorySignal inMemory(250, {samples});
    TLinearEcgDisplay answered;
    answered.resize(600, 220);
    answered.setSignal(&inMemory);
    answered.setStartTime(150);

    const auto gate = std::make_shared<Gate>();
    signal.gate = gate;
    int paints = 0;
    QImage painted;
    unsigned long long crossedInPaint = 0;
    {
        const SliceWatch watch([&](bool over) {
            if (over || paints > 0) return;
            ++paints;
            const auto handed = platform::heldCalls::callsHandedOver();
            painted = strip.grab(QRect(QPoint(0, 0), before.size()))
                          .toImage()
                          .convertToFormat(before.format());
            crossedInPaint = platform::heldCalls::callsHandedOver() - handed;
            gate->enteredAndLetGo();
        });
        strip.setStartTime(150);
    }
    EXPECT_EQ(paints, 1) << "the read waited";
    EXPECT_TRUE(painted == before) << "the paint showed the picture drawn last";
    EXPECT_EQ(crossedInPaint, 0U);
    EXPECT_TRUE(strip.notice().empty());
    EXPECT_TRUE(strip.image() == answered.image()) << "finished once the bytes came";
    EXPECT_FALSE(strip.image() == before);
}
