#include <gtest/gtest.h>

#include <filesystem>

#include "app/TMainForm.h"
#include "app/TStudyRoads.h"
#include "app/support/AppFixtures.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "support/qt/ScriptedUserPrompt.h"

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

const char* const kAskProcess =
    "A continuación se procesará el ECG. Si lo desea puede dejar esta etapa para un momento "
    "posterior ¿Desea procesar el ECG ahora?";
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
    const struct {
        int status;
        std::vector<PromptAnswer> answers;
        int preProcess, process;
        Steps steps;
        Steps texts;
        int finalStatus;
        bool shown;
    } cases[] = {
        {2, {}, 5, 1, {"updateResults", "showStudy"}, {}, 2, true},
        {1, {PromptAnswer::No}, 5, 1, {}, {kAskProcess}, 1, false},
        {1, {PromptAnswer::Yes}, 2, 1, {"preProcess"}, {kAskProcess, kCancelled}, 1, false},
        {1,
         {PromptAnswer::Yes},
         5,
         1,
         {"preProcess", "process", "measureST", "updateResults", "showStudy"},
         {kAskProcess},
         2,
         true},
        {1,
         {PromptAnswer::Yes},
         1,
         1,
         {"preProcess", "process", "measureST", "updateResults", "showStudy"},
         {kAskProcess},
         2,
         true},
        {1,
         {PromptAnswer::Yes, PromptAnswer::No},
         5,
         2,
         {"preProcess", "process"},
         {kAskProcess, kIncomplete},
         1,
         false},
        {1,
         {PromptAnswer::Yes, PromptAnswer::Yes},
         5,
         2,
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
        EXPECT_EQ(all, c.steps) << c.status << "/" << c.preProcess << "/" << c.process;
        EXPECT_EQ(road.prompt.texts(), c.texts);
        EXPECT_EQ(road.shown != nullptr, c.shown);
        EXPECT_EQ(road.data.db->isStudyOpen(id), c.shown);
        EXPECT_EQ(road.data.workingFiles(), 0);
        if (road.shown != nullptr) {
            EXPECT_EQ(road.shown->status, c.finalStatus);
            EXPECT_NE(road.shown->getAnalysis("HEART_RATE"), nullptr);
            if (c.preProcess == 1) {
                EXPECT_EQ(road.shown->signal->getSample(0, 0), 5);
            }
        } else {
            EXPECT_EQ(road.statusOf(id), c.finalStatus);
        }
    }
}

// A study still new had its acquisition cut short before anything usable was
// recorded: it is offered for deletion, kept on "no" and deleted on "yes".
TEST_F(StudyRoad, AnInterruptedStudyWithoutRecordingIsOfferedForDeletion) {
    const int id = data.addStudy(THolterStudy::NEW_STUDY);
    const std::string question =
        "La adquisición de este estudio se interrumpió antes de grabar una señal utilizable. "
        "¿Desea borrar el estudio?";
    prompt.answer(PromptAnswer::No);
    roads.open(id);
    EXPECT_FALSE(data.db->isStudyOpen(id));
    EXPECT_TRUE(std::filesystem::exists(data.file(id, "study")));
    prompt.answer(PromptAnswer::Yes);
    roads.open(id);
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{question, question}));
    EXPECT_EQ(data.db->openStudy(id), nullptr);
    EXPECT_FALSE(std::filesystem::exists(data.file(id, "ecg")));
    EXPECT_TRUE(run.steps.empty());
}

// A study still new whose recording was kept goes on as acquired, from
// pre-processing.
TEST_F(StudyRoad, AnInterruptedStudyWithARecordingGoesOnAsAcquired) {
    const int id = data.addStudy(THolterStudy::ACQUIRED_STUDY);
    THolterStudy* study = data.db->openStudy(id);
    study->status = THolterStudy::NEW_STUDY;  // killed before it was saved as acquired
    data.db->saveStudy(study);
    data.db->closeStudy(study);
    prompt.answer(PromptAnswer::Yes);
    run.preProcessResult = 5;
    roads.open(id);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{kAskProcess});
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

TEST_F(StudyRoad, ReprocessTakesTheStudyAlongTheRoadAgain) {
    const int id = data.addStudy(1);
    run.preProcessResult = 5;
    roads.reprocess(id);
    EXPECT_EQ(run.steps, (std::vector<std::string>{"preProcess", "process", "measureST"}));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->status, 2);
}

TEST_F(StudyRoad, MinAndMaxHeartRateBecomeReportedTenSecondEvents) {
    const int id = data.addStudy(2);
    roads.open(id);
    ASSERT_NE(shown, nullptr);
    for (int i = 0; i < 3; ++i) shown->events->addEvent()->setText("marca");
    TMainForm::createMinMaxEvent(*shown);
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
