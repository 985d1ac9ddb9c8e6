/*
 * Tests the dialog that runs beat detection and classification over a study, using synthetic
 * recordings. ProcessFixture attaches the study and shows the form, which fills its limits and
 * picks a time range; btStartClick then carries out the whole run before returning, handling
 * events on the way. The result is 1 for a finished run and 2 for one that was stopped or failed.
 * The other tests cover the range rules, field checks, the writing back of limits and the
 * background mode.
 */
#include "app/dialogs/TFormProcess.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "ScriptedUserPrompt.h"
#include "app/support/SettingsDatabase.h"
#include "app/support/SynthRecording.h"
#include "engine/detection/support/SyntheticStudy.h"
#include "model/ProcessingRange.h"
#include "model/TBeatClassification.h"
#include "storage/TRawFileBeatList.h"
#include "tests/support/FileWriteCalls.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/TempFolder.h"

namespace {

// The data comes first because the constructor hands its study to the form, which keeps using it
// during a run. Members are destroyed in reverse order, so the study outlives the form.
struct ProcessFixture {
    explicit ProcessFixture(double seconds, int rate = 250)
        : data(synthRecording(seconds, rate, 1)) {
        form.setStudy(&data.study);
        form.FormShow();
    }

    SyntheticStudy data;
    SettingsDatabase database;
    TFormProcess form{database};
    ScriptedUserPrompt prompt;
};

struct RangeCase {
    const char* name;
    double seconds;
    bool chooses24;
    bool allows48;
    double end24;  // the end a "24 hs." run detects up to
    double end48;
};

class ProcessRangeTest : public ::testing::TestWithParam<RangeCase> {};

// A 1 Hz recording stands for the long ones: the rules look at hours only.
TEST_P(ProcessRangeTest, ChoiceAndEndFollowTheRecordingHours) {
    const RangeCase& c = GetParam();
    // The low rate of 50 keeps recordings of up to 50 hours small enough for a test.
    ProcessFixture f(c.seconds, 50);
    EXPECT_EQ(f.form.select24()->isChecked(), c.chooses24) << c.name;
    EXPECT_EQ(f.form.select48()->isChecked(), !c.chooses24);
    EXPECT_EQ(f.form.select48()->isEnabled(), c.allows48);
    EXPECT_FALSE(f.form.selectStartButton()->isEnabled());
    const int hours = f.data.study.recordingHours();
    const double duration = f.data.signal.getDuration();
    // The 24-hour mode runs to the end of a recording of exactly 24 hours, 86400 s, but stops a
    // longer one at 84960 s, which is 23.6 hours. The 48-hour mode ends at the recording's end or
    // at 172800 s, whichever is earlier.
    EXPECT_DOUBLE_EQ(processing::effectiveEnd({}, processing::RangeMode::Hours24, hours, duration),
                     c.end24);
    EXPECT_DOUBLE_EQ(processing::effectiveEnd({}, processing::RangeMode::Hours48, hours, duration),
                     c.end48);
}

INSTANTIATE_TEST_SUITE_P(
    Hours, ProcessRangeTest,
    ::testing::Values(RangeCase{"24h", 86400, true, false, 86400, 86400},
                      RangeCase{"24h30", 88200, true, true, 84960, 88200},
                      RangeCase{"28h", 28 * 3600, true, true, 84960, 28 * 3600},
                      RangeCase{"29h", 28 * 3600 + 60, false, true, 84960, 28 * 3600 + 60},
                      RangeCase{"50h", 50 * 3600, false, true, 84960, 172800}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(ProcessDialogRange, SelectionStartsAtOneSecondAndIsCutAt48Hours) {
    ProcessFixture f(50 * 3600, 50);
    f.form.selection()->setChecked(true);
    f.form.rbSelectionClick();
    EXPECT_DOUBLE_EQ(f.form.getRange().start, 1.0);
    // The proposed selection leaves out one second at each end, so 50 hours give 1 to 179999 s.
    EXPECT_DOUBLE_EQ(f.form.getRange().end, 50 * 3600 - 1.0);
    EXPECT_TRUE(f.form.selectStartButton()->isEnabled());
    // The 48-hour limit counts from the start of the selection and not from zero: 1 + 172800 =
    // 172801 s, well before the selected end.
    EXPECT_DOUBLE_EQ(processing::effectiveEnd(f.form.getRange(), processing::RangeMode::Selection,
                                              50, 50 * 3600),
                     1.0 + 172800);
}

struct FieldCase {
    const char* field;
    const char* text;
    const char* message;  // empty: accepted
};

class ProcessFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ProcessFieldTest, FieldsAreCheckedWithTheirMessage) {
    const FieldCase& c = GetParam();
    ProcessFixture f(60);
    // Fields are looked up by name, which lets one test body serve all the cases.
    f.form.field(c.field)->setText(c.text);
    const bool accepted = f.form.validateParameters();
    EXPECT_EQ(accepted, std::string(c.message).empty()) << c.field << " " << c.text;
    if (!accepted) {
        // Comparing the whole list also proves that one bad field leads to exactly one message.
        EXPECT_EQ(f.prompt.texts(), std::vector<std::string>{c.message});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ProcessFieldTest,
    ::testing::Values(
        FieldCase{"edNormalRRRatio", "0", "Debe ingresar un porcentaje válido"},
        FieldCase{"edNormalRRRatio", "1.5", "Debe ingresar un porcentaje válido"},
        FieldCase{"edNormalRRRatio", "150", ""},
        FieldCase{"edWideQRSInterval", "12a", "Debe ingresar un intervalo válido en milisegundos"},
        FieldCase{"editCurrBradyBPM", "", "Debe ingresar un valor entero positivo."},
        FieldCase{"editCurrPause", "1,5", ""},
        FieldCase{"editCurrSTElevation", "abc", "Debe ingresar un valor numérico positivo."}));

TEST(ProcessDialogLimits, ShowFillsFromStudyThenSettingsAndCloseWritesThemBack) {
    ProcessFixture f(60);
    f.data.study.analysisParameters["arrhythmia/pauseInterval"] = "3.5";
    f.database.stored["analysis/arrhythmia/tachycardiaBPMLimit"] = "130";
    // The fixture has already shown the form once, so this second show is the one that picks up
    // the values just placed in the study and the settings.
    f.form.FormShow();
    EXPECT_EQ(f.form.field("editCurrPause")->text(), "3.5");
    EXPECT_EQ(f.form.field("editCurrTachyBPM")->text(), "130");
    // Neither the study nor the settings hold this limit, so the built-in default appears.
    EXPECT_EQ(f.form.field("editCurrSTDepression")->text(), "1.0");
    f.form.field("editCurrBradyBPM")->setText("");
    // Closing the dialog also writes the limits back, without checking them: the emptied
    // bradycardia field reaches the study as an empty string. The tachycardia limit that came from
    // the settings is copied into the study too.
    f.form.reject();
    EXPECT_EQ(f.form.result(), 2);
    EXPECT_EQ(f.data.study.analysisParameters["arrhythmia/bradycardiaBPMLimit"], "");
    EXPECT_EQ(f.data.study.analysisParameters["arrhythmia/tachycardiaBPMLimit"], "130");
    EXPECT_EQ(f.database.saved.size(), 1u);
}

TEST(ProcessDialogRun, ARunDetectsAndClassifiesAndEndsWithOne) {
    ProcessFixture f(120);
    f.form.btStartClick();
    EXPECT_EQ(f.form.result(), 1);
    EXPECT_GT(f.data.beats.getCount(), 130);
    EXPECT_GT(f.data.classification->getClassCount(), 0);
    EXPECT_EQ(f.form.statusLabel()->text(), "Procesamiento finalizado.");
    // An empty prompt matters here because a failed run reports through it.
    EXPECT_TRUE(f.prompt.messages().empty());
}

// Building the classes rewrites every beat's record: over a beat file those
// writes are gathered, a few for the whole run instead of one a beat.
TEST(ProcessDialogRun, TheClassIdsReachABeatFileInAFewWrites) {
    ProcessFixture f(120);
    const TempFolder folder;
    // Replaces the fixture's in-memory beats with a list kept in a file, and the classification
    // with one built over that list. Both must refer to the same beats, since the class ids are
    // written into the beat records.
    TRawFileBeatList beats(&f.data.signal, folder.file("study.beats").c_str(), 1);
    MemoryBeatClassification classes(&f.data.signal, &beats);
    f.data.study.beats = &beats;
    f.data.study.classification = &classes;
    // Counting starts once the list has been created, so writes made while setting it up are left
    // out.
    const FileWriteCalls writes(folder.file("study.beats"));
    f.form.btStartClick();
    EXPECT_EQ(f.form.result(), 1);
    ASSERT_GT(beats.getCount(), 130);
    EXPECT_GT(writes.count(), 0);
    // The bound grows with the number of beats: 150 beats would allow at most 14 writes, whereas
    // one write per beat would need 150.
    EXPECT_LT(writes.count(), beats.getCount() / 10);
}

// Cancelar, and the loss of the database folder (closeModalsForLoss), stop
// a run the same way.
TEST(ProcessDialogRun, CancelDuringClassificationStillClassifiesAndEndsWithTwo) {
    // Pointers to member functions let both ways of stopping go through the same steps and the
    // same expectations.
    const struct {
        const char* name;
        void (TFormProcess::*stop)();
    } stops[] = {{"Cancelar", &TFormProcess::btCancelClick},
                 {"the loss", &TFormProcess::stopForLoss}};
    for (const auto& s : stops) {
        SCOPED_TRACE(s.name);
        ProcessFixture f(120);
        QTimer watch;
        // The timer fires while the run handles events and acts once the status shows that
        // morphologies are being grouped. Detection is over by then, so the stop lands in the
        // classification stage.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (f.form.statusLabel()->text() == "Agrupando morfologías...") (f.form.*s.stop)();
        });
        watch.start(0);
        f.form.btStartClick();
        EXPECT_EQ(f.form.result(), 2);
        EXPECT_EQ(f.form.statusLabel()->text(), "Procesamiento detenido.");
        // A stop at this stage must still leave the detected beats with classes, even though the
        // result is 2.
        EXPECT_GT(f.data.classification->getClassCount(), 0);
    }
}

TEST(ProcessDialogRun, AFailureWhileBuildingIsShownAndEndsWithTwo) {
    ProcessFixture f(60);
    // Without a beat list the run cannot be built. The exception must end inside the handler, as a
    // message and a result of 2.
    f.data.study.beats = nullptr;
    f.form.btStartClick();
    EXPECT_EQ(f.form.result(), 2);
    ASSERT_EQ(f.prompt.texts().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message and leaves its remaining wording free.
    EXPECT_EQ(f.prompt.texts()[0].rfind("Error durante el procesamiento: TProcessingRun", 0), 0u);
}

TEST(ProcessDialogBackground, WithoutANotificationAreaTheWindowsMinimiseAndComeBack) {
    ProcessFixture f(60);
    f.form.show();
    f.form.btBackgroundClick();
    EXPECT_TRUE(f.form.isInBackground());
    // The edited value acts as a tracer: a show that refilled the fields would replace "77" with
    // the stored or default ratio.
    f.form.field("edNormalRRRatio")->setText("77");
    f.form.FormShow();  // a show while in the background changes nothing
    EXPECT_EQ(f.form.field("edNormalRRRatio")->text(), "77");
    f.form.trayIconMessage();
    EXPECT_FALSE(f.form.isInBackground());
    // After coming back from the background the dialog must still be able to carry out a complete
    // run.
    f.form.btStartClick();
    EXPECT_EQ(f.form.result(), 1);
}

TEST(ProcessDialogBackground, TipHoldsStatusAndPercentWithin127Characters) {
    EXPECT_EQ(TFormProcess::trayTipText("Procesando...", 42), "Procesando... (42%)");
    // 200 letters exceed the limit before the percentage is even added, so the text must be cut.
    // The limit counts QString characters; each "é" is one of them, though it takes two bytes in
    // UTF-8.
    const QString tip = TFormProcess::trayTipText(QString(200, QChar(u'é')), 7);
    EXPECT_EQ(tip.size(), 127);
}

}  // namespace
