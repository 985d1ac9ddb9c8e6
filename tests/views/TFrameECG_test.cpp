/*
 * Covers how the ECG strip is viewed and moved: scales, start position, channel and toggle
 * buttons, jumps to a clock time and centring on a beat. Most tests operate a control of the frame
 * and read the effect from the display's paint parameters or start time. Beat selections arrive
 * through OnSelectBeat and are collected in a list, so a missing or repeated report shows up. The
 * binding tests build their own studies to vary the sampling rate, channel count and start text.
 */
#include "views/TFrameECG.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "components/TLinearEcgDisplay.h"
#include "model/TBeat.h"
#include "tests/support/qt/ScriptedUserPrompt.h"
#include "views/TChannelButtons.h"
#include "views/TJumpToTimeBox.h"
#include "views/support/StudyFixture.h"

namespace {

class FrameECGTest : public testing::Test {
protected:
    void SetUp() override {
        frame.resize(900, 400);
        frame.setStudy(&fixture.study);
        // Set after setStudy, so the list holds the selections made by the test and not the
        // opening of the study.
        frame.OnSelectBeat = [this](QObject* sender) {
            EXPECT_EQ(sender, &frame);
            selections.push_back(frame.selectedBeatId);
        };
    }
    StudyFixture fixture{"N N V N N S N N N N N N N N N N N N N N", 60.0};
    TFrameECG frame;
    std::vector<int> selections;
};

}  // namespace

TEST_F(FrameECGTest, ScaleItemsSetTheDisplayUnits) {
    struct Case {
        QComboBox* box;
        int item;
        double height, width, visible;
    };
    // The height unit is 10 divided by the mm/mV, so 5 gives 2.0; the width unit is 25 divided by
    // the mm/s, so 12.5 gives 2.0 and stretches the 10 s strip to 20 s. The rows share one frame:
    // the time rows expect the height 0.5 left by the last amplitude row.
    const Case cases[] = {
        {frame.cbScale, 0, 2.0, 1.0, 10.0},        // 5 mm/mV
        {frame.cbScale, 2, 10.0 / 15, 1.0, 10.0},  // 15 mm/mV
        {frame.cbScale, 3, 0.5, 1.0, 10.0},
        {frame.cbTimeScale, 0, 0.5, 2.0, 20.0},  // 12.5 mm/s shows 20 s
        {frame.cbTimeScale, 2, 0.5, 0.5, 5.0},   // 50 mm/s shows 5 s
        {frame.cbTimeScale, 1, 0.5, 1.0, 10.0},
    };
    for (const Case& c : cases) {
        c.box->setCurrentIndex(c.item);
        EXPECT_NEAR(frame.ecgDisplay->paintParams().heightUnit, c.height, 1e-3) << c.item;
        EXPECT_NEAR(frame.ecgDisplay->paintParams().widthUnit, c.width, 1e-9) << c.item;
        EXPECT_NEAR(frame.ecgDisplay->getVisibleTime(), c.visible, 1e-9) << c.item;
    }
}

TEST_F(FrameECGTest, StartsAtTheSecondScaleItemsAndBindsTheStudy) {
    EXPECT_EQ(frame.cbScale->currentText(), "10");
    EXPECT_EQ(frame.cbTimeScale->currentText(), "25");
    EXPECT_TRUE(frame.sbAnnotations->isChecked());
    EXPECT_TRUE(frame.sbCalibrator->isChecked());
    EXPECT_FALSE(frame.sbFilteredECG->isChecked());  // 250 Hz opens unfiltered
    EXPECT_EQ(frame.ecgDisplay->paintParams().signal, fixture.signal.get());
    EXPECT_EQ(frame.selectedBeatId, 0);
}

TEST_F(FrameECGTest, JumpMovesTheStripOrTellsTheTimeIsInvalid) {
    ScriptedUserPrompt prompt;
    QLineEdit* edit = frame.jumpToTime->edJumpToTime;
    edit->setText("10:00");
    edit->setModified(true);
    // Moves the strip away first. The recording starts at 10:00, so the jump leads to 0 s and
    // would show no effect from there.
    frame.ecgDisplay->setStartTime(30.0);
    frame.jumpToTime->btJumpToTimeClick();
    EXPECT_DOUBLE_EQ(frame.ecgDisplay->getStartTime(), 0.0);
    EXPECT_FALSE(edit->isModified());

    edit->setText("99:99");
    edit->setModified(true);
    frame.ecgDisplay->setStartTime(12.0);
    frame.jumpToTime->btJumpToTimeClick();
    EXPECT_DOUBLE_EQ(frame.ecgDisplay->getStartTime(), 12.0);
    // One message in all: the valid jump above must not have produced any.
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_EQ(prompt.texts()[0], "La hora ingresada no es válida");
}

TEST_F(FrameECGTest, ShowBeatSelectsOnceAndCentresTheStrip) {
    TBeat beat;
    ASSERT_TRUE(fixture.study.beats->getBeat(15, beat));
    const double fiducial = beat.getChannelValue(0, TBeat::FIDUCIAL);
    frame.showBeat(15);
    EXPECT_EQ(selections, std::vector<int>{15});
    // Half of the 10 s strip lies before the beat. Beat 15 sits at about 1 + 15 x 0.8 = 13 s, so
    // the strip starts near 8 s.
    EXPECT_NEAR(frame.ecgDisplay->getStartTime(), fiducial - 5.0, 1e-9);
    frame.ecgDisplay->setStartTime(40.0);
    frame.showBeat(15);  // the same beat: moves, reports nothing
    EXPECT_EQ(selections.size(), 1u);
    EXPECT_NEAR(frame.ecgDisplay->getStartTime(), fiducial - 5.0, 1e-9);
    frame.showBeat(999);  // unknown: nothing
    EXPECT_NEAR(frame.ecgDisplay->getStartTime(), fiducial - 5.0, 1e-9);
}

TEST_F(FrameECGTest, TheStripTakesTheKeyboardWhenThePageIsShown) {
    frame.show();
    // focusWidget names the child that last asked for the focus, even when the test window is not
    // the active one, where hasFocus would be false.
    EXPECT_EQ(frame.focusWidget(), frame.ecgDisplay);
}

TEST_F(FrameECGTest, ShowingAnEarlyBeatNeverStartsTheStripBeforeTheRecording) {
    // Centring alone would give 1.8 - 5 = -3.2 s, so the start has to be held at 0.
    frame.showBeat(1);  // at about 1.8 s, less than half a 10 s strip
    EXPECT_DOUBLE_EQ(frame.ecgDisplay->getStartTime(), 0.0);
}

TEST_F(FrameECGTest, ChannelActionsFollowTheDisplayAndTogglesApply) {
    frame.channelButtons->action(1)->trigger();
    EXPECT_FALSE(frame.ecgDisplay->getVisibleChannel(1));
    EXPECT_FALSE(frame.channelButtons->action(1)->isChecked());
    EXPECT_TRUE(frame.channelButtons->action(0)->isChecked());
    // click() flips the button and emits clicked, as a user would. Both toggles start checked, so
    // one click turns each off.
    frame.sbCalibrator->click();
    EXPECT_FALSE(frame.ecgDisplay->paintParams().showCalibrator);
    frame.sbAnnotations->click();
    EXPECT_FALSE(frame.ecgDisplay->paintParams().showAnnotations);
}

TEST(FrameECGBinding, UnreadableStartLeavesThePageEmpty) {
    // The last argument is the start text of the recording, and a bare year is not enough to read
    // a date and time from.
    StudyFixture fixture{"N N N", 10.0, 250, 3, "2024"};
    TFrameECG frame;
    frame.setStudy(&fixture.study);
    EXPECT_EQ(frame.ecgDisplay->paintParams().signal, nullptr);
    fixture.study.setModified();  // no observer left behind
}

TEST(FrameECGBinding, OtherRatesOpenFilteredAndTheFrameStopsObserving) {
    StudyFixture fixture{"N N N", 10.0, 200};
    {
        TFrameECG frame;
        frame.setStudy(&fixture.study);
        // At 200 Hz the filter button starts checked, whereas a 250 Hz study opens with it off.
        EXPECT_TRUE(frame.sbFilteredECG->isChecked());
        frame.checkFilteredECG();
        EXPECT_NE(frame.ecgDisplay->paintParams().signal, nullptr);
    }
    fixture.study.setModified();  // the destroyed frame is no longer called
}

TEST(FrameECGBinding, ChannelsTheRecordingLacksCannotBeToggled) {
    for (const int channels : {1, 2, 3}) {
        // A new study and frame for each count, so no button state carries over. With one channel
        // just button 0 is enabled, with three all of them.
        StudyFixture fixture{"N N N", 10.0, 250, channels};
        TFrameECG frame;
        frame.setStudy(&fixture.study);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(frame.channelButtons->action(i)->isEnabled(), i < channels)
                << channels << " channels, button " << i;
    }
}
