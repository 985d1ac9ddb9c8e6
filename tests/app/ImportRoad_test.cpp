#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QtTest/QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/dialogs/TFormAcquire.h"
#include "app/dialogs/TFormImport.h"
#include "app/dialogs/TFormImportLegacy.h"
#include "app/roads/TImportRoad.h"
#include "app/roads/TStudyRoads.h"
#include "app/shell/THoldAnswerWait.h"
#include "app/shell/UnsavedWorkNotice.h"
#include "app/support/AppFixtures.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/door/HeldFolders.h"
#include "platform/end/UnsavedWork.h"
#include "platform/qt/loss/FolderLossTeller.h"
#include "platform/refusals/FolderLossText.h"
#include "support/qt/ScriptedModalRunner.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/TempFolder.h"
#include "tools/recordings/TRecordingFiles.h"

using platform::PromptAnswer;
namespace fs = std::filesystem;

namespace {

const char* const kBadDate =
    "Advertencia: La fecha/hora de la grabación no es válida.\nDeberá ingresarla manualmente una "
    "vez que haya importado el estudio.";
const char* const kInvalid =
    "Error al crear estudio: Los datos del estudio seleccionado no son válidos";
const char* const kNotAcquired =
    "La adquisición no fue completada. Deberá re-importar el estudio en otro momento.";

std::vector<std::int8_t> fiveSeconds() {
    std::vector<std::int8_t> samples(3 * 1250);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int8_t>(i % 40 - 20);
    return samples;
}

TRecordingFiles recordingOf(RecordingTexts texts) {
    return TRecordingFiles(fiveSeconds(), 3, 250, std::move(texts));
}

platform::ModalResult acquireForReal(TFormAcquire& form) {
    form.FormShow();
    form.btStartClick();
    EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isAcquisitionEnded(); }, 20000));
    return platform::modalResultOf(form.result());
}

// The imports over a real database in a temporary folder with scripted
// dialogs and answers; recordings are written into `files`.
class ImportRoadTest : public ::testing::Test {
protected:
    ImportRoadTest() {
        modals.script<TFormAcquire>([this](TFormAcquire& form) {
            if (beforeAcquisition) beforeAcquisition();
            return acquisition == platform::ModalResult::None ? acquireForReal(form) : acquisition;
        });
    }
    std::optional<THolterDatabase::StudyData> record(int id) {
        THolterDatabase::StudyData row;
        for (bool more = data.db->getFirstStudy(row); more; more = data.db->getNextStudy(row))
            if (row.id == id) return row;
        return std::nullopt;
    }
    std::string path(const std::string& name) const { return (files.path() / name).string(); }
    void expectNothingCreated() {
        EXPECT_FALSE(record(1).has_value());
        THolterDatabase::PatientData patient;
        EXPECT_FALSE(data.db->findPatient(1, patient));
        EXPECT_FALSE(fs::exists(data.file(1, "ecg")));
    }

    // None: the source is read, else the dialog's result
    platform::ModalResult acquisition = platform::ModalResult::None;
    std::function<void()> beforeAcquisition;
    TempDatabase data;
    TempFolder files;
    ScriptedRun steps;
    ScriptedUserPrompt prompt;
    ScriptedModalRunner modals;
    TStudyRoads roads{*data.db, steps, {[](THolterStudy&) {}, {}}};
    TImportRoad road{*data.db, roads, nullptr};
};

TEST_F(ImportRoadTest, CurrentFormatBecomesAProcessedClosedStudy) {
    RecordingTexts texts;
    texts.name = std::string(60, 'n');
    recordingOf(texts).writeCurrentFormat(path("a.ecg"));
    std::string addedName;  // the patient record as the import added it
    beforeAcquisition = [&] {
        THolterDatabase::PatientData added;
        if (data.db->findPatient(1, added)) addedName = added.name.str();
    };
    prompt.answer(PromptAnswer::Yes);
    EXPECT_TRUE(road.importFile(path("a.ecg")));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{kAskProcess});
    EXPECT_EQ(modals.shown(), std::vector<std::string>{"TFormAcquire"});
    const auto stored = record(1);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->status, THolterStudy::PROCESSED_STUDY);
    EXPECT_EQ(stored->ECGChannelNames.str(), "0=I;1=II;2=III;");  // as the database stores it
    EXPECT_EQ(stored->recordingDateTime.str(), "20260310083000");
    EXPECT_EQ(stored->institutionName.str(), "Hospital de prueba");
    EXPECT_EQ(stored->patientAge.str(), "64");
    THolterDatabase::PatientData patient;
    ASSERT_TRUE(data.db->findPatient(1, patient));
    // The import adds the header's name cut to the record's 49 characters;
    // saving the study writes the study data's name back cut at 39.
    EXPECT_EQ(addedName, std::string(49, 'n'));
    EXPECT_EQ(patient.name.str(), std::string(39, 'n'));
    EXPECT_FALSE(data.db->isStudyOpen(1));
    THolterStudy* study = data.db->openStudy(1);
    EXPECT_EQ(study->signal->getSampleCount(), 1250);
    EXPECT_EQ(study->deviceProperties["serial_number"], "SIM0001");
    data.db->closeStudy(study);
    EXPECT_EQ(steps.steps, (std::vector<std::string>{"preProcess", "process"}));
}

// (header start, file kind) -> (messages in order, stored start).
TEST_F(ImportRoadTest, RecordingDatesAreCheckedAndReplaced) {
    struct Row {
        const char* start;
        bool legacy;
        std::vector<std::string> messages;
        const char* stored;
    };
    const Row rows[] = {
        {"20150314093005", false, {kAskProcess}, "20150314093005"},
        {"20151314093005", false, {kBadDate, kAskProcess}, "20010101000000"},
        {"20150230093005", false, {kBadDate, kAskProcess}, "20010101000000"},
        {"20150305093000", true, {kAskProcess}, "20150305093000"},
        {"20150231093000", true, {kBadDate, kAskProcess}, "20010101000000"},
    };
    int id = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        RecordingTexts texts;
        texts.start = row.start;
        const std::string file = path(std::string(row.start) + (row.legacy ? ".dat" : ".ecg"));
        if (row.legacy)
            recordingOf(texts).writeLegacy(file);
        else
            recordingOf(texts).writeCurrentFormat(file);
        const std::size_t before = prompt.texts().size();
        prompt.answer(PromptAnswer::No);
        EXPECT_TRUE(row.legacy ? road.importLegacyFile(file) : road.importFile(file));
        const std::vector<std::string> all = prompt.texts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
                  row.messages);
        const auto stored = record(++id);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->recordingDateTime.str(), row.stored);
        EXPECT_EQ(stored->status, THolterStudy::ACQUIRED_STUDY);
    }
}

TEST_F(ImportRoadTest, LegacyRecordingTakesItsFixedSignal) {
    recordingOf({}).writeLegacy(path("old.dat"));
    prompt.answer(PromptAnswer::Yes);
    EXPECT_TRUE(road.importLegacyFile(path("old.dat")));
    const auto stored = record(1);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->ECGChannels.str(), "3");
    EXPECT_EQ(stored->ECGSamplingRate.str(), "100");
    EXPECT_EQ(stored->institutionName.str(), "Hospital de prueba");
    THolterStudy* study = data.db->openStudy(1);
    EXPECT_EQ(study->signal->getSampleCount(), 500);
    data.db->closeStudy(study);
}

// Files that cannot give a study: a message after the prefix, nothing stored.
TEST_F(ImportRoadTest, InvalidFilesCreateNothing) {
    std::ofstream(path("text.ecg")) << "not a recording";
    recordingOf({}).writeCurrentFormat(path("zero.ecg"));
    {
        std::fstream file(path("zero.ecg"), std::ios::in | std::ios::out | std::ios::binary);
        std::string head(4096, '\0');
        file.read(head.data(), 4096);
        const std::size_t at = head.find("<channels>3</channels>");
        ASSERT_NE(at, std::string::npos);
        file.seekp(static_cast<std::streamoff>(at + 10));
        file.put('0');
    }
    EXPECT_FALSE(road.importFile(path("text.ecg")));
    EXPECT_FALSE(road.importFile(path("zero.ecg")));
    EXPECT_FALSE(road.importFile(path("missing.ecg")));
    EXPECT_FALSE(road.importLegacyFile(path("missing.dat")));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>(4, kInvalid));
    EXPECT_TRUE(modals.shown().empty());
    expectNothingCreated();
}

TEST_F(ImportRoadTest, CancelledAcquisitionLeavesNothing) {
    recordingOf({}).writeCurrentFormat(path("a.ecg"));
    recordingOf({}).writeLegacy(path("old.dat"));
    acquisition = platform::ModalResult::Cancel;
    EXPECT_FALSE(road.importFile(path("a.ecg")));
    EXPECT_FALSE(road.importLegacyFile(path("old.dat")));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>(2, kNotAcquired));
    expectNothingCreated();
}

// The dialogs: folder listing, several imports in a row, copy mode.
class ImportDialogTest : public ImportRoadTest {
protected:
    void selectAll(QTreeWidget* list) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setSelected(true);
    }
    // Writes two recordings of one kind and imports them together in the
    // dialog of that kind; answers how many rows stayed selected. The
    // recordings are removed again, for the next kind's turn.
    int importTwoRecordings(bool legacy) {
        const std::string names[] = {path(legacy ? "a.dat" : "a.ecg"),
                                     path(legacy ? "b.dat" : "b.ecg")};
        for (const std::string& name : names)
            legacy ? recordingOf({}).writeLegacy(name) : recordingOf({}).writeCurrentFormat(name);
        TFormImport current(*data.db, road);
        TFormImportLegacy old(road);
        TRecordingListForm& form = legacy ? static_cast<TRecordingListForm&>(old) : current;
        form.searchFiles(files.path().string());
        selectAll(form.fileList);
        form.btImportClick();
        for (const std::string& name : names) fs::remove(name);
        return static_cast<int>(form.fileList->selectedItems().size());
    }
    std::vector<std::string> rows(QTreeWidget* list) {
        std::vector<std::string> out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            out.push_back((row->text(0) + "|" + row->text(1) + "|" + row->text(2)).toStdString());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ImportDialogTest, ListsRecordingsAndImportsEverySelectedRow) {
    recordingOf({}).writeCurrentFormat(path("a.ecg"));
    RecordingTexts noDate;
    noDate.start = "";
    recordingOf(noDate).writeCurrentFormat(path("b.ECG"));
    std::ofstream(path("c.ecg")) << "<holterStudy/>";
    recordingOf({}).writeCurrentFormat(path("d.txt"));
    TFormImport form(*data.db, road);
    prompt.choosePath(files.path().string());
    form.btSearchClick();
    EXPECT_EQ(rows(form.fileList),
              (std::vector<std::string>{"a.ecg|Registro Prueba|10/03/2026 08:30",
                                        "b.ECG|Registro Prueba|"}));
    const std::size_t shown = prompt.texts().size();
    form.btImportClick();  // nothing selected: nothing happens
    EXPECT_EQ(prompt.texts().size(), shown);
    selectAll(form.fileList);
    prompt.answer(PromptAnswer::No);
    prompt.answer(PromptAnswer::No);
    form.fileListDblClick();
    EXPECT_EQ(prompt.texts().back(), "Los estudios han sido importados");
    EXPECT_TRUE(record(1).has_value());
    EXPECT_TRUE(record(2).has_value());
    EXPECT_TRUE(form.fileList->selectedItems().isEmpty());
    EXPECT_EQ(form.fileList->topLevelItemCount(), 2);

    TFormImport again(*data.db, road);
    again.FormShow();  // the folder was remembered
    EXPECT_EQ(again.folder(), files.path().string());
}

TEST_F(ImportDialogTest, AFailedImportIsNamedAtTheEnd) {
    recordingOf({}).writeCurrentFormat(path("a.ecg"));
    TFormImport form(*data.db, road);
    form.searchFiles(files.path().string());
    selectAll(form.fileList);
    fs::remove(path("a.ecg"));
    form.btImportClick();
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{
                                  kInvalid, "No se pudieron importar los estudios de: a.ecg"}));
}

// A file whose acquisition was cancelled is not reported as imported, in
// either dialog.
TEST_F(ImportDialogTest, ACancelledAcquisitionIsNamedAtTheEnd) {
    recordingOf({}).writeCurrentFormat(path("a.ecg"));
    recordingOf({}).writeLegacy(path("a.dat"));
    acquisition = platform::ModalResult::Cancel;
    TFormImport current(*data.db, road);
    TFormImportLegacy legacy(road);
    for (TRecordingListForm* form : std::initializer_list<TRecordingListForm*>{&current, &legacy}) {
        form->searchFiles(files.path().string());
        for (int i = 0; i < form->fileList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = form->fileList->topLevelItem(i);
            row->setSelected(row->text(0) == (form == &current ? "a.ecg" : "a.dat"));
        }
        form->btImportClick();
    }
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{
                                  kNotAcquired, "No se pudieron importar los estudios de: a.ecg",
                                  kNotAcquired, "No se pudieron importar los estudios de: a.dat"}));
    expectNothingCreated();
}

// The database folder lost during the first of two imports, in either
// dialog (the drive pulled out, the folder replaced): the import stops
// there, says what happened and that its file keeps the recording, writes
// nothing more, and reports nothing as imported.
TEST_F(ImportDialogTest, AFolderLostDuringAnImportStopsItAndWritesNothing) {
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "2.xx" : "current");
        const fs::path folder = data.db->databaseFolder();
        // A run of its own for each loss of the same folder.
        const platform::folderLossTeller::ScopedRun run;
        LosableFolder held(folder);
        std::map<std::string, std::string> before;
        beforeAcquisition = [&] {
            before = folderContents(folder);
            held.lose();
        };
        const std::size_t told = prompt.texts().size();
        importTwoRecordings(legacy);
        const std::vector<std::string> texts = prompt.texts();
        ASSERT_EQ(texts.size(), told + 1);
        EXPECT_EQ(texts.back(),
                  platform::EFolderNotHeld(folder, platform::FolderLoss::Gone).what() +
                      std::string("\n\nLa grabación sigue en su archivo.\n\n") +
                      platform::folderLossText::ending(platform::FolderLoss::Gone, {}));
        EXPECT_EQ(folderContents(folder), before);
    }
    EXPECT_EQ(modals.shown(), std::vector<std::string>(2, "TFormAcquire"));
}

// The database folder stops answering during the first of two imports, in
// either dialog: the import is refused after one wait and tells it in one
// box, true where it is shown: the folder does not answer, nothing of the
// import is kept, and the study it began stays only until the next start.
// The second file is not tried: both rows stay selected. The next start
// takes out both studies begun, with their patients and files.
TEST_F(ImportDialogTest, AFolderThatStopsAnsweringKeepsNothingOfTheImport) {
    const fs::path folder = data.db->databaseFolder();
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "2.xx" : "current");
        LosableFolder held(folder);
        beforeAcquisition = [&held] { held.fallSilentAfter(0, std::chrono::milliseconds(150)); };
        int waits = 0;
        platform::heldFolders::setWaitWatcher([&waits](const fs::path&, bool waiting) {
            if (!waiting) ++waits;
        });
        const std::size_t told = prompt.texts().size();
        const int selected = importTwoRecordings(legacy);
        platform::heldFolders::setWaitWatcher({});
        EXPECT_EQ(waits, 1);
        const std::vector<std::string> texts = prompt.texts();
        ASSERT_EQ(texts.size(), told + 1);
        EXPECT_EQ(
            texts.back(),
            platform::folderLossText::notAnsweringNow(folder) +
                "\n\nNo se guardó nada de esta importación: la grabación sigue en su "
                "archivo.\n\nEl estudio " +
                std::string(legacy ? "2" : "1") +
                " quedó a medias en la base de estudios: se quitará en cuanto la carpeta vuelva "
                "a responder, o si no la próxima vez que se inicie el programa.");
        EXPECT_EQ(selected, 2);
    }
    EXPECT_EQ(modals.shown(), std::vector<std::string>(2, "TFormAcquire"));
    data.reopenAsTheNextStart();
    THolterDatabase::StudyData study;
    EXPECT_FALSE(data.db->getFirstStudy(study));
    THolterDatabase::PatientData patient;
    EXPECT_FALSE(data.db->getFirstPatient(patient));
    for (const int number : {1, 2})
        for (const char* extension : {"study", "ecg", "beats", "class", "events"})
            EXPECT_FALSE(fs::exists(data.file(number, extension))) << number << extension;
}

// An import clicked while the database folder does not answer (a network
// mount whose server stopped), in either dialog: its calls there, the
// folder's lock that a new study takes first among them, are made on the
// door's thread, so the window's thread never waits on the folder; the
// import is refused within the bound in one box, no acquisition is begun,
// and both rows stay selected.
TEST_F(ImportDialogTest, AnImportWhileTheFolderDoesNotAnswerIsRefusedWithinTheBound) {
    const fs::path folder = data.db->databaseFolder();
    LosableFolder held(folder);
    held.answerWithin(std::chrono::seconds(1));
    const THoldAnswerWait answerWait(false);
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "2.xx" : "current");
        const std::size_t told = prompt.texts().size();
        std::vector<std::string> windowsCalls;
        int selected = 0;
        {
            const HungFolder hung(folder);
            selected = importTwoRecordings(legacy);
            windowsCalls = hung.windowsCalls();
        }
        ASSERT_TRUE(abandonedCallsReturned());
        EXPECT_EQ(windowsCalls, std::vector<std::string>{});
        const std::vector<std::string> texts = prompt.texts();
        ASSERT_EQ(texts.size(), told + 1);
        EXPECT_TRUE(texts.back().starts_with(platform::folderLossText::notAnsweringNow(folder)))
            << texts.back();
        EXPECT_EQ(selected, 2);
    }
    EXPECT_EQ(modals.shown(), std::vector<std::string>{});
}

// A run whose processing begins with a hook: the database folder stops
// answering there.
class HookedRun : public ScriptedRun {
public:
    platform::ModalResult process(THolterStudy& study) override {
        if (atProcessing) std::exchange(atProcessing, {})();
        return ScriptedRun::process(study);
    }
    std::function<void()> atProcessing;
};

// The database folder stops answering as the first of two recordings is
// processed, once its acquisition was stored: the processing's refusal is
// the one box the import shows, never followed by the second file's refusal
// (it is not tried) nor, once the dialog is closed, by what the study's
// closing could not save (the study stays as it was before processing, as
// the box says); the first study stays acquired, its row no longer
// selected, so that it is not imported twice.
TEST_F(ImportDialogTest, AProcessingThatTheFolderRefusesIsToldInOneBox) {
    const platform::unsavedWork::Keeping keeping;
    const fs::path folder = data.db->databaseFolder();
    LosableFolder held(folder);
    HookedRun run;
    run.atProcessing = [&held] { held.fallSilentAfter(0, std::chrono::milliseconds(150)); };
    TStudyRoads processing{*data.db, run, {[](THolterStudy&) {}, {}}};
    TImportRoad silenced{*data.db, processing, nullptr};
    recordingOf({}).writeCurrentFormat(path("a.ecg"));
    recordingOf({}).writeCurrentFormat(path("b.ecg"));
    TFormImport form(*data.db, silenced);
    form.searchFiles(files.path().string());
    selectAll(form.fileList);
    prompt.answer(PromptAnswer::Yes);
    const std::size_t told = prompt.messages().size();
    form.btImportClick();
    // What the main window tells once the dialog is closed.
    unsavedWorkNotice::tell();
    std::vector<std::string> boxes;
    for (std::size_t i = told; i < prompt.messages().size(); ++i)
        if (prompt.messages()[i].kind <= ScriptedUserPrompt::Kind::Error)
            boxes.push_back(prompt.messages()[i].text);
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_TRUE(boxes[0].find(platform::folderLossText::notAnsweringNow(folder)) !=
                std::string::npos)
        << boxes[0];
    EXPECT_EQ(run.steps, (std::vector<std::string>{"preProcess", "process"}));
    held.answerAgain();
    ASSERT_TRUE(record(1).has_value());
    EXPECT_EQ(record(1)->status, THolterStudy::ACQUIRED_STUDY);
    EXPECT_FALSE(record(2).has_value());
    ASSERT_EQ(form.fileList->selectedItems().size(), 1);
    EXPECT_EQ(form.fileList->selectedItems()[0]->text(0).toStdString(), "b.ecg");
}

TEST_F(ImportDialogTest, CopyModeRegistersTheStudyWithoutAcquisition) {
    const int source = data.addStudy(THolterStudy::PROCESSED_STUDY, 5);
    const fs::path copy = files.path() / "copia";
    fs::create_directories(copy);
    for (const char* extension : {"ecg", "study", "beats", "class", "events"})
        fs::copy_file(data.file(source, extension), copy / data.file(source, extension).filename());
    TFormImport form(*data.db, road);
    form.copyMode = true;
    form.searchFiles(copy.string());
    ASSERT_EQ(form.fileList->topLevelItemCount(), 1);
    selectAll(form.fileList);
    form.btImportClick();
    EXPECT_TRUE(modals.shown().empty());
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Los estudios han sido importados"});
    const auto stored = record(source + 1);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->status, THolterStudy::PROCESSED_STUDY);
}

TEST_F(ImportDialogTest, LegacyListShowsEveryFileAndImportsTheSelectedOne) {
    RecordingTexts texts;
    texts.start = "20150305093000";
    texts.surname = "  Gómez";
    recordingOf(texts).writeLegacy(path("PAC001"));
    std::ofstream(path("notes.txt")) << "hola";
    TFormImportLegacy form(road);
    form.searchFiles(files.path().string());
    EXPECT_EQ(
        rows(form.fileList),
        (std::vector<std::string>{"PAC001|Gómez Registro|05-03-2015 09:30", "notes.txt||hola "}));
    for (int i = 0; i < 2; ++i)
        if (form.fileList->topLevelItem(i)->text(0) == "PAC001")
            form.fileList->topLevelItem(i)->setSelected(true);
    prompt.answer(PromptAnswer::No);
    form.btImportClick();
    // It ends as the current-format import does.
    EXPECT_EQ(prompt.texts(),
              (std::vector<std::string>{kAskProcess, "Los estudios han sido importados"}));
    EXPECT_TRUE(form.fileList->selectedItems().isEmpty());
    const auto stored = record(1);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->recordingDateTime.str(), "20150305093000");
    THolterDatabase::PatientData patient;
    ASSERT_TRUE(data.db->findPatient(1, patient));
    EXPECT_EQ(patient.name.str(), "  Gómez Registro");
}

}  // namespace
