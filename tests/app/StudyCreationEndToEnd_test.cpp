/*
 * Runs the program's main window with scripted dialogs and prompts over a two-minute synthetic
 * ECG, and checks that a study comes back from the database as it went in. The fixture writes the
 * recording into a temporary folder in several forms, builds the window on a temporary database
 * and registers what each dialog does when it is run. Tests queue the prompt answers first, then
 * trigger a main action, then look at the active study window. Windows are closed before a study
 * is read again, so that the comparison is with stored data and not with the object still in
 * memory. The last suite walks a table of roads and keeps its own expected samples in step with
 * the filtered saves the dialogs make.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMdiArea>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "app/dialogs/TFormAcquire.h"
#include "app/dialogs/TFormClearRecorder.h"
#include "app/dialogs/TFormConnectRecorder.h"
#include "app/dialogs/TFormDumpRecorderEvents.h"
#include "app/dialogs/TFormImport.h"
#include "app/dialogs/TFormImportLegacy.h"
#include "app/dialogs/TFormPreProcess.h"
#include "app/dialogs/TFormProcess.h"
#include "app/dialogs/TFormStudyData.h"
#include "app/dialogs/TFormUserSTMeasure.h"
#include "app/pages/StudyView.h"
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
#include "engine/detection/TPreProcessPipeline.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "storage/TLegacyRecordingHeader.h"
#include "storage/TRawFileHolterDatabase.h"
#include "support/qt/ScriptedModalRunner.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/TempFolder.h"
#include "tools/recordings/TRecordingFiles.h"

using platform::PromptAnswer;

namespace {

// Presents one fixed folder as the whole list of removable roots, so that the card device looks in
// the temporary folder and not at the drives of the machine running the test.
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
    // One byte per sample and three samples per frame: 120 s at 250 Hz is 30000 frames, so 90000
    // bytes.
    std::vector<std::int8_t> samples(static_cast<std::size_t>(ecg.getSampleCount()) * 3);
    ecg.renderFrames(0, ecg.getSampleCount(), reinterpret_cast<signed char*>(samples.data()));
    return TRecordingFiles(samples, 3, 250);
}

// Copies the times in list order, so the result can still be compared after the study is closed.
// An index for which getBeat returns false adds nothing.
std::vector<double> beatTimes(THolterStudy& study) {
    std::vector<double> times;
    TBeat beat;
    for (int i = 0; i < study.beats->getCount(); ++i)
        if (study.beats->getBeat(i, beat)) times.push_back(beat.time);
    return times;
}

enum class Origin { recorder, card, file, legacy };

// What the pre-processing dialog is left with: "Continuar" alone, "Guardar"
// with no filter chosen, or "Guardar" with the mains filter.
enum class PreProcess { continueUnsaved, save, saveFiltered };

// The program's own dialogs, each run as the user would press its buttons.
class ScriptedProgram : public ::testing::Test {
protected:
    // The order matters. The files must exist before the recorder is loaded from its folder, and
    // the recorder before the device factories run. The member run took *data.db during member
    // initialisation, before data.db is moved into the window here; from then on the database is
    // reached through window->database().
    ScriptedProgram() {
        files.writeSimulatedRecorder(folder.path() / "sim");
        files.writeMemoryCard(folder.path() / "card");
        files.writeCurrentFormat(folder.path() / "recording.ecg");
        std::filesystem::create_directory(folder.path() / "legacy");
        files.writeLegacy(folder.path() / "legacy" / "recording.dat");
        recorder = TSimulatedRecorder::fromFolder((folder.path() / "sim").string());
        recorder->setLogging(false);
        window = std::make_unique<TMainForm>(std::move(data.db), run);
        run.setMainWindow(window.get());
        studyData = new TFormStudyData(window->database(), window.get());
        studyCreationCommands::plugInto(*window, *studyData, devices());
        scriptDialogs();
    }
    // Destroys the window first, while the prompt, the dialog scripts, the recorder and the folder
    // that its commands work with are still alive.
    ~ScriptedProgram() override { window.reset(); }

    // Each call of a factory builds a fresh device, over the one shared recorder or over the card
    // folder. The lambdas hold this, so the fixture must outlive the window they are plugged into.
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

    // Ties a script or a fixed result to each dialog type. Scripts that capture this read the
    // fixture when the dialog is run, not when it is registered, so a test may still set
    // preProcess in its body although the constructor has already called this method.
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
            // qWaitFor keeps processing events while it polls, so the acquisition can advance
            // without a modal loop. After 60 seconds the expectation fails, but the script still
            // returns the form's result, because EXPECT does not leave the function.
            EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isAcquisitionEnded(); }, 60000));
            return platform::modalResultOf(form.result());
        });
        modals.result<TFormDumpRecorderEvents>(platform::ModalResult::No);
        modals.result<TFormClearRecorder>(platform::ModalResult::No);
        // "Guardar" is btStartClick and "Continuar" is btContinueClick. Continuing closes the
        // dialog in each of the three cases; continueUnsaved differs just by skipping the start.
        modals.script<TFormPreProcess>([this](TFormPreProcess& form) {
            form.FormShow();
            if (preProcess == PreProcess::saveFiltered) {
                form.denoiseBox()->setChecked(true);
                // setChecked does not emit clicked(), so the click handler is called by hand.
                form.checkDenoiseClick();
                filter.denoise = true;
                // The notch setting is read back after the click and not chosen here. filteredOnce
                // then repeats whatever the dialog had selected, together with the pipeline's own
                // hasRemoval() answer.
                filter.notch50Hz = form.notch50()->isChecked();
                filterCapable = form.pipeline()->hasRemoval();
                ++filteredSaves;
            }
            if (preProcess != PreProcess::continueUnsaved) form.btStartClick();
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
            // The search must have found at least one file, since topLevelItem(0) is null for an
            // empty list.
            form.fileList->topLevelItem(0)->setSelected(true);
            form.btImportClick();
            return platform::ModalResult::Cancel;
        });
        modals.script<TFormImportLegacy>([this](TFormImportLegacy& form) {
            // The legacy file has a folder to itself, so the first item found there can be no
            // other recording.
            form.searchFiles((folder.path() / "legacy").string());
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
        // Closed windows may be waiting for deferred deletion, which normally needs a return to
        // the event loop. Sending those events here, for all receivers, destroys the windows
        // before the method returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TempDatabase data;
    TempFolder folder;
    TRecordingFiles files = shortRecording();
    std::unique_ptr<TSimulatedRecorder> recorder;
    // Must stay declared after data, because members are initialised in declaration order and this
    // one dereferences data.db.
    TStudyRunDialogs run{*data.db};
    ScriptedUserPrompt prompt;
    ScriptedModalRunner modals;
    std::unique_ptr<TMainForm> window;
    // Built with the window as its second argument and not deleted here, so it must not be used
    // once the window is gone.
    TFormStudyData* studyData = nullptr;
    PreProcess preProcess = PreProcess::save;
    // The filter of the saves with PreProcess::saveFiltered, and how many.
    TPreProcessOptions filter;
    // What hasRemoval() said of the dialog's pipeline at the last filtered save; filteredOnce
    // needs it to build an equal pipeline.
    bool filterCapable = false;
    int filteredSaves = 0;
};

// The same, for a study from each origin.
class EndToEnd : public ScriptedProgram, public ::testing::WithParamInterface<Origin> {};

TEST_P(EndToEnd, NewStudyReachesItsWindowAndReopensWithTheSameBeats) {
    const Origin origin = GetParam();
    window->database().writeConfigValue("adquisition/source",
                                        origin == Origin::card ? "Memory card" : "USB");
    // The card run gets two Yes answers and the other origins one.
    if (origin == Origin::card) prompt.answer(PromptAnswer::Yes);
    prompt.answer(PromptAnswer::Yes);
    window->action(origin == Origin::file ? MainAction::FileImport : MainAction::FileNew)
        ->trigger();
    // After an import the test opens the study itself. It relies on the first study in the
    // fixture's new database having number 1.
    if (origin == Origin::file) window->openStudyNumber(1);

    TMDIChild* child = window->activeChild();
    ASSERT_NE(child, nullptr) << ::testing::PrintToString(prompt.texts());
    THolterStudy& study = *child->study();
    EXPECT_EQ(study.status, THolterStudy::PROCESSED_STUDY);
    EXPECT_EQ(study.signal->getSampleCount(), 120 * 250);
    const std::vector<double> before = beatTimes(study);
    // Two minutes at 72 per minute make 144 beats. The bounds accept 121 to 169, so detection may
    // miss or add some beats at the edges without failing the test.
    EXPECT_GT(before.size(), 120u);  // 72 per minute
    EXPECT_LT(before.size(), 170u);
    EXPECT_NE(study.getAnalysis("HEART_RATE"), nullptr);

    // The reference study is not to be used past this point, as its window is destroyed; before is
    // a copy and stays usable.
    closeStudyWindows();
    ASSERT_EQ(window->activeChild(), nullptr);
    // Creating the study may already have warned, so the count is taken here and only the
    // reopening is judged.
    const long warned = warnings();
    window->openStudyNumber(1);
    ASSERT_NE(window->activeChild(), nullptr);
    // An exact comparison of doubles: the stored times must come back equal, not merely close.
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
    // Both counts are kept as plain integers because the study and its classification are closed
    // before they are compared again.
    const int ventricularBefore = study.classification->countBeats(ventricular);
    const int deletedBefore = study.classification->getDeletedClass()->getBeatCount();
    study.reclassifyBeat(5, ventricular, true);
    const std::vector<int> falseBeats{10, 11, 12, 13, 14};
    study.deleteBeats(falseBeats);
    // Checked after both edits: reclassifying beat 5 adds one and the deletion must take none
    // away. This holds only if beat 5 was not ventricular before and beats 10 to 14 are not
    // either.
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

// Origin::legacy is left out because this test would send it down the FileNew branch; the roads
// below cover it.
INSTANTIATE_TEST_SUITE_P(Origins, EndToEnd,
                         ::testing::Values(Origin::recorder, Origin::card, Origin::file));

// ---------------------------------------------------------------------------
// The recording on every road: the signal file keeps its sample count and its
// samples, also once the study is opened again; a pre-processing save with a
// filter changes the values as one pass of that filter does, and nothing else.

enum class Step {
    createAndProcess,    // new study or import, processed at once
    createOnly,          // new study left acquired
    reprocess,           // "Estudio > Reprocesar", "Sí"
    processFromChooser,  // an acquired study opened from the chooser, processed
    restoreFromArchive,  // saved into an archive and restored under a new number
    prepareReport,       // the report page of the study window
};

struct RecordingRoad {
    // Also the suffix of the test name, so it must be unique in the table and made of letters,
    // digits or underscores, as GoogleTest demands.
    const char* name;
    Origin origin;
    PreProcess preProcess;
    // Run in order, each on the study the one before left. The first has to create a study, since
    // the others need an existing number.
    std::vector<Step> steps;
};

const RecordingRoad kRecordingRoads[] = {
    {"NewStudyContinuar", Origin::recorder, PreProcess::continueUnsaved, {Step::createAndProcess}},
    {"NewStudyGuardar", Origin::recorder, PreProcess::save, {Step::createAndProcess}},
    {"NewStudyFromTheCardFiltered",
     Origin::card,
     PreProcess::saveFiltered,
     {Step::createAndProcess}},
    {"ReprocessedTwiceGuardar",
     Origin::recorder,
     PreProcess::save,
     {Step::createAndProcess, Step::reprocess, Step::reprocess}},
    {"ReprocessedTwiceFiltered",
     Origin::recorder,
     PreProcess::saveFiltered,
     {Step::createAndProcess, Step::reprocess, Step::reprocess}},
    {"AcquiredThenProcessedFromTheChooser",
     Origin::recorder,
     PreProcess::save,
     {Step::createOnly, Step::processFromChooser}},
    {"ImportGuardar", Origin::file, PreProcess::save, {Step::createAndProcess}},
    {"LegacyImportGuardar", Origin::legacy, PreProcess::save, {Step::createAndProcess}},
    {"LegacyImportFiltered", Origin::legacy, PreProcess::saveFiltered, {Step::createAndProcess}},
    {"RestoredFromAnArchive",
     Origin::recorder,
     PreProcess::save,
     {Step::createAndProcess, Step::restoreFromArchive}},
    {"ReportPrepared",
     Origin::recorder,
     PreProcess::save,
     {Step::createAndProcess, Step::prepareReport}},
};

// GoogleTest finds this by argument-dependent lookup and prints the road's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const RecordingRoad& road, std::ostream* out) { *out << road.name; }

// Interleaved frames of signed 8-bit samples and their format.
struct Frames {
    int channels = 0;
    int rate = 0;
    std::vector<signed char> samples;

    // Frames, not single samples: 90000 samples in 3 channels give 30000. channels must be set
    // first, as it is the divisor.
    int count() const { return static_cast<int>(samples.size()) / channels; }
};

class RecordingOnEveryRoad : public ScriptedProgram,
                             public ::testing::WithParamInterface<RecordingRoad> {
protected:
    // The recording as the origin holds it.
    Frames recorded(Origin origin) const {
        if (origin != Origin::legacy) {
            const auto& samples = files.samples();
            return {3, files.samplingRate(), {samples.begin(), samples.end()}};
        }
        // The legacy form has its own sampling rate constant, so its samples are taken from the
        // file as written, past the header, and not from files.samples().
        std::ifstream in(folder.path() / "legacy" / "recording.dat", std::ios::binary);
        in.seekg(TLegacyRecordingHeader::kSampleOffset);
        return {3,
                TLegacyRecordingHeader::kSamplingRate,
                {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
    }

    std::filesystem::path signalFile(int id) const {
        // Casting to a reference throws std::bad_cast if the database is of another kind, which
        // fails the test at once.
        return dynamic_cast<const TRawFileHolterDatabase&>(window->database())
            .studyFilePath(id, "ecg");
    }

    // The samples of study `id`'s signal file after its header.
    Frames stored(int id, const Frames& format) const {
        std::ifstream in(signalFile(id), std::ios::binary);
        in.seekg(TRawFileHolterDatabase::kSignalHeaderSize);
        return {format.channels,
                format.rate,
                {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
    }

    // The samples of study `id` as the study opened again reads them.
    Frames reopened(int id) {
        closeStudyWindows();
        THolterStudy* study = window->database().openStudy(id);
        Frames read;
        // An empty result has 0 channels and no samples, so the caller's expectations fail instead
        // of a null study being dereferenced.
        if (study == nullptr) return read;
        TSignal& signal = *study->signal;
        read.channels = signal.getChannelCount();
        read.rate = signal.getSampleRate();
        std::vector<double> channel(static_cast<std::size_t>(signal.getSampleCount()));
        read.samples.resize(channel.size() * static_cast<std::size_t>(read.channels));
        for (int c = 0; c < read.channels; ++c) {
            signal.readSamples(c, 0, signal.getSampleCount(), channel.data());
            // Channels are read one at a time and woven back into frames: sample 2 of channel 1
            // among 3 channels goes to index 2 * 3 + 1 = 7.
            for (std::size_t i = 0; i < channel.size(); ++i)
                read.samples[i * static_cast<std::size_t>(read.channels) +
                             static_cast<std::size_t>(c)] = static_cast<signed char>(channel[i]);
        }
        window->database().closeStudy(study);
        return read;
    }

    // One pass of the dialog's filter over `frames`, as a save writes it.
    Frames filteredOnce(const Frames& frames) const {
        std::vector<std::vector<int>> channels(static_cast<std::size_t>(frames.channels));
        // Splits the frames by channel: index 7 of a three-channel recording goes to channel 7 % 3
        // = 1.
        for (std::size_t i = 0; i < frames.samples.size(); ++i)
            channels[i % channels.size()].push_back(frames.samples[i]);
        MemorySignal input(frames.rate, channels);
        TPreProcessPipeline pipeline(input, filter, filterCapable ? "3" : "");
        MemorySignal output(frames.rate, frames.channels);
        EXPECT_TRUE(pipeline.save(output, [](int) { return true; }));
        EXPECT_EQ(output.getSampleCount(), frames.count());
        Frames result{frames.channels, frames.rate, {}};
        // Weaves the output into frames again and narrows each value to a signed byte, the form in
        // which the stored samples are compared.
        for (int i = 0; i < output.getSampleCount(); ++i)
            for (int c = 0; c < frames.channels; ++c)
                result.samples.push_back(static_cast<signed char>(output.getSample(c, i)));
        return result;
    }

    // Runs one step on study `id` (0 before it exists); the study it leaves.
    int run(Step step, Origin origin, int id) {
        switch (step) {
            case Step::createAndProcess:
            case Step::createOnly:
                return create(origin, step == Step::createAndProcess);
            case Step::reprocess:
                // The action works on the active window, and the checks after the previous step
                // have closed it.
                if (window->activeChild() == nullptr) window->openStudyNumber(id);
                prompt.answer(PromptAnswer::Yes);
                window->action(MainAction::StudyReprocess)->trigger();
                return id;
            case Step::processFromChooser:
                closeStudyWindows();
                // Opening an acquired study leads to the question whether to process it, so the
                // answer must be ready before the call.
                prompt.answer(PromptAnswer::Yes);
                window->openStudyNumber(id);
                return id;
            case Step::restoreFromArchive: {
                closeStudyWindows();
                const std::string archive = folder.file("studies.zip");
                window->database().saveArchive({std::to_string(id)}, archive);
                return window->database().loadArchive(archive);
            }
            case Step::prepareReport:
                if (window->activeChild() == nullptr) window->openStudyNumber(id);
                window->activeChild()->showView(StudyView::Report);
                return id;
        }
        // Each Step has returned by now; this gives the function a value on the remaining path.
        return id;
    }

    // Answers are prepared before the action is triggered, because the dialogs and prompts run
    // inside trigger(). With processNow false the last answer is No, which leaves the study
    // acquired.
    int create(Origin origin, bool processNow) {
        window->database().writeConfigValue("adquisition/source",
                                            origin == Origin::card ? "Memory card" : "USB");
        if (origin == Origin::card) prompt.answer(PromptAnswer::Yes);
        prompt.answer(processNow ? PromptAnswer::Yes : PromptAnswer::No);
        const MainAction action = origin == Origin::file     ? MainAction::FileImport
                                  : origin == Origin::legacy ? MainAction::FileImportLegacy
                                                             : MainAction::FileNew;
        window->action(action)->trigger();
        return 1;
    }
};

TEST_P(RecordingOnEveryRoad, KeepsTheRecordedSamples) {
    const RecordingRoad& road = GetParam();
    preProcess = road.preProcess;
    Frames expected = recorded(road.origin);
    // Guards the test data, not the program: if the length or the block size changed so that they
    // divided evenly, the partial last block would go untested without notice.
    ASSERT_NE(expected.count() % TSignal::kBlockSize, 0);  // ends in a partial block
    int id = 0;
    int filtersApplied = 0;
    for (const Step step : road.steps) {
        id = run(step, road.origin, id);
        SCOPED_TRACE(static_cast<int>(step));
        // Catches up with the filtered saves made during this step. Each pass starts from the
        // previous result, so after one creation and two reprocessings the expected samples have
        // been through the filter three times.
        for (; filtersApplied < filteredSaves; ++filtersApplied) expected = filteredOnce(expected);
        // The file must be the header plus one byte per sample, so lost or padded frames show
        // here. The assertion ends the test before two buffers of different length are compared.
        ASSERT_EQ(std::filesystem::file_size(signalFile(id)),
                  static_cast<std::uintmax_t>(TRawFileHolterDatabase::kSignalHeaderSize) +
                      expected.samples.size());
        EXPECT_EQ(stored(id, expected).samples, expected.samples);
        // The same samples seen through TSignal, which also checks the channel count and rate that
        // the raw bytes cannot show.
        const Frames read = reopened(id);
        EXPECT_EQ(read.channels, expected.channels);
        EXPECT_EQ(read.rate, expected.rate);
        EXPECT_EQ(read.samples, expected.samples);
    }
    // Without this a road whose dialog never ran would pass with nothing filtered. One save
    // belongs to the creation and one to each reprocessing, so ReprocessedTwiceFiltered must reach
    // 3; roads that do not filter must stay at 0.
    EXPECT_EQ(filteredSaves, road.preProcess == PreProcess::saveFiltered
                                 ? static_cast<int>(std::count(road.steps.begin(), road.steps.end(),
                                                               Step::reprocess)) +
                                       1
                                 : 0);
    closeStudyWindows();
}

INSTANTIATE_TEST_SUITE_P(Roads, RecordingOnEveryRoad, ::testing::ValuesIn(kRecordingRoads),
                         [](const ::testing::TestParamInfo<RecordingRoad>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
