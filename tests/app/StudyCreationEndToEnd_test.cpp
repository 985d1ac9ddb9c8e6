#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/dialogs/TFormAcquire.h"
#include "app/dialogs/TFormClearRecorder.h"
#include "app/dialogs/TFormConnectRecorder.h"
#include "app/dialogs/TFormDumpRecorderEvents.h"
#include "app/dialogs/TFormImport.h"
#include "app/dialogs/TFormPreProcess.h"
#include "app/dialogs/TFormProcess.h"
#include "app/dialogs/TFormStudyData.h"
#include "app/dialogs/TFormUserSTMeasure.h"
#include "app/roads/TStudyRunDialogs.h"
#include "app/shell/StudyCreationCommands.h"
#include "app/shell/TMDIChild.h"
#include "app/shell/TMainForm.h"
#include "app/support/AppFixtures.h"
#include "app/support/SynthRecording.h"
#include "devices/TMemoryCardHolterDevice.h"
#include "devices/TRemovableRoots.h"
#include "devices/TSimulatedDriver.h"
#include "devices/TSimulatedRecorder.h"
#include "devices/TUSBHolterDevice.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "support/qt/ScriptedModalRunner.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/TempFolder.h"
#include "tools/recordings/TRecordingFiles.h"

using platform::PromptAnswer;

namespace {

class FolderRoot : public TRemovableRoots {
public:
    explicit FolderRoot(std::string root) : root(std::move(root)) {}
    std::vector<std::string> list() const override { return {root}; }

private:
    std::string root;
};

// Two minutes of a synthetic three-channel ECG at 250 Hz in every form.
TRecordingFiles shortRecording() {
    const TSyntheticEcg ecg(synthRecording(120.0, 250, 3));
    std::vector<std::int8_t> samples(static_cast<std::size_t>(ecg.getSampleCount()) * 3);
    ecg.renderFrames(0, ecg.getSampleCount(), reinterpret_cast<signed char*>(samples.data()));
    return TRecordingFiles(samples, 3, 250);
}

std::vector<double> beatTimes(THolterStudy& study) {
    std::vector<double> times;
    TBeat beat;
    for (int i = 0; i < study.beats->getCount(); ++i)
        if (study.beats->getBeat(i, beat)) times.push_back(beat.time);
    return times;
}

enum class Origin { recorder, card, file };

// The program's own dialogs, each run as the user would press its buttons.
class ScriptedProgram : public ::testing::Test {
protected:
    ScriptedProgram() {
        files.writeSimulatedRecorder(folder.path() / "sim");
        files.writeMemoryCard(folder.path() / "card");
        files.writeCurrentFormat(folder.path() / "recording.ecg");
        recorder = TSimulatedRecorder::fromFolder((folder.path() / "sim").string());
        recorder->setLogging(false);
        window = std::make_unique<TMainForm>(std::move(data.db), run);
        run.setMainWindow(window.get());
        studyData = new TFormStudyData(window->database(), window.get());
        studyCreationCommands::plugInto(*window, *studyData, devices());
        scriptDialogs();
    }
    ~ScriptedProgram() override { window.reset(); }

    RecorderDevices devices() {
        return {[this] {
                    return std::make_unique<TUSBHolterDevice>(
                        std::make_unique<TSimulatedDriver>(*recorder), recorder->clock());
                },
                [this] {
                    return std::make_unique<TMemoryCardHolterDevice>(
                        FolderRoot((folder.path() / "card").string()));
                }};
    }

    void scriptDialogs() {
        modals.script<TFormStudyData>([](TFormStudyData& form) {
            form.patientData.name = "Ana";
            form.patientData.surname = "Sintética";
            form.studyData.recordingDateTime = "20260310083000";
            return platform::ModalResult::Ok;
        });
        modals.result<TFormConnectRecorder>(platform::ModalResult::Ok);
        modals.script<TFormAcquire>([](TFormAcquire& form) {
            form.FormShow();
            form.btStartClick();
            EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isAcquisitionEnded(); }, 60000));
            return platform::modalResultOf(form.result());
        });
        modals.result<TFormDumpRecorderEvents>(platform::ModalResult::No);
        modals.result<TFormClearRecorder>(platform::ModalResult::No);
        modals.script<TFormPreProcess>([](TFormPreProcess& form) {
            form.FormShow();
            form.btStartClick();
            form.btContinueClick();
            return platform::modalResultOf(form.result());
        });
        modals.script<TFormProcess>([](TFormProcess& form) {
            form.FormShow();
            form.btStartClick();
            return platform::modalResultOf(form.result());
        });
        modals.result<TFormUserSTMeasure>(platform::ModalResult::Cancel);
        modals.script<TFormImport>([this](TFormImport& form) {
            form.searchFiles(folder.path().string());
            form.fileList->topLevelItem(0)->setSelected(true);
            form.btImportClick();
            return platform::ModalResult::Cancel;
        });
    }

    // Warnings shown so far: a study the program made opens without one.
    long warnings() const {
        return std::count_if(prompt.messages().begin(), prompt.messages().end(),
                             [](const ScriptedUserPrompt::Message& message) {
                                 return message.kind == ScriptedUserPrompt::Kind::Warning;
                             });
    }

    // Closed windows go at once, before the database they close their study in.
    void closeStudyWindows() {
        window->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TempDatabase data;
    TempFolder folder;
    TRecordingFiles files = shortRecording();
    std::unique_ptr<TSimulatedRecorder> recorder;
    TStudyRunDialogs run{*data.db};
    ScriptedUserPrompt prompt;
    ScriptedModalRunner modals;
    std::unique_ptr<TMainForm> window;
    TFormStudyData* studyData = nullptr;
};

// The same, for a study from each origin.
class EndToEnd : public ScriptedProgram, public ::testing::WithParamInterface<Origin> {};

TEST_P(EndToEnd, NewStudyReachesItsWindowAndReopensWithTheSameBeats) {
    const Origin origin = GetParam();
    window->database().writeConfigValue("adquisition/source",
                                        origin == Origin::card ? "Memory card" : "USB");
    if (origin == Origin::card) prompt.answer(PromptAnswer::Yes);
    prompt.answer(PromptAnswer::Yes);
    window->action(origin == Origin::file ? MainAction::FileImport : MainAction::FileNew)
        ->trigger();
    if (origin == Origin::file) window->openStudyNumber(1);

    TMDIChild* child = window->activeChild();
    ASSERT_NE(child, nullptr) << ::testing::PrintToString(prompt.texts());
    THolterStudy& study = *child->study();
    EXPECT_EQ(study.status, THolterStudy::PROCESSED_STUDY);
    EXPECT_EQ(study.signal->getSampleCount(), 120 * 250);
    const std::vector<double> before = beatTimes(study);
    EXPECT_GT(before.size(), 120u);  // 72 per minute
    EXPECT_LT(before.size(), 170u);
    EXPECT_NE(study.getAnalysis("HEART_RATE"), nullptr);

    closeStudyWindows();
    ASSERT_EQ(window->activeChild(), nullptr);
    const long warned = warnings();
    window->openStudyNumber(1);
    ASSERT_NE(window->activeChild(), nullptr);
    EXPECT_EQ(beatTimes(*window->activeChild()->study()), before);
    EXPECT_EQ(warnings(), warned) << ::testing::PrintToString(prompt.texts());
    closeStudyWindows();
}

// A physician's edits, a beat reclassified and five beats made false beats,
// are there when the study (an imported one) is opened again.
TEST_F(ScriptedProgram, BeatEditsSurviveClosingAndReopening) {
    prompt.answer(PromptAnswer::Yes);
    window->action(MainAction::FileImport)->trigger();
    window->openStudyNumber(1);
    ASSERT_NE(window->activeChild(), nullptr);
    THolterStudy& study = *window->activeChild()->study();
    const std::string ventricular = TBeatClassification::getBasicTypeLabel(1);
    const int ventricularBefore = study.classification->countBeats(ventricular);
    const int deletedBefore = study.classification->getDeletedClass()->getBeatCount();
    study.reclassifyBeat(5, ventricular, true);
    const std::vector<int> falseBeats{10, 11, 12, 13, 14};
    study.deleteBeats(falseBeats);
    EXPECT_EQ(study.classification->countBeats(ventricular), ventricularBefore + 1);

    prompt.answer(PromptAnswer::Yes);
    closeStudyWindows();
    const long warned = warnings();
    window->openStudyNumber(1);
    ASSERT_NE(window->activeChild(), nullptr);
    EXPECT_EQ(warnings(), warned) << ::testing::PrintToString(prompt.texts());
    THolterStudy& reopened = *window->activeChild()->study();
    EXPECT_EQ(reopened.classification->countBeats(ventricular), ventricularBefore + 1);
    EXPECT_EQ(reopened.classification->getDeletedClass()->getBeatCount(), deletedBefore + 5);
    closeStudyWindows();
}

INSTANTIATE_TEST_SUITE_P(Origins, EndToEnd,
                         ::testing::Values(Origin::recorder, Origin::card, Origin::file));

}  // namespace
