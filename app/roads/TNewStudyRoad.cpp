/*
 * Leads the user from the recorder settings to a processed study. `run` gathers everything that
 * needs an answer first, and only then lets `createAndAcquire` write to the database inside the
 * error guard. The study data form carries the record between these stages: `askStudyData` shows
 * it, `fillRecord` adds the signal's values, and the study is created from it. Once the signal is
 * stored, a second guard covers the remaining dialogs and the processing.
 */
#include "app/roads/TNewStudyRoad.h"

#include <array>
#include <cstdio>
#include <optional>

#include "app/dialogs/TFormClearRecorder.h"
#include "app/dialogs/TFormConnectRecorder.h"
#include "app/dialogs/TFormDumpRecorderEvents.h"
#include "app/dialogs/TFormStudyData.h"
#include "app/roads/StudyCreationSteps.h"
#include "app/roads/TStudyRoads.h"
#include "app/settings/TFormSourceConfig.h"
#include "devices/TMemoryCardHolterDevice.h"
#include "devices/TMemoryCardSource.h"
#include "devices/TUSBSource.h"
#include "model/SettingKeys.h"
#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/door/WriteOperation.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"
#include "storage/RecorderPropertyNames.h"
#include "storage/TCreatedStudy.h"

namespace {

// This text is compared with the connection setting, both in `run` and in `openSource`.
constexpr const char* kMemoryCard = "memory card";

// A configured lead name, with room for 19 characters; empty ones take the
// channel's default name.
std::string leadName(THolterDatabase& database, int lead) {
    static constexpr std::array<const char*, 3> kDefaults = {"Canal 1", "Canal 2", "Canal 3"};
    // `lead` counts from 1 and must be 1 to 3, as it indexes arrays without a check: lead 2 reads
    // entry 1 and falls back to "Canal 2".
    const auto channel = static_cast<std::size_t>(lead - 1);
    std::string name = database.readConfigValue(settingKeys::leadNames[channel]);
    if (name.empty()) name = platform::translate(kDefaults[channel]);
    return TFixedText<20>(name).str();
}

QDateTime startOf(const std::string& text) {
    // The text is read by fixed widths: "20240131083000" becomes 31 January 2024, 08:30:00. Fewer
    // than six numbers give a null date, and a month of 13 an invalid one; the caller tests
    // isValid for both.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text.c_str(), "%4d%2d%2d%2d%2d%2d", &year, &month, &day, &hour, &minute,
                    &second) != 6)
        return {};
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// At most one warning: the recording stopped, else a low battery.
void showBatteryWarning(const TMemoryCardHolterDevice& device) {
    const char* pattern = nullptr;
    // The stopped recording is tested first because it outranks the low battery. Both texts take
    // the same two values, hours and minutes, from getLowBatteryTime.
    if (device.getRecordingStopped())
        pattern =
            "ADVERTENCIA: la grabación se detuvo a las %i:%2.2i horas\npor haberse agotado la "
            "batería.";
    else if (device.getLowBatteryTime() > 0)
        pattern =
            "ADVERTENCIA: la carga de la batería es reducida\n(1.4V a las %i:%2.2i horas de "
            "grabación).";
    if (pattern == nullptr) return;
    const std::string time = TNewStudyRoad::hoursText(device.getLowBatteryTime());
    // `hoursText` puts in exactly one colon, so the split always finds it.
    const std::size_t colon = time.find(':');
    platform::userPrompt().warning(fillPrintfTemplate(
        platform::translate(pattern), {time.substr(0, colon), time.substr(colon + 1)}));
}

}  // namespace

std::string TNewStudyRoad::hoursText(double seconds) {
    // The cast drops the unfinished minute: 5430 seconds are 90.5 minutes, cut to 90, which gives
    // "1:30". Hours are not wrapped at 24.
    const long long minutes = static_cast<long long>(seconds * (1.0 / 60.0));
    return platform::formatInt(minutes / 60) + ":" + platform::formatIntPadded(minutes % 60, 2);
}

void TNewStudyRoad::run() {
    const std::string sourceText = database.readConfigValue(settingKeys::recordingSource);
    // Without a configured source the road ends after the settings form; the user has to start the
    // command again.
    if (sourceText.empty()) {
        platform::userPrompt().information(platform::translate(
            "Debe definir el origen de la grabación para poder adquirir la señal."));
        TFormSourceConfig form(database, parent);
        platform::showModal(form);
        return;
    }
    const std::string connection = recorderConnection(database);
    Recording recording;
    // The card is read before the study data dialog because that dialog shows its start, length
    // and battery. Other recorders are prompted for only after the dialog, so their recording
    // keeps the default start, the current time.
    if (connection == kMemoryCard && !readMemoryCard(recording)) return;
    if (!askStudyData(sourceText, recording)) return;
    if (connection != kMemoryCard) {
        TFormConnectRecorder form(database, parent);
        if (platform::showModal(form) != platform::ModalResult::Ok) return;
    }
    // The result is not needed: the guard has already shown a failure, and nothing follows.
    studyCreation::guard(
        database, [this, &connection] { createAndAcquire(connection); },
        writeFailure::Road::NewStudy);
}

bool TNewStudyRoad::readMemoryCard(Recording& recording) {
    // The card is the source when none was chosen: say so, and where to change it.
    const std::string prompt =
        platform::translate(
            "Inserte una tarjeta de memoria con grabación Ravovu\n y presione Aceptar.") +
        "\n\n" +
        fillPrintfTemplate(platform::translate("Origen de la grabación: %s (se elige en "
                                               "Configurar -> Origen de la grabación)."),
                           {platform::translate("Tarjeta de memoria removible")});
    if (!platform::userPrompt().askOkCancel(prompt, {{}, platform::PromptIcon::Information}))
        return false;
    // The callback is optional, and calling an empty std::function would throw.
    if (repaintHome) repaintHome();
    // This step runs outside the guard of `run`, so a card that cannot be read is told here, and
    // the road ends before any study exists.
    try {
        readCardDevice(recording);
    } catch (const EHolterError& error) {
        platform::userPrompt().error(platform::translate("Error: ") + error.what());
        return false;
    }
    return true;
}

void TNewStudyRoad::readCardDevice(Recording& recording) {
    // The device is held only for this function; `openSource` opens the card afresh for the
    // acquisition.
    const std::unique_ptr<TMemoryCardHolterDevice> device = devices.openMemoryCard();
    const QDateTime start = startOf(device->getStartTime());
    // An unreadable start time leaves the default, the current time, in place.
    if (start.isValid()) recording.start = start;
    recording.battery = qtText::toQString(device->getParameter("battery_load"));
    showBatteryWarning(*device);
    recording.length = qtText::toQString(device->getParameter("recording_length"));
}

bool TNewStudyRoad::askStudyData(const std::string& sourceText, const Recording& recording) {
    // The form outlives a single run, so these fields are set anew before each showing.
    studyData.newStudyMode = true;
    studyData.recordingStart = recording.start;
    studyData.recordingLength = recording.length;
    studyData.recordingSource = connectionName(sourceText);
    studyData.recordingBattery = recording.battery;
    return platform::showModal(studyData) == platform::ModalResult::Ok;
}

void TNewStudyRoad::createAndAcquire(const std::string& connection) {
    studyData.studyData.studyDateTime = studyCreation::nowText();
    // The source is opened before the study is created, so an invalid setting or a recorder that
    // fails to open leaves the database untouched.
    std::shared_ptr<TSource> source = openSource(connection);
    fillRecord(*source);
    // The study made and its recorder's properties saved: one operation, with
    // the study's removal on the way out (it ends after `created`); the
    // acquisition is no part of it, but a refusal it met is kept for the way
    // out (studyCreation::acquire).
    std::optional<platform::heldFolders::WriteOperation> creation(std::in_place);
    TCreatedStudy created(database);
    THolterDatabase::StudyData& record = studyData.studyData;
    created.setStudy(database.createStudyWithPatient(record, studyData.patientData));
    record.patientId = record.id;
    THolterStudy& study = *created.get();
    study.patientId = record.patientId;
    // Must come before the acquisition, which takes the source over by move.
    copyRecorderProperties(study, *source);
    // Ended by hand, since the acquisition dialog may stay open for long; on an earlier failure it
    // ends by itself, after `created` has cleaned up.
    creation.reset();
    // On false the study was never stored as acquired, so `created` removes it on return.
    if (!acquire(created, std::move(source))) return;
    created.storeAcquired();
    // From here on the study is kept acquired, whatever the rest of the road meets.
    studyCreation::guard(
        database,
        [this, &created, &study] {
            // The event marks are read before the recorder may be erased, and erasing is offered
            // only after the signal has been stored. The results of both dialogs are ignored:
            // cancelling either one still leads on to the processing.
            TFormDumpRecorderEvents dump(database, devices, parent);
            dump.setStudy(&study);
            platform::showModal(dump);
            TFormClearRecorder clear(database, devices, parent);
            platform::showModal(clear);
            // The release hands over the duty to close the study: `continueNewStudy` puts it in a
            // closer of its own at once.
            roads.continueNewStudy(created.release());
        },
        writeFailure::Road::Processing);
}

std::shared_ptr<TSource> TNewStudyRoad::openSource(const std::string& connection) {
    if (connection == "usb") return std::make_shared<TUSBSource>(devices.openUsb());
    if (connection == kMemoryCard)
        return std::make_shared<TMemoryCardSource>(devices.openMemoryCard());
    throw EHolterError("El origen de grabación definido no es válido");
}

void TNewStudyRoad::fillRecord(const TSource& source) {
    THolterDatabase::StudyData& record = studyData.studyData;
    record.ECGSampleFormat = "signed char";
    record.ECGChannels = platform::formatInt(source.getChannelCount());
    record.ECGSamplingRate = platform::formatInt(source.getSamplingRate());
    record.ECGResolution = platform::formatInt(source.getBitsPerSample());
    double low = source.getMinValue(), high = source.getMaxValue();
    // A nonzero setting replaces the source's limits with a symmetric range: a configured gain of
    // 5 gives -5 and 5.
    if (platform::leadingInt(database.readConfigValue(settingKeys::userDefinedEcgGain)) != 0) {
        high = platform::leadingDouble(database.readConfigValue(settingKeys::ecgGain));
        low = -high;
    }
    record.ECGGainMin = platform::formatNumber(low, 2);
    record.ECGGainMax = platform::formatNumber(high, 2);
    // Channel numbers in this list start at 0 while leads start at 1. Without configured or
    // translated names it reads "0=Canal 1;1=Canal 2;2=Canal 3".
    record.ECGChannelNames = "0=" + leadName(database, 1) + ";1=" + leadName(database, 2) +
                             ";2=" + leadName(database, 3);
}

void TNewStudyRoad::copyRecorderProperties(THolterStudy& study, const TSource& source) {
    for (std::string_view name : storage::kRecorderPropertyNames) {
        const std::string key(name);
        study.deviceProperties[key] = source.getParameter(key);
    }
    study.deviceProperties["date"] = source.getParameter("date");
    // Saved before the marker is set, so the properties are stored whatever the version text turns
    // out to be.
    database.saveStudy(&study);
    try {
        // A version the signal does not accept must not stop the road, so any exception here falls
        // back to version "1".
        study.signal->setMarkerFromVersion(study.deviceProperties["version"]);
    } catch (...) {
        study.signal->setMarkerFromVersion("1");
    }
}

// False when the recording is incomplete and the user chose not to go on.
bool TNewStudyRoad::acquire(TCreatedStudy& created, std::shared_ptr<TSource> source) {
    // Only Cancel leads to the question; every other result goes on. A refused write or a lost
    // folder never gets this far, as it leaves the shared step as an exception.
    if (studyCreation::acquire(database, created, std::move(source), parent) !=
        platform::ModalResult::Cancel)
        return true;
    return platform::userPrompt().askYesNo(platform::translate(
        "La adquisición no fue completada. Puede re-adquirir el ECG en otro momento, o bien "
        "continuar con el ECG incompleto.\n ¿Desea proseguir el estudio con el ECG "
        "incompleto?"));
}
