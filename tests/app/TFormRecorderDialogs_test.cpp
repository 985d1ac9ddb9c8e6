/*
 * Runs the recorder dialogs and the download command against a simulated USB recorder and a
 * temporary card folder. A test stores a connection under "adquisition/source" and calls the
 * form's handlers directly; the form then obtains a device from the factories of devices().
 * Outcomes are read from the form's result, the recorded messages, the event list and the recorder
 * or card file. The setting is looked up at the click, so a test can switch connection on a form
 * that already exists.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <filesystem>
#include <fstream>

#include "ScriptedModalRunner.h"
#include "ScriptedUserPrompt.h"
#include "app/dialogs/TFormClearRecorder.h"
#include "app/dialogs/TFormConnectRecorder.h"
#include "app/dialogs/TFormDumpRecorderEvents.h"
#include "app/settings/TFormSourceConfig.h"
#include "app/shell/SettingsCommands.h"
#include "app/support/SettingsDatabase.h"
#include "devices/MemoryCardFormat.h"
#include "devices/TMemoryCardHolterDevice.h"
#include "devices/TRemovableRoots.h"
#include "devices/TSimulatedDriver.h"
#include "devices/TSimulatedRecorder.h"
#include "devices/TUSBHolterDevice.h"
#include "devices/UsbProtocol.h"
#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "platform/text/Translation.h"
#include "tests/support/MemoryEventList.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string notAvailable =
    "La función de descarga de eventos del paciente no está\ndisponible para el tipo de conexión "
    "utilizado.";

// Reports the folder it was given without checking that it exists, so the card device looks for
// its file in the test's temporary folder.
class OneRoot : public TRemovableRoots {
public:
    explicit OneRoot(std::string root) : root(std::move(root)) {}
    std::vector<std::string> list() const override { return {root}; }

private:
    std::string root;
};

// A simulated USB recorder and a card folder behind the dialogs' factories.
class RecorderDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorder.setHeader({{"version", "02"},
                            {"sampling_rate", "250"},
                            {"channel_count", "3"},
                            {"bits_per_sample", "8"},
                            {"resolution", "8"},
                            {"rf", "1"},
                            {"gain", "4"},
                            {"date", "01/02/2024"},
                            {"serial_number", "SN0042"},
                            {"model", "R3"},
                            {"comments", "simulado"}});
        // The list belongs to the fixture and is declared before the study, so it is destroyed
        // after it and this pointer does not dangle.
        study.events = &events;
    }
    // The factories capture the fixture and build a new device at each call, so a change to the
    // recorder or card between two clicks is seen by the next connection. A form must not use them
    // after the fixture is gone.
    RecorderDevices devices() {
        return {[this] {
                    return std::make_unique<TUSBHolterDevice>(
                        std::make_unique<TSimulatedDriver>(recorder), recorder.clock());
                },
                [this] {
                    auto device = std::make_unique<TMemoryCardHolterDevice>(
                        OneRoot(card.path().string()),
                        [](const std::string&) { return std::optional<std::time_t>(1706781845); });
                    // The cut comes after the device is built, so the failure shows at a later
                    // read. resize_file throws when the file does not exist, so a test that sets
                    // the flag must call writeCard first.
                    if (damageCardAfterOpening) std::filesystem::resize_file(cardFile(), 600);
                    return device;
                }};
    }
    std::filesystem::path cardFile() const { return card / "HOLTER.ECG"; }
    // Writes the header and the event table back to back. Opening the stream empties an earlier
    // card, so a second call replaces its marks. Marks are sample positions at 250 per second:
    // 2500 lies 10 s in.
    void writeCard(const std::vector<std::uint32_t>& marks) {
        auto header = card_format::encodeHeader({{"sampling_rate", "250"}, {"gain", "2.5"}});
        auto table = card_format::encodeEventTable(marks);
        std::ofstream file(cardFile(), std::ios::binary);
        file.write(reinterpret_cast<const char*>(header.data()),
                   static_cast<std::streamsize>(header.size()));
        file.write(reinterpret_cast<const char*>(table.data()),
                   static_cast<std::streamsize>(table.size()));
        // Closing flushes the buffered bytes before the length is set. The resize then extends the
        // file with zeros, so no sample data has to be written.
        file.close();
        std::filesystem::resize_file(cardFile(), card_format::kSampleOffset + 750 * 3600);
    }

    TSimulatedRecorder recorder;
    TempFolder card;
    bool damageCardAfterOpening = false;
    SettingsDatabase database;
    ScriptedUserPrompt prompt;
    MemoryEventList events;
    THolterStudy study;
};

TEST_F(RecorderDialogsTest, CardMarksBecomeEventsSavedOnce) {
    writeCard({2500, 25000, 250000, 0x80001000u});  // the last is a battery mark
    TFormDumpRecorderEvents form(database, devices());
    form.setStudy(&study);
    database.stored["adquisition/source"] = "MEMORY CARD";
    form.FormShow();
    EXPECT_EQ(form.labelDevice->text(),
              QString::fromUtf8("Conexión: Tarjeta de memoria removible"));
    form.btYesClick();
    EXPECT_EQ(form.result(), 6);
    ASSERT_EQ(events.getCount(), 3);
    // Events are centred on their marks: 2500 / 250 = 10 s, less half the 5 s duration, gives 7.5.
    // Likewise 25000 gives 97.5 and 250000 gives 997.5. The fourth mark yields no event.
    const double starts[] = {7.5, 97.5, 997.5};
    for (int index = 0; index < 3; ++index) {
        EXPECT_DOUBLE_EQ(events.getEvent(index)->start, starts[index]);
        EXPECT_DOUBLE_EQ(events.getEvent(index)->duration, 5.0);
        EXPECT_EQ(events.getEvent(index)->text, "Evento informado por el paciente");
        EXPECT_FALSE(events.getEvent(index)->inReport);
    }
    EXPECT_EQ(events.saves, 1);
    EXPECT_EQ(prompt.texts().back(), "Los eventos del paciente fueron descargados.");
}

TEST_F(RecorderDialogsTest, EarlyMarkStartsAtZeroAndUsbMarksAreRead) {
    recorder.setEventAnswer(usb_protocol::encodeEventTable({1000}, 250));
    database.stored["adquisition/source"] = "usb";
    TFormDumpRecorderEvents form(database, devices());
    form.setStudy(&study);
    form.btYesClick();
    ASSERT_EQ(events.getCount(), 1);
    EXPECT_DOUBLE_EQ(events.getEvent(0)->start, 704.0 - 2.5);
    writeCard({250});  // one second
    database.stored["adquisition/source"] = "Memory card";
    form.btYesClick();
    ASSERT_EQ(events.getCount(), 2);
    // The mark is at 250 / 250 = 1 s, so a centred event would start at -1.5 s; the start is held
    // at 0. The second download adds to the list, hence index 1.
    EXPECT_DOUBLE_EQ(events.getEvent(1)->start, 0.0);
}

TEST_F(RecorderDialogsTest, UnreadableCardOrMissingRecorderDownloadsNothing) {
    writeCard({2500});
    damageCardAfterOpening = true;
    TFormDumpRecorderEvents form(database, devices());
    form.setStudy(&study);
    form.btYesClick();
    EXPECT_EQ(events.getCount(), 0);
    EXPECT_EQ(events.saves, 0);
    EXPECT_EQ(prompt.texts().back(), "Los eventos del paciente NO pudieron ser descargados.");
    recorder.setPresent(false);
    database.stored["adquisition/source"] = "USB";
    form.btYesClick();
    EXPECT_EQ(form.result(), 6);
    // The error box comes before the closing message, so it is the last but one. The size is
    // asserted first because the unsigned subtraction would wrap with fewer than two messages.
    ASSERT_GE(prompt.messages().size(), 2u);
    EXPECT_EQ(prompt.messages()[prompt.messages().size() - 2].kind,
              ScriptedUserPrompt::Kind::Error);
    EXPECT_EQ(events.saves, 0);
}

TEST_F(RecorderDialogsTest, ParallelPortDownloadStaysOpenAndNoGivesSeven) {
    database.stored["adquisition/source"] = "LPT1";
    TFormDumpRecorderEvents form(database, devices());
    form.setStudy(&study);
    // Starting from a known 0 lets the check after the click show that the refused download set no
    // result, which leaves the dialog open.
    form.setResult(0);
    form.btYesClick();
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(prompt.texts().back(), notAvailable);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &escape);
    EXPECT_EQ(form.result(), 7);
    form.reject();
    EXPECT_EQ(form.result(), 2);
}

TEST_F(RecorderDialogsTest, DownloadWithoutStudyIsAnError) {
    TFormDumpRecorderEvents form(database, devices());
    EXPECT_THROW(form.FormShow(), EFormError);
}

// One form goes through all the cases, and their order matters: the fifth erase removes the card
// file, so the same connection fails in the sixth. The result is 6 either way; only the message
// tells success from failure.
TEST_F(RecorderDialogsTest, EraseByConnection) {
    writeCard({});
    struct Case {
        const char* stored;
        const char* message;
    } cases[] = {{"LPT1", "La grabadora NO pudo ser borrada."},
                 {"LPT2", "La grabadora NO pudo ser borrada."},
                 {"serial", "La grabadora NO pudo ser borrada."},
                 {"usb", "La grabadora fue borrada."},
                 {"Memory card", "La grabadora fue borrada."},
                 {"Memory card", "La grabadora NO pudo ser borrada."}};  // no card any more
    TFormClearRecorder form(database, devices());
    for (const Case& c : cases) {
        database.stored["adquisition/source"] = c.stored;
        form.btYesClick();
        EXPECT_EQ(form.result(), 6);
        EXPECT_EQ(prompt.texts().back(), c.message) << c.stored;
    }
    EXPECT_TRUE(recorder.isErased());
    EXPECT_FALSE(std::filesystem::exists(cardFile()));
}

TEST_F(RecorderDialogsTest, EmptyConnectionIsAnnouncedAndShownAsDashes) {
    database.defaults.erase("adquisition/source");
    TFormConnectRecorder form(database);
    form.FormShow();
    EXPECT_EQ(form.labelDevice->text(), QString::fromUtf8("Conexión: ---"));
    EXPECT_EQ(prompt.texts().size(), 1u);
}

// A stored connection is named as the source dialog names its choice, in
// the interface language, whatever the case it was stored in; a recorder
// kind the program does not know is shown as stored.
TEST(RecorderConnectionName, EachStoredConnectionInTheInterfaceLanguage) {
    const struct {
        const char* language;
        const char* stored;
        const char* named;
    } cases[] = {
        {"es", "Memory card", "Tarjeta de memoria removible"},
        {"es", "memory card", "Tarjeta de memoria removible"},
        {"es", "USB", "Puerto USB"},
        {"es", "lpt1", "Puerto paralelo LPT1"},
        {"en", "Memory card", "Removable memory card"},
        {"en", "usb", "USB port"},
        {"en", "LPT2", "Parallel port LPT2"},
        {"it", "Memory card", "Scheda di memoria rimovibile"},
        {"pt", "MEMORY CARD", "Cartão de memória removível"},
        {"en", "Grabador X", "Grabador X"},
        {"en", "", ""},
    };
    for (const auto& c : cases) {
        platform::setLanguage(c.language);
        EXPECT_EQ(connectionName(c.stored).toStdString(), c.named) << c.language << " " << c.stored;
    }
    // The language is shared by the whole process, so the last case's choice would carry into
    // later tests. EXPECT does not leave the test, so a mismatch in the loop still reaches this
    // line.
    platform::setLanguage("");
}

TEST_F(RecorderDialogsTest, SourceChoiceKeepsParallelPortsAndWritesTheKeys) {
    TFormSourceConfig form(database);
    database.stored["adquisition/source"] = "lpt2";
    form.FormShow();
    EXPECT_TRUE(form.rbLPTPort->isChecked());
    EXPECT_EQ(form.cbLPTPort->currentIndex(), 1);
    form.btOKClick();
    EXPECT_EQ(database.stored["adquisition/source"], "LPT2");
    database.stored["adquisition/source"] = "usb";
    form.FormShow();
    form.rbMemoryCard->click();
    form.btOKClick();
    EXPECT_EQ(form.result(), 1);
    EXPECT_EQ(database.stored["adquisition/source"], "Memory card");

    // A new form has no button left checked by the earlier choices. "other" matches none of them,
    // so OK shows a message and leaves the result at 0.
    TFormSourceConfig fresh(database);
    database.stored["adquisition/source"] = "other";
    fresh.setResult(0);
    fresh.FormShow();
    fresh.btOKClick();
    EXPECT_EQ(fresh.result(), 0);
    EXPECT_EQ(prompt.texts().back(), "Debe seleccionar la conexión de la grabadora.");
}

}  // namespace

namespace {

// The scripted results are used in the order given. The command returns true for Yes and false for
// No; no card is written here, so true does not mean that events were downloaded.
TEST_F(RecorderDialogsTest, DownloadCommandReportsAnAttempt) {
    ScriptedModalRunner modals;
    modals.result<TFormDumpRecorderEvents>(platform::ModalResult::Yes);
    modals.result<TFormDumpRecorderEvents>(platform::ModalResult::No);
    TFormDumpRecorderEvents form(database, devices());
    EXPECT_TRUE(settingsCommands::utilDumpRecorderEventsExecute(study, form));
    EXPECT_FALSE(settingsCommands::utilDumpRecorderEventsExecute(study, form));
}

}  // namespace
