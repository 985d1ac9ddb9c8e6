#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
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
#include "app/dialogs/TFormImport.h"
#include "app/dialogs/TFormPreProcess.h"
#include "app/dialogs/TFormProcess.h"
#include "app/dialogs/TFormStudyData.h"
#include "app/dialogs/TFormStudyOrganizer.h"
#include "app/dialogs/WriteFailureText.h"
#include "app/roads/TImportRoad.h"
#include "app/roads/TNewStudyRoad.h"
#include "app/roads/TStudyRoads.h"
#include "app/roads/TStudyRunDialogs.h"
#include "app/shell/FolderLossEnding.h"
#include "app/shell/StudyDataCommand.h"
#include "app/shell/THoldWatch.h"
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
#include "tests/support/TempFolder.h"
#include "tools/recordings/TRecordingFiles.h"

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
    // Lost once: a later call finds it lost already.
    void lose(platform::FolderLoss why = platform::FolderLoss::Gone) {
        if (!before.empty()) return;
        before = folderContents(data.temp.path());
        told = prompt.messages().size();
        held.lose(why);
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

// Every road that writes outside the dialogs of a study's making, its folder
// lost on the way (those below): the road stops, tells
// the lost folder and what lies outside it (the recording, where there is
// one) in one error and nothing else, reports nothing as done, and leaves
// every file, byte and folder as the loss found them.
TEST(LostDatabaseFolder, EveryRoadStopsTellsItAndWritesNothing) {
    const struct {
        const char* name;
        RoadRun run;
        std::string keptOutside;
    } roads[] = {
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

// What a road's dialog showed when the road was done with it.
struct DialogEnd {
    bool open = true;
    std::string status;
};

// Clicks the button as the user does, through its guarded slot.
void click(QWidget& dialog, const char* caption) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() != QString::fromUtf8(caption)) continue;
        button->click();
        return;
    }
    ADD_FAILURE() << "no button " << caption;
}

// The folder lost at the first progress the dialog shows, in the middle of
// its work.
void loseAtFirstProgress(LostFolderWorld& w, QProgressBar* gauge, platform::FolderLoss why) {
    QObject::connect(gauge, &QProgressBar::valueChanged, gauge, [&w, why](int percent) {
        if (percent > 0) w.lose(why);
    });
}

// Runs the acquisition dialog as the user does, its folder lost as it starts.
void acquireLosing(LostFolderWorld& w, platform::FolderLoss why, DialogEnd& end) {
    w.modals.script<TFormAcquire>([&w, why, &end](TFormAcquire& form) {
        form.FormShow();
        form.show();
        w.lose(why);
        click(form, "Iniciar");
        EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isAcquisitionEnded(); }, 20000));
        end = {form.isVisible(), form.statusLabel()->text().toStdString()};
        return platform::modalResultOf(form.result());
    });
}

using DialogRun = std::function<DialogEnd(LostFolderWorld& w, platform::FolderLoss why)>;

DialogEnd acquisition(LostFolderWorld& w, platform::FolderLoss why) {
    w.data.db->writeConfigValue("adquisition/source", "USB");
    w.modals.script<TFormStudyData>([](TFormStudyData& form) {
        form.patientData.surname = "Pérez";
        form.studyData.recordingDateTime = "20260310083000";
        return ModalResult::Ok;
    });
    w.modals.result<TFormConnectRecorder>(ModalResult::Ok);
    DialogEnd end;
    acquireLosing(w, why, end);
    TFormStudyData studyData(*w.data.db);
    TNewStudyRoad(*w.data.db, w.roads, studyData, w.devices(), nullptr).run();
    return end;
}

DialogEnd preProcessing(LostFolderWorld& w, platform::FolderLoss why) {
    const int number = w.data.addStudy(THolterStudy::ACQUIRED_STUDY, 60);
    w.prompt.answer(PromptAnswer::Yes);  // process now
    DialogEnd end;
    w.modals.script<TFormPreProcess>([&w, why, &end](TFormPreProcess& form) {
        form.FormShow();
        form.show();
        loseAtFirstProgress(w, form.gauge(), why);
        click(form, "Guardar");
        end = {form.isVisible(), form.statusLabel()->text().toStdString()};
        return platform::modalResultOf(form.result());
    });
    writeFailure::guard([&w, number] { w.roads.open(number); }, writeFailure::Road::Processing);
    return end;
}

DialogEnd processing(LostFolderWorld& w, platform::FolderLoss why) {
    const int number = w.data.addStudy(THolterStudy::ACQUIRED_STUDY, 60);
    w.prompt.answer(PromptAnswer::Yes);  // process now
    w.modals.result<TFormPreProcess>(ModalResult::Ignore);
    DialogEnd end;
    w.modals.script<TFormProcess>([&w, why, &end](TFormProcess& form) {
        form.FormShow();
        form.show();
        loseAtFirstProgress(w, form.gauge(), why);
        click(form, "Iniciar");
        end = {form.isVisible(), form.statusLabel()->text().toStdString()};
        return platform::modalResultOf(form.result());
    });
    writeFailure::guard([&w, number] { w.roads.open(number); }, writeFailure::Road::Processing);
    return end;
}

// Two recordings listed, the folder lost in the acquisition of the first.
DialogEnd importList(LostFolderWorld& w, platform::FolderLoss why) {
    const TempFolder files;
    for (const char* name : {"a.ecg", "b.ecg"})
        TRecordingFiles(std::vector<std::int8_t>(3 * 1250, 5), 3, 250, {})
            .writeCurrentFormat((files.path() / name).string());
    TImportRoad road(*w.data.db, w.roads, nullptr);
    TFormImport form(*w.data.db, road);
    DialogEnd acquired;
    acquireLosing(w, why, acquired);
    form.show();
    form.searchFiles(files.path().string());
    for (int i = 0; i < form.fileList->topLevelItemCount(); ++i)
        form.fileList->topLevelItem(i)->setSelected(true);
    click(form, "Importar");
    return {form.isVisible(), ""};
}

// Each dialog of a study's making, its database folder lost in the middle of
// its work: it stops and closes, its status says it stopped (never that it
// finished), the loss is told once, by the road, with what lies outside the
// folder; the program's ending, idle afterwards, tells only that it ends;
// and nothing is written.
TEST(LostDatabaseFolder, EveryDialogOfARoadStopsClosesAndTheLossIsToldOnce) {
    using platform::FolderLoss;
    const std::string recorder =
        "\n\nLa grabación sigue en el grabador o en la tarjeta de memoria.";
    const struct {
        const char* name;
        DialogRun run;
        FolderLoss why;
        std::string status;
        std::string keptOutside;
    } dialogs[] = {
        {"acquisition", acquisition, FolderLoss::Gone, "Adquisición detenida.", recorder},
        {"pre-processing", preProcessing, FolderLoss::Replaced, "Procesamiento detenido.", ""},
        {"processing", processing, FolderLoss::TakenOver, "Procesamiento detenido.", ""},
        {"import list", importList, FolderLoss::Gone, "", "\n\nLa grabación sigue en su archivo."},
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        LostFolderWorld world;
        const DialogEnd end = dialog.run(world, dialog.why);
        ASSERT_FALSE(world.before.empty()) << "the dialog never reached its loss";
        EXPECT_FALSE(end.open);
        EXPECT_EQ(end.status, dialog.status);
        const std::filesystem::path folder = world.data.db->databaseFolder();
        THoldWatch watch([] { return platform::heldFolders::allHeld(); },
                         [&folder] { folderLossEnding::tell(folder, false); });
        EXPECT_TRUE(watch.look());
        const std::string lost = platform::EFolderNotHeld(folder, dialog.why).what();
        EXPECT_EQ(world.toldSinceTheLoss(),
                  (std::vector<std::string>{lost + dialog.keptOutside, "El programa se cerrará."}));
        // The settings beside the database are no part of it: a dialog keeps
        // its options there as it closes.
        std::vector<std::string> written =
            changedEntries(world.before, folderContents(world.data.temp.path()));
        std::erase_if(written, [](const std::string& name) { return name.starts_with("config"); });
        EXPECT_EQ(written, std::vector<std::string>{});
    }
}

}  // namespace
