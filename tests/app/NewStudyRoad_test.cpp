/*
 * Tests the road that makes a new study, from the source prompt to the study handed over for
 * display, against a real database in a temporary folder. The fixture supplies simulated devices
 * and scripted dialogs and answers; a test queues its settings, card contents and answers first,
 * because the road then runs to its end in a single call. Table cases check messages, dialogs and
 * stored records together. Separate tests cover study numbering, a folder that stops answering
 * during acquisition, the interface languages, and the text for hours.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/TFormAcquire.h"
#include "app/dialogs/TFormClearRecorder.h"
#include "app/dialogs/TFormConnectRecorder.h"
#include "app/dialogs/TFormDumpRecorderEvents.h"
#include "app/dialogs/TFormStudyData.h"
#include "app/roads/TNewStudyRoad.h"
#include "app/roads/TStudyRoads.h"
#include "app/settings/TFormSourceConfig.h"
#include "app/support/AppFixtures.h"
#include "devices/MemoryCardFormat.h"
#include "devices/TMemoryCardHolterDevice.h"
#include "devices/TRemovableRoots.h"
#include "devices/TSimulatedDriver.h"
#include "devices/TSimulatedRecorder.h"
#include "devices/TUSBHolterDevice.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/door/HeldFolders.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/text/Translation.h"
#include "support/qt/ScriptedModalRunner.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/TempFolder.h"
#include "tools/recordings/TRecordingFiles.h"

using platform::PromptAnswer;

namespace {

// The prompt names the source in use and where it is chosen.
const char* const kCardPrompt =
    "Inserte una tarjeta de memoria con grabación Ravovu\n y presione Aceptar.\n\n"
    "Origen de la grabación: Tarjeta de memoria removible (se elige en Configurar -> Origen de "
    "la grabación).";
const char* const kAskIncomplete =
    "La adquisición no fue completada. Puede re-adquirir el ECG en otro momento, o bien "
    "continuar con el ECG incompleto.\n ¿Desea proseguir el estudio con el ECG incompleto?";

// Reports one folder as the only removable root, so the card device looks at the test's temporary
// folder and at no real drive of the computer.
class CardRoot : public TRemovableRoots {
public:
    explicit CardRoot(std::string root) : root(std::move(root)) {}
    std::vector<std::string> list() const override { return {root}; }

private:
    std::string root;
};

// Ten seconds of a three-channel recording at 250 Hz.
std::vector<std::int8_t> tenSeconds() {
    // 10 s at 250 Hz is 2500 samples a channel, 7500 values for the three. The values are a
    // sawtooth from -25 (i = 0) to 24 (i = 49), starting over at i = 50, so negative samples are
    // covered too.
    std::vector<std::int8_t> samples(3 * 2500);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int8_t>(i % 50 - 25);
    return samples;
}

// Runs the acquisition dialog for real over the source it was given.
platform::ModalResult runAcquisition(TFormAcquire& form) {
    // The same calls the dialog gets from a user: shown, then started. The wait runs the event
    // loop, so the dialog's own events are handled meanwhile, and gives up after 20 s. The check
    // is an EXPECT because an ASSERT cannot be used in a function that returns a value; after a
    // timeout the dialog's result is still returned.
    form.FormShow();
    form.btStartClick();
    EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isAcquisitionEnded(); }, 20000));
    return platform::modalResultOf(form.result());
}

// One row of the table: settings, cardMarks, acquisition and answers drive the road, and the rest
// is what the test expects of it. The settings must hold "adquisition/source", which run() looks
// up with at() and so throws without. The channel names and gains are compared only when
// studyNumber is not 0.
struct Case {
    const char* name;
    std::map<std::string, std::string> settings;
    std::vector<std::uint32_t> cardMarks;  // card roads only
    platform::ModalResult acquisition;     // None: read the source, else the dialog's result
    std::vector<PromptAnswer> answers;
    std::vector<std::string> messages;
    std::vector<std::string> dialogs;
    int studyNumber;  // 0: nothing may be left
    std::string channelNames, gainMin, gainMax;
};

// The road over a real database in a temporary folder, a simulated USB
// recorder and a card folder, with scripted dialogs and answers.
class NewStudyRoadTest : public ::testing::Test {
protected:
    // Prepares the case where all goes well: a recorder with a recording and every dialog answered
    // except TFormAcquire, whose script run() or the test itself adds. The last two dialogs are
    // answered No.
    NewStudyRoadTest() {
        recorder.setHeader({{"version", "02"},
                            {"sampling_rate", "250"},
                            {"gain", "4"},
                            {"serial_number", "SN0042"},
                            {"model", "R3"}});
        const auto samples = tenSeconds();
        // The recorder takes unsigned bytes, so each sample is converted with its bit pattern
        // kept: -25 becomes 231.
        recorder.setRecording(std::vector<std::uint8_t>(samples.begin(), samples.end()));
        modals.script<TFormStudyData>([](TFormStudyData& form) {
            form.patientData.name = "Ana";
            form.patientData.surname = "Pérez";
            form.studyData.recordingDateTime = "20260310083000";
            return platform::ModalResult::Ok;
        });
        modals.result<TFormConnectRecorder>(platform::ModalResult::Ok);
        modals.result<TFormSourceConfig>(platform::ModalResult::Ok);
        modals.result<TFormDumpRecorderEvents>(platform::ModalResult::No);
        modals.result<TFormClearRecorder>(platform::ModalResult::No);
    }
    // A study handed to the show callback stays open until here. Its analyses are released before
    // it is closed, and both happen in the destructor's body, while the database member still
    // exists.
    ~NewStudyRoadTest() override {
        analyses.reset();
        if (shown != nullptr) data.db->closeStudy(shown);
    }

    // Gives the road its two device makers, USB first and card second. They capture the fixture
    // and run only when a device is asked for, so a card written after the road was built is still
    // found.
    RecorderDevices devices() {
        return {[this] {
                    return std::make_unique<TUSBHolterDevice>(
                        std::make_unique<TSimulatedDriver>(recorder), recorder.clock());
                },
                [this] {
                    // The second argument answers the same fixed time whatever it is asked about,
                    // so the outcome does not hang on when the test's files were written.
                    return std::make_unique<TMemoryCardHolterDevice>(
                        CardRoot(card.path().string()),
                        [](const std::string&) { return std::optional<std::time_t>(1706781845); });
                }};
    }

    // Writes the ten-second recording as a card, then lays the event table with the given marks
    // over its place in the file.
    void writeCard(const std::vector<std::uint32_t>& marks) {
        TRecordingFiles(tenSeconds(), 3, 250).writeMemoryCard(card.path());
        const auto table = card_format::encodeEventTable(marks);
        // The recording must be written before this: opening for both in and out needs an existing
        // file and keeps its contents, where out alone would empty it.
        std::fstream file(card.path() / "HOLTER.ECG",
                          std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(card_format::kEventTableOffset));
        file.write(reinterpret_cast<const char*>(table.data()),
                   static_cast<std::streamsize>(table.size()));
    }

    // Sets up the inputs of a case and runs the road once. It checks nothing and does not read the
    // expected fields; those are for the caller to compare.
    void run(const Case& c) {
        for (const auto& [key, value] : c.settings) data.db->writeConfigValue(key, value);
        if (c.settings.at("adquisition/source") == "Memory card") writeCard(c.cardMarks);
        for (PromptAnswer answer : c.answers) prompt.answer(answer);
        // Copied so that the script, which stays in modals after this call, holds no reference to
        // the case; a caller may pass a temporary one.
        const platform::ModalResult acquisition = c.acquisition;
        modals.script<TFormAcquire>([acquisition](TFormAcquire& form) {
            return acquisition == platform::ModalResult::None ? runAcquisition(form) : acquisition;
        });
        road.run();
    }

    // Finds a study's row by walking the whole list from the first study; empty when no row has
    // that number, which is how a test sees that nothing was left behind.
    std::optional<THolterDatabase::StudyData> record(int id) {
        THolterDatabase::StudyData row;
        for (bool more = data.db->getFirstStudy(row); more; more = data.db->getNextStudy(row))
            if (row.id == id) return row;
        return std::nullopt;
    }

    TempDatabase data;
    TSimulatedRecorder recorder;
    TempFolder card;
    ScriptedRun steps;
    ScriptedUserPrompt prompt;
    ScriptedModalRunner modals;
    // Null until the road hands a study over, so it also tells whether the road reached its end.
    THolterStudy* shown = nullptr;
    std::unique_ptr<TAnalysisSet> analyses;
    // Members are built in the order they are declared: roads needs the database and the steps,
    // and road needs roads and studyData, so road must stay last. Destruction goes the other way
    // round, with road first.
    TStudyRoads roads{*data.db,
                      steps,
                      {[](THolterStudy&) {},
                       [this](THolterStudy& study, std::unique_ptr<TAnalysisSet> set) {
                           shown = &study;
                           analyses = std::move(set);
                       }}};
    TFormStudyData studyData{*data.db};
    TNewStudyRoad road{*data.db, roads, studyData, devices(), nullptr};
};

const std::vector<std::string> kUsbDialogs = {"TFormStudyData", "TFormConnectRecorder",
                                              "TFormAcquire", "TFormDumpRecorderEvents",
                                              "TFormClearRecorder"};
// A card has no recorder to connect, so TFormConnectRecorder is missing; the question to insert
// the card comes before the first dialog instead, as the declined case shows by expecting no
// dialog at all.
const std::vector<std::string> kCardDialogs = {"TFormStudyData", "TFormAcquire",
                                               "TFormDumpRecorderEvents", "TFormClearRecorder"};

// An empty lead2 falls back to "Canal 2"; settings count leads from 1, the stored names from 0.
// The recorder's gain of 4 gives -4.00 to 4.00, a user gain of 2.5 gives -2.50 to 2.50. "usb" and
// "USB" choose the same source. The low battery mark, 232625 samples at 250 Hz, is 930.5 s, told
// as 0:15; the stop mark, 179975, is 719.9 s, told as 0:11 and not rounded up to 0:12. The battery
// warnings take no answer, hence two answers for three messages.
const std::vector<Case> kCases = {
    {"leads and recorder range",
     {{"adquisition/source", "USB"},
      {"adquisition/lead1", "I"},
      {"adquisition/lead2", ""},
      {"adquisition/lead3", "III"}},
     {},
     platform::ModalResult::None,
     {PromptAnswer::Yes},
     {kAskProcess},
     kUsbDialogs,
     1,
     "0=I;1=Canal 2;2=III",
     "-4.00",
     "4.00"},
    {"user gain",
     {{"adquisition/source", "usb"},
      {"adquisition/userDefinedECGGain", "1"},
      {"adquisition/ECGGain", "2.5"}},
     {},
     platform::ModalResult::None,
     {PromptAnswer::Yes},
     {kAskProcess},
     kUsbDialogs,
     1,
     "0=Canal 1;1=Canal 2;2=Canal 3",
     "-2.50",
     "2.50"},
    {"parallel port",
     {{"adquisition/source", "LPT1"}},
     {},
     platform::ModalResult::None,
     {},
     {"Error al crear estudio: El origen de grabación definido no es válido"},
     {"TFormStudyData", "TFormConnectRecorder"},
     0,
     "",
     "",
     ""},
    {"card with a low battery",
     {{"adquisition/source", "Memory card"}},
     {0x80000000u | 232625u},
     platform::ModalResult::None,
     {PromptAnswer::Yes, PromptAnswer::Yes},
     {kCardPrompt,
      "ADVERTENCIA: la carga de la batería es reducida\n(1.4V a las 0:15 horas de grabación).",
      kAskProcess},
     kCardDialogs,
     1,
     "0=Canal 1;1=Canal 2;2=Canal 3",
     "-4.00",
     "4.00"},
    {"card stopped by the battery",
     {{"adquisition/source", "Memory card"}},
     {0xC0000000u | 179975u},
     platform::ModalResult::None,
     {PromptAnswer::Yes, PromptAnswer::Yes},
     {kCardPrompt,
      "ADVERTENCIA: la grabación se detuvo a las 0:11 horas\npor haberse agotado la batería.",
      kAskProcess},
     kCardDialogs,
     1,
     "0=Canal 1;1=Canal 2;2=Canal 3",
     "-4.00",
     "4.00"},
    {"card prompt declined",
     {{"adquisition/source", "Memory card"}},
     {},
     platform::ModalResult::None,
     {PromptAnswer::No},
     {kCardPrompt},
     {},
     0,
     "",
     "",
     ""},
    {"acquisition cancelled, not continued",
     {{"adquisition/source", "USB"}},
     {},
     platform::ModalResult::Cancel,
     {PromptAnswer::No},
     {kAskIncomplete},
     {"TFormStudyData", "TFormConnectRecorder", "TFormAcquire"},
     0,
     "",
     "",
     ""},
};

// Adds the parameter to the shared fixture here, so that the plain TEST_F tests can use
// NewStudyRoadTest without one.
class NewStudyRoadTable : public NewStudyRoadTest, public ::testing::WithParamInterface<Case> {};

TEST_P(NewStudyRoadTable, MessagesRecordsAndFiles) {
    const Case& c = GetParam();
    run(c);
    EXPECT_EQ(prompt.texts(), c.messages);
    // Texts alone would not show how the card question was asked, so its kind and icon are checked
    // here; USB cases have no such message and pass through.
    for (const auto& message : prompt.messages())
        if (message.text == kCardPrompt) {
            EXPECT_EQ(message.kind, ScriptedUserPrompt::Kind::OkCancelQuestion);
            EXPECT_EQ(message.look.icon, platform::PromptIcon::Information);
        }
    EXPECT_EQ(modals.shown(), c.dialogs);
    // The database starts empty, so the study and its patient both get number 1.
    const auto stored = record(1);
    THolterDatabase::PatientData patient;
    // A road given up must leave no study, no patient and no signal file, even when it stopped as
    // late as the acquisition. What follows needs a stored record, hence the return.
    if (c.studyNumber == 0) {
        EXPECT_FALSE(stored.has_value());
        EXPECT_FALSE(data.db->findPatient(1, patient));
        EXPECT_FALSE(std::filesystem::exists(data.file(1, "ecg")));
        EXPECT_EQ(shown, nullptr);
        return;
    }
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->status, THolterStudy::PROCESSED_STUDY);
    // Read from the dialog object the road was given, while the gains below come from the stored
    // row.
    EXPECT_EQ(studyData.studyData.ECGChannelNames.str(), c.channelNames);
    EXPECT_EQ(stored->ECGGainMin.str(), c.gainMin);
    EXPECT_EQ(stored->ECGGainMax.str(), c.gainMax);
    EXPECT_EQ(stored->ECGChannels.str(), "3");
    EXPECT_EQ(stored->ECGSamplingRate.str(), "250");
    EXPECT_EQ(stored->recordingDateTime.str(), "20260310083000");
    ASSERT_TRUE(data.db->findPatient(1, patient));
    EXPECT_EQ(patient.surname.str(), "Pérez");
    ASSERT_NE(shown, nullptr);
    // Samples are counted per channel: 2500, not the 7500 values recorded.
    EXPECT_EQ(shown->signal->getSampleCount(), 2500);
    EXPECT_EQ(steps.steps, (std::vector<std::string>{"preProcess", "process", "measureST"}));
    EXPECT_TRUE(std::filesystem::exists(data.file(1, "ecg")));
    EXPECT_EQ(data.workingFiles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, NewStudyRoadTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores: "user
                             // gain" becomes "user_gain". Case names must therefore still differ
                             // after this change. The cast is needed because isalnum is undefined
                             // for negative char values.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(NewStudyRoadTest, NumbersFollowTheHighestStudy) {
    // Studies 1, 2 and 7 remain. The new one must be 8: neither 3, the first gap, nor 4, one more
    // than the count.
    for (int i = 0; i < 7; ++i) data.addStudy(THolterStudy::PROCESSED_STUDY, 2);
    for (int gone = 3; gone <= 6; ++gone) data.db->deleteStudy(gone);
    // Only the settings, marks, acquisition and answers matter to run(); the other values just
    // fill the row, and the checks follow below.
    run({"",
         {{"adquisition/source", "USB"}},
         {},
         platform::ModalResult::None,
         {PromptAnswer::Yes},
         {},
         {},
         8,
         "",
         "",
         ""});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->id, 8);
    EXPECT_EQ(shown->patientId, 8);
    THolterDatabase::PatientData patient;
    ASSERT_TRUE(data.db->findPatient(8, patient));
    EXPECT_EQ(patient.name.str(), "Ana");
    EXPECT_EQ(shown->deviceProperties["serial_number"], "SN0042");
    EXPECT_EQ(shown->deviceProperties["device_type"], "usb");
}

// The folder stops answering during the acquisition: the save of a block is
// refused after one wait, told once and truly (the folder does not answer,
// nothing of the study is kept, what was begun stays until the next start),
// and the study's removal on the way out asks nothing again; the next start
// takes the study and its patient out.
TEST_F(NewStudyRoadTest, AnAcquisitionWhoseFolderStopsAnsweringWaitsOnce) {
    data.db->writeConfigValue("adquisition/source", "USB");
    auto held = std::make_unique<LosableFolder>(data.db->databaseFolder());
    // The folder falls silent only once the acquisition dialog is up, so the study and its patient
    // are already recorded and there is something half made to remove.
    modals.script<TFormAcquire>([&held](TFormAcquire& form) {
        held->fallSilentAfter(0, std::chrono::milliseconds(150));
        return runAcquisition(form);
    });
    int waits = 0;
    long askedByThen = 0;
    // A wait is counted when it ends, and the number of confirmations asked by then is noted;
    // comparing it after the road shows whether the folder was asked again.
    platform::heldFolders::setWaitWatcher([&](const std::filesystem::path&, bool waiting) {
        if (waiting) return;
        ++waits;
        askedByThen = held->confirmations();
    });
    road.run();
    // The watcher refers to local variables of this test, so it must be taken away before they go.
    platform::heldFolders::setWaitWatcher({});
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(held->confirmations(), askedByThen) << "asked again after the answer";
    EXPECT_EQ(
        prompt.texts(),
        std::vector<std::string>{
            platform::folderLossText::notAnsweringNow(data.db->databaseFolder()) +
            "\n\nNo se guardó nada de este estudio: la grabación sigue en el grabador o "
            "en la tarjeta de memoria.\n\nEl estudio 1 quedó a medias en la base de "
            "estudios: se quitará en cuanto la carpeta vuelva a responder, o si no la próxima vez "
            "que se inicie el programa."});
    EXPECT_EQ(shown, nullptr);
    // The folder's loss ends before the database is opened again, so that this opening can remove
    // what was left half made.
    held.reset();
    data.reopenAsTheNextStart();
    EXPECT_EQ(data.db->openStudy(1), nullptr);
    THolterDatabase::PatientData patient;
    EXPECT_FALSE(data.db->findPatient(1, patient));
    EXPECT_FALSE(std::filesystem::exists(data.file(1, "ecg")));
}

struct ConnectionWords {
    const char* language;
    std::string source;  // the study data dialog's "Origen"
    std::string line;    // the recorder dialogs' connection line
};

class NewStudyRoadLanguages : public NewStudyRoadTest,
                              public ::testing::WithParamInterface<ConnectionWords> {
protected:
    // Runs after the fixture's constructor, so the dialog object studyData already exists when the
    // language changes; its texts have to follow when it is shown. TearDown sets the language
    // again, or it would carry over to the tests that run later in the same process.
    void SetUp() override { platform::setLanguage(GetParam().language); }
    void TearDown() override { platform::setLanguage(""); }
};

// The connection setting is stored as "Memory card" in every language: the
// study data dialog, the patient events' and the erase question of a new
// study name it in the interface language, and the setting and the study's
// recorder kind stay as they were written.
TEST_P(NewStudyRoadLanguages, TheDialogsNameTheConnectionInTheUsersLanguage) {
    // In place of the fixture's scripts, which would answer the dialogs first.
    ScriptedModalRunner dialogs;
    std::vector<std::string> named;
    dialogs.script<TFormStudyData>([&named](TFormStudyData& form) {
        form.formShow();
        named.push_back(form.lbRecordingSource->text().toStdString());
        form.patientData.surname = "Pérez";
        form.studyData.recordingDateTime = "20260310083000";
        return platform::ModalResult::Ok;
    });
    // One generic script serves both recorder dialogs, as each has a FormShow and a labelDevice.
    // Each adds one line to named, after the source named by the study data dialog, which makes
    // the three entries compared below.
    const auto line = [&named](auto& form) {
        form.FormShow();
        named.push_back(form.labelDevice->text().toStdString());
        return platform::ModalResult::No;
    };
    dialogs.script<TFormDumpRecorderEvents>(line);
    dialogs.script<TFormClearRecorder>(line);
    dialogs.script<TFormAcquire>(runAcquisition);
    data.db->writeConfigValue("adquisition/source", "Memory card");
    writeCard({});
    prompt.answer(PromptAnswer::Yes);  // the card is in
    prompt.answer(PromptAnswer::Yes);  // process it
    road.run();
    const ConnectionWords& words = GetParam();
    EXPECT_EQ(named, (std::vector<std::string>{words.source, words.line, words.line}));
    // The search minds case: the English "Removable memory card" passes, while the stored "Memory
    // card" shown as it is would fail.
    for (const std::string& text : named)
        EXPECT_EQ(text.find("Memory card"), std::string::npos) << text;
    EXPECT_EQ(data.db->readConfigValue("adquisition/source"), "Memory card");
    ASSERT_NE(shown, nullptr);
    // The study's recorder kind is in lower case, unlike the setting it goes with.
    EXPECT_EQ(shown->deviceProperties["device_type"], "memory card");
}

// The language code serves as the test's name, so it must be made of characters allowed there.
INSTANTIATE_TEST_SUITE_P(
    Languages, NewStudyRoadLanguages,
    ::testing::Values(ConnectionWords{"es", "Tarjeta de memoria removible",
                                      "Conexión: Tarjeta de memoria removible"},
                      ConnectionWords{"en", "Removable memory card",
                                      "Connection: Removable memory card"}),
    [](const ::testing::TestParamInfo<ConnectionWords>& info) { return info.param.language; });

// Seconds are cut down to whole minutes, never rounded: 179.9 s is 0:02, not 0:03. Minutes take
// two digits and hours as many as they need, so 7500 s is 2:05.
TEST(NewStudyRoadHours, WholeMinutesAsHoursAndMinutes) {
    EXPECT_EQ(TNewStudyRoad::hoursText(0.0), "0:00");
    EXPECT_EQ(TNewStudyRoad::hoursText(179.9), "0:02");
    EXPECT_EQ(TNewStudyRoad::hoursText(930.5), "0:15");
    EXPECT_EQ(TNewStudyRoad::hoursText(125 * 60.0), "2:05");
}

}  // namespace
