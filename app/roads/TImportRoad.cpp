/*
 * Turns a recording file into a stored study and passes it on to be processed. Both formats first
 * build their patient and study records from the header, then meet in `acquireAndProcess`, which
 * reads the samples and starts the processing. `run` wraps either import in the error guard and
 * resets the two flags that callers can ask about afterwards. A TCreatedStudy owns the new study
 * until it is released to TStudyRoads.
 */
#include "app/roads/TImportRoad.h"

#include <memory>

#include "app/roads/StudyCreationSteps.h"
#include "app/roads/TStudyRoads.h"
#include "devices/TRawFileSource.h"
#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"
#include "storage/TCreatedStudy.h"
#include "storage/TLegacyRecordingHeader.h"
#include "storage/TRecordingHeaderImport.h"

namespace {

using Legacy = TLegacyRecordingHeader;

THolterDatabase::PatientData legacyPatient(const Legacy& header) {
    THolterDatabase::PatientData patient;
    patient.name = header.field(Legacy::name);
    patient.address = header.field(Legacy::address);
    patient.city = header.field(Legacy::city);
    patient.phoneNumber = header.field(Legacy::phoneNumber);
    patient.hospitalID = header.field(Legacy::hospitalID);
    patient.gender = header.field(Legacy::gender);
    return patient;
}

// The fixed signal of every 2.xx recording and the texts its header holds.
THolterDatabase::StudyData legacyStudy(const Legacy& header) {
    // The signal values come from constants, not from the file. The range is symmetric, written
    // with an explicit sign at both ends: minus kRange and plus kRange.
    THolterDatabase::StudyData study;
    study.patientAge = header.field(Legacy::age);
    study.patientWeight = header.field(Legacy::weight);
    study.institutionName = header.field(Legacy::institution);
    study.doctorName = header.field(Legacy::doctor);
    study.ECGSampleFormat = "signed char";
    study.ECGChannels = platform::formatInt(Legacy::kChannels);
    study.ECGSamplingRate = platform::formatInt(Legacy::kSamplingRate);
    study.ECGResolution = platform::formatInt(Legacy::kResolution);
    study.ECGGainMin = platform::formatInt(-Legacy::kRange);
    study.ECGGainMax = std::string("+").append(platform::formatInt(Legacy::kRange));
    return study;
}

}  // namespace

bool TImportRoad::importFile(const std::string& path) {
    return run([this, &path] { return importCurrent(path); });
}

bool TImportRoad::importLegacyFile(const std::string& path) {
    return run([this, &path] { return importLegacy(path); });
}

// The flags are cleared first, so they describe this import alone. The result needs both a guard
// that caught nothing and an import that returned true: a cancelled acquisition throws nothing,
// yet still gives false. `notingRefusal` has to run inside the guard, which would otherwise
// swallow the exception before the flag is set.
bool TImportRoad::run(const std::function<bool()>& import) {
    folderRefused = false;
    acquiredKept = false;
    bool kept = false;
    const bool ran = studyCreation::guard(
        database, [this, &import, &kept] { notingRefusal([&import, &kept] { kept = import(); }); },
        writeFailure::Road::Import);
    return ran && kept;
}

// A step refused because the database folder did not answer is noted, for
// the dialog to stop its run there, and thrown on for the step's guard to
// tell, once.
void TImportRoad::notingRefusal(const std::function<void()>& step) {
    try {
        step();
    } catch (const platform::EFolderUnreachable&) {
        // Only an unreachable folder sets the flag; other errors pass through and leave it false.
        folderRefused = true;
        throw;
    }
}

bool TImportRoad::importCurrent(const std::string& path) {
    TRecordingHeaderImport::Recording recording = TRecordingHeaderImport::read(path);
    // An invalid date does not stop the import: the user is warned and the placeholder for an
    // unknown date is stored. This comes before the study is created, so the record never holds
    // the unreadable text.
    if (!TRecordingHeaderImport::isValidDateTime(recording.study.recordingDateTime))
        recording.study.recordingDateTime = studyCreation::replaceInvalidDate();
    TCreatedStudy created(database);
    created.setStudy(database.createStudyWithPatient(recording.study, recording.patient));
    created.get()->patientId = recording.study.id;
    for (const auto& [key, value] : recording.deviceProperties)
        created.get()->deviceProperties[key] = value;
    // The last argument is the header offset given to TRawFileSource; the legacy import passes its
    // own constant there.
    return acquireAndProcess(created, path, recording.channels, recording.samplingRate, 4096);
}

// A file that cannot be read creates nothing; the patient is stored with
// the study, as one change.
bool TImportRoad::importLegacy(const std::string& path) {
    const auto header = Legacy::read(path);
    if (!header) throw EHolterError("Los datos del estudio seleccionado no son válidos");
    THolterDatabase::PatientData patient = legacyPatient(*header);
    THolterDatabase::StudyData study = legacyStudy(*header);
    study.recordingDateTime = header->recordingDateTime();
    if (!TRecordingHeaderImport::isValidDateTime(study.recordingDateTime))
        study.recordingDateTime = studyCreation::replaceInvalidDate();
    // The study is dated at the moment of the import, while the recording keeps the date from its
    // header.
    study.studyDateTime = studyCreation::nowText();
    TCreatedStudy created(database);
    created.setStudy(database.createStudyWithPatient(study, patient));
    return acquireAndProcess(created, path, Legacy::kChannels, Legacy::kSamplingRate,
                             Legacy::kSampleOffset);
}

bool TImportRoad::acquireAndProcess(TCreatedStudy& created, const std::string& path, int channels,
                                    int samplingRate, std::int64_t headerOffset) {
    auto source = std::make_shared<TRawFileSource>(path, channels, samplingRate, headerOffset);
    // Anything but Ok ends the import, unlike the road for a recorder, which lets the user go on
    // with an incomplete signal. The study has not been stored as acquired at this point, so
    // `created` removes it when the caller returns.
    if (studyCreation::acquire(database, created, std::move(source), parent) !=
        platform::ModalResult::Ok) {
        platform::userPrompt().information(platform::translate(
            "La adquisición no fue completada. Deberá re-importar el estudio en otro momento."));
        return false;
    }
    // Stored before the flag is set, so a failure while storing leaves keptAcquired false.
    created.storeAcquired();
    // From here on the study is kept acquired, whatever its processing meets.
    acquiredKept = true;
    // This inner guard tells a processing failure as such and keeps it from the outer guard, so it
    // is shown once. The import then returns false although keptAcquired is true. Since the inner
    // guard swallows the exception, the refusal has to be noted again inside it.
    return studyCreation::guard(
        database,
        [this, &created] {
            notingRefusal([this, &created] { roads.processImported(created.release()); });
        },
        writeFailure::Road::Processing);
}
