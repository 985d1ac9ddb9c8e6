/*
 * Tests the dialog that filters a recording into a second signal before analysis.
 * PreProcessFixture supplies both signals, the study and a private folder for window options, then
 * shows the form. Tests change filter boxes or gain texts, which rebuild the pipeline or rescale
 * the channels, and start the save, which copies the recording block by block while still handling
 * events. The dialog's result tells the caller whether to use the output, go on without it or
 * stop.
 */
#include "app/dialogs/TFormPreProcess.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

#include "ScriptedUserPrompt.h"
#include "app/support/SettingsDatabase.h"
#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "platform/qt/windows/WindowOptions.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kBlock = TSignal::kBlockSize;

// A study over an in-memory recording, an empty output and the dialog, with
// the window options in a folder of their own.
struct PreProcessFixture {
    // The study and the output must both be set before FormShow, which refuses to run without its
    // inputs. The recording holds a constant 5 in every channel, while the output has the same
    // rate and channel count but no samples.
    PreProcessFixture(int rate, int channels, int samples, const char* version = "")
        : recording(rate, std::vector<std::vector<int>>(static_cast<std::size_t>(channels),
                                                        std::vector<int>(samples, 5))),
          output(rate, channels) {
        recording.setRange(-4.0, 4.0);
        study.signal = &recording;
        study.deviceProperties["version"] = version;
        form = std::make_unique<TFormPreProcess>(database);
        form->setStudy(&study);
        form->setOutputSignal(&output);
        form->FormShow();
    }

    TempFolder folder;
    // Set before the constructor body creates the form, because the form reads its window options
    // while it is being constructed.
    ScopedEnv config{"RERIDAVO_CONFIG_DIR", folder.path().string()};
    SettingsDatabase database;
    MemorySignal recording;
    MemorySignal output;
    THolterStudy study;
    ScriptedUserPrompt prompt;
    // Held by pointer so that it can be created once the recording and study are ready. As the
    // last member it is destroyed first, while the signals, the database and the options folder
    // still exist.
    std::unique_ptr<TFormPreProcess> form;
};

TEST(PreProcessDialogShow, MissingInputsAreReportedStudyFirst) {
    SettingsDatabase database;
    TFormPreProcess form(database);
    try {
        // Both the study and the output are absent here, so the message shows which of the two is
        // checked first.
        form.FormShow();
        FAIL();
    } catch (const EFormError& error) {
        EXPECT_STREQ(error.what(), "TFormPreProcess : no se determinó el estudio a procesar");
    }
}

TEST(PreProcessDialogShow, ChannelControlsFollowTheChannelCount) {
    PreProcessFixture f(250, 1, kBlock);
    EXPECT_TRUE(f.form->invertBox(0)->isEnabled());
    EXPECT_FALSE(f.form->invertBox(1)->isEnabled());
    EXPECT_FALSE(f.form->clearBox(2)->isEnabled());
    EXPECT_FALSE(f.form->gainEdit(1)->isEnabled());
    // The gain text is the upper end of the channel's range, set to 4.0 by the fixture, shown with
    // two decimals.
    EXPECT_EQ(f.form->gainEdit(0)->text(), "4.00");
}

// Continue gives 5 when nothing was saved and 1 after a complete save. Cancel gives 2 even when
// the output is already complete, so a caller must look at the result and not at the output's
// length.
struct ResultCase {
    const char* name;
    bool save;
    bool cancelAfter;
    int result;
};

class PreProcessResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(PreProcessResultTest, ResultsFollowTheSave) {
    const ResultCase& c = GetParam();
    // Three full blocks and 10 samples more, so a save that handled whole blocks alone would come
    // out 10 samples short.
    PreProcessFixture f(250, 2, 3 * kBlock + 10);
    if (c.save) f.form->btStartClick();
    if (c.cancelAfter) {
        f.form->btCancelClick();
    } else {
        f.form->btContinueClick();
    }
    EXPECT_EQ(f.form->result(), c.result) << c.name;
    EXPECT_EQ(f.output.getSampleCount(), c.save ? 3 * kBlock + 10 : 0);
}

INSTANTIATE_TEST_SUITE_P(Results, PreProcessResultTest,
                         ::testing::Values(ResultCase{"continueAtOnce", false, false, 5},
                                           ResultCase{"continueAfterSave", true, false, 1},
                                           ResultCase{"cancelAfterSave", true, true, 2}),
                         [](const ::testing::TestParamInfo<ResultCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PreProcessDialogSave, CancelDuringTheSaveStopsAfterTheBlockAndGivesTwo) {
    PreProcessFixture f(250, 1, 10 * kBlock);
    QTimer press;
    // A zero-interval timer fires whenever the event loop runs, and btStartClick does not return
    // until the save ends. The press can therefore happen only if the save handles events between
    // blocks, and the gauge test delays it until some progress has been made.
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (f.form->gauge()->value() > 0) f.form->btCancelClick();
    });
    press.start(0);
    f.form->btStartClick();
    EXPECT_EQ(f.form->result(), 2);
    EXPECT_LT(f.output.getSampleCount(), 10 * kBlock);
}

TEST(PreProcessDialogSave, AMillionSamplesInAndOut) {
    PreProcessFixture f(250, 3, 1'000'000);
    f.form->denoiseBox()->setChecked(true);
    // In Qt, setChecked does not emit clicked, so the handler is called by hand to rebuild the
    // pipeline with the filter in it.
    f.form->checkDenoiseClick();
    f.form->btStartClick();
    // Input and output must have equal length with denoising on. Samples held back inside the
    // filter and not delivered at the end would show up here as a shorter output.
    EXPECT_EQ(f.output.getSampleCount(), 1'000'000);
    EXPECT_EQ(f.form->gauge()->value(), 100);
}

TEST(PreProcessDialogFilters, DenoiseAtAnUnsupportedRateIsUntickedWithItsMessage) {
    PreProcessFixture f(200, 1, kBlock);
    f.form->denoiseBox()->setChecked(true);
    f.form->checkDenoiseClick();
    EXPECT_FALSE(f.form->denoiseBox()->isChecked());
    EXPECT_FALSE(f.form->notch50()->isEnabled());
    // The failed rebuild must still leave a usable pipeline, one without the denoise step, so that
    // the user can go on and save.
    ASSERT_NE(f.form->pipeline(), nullptr);
    EXPECT_FALSE(f.form->pipeline()->hasDenoise());
    EXPECT_EQ(f.prompt.texts(),
              std::vector<std::string>{
                  "TFormPreProcess::rebuildFilterPipeline : unsupported sampling rate"});
}

TEST(PreProcessDialogFilters, PacemakerBoxFollowsTheRecorderAndSetsTheMarkers) {
    // A recorder of version "2.5" has the pacemaker box disabled, while "3" enables it.
    PreProcessFixture old(250, 1, kBlock, "2.5");
    EXPECT_FALSE(old.form->pacemakerBox()->isEnabled());
    EXPECT_FALSE(old.form->pipeline()->hasRemoval());
    PreProcessFixture f(250, 1, kBlock, "3");
    ASSERT_TRUE(f.form->pacemakerBox()->isEnabled());
    f.form->lbPacemakerClick();
    EXPECT_TRUE(f.recording.getPacemaker());
    // Ticking the box gives the output a marker value of -128. The recording gets its own marker
    // for versions above 3, so with exactly "3" it stays without one.
    EXPECT_EQ(f.output.getMarkerValue(), -128);
    EXPECT_EQ(f.recording.getMarkerValue(), TSignal::kNoMarker);  // "3" is not above 3
    EXPECT_TRUE(f.form->pipeline()->hasCopy());
}

struct GainCase {
    const char* text;
    double range;  // 4.0: refused, the range stays
};

class PreProcessGainTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(PreProcessGainTest, GainTextsSetTheRangeOrAreRefused) {
    const GainCase& c = GetParam();
    PreProcessFixture f(250, 1, kBlock);
    // Setting the text is enough to apply the gain, with no button press. "2.5" gives a range of
    // -2.5 to 2.5 on both signals, and "2,5" is read up to the comma and gives 2.
    f.form->gainEdit(0)->setText(c.text);
    EXPECT_DOUBLE_EQ(f.recording.getChannel(0)->getMax(), c.range) << c.text;
    EXPECT_DOUBLE_EQ(f.output.getChannel(0)->getMin(), -c.range);
    f.form->btGainResetClick();
    EXPECT_DOUBLE_EQ(f.recording.getChannel(0)->getMax(), 4.0);
}

INSTANTIATE_TEST_SUITE_P(Gains, PreProcessGainTest,
                         ::testing::Values(GainCase{"2,5", 2.0}, GainCase{"2.5", 2.5},
                                           GainCase{"0", 4.0}, GainCase{"-1", 4.0},
                                           GainCase{"abc", 4.0}, GainCase{"", 4.0}),
                         [](const ::testing::TestParamInfo<GainCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // case number is used in place of texts such as "2,5" or the empty
                             // one.
                             return "text" + std::to_string(info.index);
                         });

TEST(PreProcessDialogOptions, NotchChoiceIsKeptInTheWindowOptions) {
    TempFolder folder;
    ScopedEnv config("RERIDAVO_CONFIG_DIR", folder.path().string());
    SettingsDatabase database;
    {
        // The inner block destroys the first dialog before the options are read, so the choice
        // must have reached the file and cannot come from a live form.
        TFormPreProcess form(database);
        EXPECT_TRUE(form.notch50()->isChecked());  // the default
        form.notch60()->setChecked(true);
    }
    EXPECT_EQ(platform::WindowOptions().readString("FormPreProcess", "NotchFilter"), "60hz");
    TFormPreProcess again(database);
    EXPECT_TRUE(again.notch60()->isChecked());
}

}  // namespace
