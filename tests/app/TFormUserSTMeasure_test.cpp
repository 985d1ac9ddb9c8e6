/*
 * Checks the dialog that measures the ST segment over a study's beats: complete, stopped, paused
 * and cancelled runs, and moving the calipers. btStartClick returns once the run has ended but
 * serves Qt events meanwhile, so the tests act during a run through zero-interval timers started
 * beforehand. Result 1 means the run reached the end and 2 that it was stopped or cancelled;
 * wasStarted() tells those last two apart.
 */
#include "app/dialogs/TFormUserSTMeasure.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

#include "ScriptedUserPrompt.h"
#include "app/support/SynthRecording.h"
#include "engine/detection/TProcessingRun.h"
#include "engine/detection/support/SyntheticStudy.h"
#include "model/TBeat.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

// A processed two-minute study and the dialog, with the window options in a
// folder of their own.
struct STFixture {
    // Members are built in declaration order, so the configuration folder is set before the form
    // exists, and the study outlives the form that points to it. With 0 seconds the processing is
    // skipped and the beat list stays empty.
    explicit STFixture(double seconds = 120.0) : data(synthRecording(seconds, 250, 2)) {
        if (seconds > 0.0) {
            TProcessingRun run(data.study, TProcessingParameters{}, {});
            run.run({}, processing::RangeMode::Hours24);
        }
        form.setStudy(&data.study);
        form.FormShow();
    }

    TempFolder folder;
    ScopedEnv config{"RERIDAVO_CONFIG_DIR", folder.path().string()};
    SyntheticStudy data;
    ScriptedUserPrompt prompt;
    TFormUserSTMeasure form;
};

// The distance is the third position less the second, turned into milliseconds: (45 - 25) / 250 s
// and (18 - 10) / 100 s are both 80 ms.
TEST(STDialog, CellTextShowsTheSTDistanceFromJ) {
    EXPECT_EQ(TFormUserSTMeasure::cellText({-24, 25, 45}, 250), "ST=J+80");
    EXPECT_EQ(TFormUserSTMeasure::cellText({-9, 10, 18}, 100), "ST=J+80");
}

TEST(STDialog, ARunMeasuresEveryCountedBeatAndEndsWithOne) {
    STFixture f;
    ASSERT_GT(f.data.beats.getCount(), 100);
    f.form.btStartClick();
    EXPECT_EQ(f.form.result(), 1);
    EXPECT_TRUE(f.form.wasStarted());
    TBeat beat;
    ASSERT_TRUE(f.data.beats.getBeat(f.data.beats.getCount() - 1, beat));
    EXPECT_TRUE(beat.hasChannelValue(0, TBeat::ST_LEVEL));
    EXPECT_TRUE(beat.hasChannelValue(1, TBeat::ST_SLOPE));
}

// Every beat's ST level set to a value no measurement gives.
constexpr double kUnmeasured = -999.0;
void markEveryBeatUnmeasured(STFixture& f) {
    TBeat beat;
    for (int i = 0; i < f.data.beats.getCount(); ++i) {
        f.data.beats.getBeat(i, beat);
        beat.setChannelValue(0, TBeat::ST_LEVEL, kUnmeasured);
        // getBeat filled a local beat, so the marker reaches the list only through this call.
        f.data.beats.setBeat(beat);
    }
}

TEST(STDialog, FinalizarKeepsTheBeatsAfterTheStopUntouched) {
    STFixture f;
    markEveryBeatUnmeasured(f);
    TBeat beat;
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] { f.form.btStopClick(); });
    // The timer cannot fire until the run serves events. By then the first beat has been measured,
    // and it keeps its new value after the stop, while the last still holds the marker.
    stop.start(0);
    f.form.btStartClick();
    EXPECT_EQ(f.form.result(), 2);
    EXPECT_TRUE(f.form.wasStarted());
    ASSERT_TRUE(f.data.beats.getBeat(f.data.beats.getCount() - 1, beat));
    EXPECT_EQ(beat.getChannelValue(0, TBeat::ST_LEVEL), kUnmeasured);
    ASSERT_TRUE(f.data.beats.getBeat(0, beat));
    EXPECT_NE(beat.getChannelValue(0, TBeat::ST_LEVEL), kUnmeasured);
}

// Closing the dialog during a run (Escape, the close box, a lost database
// folder) ends the run first, as Finalizar does, paused or not; the dialog
// closes once the run has ended.
TEST(STDialog, ClosingDuringARunEndsTheRunFirst) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        STFixture f;
        markEveryBeatUnmeasured(f);
        f.form.show();
        QTimer close;
        QObject::connect(&close, &QTimer::timeout, [&] {
            close.stop();
            if (paused) f.form.btPauseClick();
            // Queued rather than called here, so that reject() arrives in a later turn of the
            // event loop, when a paused run is already waiting.
            QTimer::singleShot(0, &f.form, [&f] { f.form.reject(); });
        });
        close.start(0);
        f.form.btStartClick();
        EXPECT_EQ(f.form.result(), 2);
        EXPECT_TRUE(f.form.wasStarted());
        EXPECT_FALSE(f.form.isVisible());
        TBeat beat;
        ASSERT_TRUE(f.data.beats.getBeat(f.data.beats.getCount() - 1, beat));
        EXPECT_EQ(beat.getChannelValue(0, TBeat::ST_LEVEL), kUnmeasured)
            << "the run went on to the end";
    }
}

TEST(STDialog, CancelWithoutARunChangesNothing) {
    STFixture f;
    f.form.btCancelClick();
    EXPECT_EQ(f.form.result(), 2);
    EXPECT_FALSE(f.form.wasStarted());
}

TEST(STDialog, AnEmptyBeatListEndsAtOnceWithOne) {
    STFixture f(0.0);
    f.form.btStartClick();
    EXPECT_EQ(f.form.result(), 1);
}

TEST(STDialog, PausedRunWaitsAndGoesOnAfterContinuar) {
    STFixture f;
    int ticks = 0;
    QTimer toggle;
    // Tick 1 pauses, tick 2 passes during the pause and tick 3 resumes. Reaching three ticks with
    // result 1 shows that the run waited and then finished.
    QObject::connect(&toggle, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 1) {
            f.form.btPauseClick();
            EXPECT_EQ(f.form.pauseButton()->text(), "Continuar");
        } else if (ticks == 3) {
            f.form.btPauseClick();
        }
    });
    toggle.start(0);
    f.form.btStartClick();
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(f.form.result(), 1);
}

TEST(STDialog, CaliperClicksMoveWithinTheBeatAndTheReferenceIsKept) {
    STFixture f;
    const int st = f.form.measurement()->calipers(0).st;
    f.form.caliperClick(0, TManualSTMeasure::Caliper::ST, +1);
    EXPECT_EQ(f.form.measurement()->calipers(0).st, st + 1);
    // Clicks move the caliper one sample each; these 300 would carry it beyond 124, where it is
    // held.
    for (int k = 0; k < 300; ++k) f.form.caliperClick(0, TManualSTMeasure::Caliper::ST, +1);
    EXPECT_EQ(f.form.measurement()->calipers(0).st, 124);
    const QImage picture = f.form.drawAverageBeats(QSize(600, 200));
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(Qt::white));
}

}  // namespace
