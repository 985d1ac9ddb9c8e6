#include "components/TScrolledPicture.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/PathNames.h"
#include "platform/door/HeldCalls.h"
#include "platform/refusals/FolderLossText.h"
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

}  // namespace
