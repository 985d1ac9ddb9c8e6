#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/TFormAcquire.h"
#include "app/dialogs/TFormConnectRecorder.h"
#include "app/dialogs/TFormPreProcess.h"
#include "app/dialogs/TFormProcess.h"
#include "app/dialogs/TFormStudyData.h"
#include "app/dialogs/TFormStudyOrganizer.h"
#include "app/dialogs/WriteFailureText.h"
#include "app/roads/TNewStudyRoad.h"
#include "app/roads/TStudyRoads.h"
#include "app/roads/TStudyRunDialogs.h"
#include "app/shell/StudyDataCommand.h"
#include "app/support/AppFixtures.h"
#include "devices/TSimulatedDriver.h"
#include "devices/TSimulatedRecorder.h"
#include "devices/TUSBHolterDevice.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterStudy.h"
#include "platform/HeldFolders.h"
#include "support/qt/ScriptedModalRunner.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/LosableFolder.h"

using platform::ModalResult;
using platform::PromptAnswer;
using Kind = ScriptedUserPrompt::Kind;

namespace {

// The message service that loses the folder when the road next asks a
// question or opens a file dialog: the drive pulled out while the user reads.
class LosingPrompt : public ScriptedUserPrompt {
public:
    bool askYesNo(const std::string& text, const platform::PromptLook& look) override {
        asked();
        return ScriptedUserPrompt::askYesNo(text, look);
    }
    std::optional<std::string> openFile(const platform::FileDialogRequest& request) override {
        asked();
        return ScriptedUserPrompt::openFile(request);
    }

    std::function<void()> onAsk;

private:
    void asked() {
        if (onAsk) std::exchange(onAsk, nullptr)();
    }
};

// A real database whose folder the test can lose in the middle of a road,
// the roads' dialogs run for real through the scripted modal runner, and a
// simulated USB recorder.
struct LostFolderWorld {
    LostFolderWorld() {
        recorder.setHeader({{"version", "02"}, {"sampling_rate", "250"}, {"gain", "4"}});
        recorder.setRecording(std::vector<std::uint8_t>(3 * 2500, 7));
    }
    ~LostFolderWorld() {
        analyses.reset();
        if (shown != nullptr) data.db->closeStudy(shown);
    }

    // What the database's parent folder holds now is what it must hold
    // after the road: nothing written, no folder made, here or beside it.
    void lose() {
        before = folderContents(data.temp.path());
        told = prompt.messages().size();
        held.lose();
    }
    // Boxes shown since the loss; the questions asked and file dialogs left out.
    std::vector<std::string> toldSinceTheLoss() const {
        std::vector<std::string> texts;
        for (std::size_t i = told; i < prompt.messages().size(); ++i) {
            const auto& message = prompt.messages()[i];
            if (message.kind == Kind::Information || message.kind == Kind::Warning ||
                message.kind == Kind::Error)
                texts.push_back(message.text);
        }
        return texts;
    }
    RecorderDevices devices() {
        return {[this] {
                    return std::make_unique<TUSBHolterDevice>(
                        std::make_unique<TSimulatedDriver>(recorder), recorder.clock());
                },
                {}};
    }

    TempDatabase data;
    LosableFolder held{data.db->databaseFolder()};
    LosingPrompt prompt;
    ScriptedModalRunner modals;
    TSimulatedRecorder recorder;
    TStudyRunDialogs dialogs{*data.db};
    THolterStudy* shown = nullptr;
    std::unique_ptr<TAnalysisSet> analyses;
    TStudyRoads roads{*data.db,
                      dialogs,
                      {[](THolterStudy&) {},
                       [this](THolterStudy& study, std::unique_ptr<TAnalysisSet> set) {
                           shown = &study;
                           analyses = std::move(set);
                       }}};
    std::map<std::string, std::string> before;
    std::size_t told = 0;
};

// The entries made, removed or changed between two listings, by name.
std::vector<std::string> changedEntries(const std::map<std::string, std::string>& before,
                                        const std::map<std::string, std::string>& after) {
    std::map<std::string, std::string> all = before;
    all.insert(after.begin(), after.end());
    std::vector<std::string> changed;
    for (const auto& entry : all) {
        const auto was = before.find(entry.first), is = after.find(entry.first);
        if (was == before.end() || is == after.end() || was->second != is->second)
            changed.push_back(entry.first);
    }
    return changed;
}

// Each road runs in `world`, losing its folder on the way; true when the
// road reported its work as done (a study shown, the edit saved, the list
// changed).
using RoadRun = std::function<bool(LostFolderWorld& world)>;

bool newStudyLostWhileAcquiring(LostFolderWorld& w) {
    w.data.db->writeConfigValue("adquisition/source", "USB");
    w.modals.script<TFormStudyData>([](TFormStudyData& form) {
        form.patientData.name = "Ana";
        form.patientData.surname = "Pérez";
        form.studyData.recordingDateTime = "20260310083000";
        return ModalResult::Ok;
    });
    w.modals.result<TFormConnectRecorder>(ModalResult::Ok);
    w.modals.script<TFormAcquire>([&w](TFormAcquire& form) {
        form.FormShow();
        w.lose();
        form.btStartClick();
        EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isAcquisitionEnded(); }, 20000));
        return platform::modalResultOf(form.result());
    });
    TFormStudyData studyData(*w.data.db);
    TNewStudyRoad road(*w.data.db, w.roads, studyData, w.devices(), nullptr);
    road.run();
    return w.shown != nullptr;
}

// As the main window opens an acquired study and takes it through processing.
bool processingLostAsItStarts(LostFolderWorld& w) {
    const int number = w.data.addStudy(THolterStudy::ACQUIRED_STUDY, 60);
    w.prompt.answer(PromptAnswer::Yes);  // process now
    w.modals.result<TFormPreProcess>(ModalResult::Ignore);
    w.modals.script<TFormProcess>([&w](TFormProcess& form) {
        form.FormShow();
        w.lose();
        form.btStartClick();
        return platform::modalResultOf(form.result());
    });
    writeFailure::guard([&w, number] { w.roads.open(number); }, writeFailure::Road::Processing);
    return w.shown != nullptr;
}

bool studyEditLostWhileEditing(LostFolderWorld& w) {
    THolterStudy* study = w.data.db->openStudy(w.data.addStudy(THolterStudy::PROCESSED_STUDY, 5));
    w.modals.script<TFormStudyData>([&w](TFormStudyData& form) {
        form.patientData.surname = "Gómez";
        w.lose();
        return ModalResult::Ok;
    });
    TFormStudyData form(*w.data.db);
    const bool saved = runStudyDataCommand(*w.data.db, study, form);
    w.data.db->closeStudy(study);
    return saved;
}

bool deletionLostAtItsQuestion(LostFolderWorld& w) {
    w.data.addStudy(THolterStudy::PROCESSED_STUDY, 5);
    w.data.addStudy(THolterStudy::ACQUIRED_STUDY, 5);
    TFormStudyOrganizer form(*w.data.db);
    form.formShow();
    for (int i = 0; i < form.listStudies->topLevelItemCount(); ++i)
        form.listStudies->topLevelItem(i)->setSelected(true);
    w.prompt.onAsk = [&w] { w.lose(); };
    w.prompt.answer(PromptAnswer::Yes);
    form.deleteSelected();
    return form.shownRows().size() != 2;
}

bool restoreLostAtItsFileDialog(LostFolderWorld& w) {
    const int number = w.data.addStudy(THolterStudy::PROCESSED_STUDY, 5);
    const std::string archive = (w.data.temp.path() / "archivo.zip").string();
    w.data.db->saveArchive({std::to_string(number)}, archive);
    TFormStudyOrganizer form(*w.data.db);
    form.formShow();
    w.prompt.onAsk = [&w] { w.lose(); };
    w.prompt.choosePath(archive);
    form.archiveLoad();
    return form.shownRows().size() != 1;
}

// Every road that writes, its folder lost on the way: the road stops, tells
// the lost folder and what lies outside it (the recording, where there is
// one) in one error and nothing else, reports nothing as done, and leaves
// every file, byte and folder as the loss found them.
TEST(LostDatabaseFolder, EveryRoadStopsTellsItAndWritesNothing) {
    const struct {
        const char* name;
        RoadRun run;
        std::string keptOutside;
    } roads[] = {
        {"new study, lost as the acquisition starts", newStudyLostWhileAcquiring,
         "\n\nLa grabación sigue en el grabador o en la tarjeta de memoria."},
        {"processing of an acquired study, lost as it starts", processingLostAsItStarts, ""},
        {"study data edited, lost before the save", studyEditLostWhileEditing, ""},
        {"deletion, lost at its question", deletionLostAtItsQuestion, ""},
        {"archive restore, lost at its file dialog", restoreLostAtItsFileDialog, ""},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        LostFolderWorld world;
        const bool done = road.run(world);
        EXPECT_FALSE(done);
        const std::string lost =
            platform::EFolderNotHeld(world.data.db->databaseFolder(), platform::FolderLoss::Gone)
                .what();
        EXPECT_EQ(world.toldSinceTheLoss(), std::vector<std::string>{lost + road.keptOutside});
        ASSERT_FALSE(world.before.empty()) << "the road never reached its loss";
        EXPECT_EQ(changedEntries(world.before, folderContents(world.data.temp.path())),
                  std::vector<std::string>{});
    }
}

}  // namespace
