#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <chrono>
#include <filesystem>

#include "app/roads/TStudyRoads.h"
#include "app/support/AppFixtures.h"
#include "app/support/SynthRecording.h"
#include "components/CompressedEcgRenderer.h"
#include "components/LinearEcgRenderer.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/TChannel.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/door/WriteOperation.h"
#include "platform/text/Translation.h"
#include "report/TfrxFullDisclosureView.h"
#include "report/TfrxSignalView.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/MemorySignal.h"
#include "tools/synth/TSyntheticEcg.h"

using platform::PromptAnswer;

namespace {

// The road over a real database with scripted dialogs and answers.
class StudyRoad : public ::testing::Test {
public:
    StudyRoad()
        : roads(*data.db, run,
                {[this](THolterStudy&) { steps.push_back("updateResults"); },
                 [this](THolterStudy& study, std::unique_ptr<TAnalysisSet> set) {
                     steps.push_back("showStudy");
                     if (failShowing) throw EHolterError("no window");
                     shown = &study;
                     analyses = std::move(set);
                 }}) {}
    ~StudyRoad() override {
        analyses.reset();
        if (shown != nullptr) data.db->closeStudy(shown);
    }
    int statusOf(int id) {
        THolterStudy* study = data.db->openStudy(id);
        const int status = study->status;
        data.db->closeStudy(study);
        return status;
    }

    TempDatabase data;
    ScriptedRun run;
    ScriptedUserPrompt prompt;
    std::vector<std::string> steps;
    bool failShowing = false;
    THolterStudy* shown = nullptr;
    std::unique_ptr<TAnalysisSet> analyses;
    TStudyRoads roads;
};

const char* const kCancelled =
    "El procesamiento no fue completado. Deberá re-procesar el ECG en otro momento. ";
const char* const kIncomplete =
    "El procesamiento no fue completado. Puede re-procesar el ECG en otro momento, o bien "
    "continuar con el análisis incompleto.\n ¿Desea proseguir el estudio con el análisis de "
    "latidos incompleto?";

}  // namespace

// State x scripted results -> dialogs run, messages, state stored, study
// open or closed, working files left.
TEST(StudyRoadTable, StateAndResultsDecideTheRoad) {
    using Steps = std::vector<std::string>;
    using R = platform::ModalResult;
    const struct {
        int status;
        std::vector<PromptAnswer> answers;
        R preProcess, process;
        Steps steps;
        Steps texts;
        int finalStatus;
        bool shown;
    } cases[] = {
        {2, {}, R::Ignore, R::Ok, {"updateResults", "showStudy"}, {}, 2, true},
        {1, {PromptAnswer::No}, R::Ignore, R::Ok, {}, {kAskProcess}, 1, false},
        {1,
         {PromptAnswer::Yes},
         R::Cancel,
         R::Ok,
         {"preProcess"},
         {kAskProcess, kCancelled},
         1,
         false},
        {1,
         {PromptAnswer::Yes},
         R::Ignore,
         R::Ok,
         {"preProcess", "process", "measureST", "updateResults", "showStudy"},
         {kAskProcess},
         2,
         true},
        {1,
         {PromptAnswer::Yes},
         R::Ok,
         R::Ok,
         {"preProcess", "process", "measureST", "updateResults", "showStudy"},
         {kAskProcess},
         2,
         true},
        {1,
         {PromptAnswer::Yes, PromptAnswer::No},
         R::Ignore,
         R::Cancel,
         {"preProcess", "process"},
         {kAskProcess, kIncomplete},
         1,
         false},
        {1,
         {PromptAnswer::Yes, PromptAnswer::Yes},
         R::Ignore,
         R::Cancel,
         {"preProcess", "process", "measureST", "updateResults", "showStudy"},
         {kAskProcess, kIncomplete},
         2,
         true},
    };
    for (const auto& c : cases) {
        struct Road : StudyRoad {
            void TestBody() override {}
        } road;
        const int id = road.data.addStudy(c.status);
        for (PromptAnswer answer : c.answers) road.prompt.answer(answer);
        road.run.preProcessResult = c.preProcess;
        road.run.processResult = c.process;
        road.roads.open(id);
        Steps all = road.run.steps;
        all.insert(all.end(), road.steps.begin(), road.steps.end());
        // Dialog steps come first in the road; the hooks follow them.
        EXPECT_EQ(all, c.steps) << c.status << "/" << static_cast<int>(c.preProcess) << "/"
                                << static_cast<int>(c.process);
        EXPECT_EQ(road.prompt.texts(), c.texts);
        EXPECT_EQ(road.shown != nullptr, c.shown);
        EXPECT_EQ(road.data.db->isStudyOpen(id), c.shown);
        EXPECT_EQ(road.data.workingFiles(), 0);
        if (road.shown != nullptr) {
            EXPECT_EQ(road.shown->status, c.finalStatus);
            EXPECT_NE(road.shown->getAnalysis("HEART_RATE"), nullptr);
            if (c.preProcess == R::Ok) {
                EXPECT_EQ(road.shown->signal->getSample(0, 0), 5);
            }
        } else {
            EXPECT_EQ(road.statusOf(id), c.finalStatus);
        }
    }
}

// A study still new had its acquisition cut short before anything usable was
// recorded: it is offered for deletion with the patient data typed for it,
// kept on "no" and deleted on "yes".
TEST_F(StudyRoad, AnInterruptedStudyWithoutRecordingIsOfferedForDeletion) {
    const int id = data.addStudy(THolterStudy::NEW_STUDY);
    const std::string question =
        "La adquisición de este estudio se interrumpió antes de grabar una señal utilizable. "
        "¿Desea borrar el estudio? Se borrarán también los datos del paciente que se ingresaron "
        "para él.";
    prompt.answer(PromptAnswer::No);
    roads.open(id);
    EXPECT_FALSE(data.db->isStudyOpen(id));
    EXPECT_TRUE(std::filesystem::exists(data.file(id, "study")));
    prompt.answer(PromptAnswer::Yes);
    roads.open(id);
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{question, question}));
    EXPECT_EQ(data.db->openStudy(id), nullptr);
    EXPECT_FALSE(std::filesystem::exists(data.file(id, "ecg")));
    THolterDatabase::PatientData patient;
    EXPECT_FALSE(data.db->findPatient(id, patient));
    EXPECT_TRUE(run.steps.empty());
}

// A study still new whose recording was kept opens with a notice of how much
// was downloaded, is stored as acquired at once (also when the processing is
// left for later) and goes on as acquired, from pre-processing.
TEST_F(StudyRoad, AnInterruptedStudyWithARecordingGoesOnAsAcquired) {
    const int id = data.addStudy(THolterStudy::ACQUIRED_STUDY, 95);
    THolterStudy* study = data.db->openStudy(id);
    study->status = THolterStudy::NEW_STUDY;  // killed before it was saved as acquired
    data.db->saveStudy(study);
    data.db->closeStudy(study);
    const std::string notice =
        "Al abrir el estudio se encontraron problemas en sus archivos:\n\nLa adquisición de este "
        "estudio se interrumpió antes de terminar: se descargaron 0:01:35 de la grabación y el "
        "estudio sigue con esa parte. Si el grabador aún conserva la grabación, puede "
        "descargarla completa en un estudio nuevo.";
    const auto storedStatus = [this, id] {
        THolterDatabase::StudyData record;
        for (bool more = data.db->getFirstStudy(record); more; more = data.db->getNextStudy(record))
            if (record.id == id) return record.status;
        return -1;
    };

    prompt.answer(PromptAnswer::No);
    roads.open(id);
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{notice, kAskProcess}));
    EXPECT_EQ(storedStatus(), THolterStudy::ACQUIRED_STUDY);

    prompt.answer(PromptAnswer::Yes);
    run.preProcessResult = platform::ModalResult::Ignore;
    roads.open(id);
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{notice, kAskProcess, kAskProcess}));
    EXPECT_EQ(run.steps, (std::vector<std::string>{"preProcess", "process", "measureST"}));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->status, THolterStudy::PROCESSED_STUDY);
}

// A failure before the study window exists deletes the analyses and closes
// the study, so it can be opened again.
TEST_F(StudyRoad, FailureBeforeTheWindowClosesTheStudy) {
    const int id = data.addStudy(2);
    failShowing = true;
    EXPECT_THROW(roads.open(id), EHolterError);
    EXPECT_FALSE(data.db->isStudyOpen(id));
    failShowing = false;
    roads.open(id);
    EXPECT_TRUE(data.db->isStudyOpen(id));
}

// The analysis and the making of the study window are one operation of the
// door: the time a folder kept the analysis waiting still counts when the
// window is made, so that a folder that answers each call late is told as
// slow once their waits add up past a second, whichever part they fall in.
TEST(StudyRoadStep, TheAnalysisAndTheWindowAreOneOperation) {
    using platform::heldFolders::WriteOperation;
    using namespace std::chrono_literals;
    TempDatabase data;
    const int id = data.addStudy(2);
    ScriptedRun run;
    std::chrono::steady_clock::duration leftAtTheWindow{};
    THolterStudy* shown = nullptr;
    std::unique_ptr<TAnalysisSet> analyses;
    TStudyRoads roads(*data.db, run,
                      {[](THolterStudy&) { WriteOperation::waited(5s); },
                       [&](THolterStudy& study, std::unique_ptr<TAnalysisSet> set) {
                           leftAtTheWindow = WriteOperation::waitLeft(15s);
                           shown = &study;
                           analyses = std::move(set);
                       }});
    roads.open(id);
    EXPECT_EQ(leftAtTheWindow, 10s);
    EXPECT_EQ(WriteOperation::waitLeft(15s), 15s) << "the operation ended with the road";
    analyses.reset();
    ASSERT_NE(shown, nullptr);
    data.db->closeStudy(shown);
}

TEST_F(StudyRoad, ReprocessTakesTheStudyAlongTheRoadAgain) {
    const int id = data.addStudy(1);
    run.preProcessResult = platform::ModalResult::Ignore;
    roads.reprocess(id);
    EXPECT_EQ(run.steps, (std::vector<std::string>{"preProcess", "process", "measureST"}));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->status, 2);
}

// A new study's road ends with its minimum and maximum heart rate as events,
// after the events it already had, saved to its events file.
TEST_F(StudyRoad, ANewStudyGetsTheMinAndMaxHeartRateAsReportedTenSecondEvents) {
    const int id = data.addStudy(THolterStudy::ACQUIRED_STUDY);
    THolterStudy* study = data.db->openStudy(id);
    for (int i = 0; i < 3; ++i) study->events->addEvent()->setText("marca");
    prompt.answer(PromptAnswer::Yes);
    roads.continueNewStudy(study);
    EXPECT_EQ(steps, (std::vector<std::string>{"updateResults", "showStudy"}));
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->events->getCount(), 5);
    const char* texts[] = {"FC Mínima", "FC Máxima"};
    for (int i = 0; i < 2; ++i) {
        const THolterEvent* event = shown->events->getEvent(3 + i);
        EXPECT_EQ(event->text, texts[i]);
        EXPECT_DOUBLE_EQ(event->duration, 10.0);
        EXPECT_TRUE(event->inReport);
    }
    EXPECT_GT(std::filesystem::file_size(data.file(id, "events")), 0u);
}

namespace {

// A study of 1806 s processed over the whole recording, with `beats` beats
// evenly spread over its first `beatsUpTo` seconds, in the unclassified
// class or, when `classed`, in classes 1 and 2 by turns: every beat in a
// class, as processing leaves them.
int studyWithBeats(TempDatabase& data, int beats = 1000, double beatsUpTo = 1806.0,
                   bool classed = false) {
    const int id = data.addStudy(2, 1806);
    THolterStudy* study = data.db->openStudy(id);
    TBeatClassification& classes = *study->classification;
    if (classed) {
        classes.createClass(1);
        classes.createClass(2);
    }
    for (int i = 0; i < beats; ++i) {
        TBeat beat;
        beat.time = beatsUpTo * i / beats;
        beat.duration = 0.1;
        const int index = study->beats->addBeat(beat);
        (classed ? classes.getClass(1 + i % 2) : classes.getUnclassifiedClass())->addBeat(index);
    }
    study->processedSpan = {0.0, 1806.0, 1806.0};
    data.db->saveStudy(study);
    data.db->closeStudy(study);
    return id;
}

void cutFile(const std::filesystem::path& path, std::size_t size) {
    writeWholeFile(path, readWholeFile(path).substr(0, size));
}

void cutSignalInHalf(const std::filesystem::path& path) {
    const std::size_t size = std::filesystem::file_size(path);
    cutFile(path, 4096 + (size - 4096) / 2);
}

// The application language for a scope.
class StudyRoadFileNoticesLanguage {
public:
    explicit StudyRoadFileNoticesLanguage(const char* language) { platform::setLanguage(language); }
    ~StudyRoadFileNoticesLanguage() { platform::setLanguage(previous); }

private:
    std::string previous = platform::language();
};

const char* const kOpenProblems = "Al abrir el estudio se encontraron problemas en sus archivos:";
const char* const kOpenProblemsEn = "Problems were found in the study's files when it was opened:";

// A road over its own database, for tests that make several.
struct FileNoticeRoad : StudyRoad {
    void TestBody() override {}
};

}  // namespace

// Each file the open found damaged, cut short or set aside is told in one
// warning before the study is shown, naming the file that lost data, with
// what was read and where a copy of the file as it was lies.
TEST(StudyRoadFileNotices, EachDamagedFileIsToldWhenTheStudyOpens) {
    const struct {
        const char* extension;
        std::string told;
        bool copied;
    } cases[] = {
        {"beats",
         "El archivo de latidos está dañado o incompleto: se leyeron 400 latidos, hasta 0:12:01; "
         "el estudio se procesó de 0:00:00 a 0:30:06 de una grabación de 0:30:06. Las clases "
         "nombran 600 latidos que el archivo de latidos ya no contiene: no se muestran en las "
         "clases y el archivo de clases los conserva. Los resultados y el informe abarcan solo "
         "los latidos leídos; puede reprocesar el estudio para volver a detectarlos. Se guardó "
         "una copia sin cambios del archivo en ",
         true},
        {"ecg",
         "Falta parte de la grabación: el archivo de señal contiene 0:15:03 de los 0:30:06 "
         "grabados. Los 499 latidos detectados después de 0:15:03 no se muestran ni se analizan; "
         "se conservan en el archivo de latidos.",
         false},
        {"report",
         "El documento del informe estaba dañado y se reemplazó por uno nuevo con las opciones "
         "predeterminadas: se perdieron los valores escritos en el informe y las opciones de "
         "impresión. El documento anterior se guardó en ",
         true},
        {"results",
         "El documento de resultados editados estaba dañado y se reemplazó por uno vacío: se "
         "perdieron los resultados corregidos a mano. El documento anterior se guardó en ",
         true},
    };
    for (const auto& c : cases) {
        struct Road : StudyRoad {
            void TestBody() override {}
        } road;
        const int id = studyWithBeats(road.data);
        const std::filesystem::path file = road.data.file(id, c.extension);
        const std::string extension = c.extension;
        if (extension == "beats")
            cutFile(file, 128 + 400 * 180 + 50);  // in the middle of record 401
        else if (extension == "ecg")
            cutSignalInHalf(file);
        else
            writeWholeFile(file, "<holterReport><userData");
        road.roads.open(id);
        ASSERT_EQ(road.prompt.messages().size(), 1u) << c.extension;
        EXPECT_EQ(road.prompt.messages()[0].kind, ScriptedUserPrompt::Kind::Warning);
        const std::string text = road.prompt.messages()[0].text;
        const std::string expected = std::string(kOpenProblems) + "\n\n" + c.told;
        EXPECT_EQ(text.substr(0, expected.size()), expected) << c.extension;
        if (c.copied) {
            const std::string keptAs = text.substr(std::min(expected.size(), text.size()));
            EXPECT_TRUE(keptAs.starts_with(file.string() + ".damaged-")) << keptAs;
            EXPECT_TRUE(std::filesystem::exists(keptAs.substr(0, keptAs.size() - 1))) << keptAs;
        } else {
            EXPECT_EQ(text, expected) << c.extension;
        }
        EXPECT_EQ(road.steps, (std::vector<std::string>{"updateResults", "showStudy"}));
    }
}

// The same messages in the user's language.
TEST(StudyRoadFileNotices, TheMessageIsTranslated) {
    StudyRoadFileNoticesLanguage english("en");
    const struct {
        const char* extension;
        std::string told;
    } cases[] = {
        {"beats",
         "The beat file is damaged or incomplete: 780 beats were read, up to 0:23:27; the study "
         "was processed from 0:00:00 to 0:30:06 of a 0:30:06 recording. The classes name 220 "
         "beats that the beat file no longer holds: they are not shown in the classes, and the "
         "class file keeps them. The results and the report cover only the beats read; you can "
         "reprocess the study to detect them again. An unchanged copy of the file was kept at "},
        {"ecg",
         "Part of the recording is missing: the signal file holds 0:15:03 of the 0:30:06 "
         "recorded. The 499 beats detected after 0:15:03 are neither shown nor analysed; they "
         "are kept in the beat file."},
    };
    for (const auto& c : cases) {
        struct Road : StudyRoad {
            void TestBody() override {}
        } road;
        const int id = studyWithBeats(road.data);
        if (std::string(c.extension) == "beats")
            cutFile(road.data.file(id, "beats"), 128 + 780 * 180);
        else
            cutSignalInHalf(road.data.file(id, "ecg"));
        road.roads.open(id);
        ASSERT_EQ(road.prompt.texts().size(), 1u) << c.extension;
        const std::string text = road.prompt.texts()[0];
        const std::string expected = std::string(kOpenProblemsEn) + "\n\n" + c.told;
        if (std::string(c.extension) == "beats") {
            EXPECT_EQ(text.substr(0, expected.size()), expected);
            EXPECT_TRUE(text.substr(std::min(expected.size(), text.size()))
                            .starts_with(road.data.file(id, "beats").string() + ".damaged-"))
                << text;
        } else {
            EXPECT_EQ(text, expected) << c.extension;
        }
    }
}

// Minutes without beats at the end of the recording (the electrodes taken
// off before the recorder stopped) are no damage: the study opens without a
// warning, every time, and nothing is copied.
TEST(StudyRoadFileNotices, ARecordingWithoutBeatsAtItsEndOpensWithoutAWarning) {
    FileNoticeRoad road;
    const int id = studyWithBeats(road.data, 800, 1200.0, true);
    for (int open = 0; open < 2; ++open) {
        road.roads.open(id);
        EXPECT_TRUE(road.prompt.texts().empty()) << open;
        ASSERT_NE(road.shown, nullptr) << open;
        road.analyses.reset();
        road.data.db->closeStudy(road.shown);
        road.shown = nullptr;
    }
    for (const auto& entry :
         std::filesystem::directory_iterator(road.data.file(id, "beats").parent_path()))
        EXPECT_EQ(entry.path().string().find(".damaged-"), std::string::npos) << entry.path();
}

// The class file of another study in place of the study's own is named as
// the class file, in the user's language, with where its copy lies; the beat
// file is not called damaged. A longer study's names beats the beat file
// lacks; a shorter study's leaves beats in no class.
TEST(StudyRoadFileNotices, AClassFileOfAnotherStudyIsNamedAsTheClassFile) {
    const struct {
        const char* language;
        const char* heading;
        int otherBeats;
        std::string told;
    } cases[] = {
        {"es", kOpenProblems, 1000,
         "El archivo de clases de latidos no corresponde al archivo de latidos de este estudio: "
         "sus clases nombran 200 latidos que no están en el archivo de latidos, que está completo "
         "con 800 latidos. Las clases que se muestran no son fiables; reprocese el estudio para "
         "volver a clasificar los latidos. Se guardó una copia sin cambios del archivo en "},
        {"en", kOpenProblemsEn, 1000,
         "The beat classes file does not belong to this study's beat file: its classes name 200 "
         "beats that are not in the beat file, which is complete with 800 beats. The classes "
         "shown cannot be relied on; reprocess the study to classify the beats again. An "
         "unchanged copy of the file was kept at "},
        {"es", kOpenProblems, 700,
         "El archivo de clases de latidos no corresponde al archivo de latidos de este estudio: "
         "100 de los 800 latidos del archivo de latidos, que está completo, no están en ninguna "
         "clase. Las clases que se muestran no son fiables; reprocese el estudio para volver a "
         "clasificar los latidos. Se guardó una copia sin cambios del archivo en "},
        {"en", kOpenProblemsEn, 700,
         "The beat classes file does not belong to this study's beat file: 100 of the 800 beats "
         "of the beat file, which is complete, are in no class. The classes shown cannot be "
         "relied on; reprocess the study to classify the beats again. An unchanged copy of the "
         "file was kept at "},
    };
    for (const auto& c : cases) {
        StudyRoadFileNoticesLanguage language(c.language);
        FileNoticeRoad road;
        const int other = studyWithBeats(road.data, c.otherBeats, 1806.0, true);
        const int id = studyWithBeats(road.data, 800, 1806.0, true);
        const std::filesystem::path classFile = road.data.file(id, "class");
        writeWholeFile(classFile, readWholeFile(road.data.file(other, "class")));
        road.roads.open(id);
        ASSERT_EQ(road.prompt.texts().size(), 1u) << c.language << " " << c.otherBeats;
        const std::string text = road.prompt.texts()[0];
        const std::string expected = std::string(c.heading) + "\n\n" + c.told;
        EXPECT_EQ(text.substr(0, expected.size()), expected) << c.language;
        EXPECT_TRUE(text.substr(std::min(expected.size(), text.size()))
                        .starts_with(classFile.string() + ".damaged-"))
            << text;
    }
}

// A class file without a class is rebuilt from the beats, whose records the
// rebuild rewrites: the message says where the beat file was copied first.
TEST(StudyRoadFileNotices, AClassRebuildTellsWhereTheBeatFileWasCopied) {
    StudyRoadFileNoticesLanguage english("en");
    FileNoticeRoad road;
    const int id = studyWithBeats(road.data, 800, 1806.0, true);
    writeWholeFile(road.data.file(id, "class"), "");
    road.roads.open(id);
    ASSERT_EQ(road.prompt.texts().size(), 1u);
    const std::string text = road.prompt.texts()[0];
    const std::string expected =
        std::string(kOpenProblemsEn) +
        "\n\nThe beat classes file held no class: 2 classes were rebuilt from the beats of the "
        "beat file, without their types (they are left indeterminate). Review the "
        "classification or reprocess the study. Before the classes were written into the beats, "
        "an unchanged copy of the beat file was kept at " +
        road.data.file(id, "beats").string() + ".damaged-";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
}

namespace {

// A recording in the form of MIT-BIH record 100: 30 minutes of 2 channels at
// 250 Hz, whose last 3536 samples (14.1 s) lie past its last whole block.
SynthOptions record100Form() {
    SynthOptions options = synthRecording(1800.0, 250, 2);
    options.ventricularEvery = 37;
    options.noise = 2.0;
    options.wander = 6.0;
    return options;
}

std::vector<std::vector<signed char>> recordedSamples(const TSyntheticEcg& ecg) {
    std::vector<std::vector<signed char>> channels(
        static_cast<std::size_t>(ecg.getOptions().channels),
        std::vector<signed char>(static_cast<std::size_t>(ecg.getSampleCount())));
    for (std::size_t c = 0; c < channels.size(); ++c)
        ecg.renderChannel(static_cast<int>(c), 0, ecg.getSampleCount(), channels[c].data());
    return channels;
}

// The first `count` samples of the recording, zeros after its last one, in
// the format (names, ranges, resolution) of `format`.
std::unique_ptr<MemorySignal> copyOf(const std::vector<std::vector<signed char>>& recorded,
                                     TSignal& format, std::size_t count) {
    std::vector<std::vector<int>> channels;
    for (const auto& samples : recorded) {
        channels.emplace_back(
            samples.begin(),
            samples.begin() + static_cast<std::ptrdiff_t>(std::min(count, samples.size())));
        channels.back().resize(count, 0);
    }
    auto copy = std::make_unique<MemorySignal>(format.getSampleRate(), channels);
    copy->setResolution(format.getResolutionBits());
    copy->setMarkerValue(format.getMarkerValue());
    for (int c = 0; c < format.getChannelCount(); ++c) {
        const TChannel& channel = *format.getChannel(c);
        copy->getChannel(c)->setName(channel.getName());
        copy->getChannel(c)->setRange(channel.getMin(), channel.getMax());
    }
    return copy;
}

// The ECG strip and the full disclosure page over [start, start + seconds).
std::pair<QImage, QImage> screenPictures(TSignal& signal, double start, double seconds) {
    LinearEcgParams strip;
    strip.signal = &signal;
    strip.startTime = start;
    strip.visibleTime = seconds;
    strip.showAnnotations = false;
    CompressedEcgParams disclosure;
    disclosure.signal = &signal;
    disclosure.startTime = start;
    disclosure.lineLength = seconds / 2;
    disclosure.lineCount = 2;
    std::pair<QImage, QImage> pictures{QImage(1400, 300, QImage::Format_RGB32),
                                       QImage(1400, 300, QImage::Format_RGB32)};
    pictures.first.fill(Qt::gray);
    pictures.second.fill(Qt::gray);
    QPainter stripPainter(&pictures.first);
    LinearEcgRenderer::draw(stripPainter, pictures.first.rect(), strip);
    QPainter disclosurePainter(&pictures.second);
    CompressedEcgRenderer::draw(disclosurePainter, pictures.second.rect(), disclosure);
    return pictures;
}

std::vector<std::int16_t> printedAs(const std::vector<signed char>& recorded, int first) {
    return {recorded.begin() + first, recorded.end()};
}

}  // namespace

// A study opened for review reads, draws and prints its recording to the
// last sample, the final partial block included, as a copy of it held in
// whole blocks does; a copy cut at its last whole block draws otherwise.
TEST_F(StudyRoad, ReviewShowsTheRecordingToItsLastSample) {
    const TSyntheticEcg ecg(record100Form());
    const auto recorded = recordedSamples(ecg);
    const int id = data.addStudy(THolterStudy::PROCESSED_STUDY, ecg);
    roads.open(id);
    ASSERT_NE(shown, nullptr);
    TSignal& signal = *shown->signal;
    ASSERT_EQ(signal.getSampleCount(), 450000);
    ASSERT_EQ(signal.getTailLength(), 3536);
    constexpr double kStart = 1786.0;  // the last 14 s
    constexpr int kFirst = 446500;
    constexpr int kCount = 3500;

    for (int c = 0; c < 2; ++c) {
        std::vector<double> read(kCount);
        signal.readSamples(c, kFirst, kCount, read.data());
        EXPECT_TRUE(std::equal(read.begin(), read.end(), recorded[c].begin() + kFirst)) << c;
        EXPECT_EQ(signal.getSample(c, 449999), recorded[c].back()) << c;
        EXPECT_EQ(signal.getSample(c, 450000), 0) << c;
    }

    const std::size_t blocks = static_cast<std::size_t>(signal.getBlockCount());
    const auto whole = copyOf(recorded, signal, blocks * TSignal::kBlockSize);
    EXPECT_EQ(screenPictures(signal, kStart, 14.0), screenPictures(*whole, kStart, 14.0));

    report::TfrxSignalView eventStrip;
    eventStrip.setStartTime(kStart);
    eventStrip.setViewTime(14.0);
    eventStrip.setSignal(signal, shown->beats, nullptr);
    report::TfrxFullDisclosureView disclosure;
    disclosure.setStartTime(kStart);
    disclosure.setLineLength(14.0);
    disclosure.setLineCount(1);
    const bool printed[4] = {true, true, false, false};
    disclosure.setSignal(signal, printed);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(eventStrip.data.samples[c], printedAs(recorded[c], kFirst)) << c;
        EXPECT_EQ(disclosure.samples[c], printedAs(recorded[c], kFirst)) << c;
    }

    const auto cut = copyOf(recorded, signal, (blocks - 1) * TSignal::kBlockSize);
    EXPECT_NE(screenPictures(signal, kStart, 14.0), screenPictures(*cut, kStart, 14.0));
}
