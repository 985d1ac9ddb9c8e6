/*
 * Drives the compressed ECG page through its own widgets and checks the result on the display
 * object, its start time or the reported beat. A fresh frame is bound to a 300 s, two-channel
 * study before each test, so a test begins with the page defaults. Text put into the boxes reaches
 * the display at once, and a mouse click on the page comes back through OnSelectBeat. Errors and
 * invalid times are expected as prompt messages.
 */
#include "views/TFrameCompressedECG.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "components/TCompressedEcgDisplay.h"
#include "platform/Errors.h"
#include "tests/support/qt/ScriptedUserPrompt.h"
#include "views/TJumpToTimeBox.h"
#include "views/support/StudyFixture.h"

namespace {

class FrameCompressedECGTest : public testing::Test {
protected:
    void SetUp() override {
        frame.resize(1000, 500);
        frame.setStudy(&fixture.study);
    }
    // Declared before the frame, so it is destroyed after it and the study outlives the frame
    // bound to it.
    StudyFixture fixture{"N N V N N S N N N N N N", 300.0, 250, 2};
    TFrameCompressedECG frame;
};

}  // namespace

TEST_F(FrameCompressedECGTest, EmptyBoxesKeepTheDisplayDefaults) {
    EXPECT_EQ(frame.cbLines->currentIndex(), -1);
    EXPECT_EQ(frame.cbSecsLine->currentIndex(), -1);
    EXPECT_TRUE(frame.cbHeightFactor->currentText().isEmpty());
    EXPECT_EQ(frame.ecgDisplay->getLineCount(), 10);
    EXPECT_DOUBLE_EQ(frame.ecgDisplay->getLineLength(), 10.0);
    EXPECT_DOUBLE_EQ(frame.ecgDisplay->getChannelHeight(0), 2.0);
}

TEST_F(FrameCompressedECGTest, LinesAndSecondsPerLineSetThePage) {
    frame.cbLines->setCurrentText("6");
    frame.cbSecsLine->setCurrentText("30");
    EXPECT_EQ(frame.ecgDisplay->getLineCount(), 6);
    EXPECT_DOUBLE_EQ(frame.ecgDisplay->getLineLength(), 30.0);
}

// The rows share one frame and build on each other: a refused text must leave the factor of the
// row before. "12" keeps the 1.0 set by "1.", and "abc" and "0" keep 9.9 until "0.5" is accepted.
TEST_F(FrameCompressedECGTest, AmplitudeBoxTable) {
    struct Case {
        const char* text;
        double expected;  // the factor of every channel afterwards
    };
    const Case cases[] = {
        {"1", 1.0},   {"1.", 1.0},  {"12", 1.0},  // 12 is ignored
        {"9.9", 9.9}, {"10", 9.9},                // 10 is out of range
        {"", 9.9},    {"abc", 9.9}, {"0", 9.9},  {"0.5", 0.5},
    };
    for (const Case& c : cases) {
        frame.cbHeightFactor->setEditText(c.text);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_DOUBLE_EQ(frame.ecgDisplay->getChannelHeight(channel), c.expected) << c.text;
    }
}

TEST_F(FrameCompressedECGTest, ClickOnABeatReportsIt) {
    std::vector<int> picked;
    frame.OnSelectBeat = [&](QObject* sender) {
        EXPECT_EQ(sender, &frame);
        // Read inside the handler, so the frame has to store the id before it calls OnSelectBeat.
        picked.push_back(frame.selectedBeatId);
    };
    frame.show();
    QImage page = frame.ecgDisplay->grab().toImage();
    ASSERT_FALSE(page.isNull());
    // Beat 2 (V) sits at 1 + 2 x 0.8 s on the first 10-s line.
    const int x = static_cast<int>((2.6 + 0.06) / 10.0 * frame.ecgDisplay->image().width());
    QTest::mouseClick(frame.ecgDisplay, Qt::LeftButton, {}, QPoint(x, 10));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], 2);
}

// A beat handler of the study window that fails ends in a message; the
// page goes on taking clicks.
TEST_F(FrameCompressedECGTest, AFailingBeatHandlerIsShownAndThePageGoesOn) {
    ScriptedUserPrompt prompt;
    int calls = 0;
    frame.OnSelectBeat = [&](QObject*) {
        ++calls;
        throw EHolterError("error reading file: 00000001.beats");
    };
    frame.show();
    ASSERT_FALSE(frame.ecgDisplay->grab().toImage().isNull());
    // Aims 0.06 s past beat 2: 2.66 s of a 10 s line is x = 266 on an image 1000 pixels wide.
    const int x = static_cast<int>((2.6 + 0.06) / 10.0 * frame.ecgDisplay->image().width());
    QTest::mouseClick(frame.ecgDisplay, Qt::LeftButton, {}, QPoint(x, 10));
    // A second click on the beat already selected must call the handler again, and the first
    // exception must not have left the click handling stuck.
    QTest::mouseClick(frame.ecgDisplay, Qt::LeftButton, {}, QPoint(x, 10));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>(2, "error reading file: 00000001.beats"));
    EXPECT_EQ(frame.selectedBeatId, 2);
}

TEST_F(FrameCompressedECGTest, JumpPutsTheTimeAtThePageTop) {
    ScriptedUserPrompt prompt;
    QLineEdit* edit = frame.jumpToTime->edJumpToTime;
    edit->setText("10:01");
    // QLineEdit::setText clears the modified flag, so it is set by hand to make the text count as
    // typed. The recording starts at 10:00, which puts 10:01 at 60 s.
    edit->setModified(true);
    frame.jumpToTime->btJumpToTimeClick();
    EXPECT_NEAR(frame.ecgDisplay->getStartTime(), 60.0, 1e-3);
    edit->setText("");  // nothing typed, a short recording: not a time
    frame.jumpToTime->btJumpToTimeClick();
    EXPECT_NEAR(frame.ecgDisplay->getStartTime(), 60.0, 1e-3);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"La hora ingresada no es válida"});
}
