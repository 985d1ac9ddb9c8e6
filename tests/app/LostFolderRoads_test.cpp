#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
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
#include "app/dialogs/TFormOpenStudy.h"
#include "app/dialogs/TFormPreProcess.h"
#include "app/dialogs/TFormProcess.h"
#include "app/dialogs/TFormStudyData.h"
#include "app/dialogs/TFormStudyOrganizer.h"
#include "app/dialogs/TFormUserSTMeasure.h"
#include "app/dialogs/WriteFailureText.h"
#include "app/roads/TImportRoad.h"
#include "app/roads/TNewStudyRoad.h"
#include "app/roads/TStudyRoads.h"
#include "app/roads/TStudyRunDialogs.h"
#include "app/shell/FolderLossEnding.h"
#include "app/shell/StudyDataCommand.h"
#include "app/shell/THoldWatch.h"
#include "app/support/AppFixtures.h"
#include "app/support/SynthRecording.h"
#include "devices/TSimulatedDriver.h"
#include "devices/TSimulatedRecorder.h"
#include "devices/TUSBHolterDevice.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterStudy.h"
#include "platform/door/HeldFolders.h"
#include "platform/qt/loss/FolderLossTeller.h"
#include "platform/qt/windows/QtUserPrompt.h"
#include "platform/refusals/FolderLossText.h"
#include "support/qt/ScriptedModalRunner.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/TempFolder.h"
#include "tools/recordings/TRecordingFiles.h"
#include "tools/synth/TSyntheticEcg.h"

using platform::ModalResult;
using platform::PromptAnswer;
using Kind = ScriptedUserPrompt::Kind;

namespace {

// Generous: only a broken test waits this long.
constexpr int kRoadLimitMs = 60000;

// The message service that loses the folder when the road next asks a
// question or opens a file dialog: the drive pulled out while the user reads.
// With `realQuestions`, a question is a real message box, left to wait; with
// `realBoxes`, an error is one too, recorded first.
class LosingPrompt : public ScriptedUserPrompt {
public:
    bool askYesNo(const std::string& text, const platform::PromptLook& look) override {
        asked();
        if (realQuestions) return platform::QtUserPrompt().askYesNo(text, look);
        return ScriptedUserPrompt::askYesNo(text, look);
    }
    void error(const std::string& text, const platform::PromptLook& look) override {
        ScriptedUserPrompt::error(text, look);
        if (realBoxes) platform::QtUserPrompt().error(text, look);
    }
    std::optional<std::string> openFile(const platform::FileDialogRequest& request) override {
        asked();
        return ScriptedUserPrompt::openFile(request);
    }

    std::function<void()> onAsk;
    bool realQuestions = false;
    bool realBoxes = false;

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

    // The program's run: the losses it told, and whether one ended it.
    platform::folderLossTeller::ScopedRun run;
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

// The one text that tells the loss of the world's folder for `why`, with
// what lies outside the folder, and the program's end.
std::string lossText(LostFolderWorld& w, platform::FolderLoss why,
                     const std::string& keptOutside = "") {
    return platform::EFolderNotHeld(w.data.db->databaseFolder(), why).what() + keptOutside +
           "\n\n" + platform::folderLossText::ending(why, {});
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
        EXPECT_EQ(world.toldSinceTheLoss(),
                  std::vector<std::string>{
                      lossText(world, platform::FolderLoss::Gone, road.keptOutside)});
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

// The new study's road from the USB recorder, its dialogs answered up to
// the acquisition's, which the caller scripts.
void newStudyUpToTheAcquisition(LostFolderWorld& w) {
    w.data.db->writeConfigValue("adquisition/source", "USB");
    w.modals.script<TFormStudyData>([](TFormStudyData& form) {
        form.patientData.surname = "Pérez";
        form.studyData.recordingDateTime = "20260310083000";
        return ModalResult::Ok;
    });
    w.modals.result<TFormConnectRecorder>(ModalResult::Ok);
}

void runNewStudyRoad(LostFolderWorld& w) {
    TFormStudyData studyData(*w.data.db);
    TNewStudyRoad(*w.data.db, w.roads, studyData, w.devices(), nullptr).run();
}

DialogEnd acquisition(LostFolderWorld& w, platform::FolderLoss why) {
    newStudyUpToTheAcquisition(w);
    DialogEnd end;
    acquireLosing(w, why, end);
    runNewStudyRoad(w);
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

// The settings beside the database are no part of it: a dialog keeps its
// options there as it closes. Every other entry made, removed or changed
// since the loss.
std::vector<std::string> writtenSinceTheLoss(const LostFolderWorld& w) {
    std::vector<std::string> written = changedEntries(w.before, folderContents(w.data.temp.path()));
    std::erase_if(written, [](const std::string& name) { return name.starts_with("config"); });
    return written;
}

// The program's watch of its hold as the program sets it up, looking often,
// and counting its looks.
struct ProgramWatch {
    explicit ProgramWatch(std::filesystem::path folder) : folder(std::move(folder)) {}

    std::filesystem::path folder;
    long looks = 0;
    THoldWatch watch{[this] {
                         ++looks;
                         return platform::heldFolders::allHeld();
                     },
                     {[this] { folderLossEnding::closeOpenDialogs(folder); },
                      [this] { folderLossEnding::tell(folder); }},
                     std::chrono::milliseconds(1)};
};

// Each dialog of a study's making, its database folder lost in the middle of
// its work: it stops and closes, its status says it stopped (never that it
// finished), the loss is told once, by the road, with what lies outside the
// folder and the program's end; the program then ends without a second box;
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
        ProgramWatch program(world.data.db->databaseFolder());
        EXPECT_TRUE(program.watch.look());
        EXPECT_TRUE(world.run.endRequested());
        EXPECT_EQ(world.toldSinceTheLoss(),
                  std::vector<std::string>{lossText(world, dialog.why, dialog.keptOutside)});
        EXPECT_EQ(writtenSinceTheLoss(world), std::vector<std::string>{});
    }
}

// The dialog of class Form shown for real and left idle, the folder lost as
// it comes up: its loop runs until something closes it.
template <class Form>
void idleAtTheLoss(LostFolderWorld& w) {
    w.modals.script<Form>([&w](Form& form) {
        w.lose();
        return platform::modalResultOf(form.exec());
    });
}

// The dialog of class Form shown for real; once its loop runs, `inside`
// does what the user does there.
template <class Form>
void openThen(LostFolderWorld& w, std::function<void(Form& form)> inside) {
    w.modals.script<Form>([inside](Form& form) {
        QTimer::singleShot(0, &form, [&form, inside] { inside(form); });
        return platform::modalResultOf(form.exec());
    });
}

using IdleRun = std::function<void(LostFolderWorld& w)>;

void acquisitionNotYetStarted(LostFolderWorld& w) {
    newStudyUpToTheAcquisition(w);
    idleAtTheLoss<TFormAcquire>(w);
    runNewStudyRoad(w);
}

void openAcquired(LostFolderWorld& w) {
    const int number = w.data.addStudy(THolterStudy::ACQUIRED_STUDY, 60);
    writeFailure::guard([&w, number] { w.roads.open(number); }, writeFailure::Road::Processing);
}

void preProcessingBeforeItsSave(LostFolderWorld& w) {
    w.prompt.answer(PromptAnswer::Yes);  // process now
    idleAtTheLoss<TFormPreProcess>(w);
    openAcquired(w);
}

// Saved, the dialog waits for Continuar: it says to press it.
void preProcessingBeforeItsContinue(LostFolderWorld& w) {
    w.prompt.answer(PromptAnswer::Yes);  // process now
    w.modals.script<TFormPreProcess>([&w](TFormPreProcess& form) {
        form.FormShow();
        click(form, "Guardar");
        w.lose();
        return platform::modalResultOf(form.QDialog::exec());
    });
    openAcquired(w);
}

// Its save refused: the folder taken over as the save writes.
void preProcessingSaving(LostFolderWorld& w) {
    w.prompt.answer(PromptAnswer::Yes);  // process now
    openThen<TFormPreProcess>(w, [&w](TFormPreProcess& form) {
        loseAtFirstProgress(w, form.gauge(), platform::FolderLoss::Gone);
        click(form, "Guardar");
    });
    openAcquired(w);
}

void processingNotYetStarted(LostFolderWorld& w) {
    w.prompt.answer(PromptAnswer::Yes);  // process now
    w.modals.result<TFormPreProcess>(ModalResult::Ignore);
    idleAtTheLoss<TFormProcess>(w);
    openAcquired(w);
}

// Lost as it runs; the watch finds it, and the run's results are refused.
void processingRunning(LostFolderWorld& w) {
    w.prompt.answer(PromptAnswer::Yes);  // process now
    w.modals.result<TFormPreProcess>(ModalResult::Ignore);
    openThen<TFormProcess>(w, [&w](TFormProcess& form) {
        loseAtFirstProgress(w, form.gauge(), platform::FolderLoss::Gone);
        click(form, "Iniciar");
    });
    openAcquired(w);
}

// The main window's commands run behind the guard of a command that writes.
void command(QDialog& dialog) {
    writeFailure::guard([&dialog] { platform::showModal(dialog); }, writeFailure::Road::StudyEdit);
}

void importListOpen(LostFolderWorld& w) {
    TImportRoad road(*w.data.db, w.roads, nullptr);
    TFormImport form(*w.data.db, road);
    idleAtTheLoss<TFormImport>(w);
    command(form);
}

// A recording imported from the list, its folder lost at the question
// that follows the acquisition.
void importProcessNowQuestion(LostFolderWorld& w) {
    const TempFolder files;
    TRecordingFiles(std::vector<std::int8_t>(3 * 1250, 5), 3, 250, {})
        .writeCurrentFormat((files.path() / "a.ecg").string());
    TImportRoad road(*w.data.db, w.roads, nullptr);
    TFormImport form(*w.data.db, road);
    w.modals.script<TFormAcquire>([](TFormAcquire& form) {
        form.FormShow();
        form.show();
        click(form, "Iniciar");
        EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isAcquisitionEnded(); }, 20000));
        return platform::modalResultOf(form.result());
    });
    w.prompt.realQuestions = true;
    w.prompt.onAsk = [&w] { w.lose(); };
    openThen<TFormImport>(w, [&files](TFormImport& list) {
        list.searchFiles(files.path().string());
        list.fileList->topLevelItem(0)->setSelected(true);
        click(list, "Importar");
    });
    command(form);
}

void studyOrganizerOpen(LostFolderWorld& w) {
    w.data.addStudy(THolterStudy::PROCESSED_STUDY, 5);
    TFormStudyOrganizer form(*w.data.db);
    idleAtTheLoss<TFormStudyOrganizer>(w);
    command(form);
}

void studyOrganizerDeleteQuestion(LostFolderWorld& w) {
    w.data.addStudy(THolterStudy::PROCESSED_STUDY, 5);
    TFormStudyOrganizer form(*w.data.db);
    w.prompt.realQuestions = true;
    w.prompt.onAsk = [&w] { w.lose(); };
    openThen<TFormStudyOrganizer>(w, [](TFormStudyOrganizer& organizer) {
        organizer.listStudies->topLevelItem(0)->setSelected(true);
        platform::guardSlot([&organizer] { organizer.deleteSelected(); });
    });
    command(form);
}

// The chooser's "Organizador de estudios..." over the chooser.
void studyOrganizerFromTheChooser(LostFolderWorld& w) {
    w.data.addStudy(THolterStudy::PROCESSED_STUDY, 5);
    TFormStudyOrganizer organizer(*w.data.db);
    TFormOpenStudy chooser(*w.data.db);
    chooser.setOrganizer([&organizer] { platform::showModal(organizer); });
    idleAtTheLoss<TFormStudyOrganizer>(w);
    openThen<TFormOpenStudy>(w, [](TFormOpenStudy& form) {
        for (QPushButton* button : form.findChildren<QPushButton*>())
            if (button->text().startsWith(QStringLiteral("Organizador"))) button->click();
    });
    writeFailure::guard([&chooser] { chooser.execute(); }, writeFailure::Road::StudyEdit);
}

// The restore's write finds the folder taken over: the organizer closes
// after the one box.
void studyOrganizerRestoreTakenOver(LostFolderWorld& w) {
    const int number = w.data.addStudy(THolterStudy::PROCESSED_STUDY, 5);
    const std::string archive = (w.data.temp.path() / "archivo.zip").string();
    w.data.db->saveArchive({std::to_string(number)}, archive);
    w.data.db->deleteStudy(number);
    TFormStudyOrganizer form(*w.data.db);
    w.prompt.onAsk = [&w] { w.lose(platform::FolderLoss::TakenOver); };
    w.prompt.choosePath(archive);
    openThen<TFormStudyOrganizer>(w, [](TFormStudyOrganizer& organizer) {
        platform::guardSlot([&organizer] { organizer.archiveLoad(); });
    });
    command(form);
}

void processNowQuestion(LostFolderWorld& w) {
    w.prompt.realQuestions = true;
    w.prompt.onAsk = [&w] { w.lose(); };
    openAcquired(w);
}

// Reads each error box while the program's watch looks at the hold a few
// times more, then presses its OK: a person reading the box.
class BoxReader : public QObject {
public:
    explicit BoxReader(const ProgramWatch& program) : program(program) {
        connect(&timer, &QTimer::timeout, this, [this] { read(); });
        timer.start(1);
    }

private:
    void read() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->icon() != QMessageBox::Critical) return;
        if (box != reading) {
            reading = box;
            looksAtShow = program.looks;
        } else if (program.looks >= looksAtShow + 3) {
            box->button(QMessageBox::Ok)->click();
        }
    }

    const ProgramWatch& program;
    QPointer<QMessageBox> reading;
    long looksAtShow = 0;
    QTimer timer;
};

// Each dialog and question a road waits on, and the organizer's roads, when
// the folder is lost, with real message boxes read while the program's watch
// goes on looking: one box, the program's end asked for, nothing left open,
// no study window, nothing written. The box says that what was being saved
// may be unfinished only where a write was refused.
TEST(LostDatabaseFolder, EachDialogOrQuestionAtALossShowsOneBoxAndTheProgramEnds) {
    const std::string recorder = "La grabación sigue en el grabador o en la tarjeta de memoria.";
    const struct {
        const char* name;
        IdleRun run;
        platform::FolderLoss why;
        bool writeRefused;
        std::string keptOutside;
    } waits[] = {
        {"acquisition not yet started", acquisitionNotYetStarted, platform::FolderLoss::Gone, false,
         recorder},
        {"pre-processing before its save", preProcessingBeforeItsSave, platform::FolderLoss::Gone,
         false, ""},
        {"pre-processing saved, before its continue", preProcessingBeforeItsContinue,
         platform::FolderLoss::Gone, false, ""},
        {"pre-processing, its save refused", preProcessingSaving, platform::FolderLoss::Gone, true,
         ""},
        {"processing not yet started", processingNotYetStarted, platform::FolderLoss::Gone, false,
         ""},
        {"processing running, its results refused", processingRunning, platform::FolderLoss::Gone,
         true, ""},
        {"import list", importListOpen, platform::FolderLoss::Gone, false, ""},
        {"import list, process the ECG now?", importProcessNowQuestion, platform::FolderLoss::Gone,
         false, ""},
        {"study organizer", studyOrganizerOpen, platform::FolderLoss::Gone, false, ""},
        {"study organizer, its delete question", studyOrganizerDeleteQuestion,
         platform::FolderLoss::Gone, false, ""},
        {"study organizer from the chooser", studyOrganizerFromTheChooser,
         platform::FolderLoss::Gone, false, ""},
        {"study organizer, a restore taken over", studyOrganizerRestoreTakenOver,
         platform::FolderLoss::TakenOver, true, ""},
        {"process the ECG now?", processNowQuestion, platform::FolderLoss::Gone, false, ""},
    };
    for (const auto& wait : waits) {
        SCOPED_TRACE(wait.name);
        LostFolderWorld world;
        world.prompt.realBoxes = true;
        ProgramWatch program(world.data.db->databaseFolder());
        const BoxReader reader(program);
        // Only a broken test needs it: what the loss left open closes.
        QObject row;
        QTimer::singleShot(kRoadLimitMs, &row, [] {
            ADD_FAILURE() << "the loss closed nothing";
            while (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                open->done(0);
        });
        wait.run(world);
        ASSERT_FALSE(world.before.empty()) << "the road never waited at the loss";
        EXPECT_TRUE(QTest::qWaitFor([&world] { return world.run.endRequested(); }, kRoadLimitMs));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        const platform::heldFolders::Lost lost{world.data.db->databaseFolder(), wait.why};
        EXPECT_EQ(world.toldSinceTheLoss(),
                  std::vector<std::string>{
                      platform::folderLossTeller::text(lost, wait.writeRefused, wait.keptOutside)});
        const bool unfinished =
            world.toldSinceTheLoss().front().find("sin terminar") != std::string::npos;
        EXPECT_EQ(unfinished, wait.writeRefused);
        EXPECT_EQ(world.shown, nullptr);
        EXPECT_EQ(writtenSinceTheLoss(world), std::vector<std::string>{});
    }
}

// A study to process whose road runs up to the ST measurement, which the
// caller scripts.
int processedUpToTheST(LostFolderWorld& w) {
    const int number =
        w.data.addStudy(THolterStudy::ACQUIRED_STUDY, TSyntheticEcg(synthRecording(60.0, 250, 3)));
    w.prompt.answer(PromptAnswer::Yes);  // process now
    w.modals.result<TFormPreProcess>(ModalResult::Ignore);
    w.modals.script<TFormProcess>([](TFormProcess& form) {
        form.FormShow();
        form.show();
        click(form, "Iniciar");
        return platform::modalResultOf(form.result());
    });
    return number;
}

// The ST measurement that ends processing, its folder lost as it measures:
// the loss is told once, by the road, never as an error of the
// measurement; no study window opens over the lost folder.
TEST(LostDatabaseFolder, TheSTStepAfterALossTellsItOnceAndOpensNoStudyWindow) {
    LostFolderWorld w;
    const int number = processedUpToTheST(w);
    std::string status;
    w.modals.script<TFormUserSTMeasure>([&w, &status](TFormUserSTMeasure& form) {
        form.FormShow();
        form.show();
        loseAtFirstProgress(w, form.gauge(), platform::FolderLoss::Gone);
        click(form, "Iniciar");
        status = form.statusLabel()->text().toStdString();
        return platform::modalResultOf(form.result());
    });
    writeFailure::guard([&w, number] { w.roads.open(number); }, writeFailure::Road::Processing);
    ASSERT_FALSE(w.before.empty()) << "the measurement never reached its loss";
    EXPECT_EQ(status, "Procesamiento detenido.");
    EXPECT_EQ(w.toldSinceTheLoss(),
              std::vector<std::string>{lossText(w, platform::FolderLoss::Gone)});
    EXPECT_EQ(w.shown, nullptr);
    EXPECT_EQ(writtenSinceTheLoss(w), std::vector<std::string>{});
}

// The ST measurement done, its folder gone before the hold's looks found
// it (a drive pulled out just after Iniciar): a look before the study window
// finds the loss, which is told once, in the user's words; no study window.
TEST(LostDatabaseFolder, TheSTStepWhoseFolderWentUnseenOpensNoStudyWindow) {
    LostFolderWorld w;
    const int number = processedUpToTheST(w);
    w.modals.script<TFormUserSTMeasure>([&w](TFormUserSTMeasure& form) {
        form.FormShow();
        form.show();
        click(form, "Iniciar");
        w.before = folderContents(w.data.temp.path());
        w.told = w.prompt.messages().size();
        w.held.loseAfter(0);
        return platform::modalResultOf(form.result());
    });
    writeFailure::guard([&w, number] { w.roads.open(number); }, writeFailure::Road::Processing);
    EXPECT_EQ(w.toldSinceTheLoss(),
              std::vector<std::string>{lossText(w, platform::FolderLoss::TakenOver)});
    EXPECT_TRUE(w.run.endRequested());
    EXPECT_EQ(w.shown, nullptr);
    EXPECT_EQ(writtenSinceTheLoss(w), std::vector<std::string>{});
}

}  // namespace
