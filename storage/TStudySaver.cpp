/*
 * Turns an open study in memory back into its stored forms: a study record, a signal header and a
 * patient record. The signal supplies the format fields and TStudyDataMap the texts. save gathers
 * the study record and the header before it writes anything, then goes from the study's own files
 * to the shared tables. Nothing is undone when a step fails, so the order of the steps decides
 * what a broken save leaves behind.
 */
#include "storage/TStudySaver.h"

#include <algorithm>
#include <string>

#include "model/TChannel.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/TextCodec.h"
#include "storage/TPatientTable.h"
#include "storage/TRawFileHolterDatabase.h"
#include "storage/TRawFileSignal.h"
#include "storage/TSignalFileHeaderWriter.h"
#include "storage/TStudyConclusion.h"
#include "storage/TStudyDataMap.h"
#include "storage/TStudyParts.h"
#include "storage/TStudyTable.h"

namespace {

// "0=a;1=b;" items in channel order, ending after the last whole item that
// fits `maxCharacters`, so that a cut list still reads back item by item.
template <class Item>
std::string channelList(const TSignal& signal, std::size_t maxCharacters, Item item) {
    // Stops at the first item that does not fit instead of trying later, shorter ones, so the list
    // has no gap in its channel numbers. With names V1 and V2 each item takes 5 characters: a
    // limit of 10 keeps both, a limit of 9 keeps only 0=V1;.
    std::string list;
    for (int i = 0; i < signal.getChannelCount(); ++i) {
        const std::string next = platform::formatInt(i) + "=" + item(*signal.getChannel(i)) + ";";
        if (platform::latin1Length(list + next) > maxCharacters) break;
        list += next;
    }
    return list;
}

void storeSignalFormat(const TSignal& signal, THolterDatabase::StudyData& record) {
    record.ECGSampleFormat = "signed char";
    record.ECGSamplingRate = platform::formatInt(signal.getSampleRate());
    record.ECGChannels = platform::formatInt(signal.getChannelCount());
    record.ECGChannelNames =
        channelList(signal, decltype(record.ECGChannelNames)::maxCharacters,
                    [](const TChannel& channel) { return std::string(channel.getName()); });
    record.ECGChannelGains = channelList(
        signal, decltype(record.ECGChannelGains)::maxCharacters,
        [](const TChannel& channel) { return platform::formatNumber(channel.getMax(), 2); });
    record.ECGResolution = platform::formatInt(signal.getResolutionBits());
    // The range is that of channel 0 alone; the other channels keep just their maximum, in the
    // gain list. Channel 0 must exist, which studyRecordOf checks before it calls here.
    record.ECGGainMin = platform::formatNumber(signal.getChannel(0)->getMin(), 2);
    record.ECGGainMax = platform::formatNumber(signal.getChannel(0)->getMax(), 2);
    record.PaceMakerFlag = signal.getPacemaker();
}

template <class Record>
bool listed(const std::vector<Record>& records, int id) {
    return std::any_of(records.begin(), records.end(),
                       [id](const Record& record) { return record.id == id; });
}

}  // namespace

TStudySaver::TStudySaver(TRawFileHolterDatabase& database, TStudyTable& studies,
                         TPatientTable& patients)
    : database(database), studies(studies), patients(patients) {}

void TStudySaver::save(THolterStudy& study, const std::function<void()>& beforeTheTable) {
    TRawFileSignal<signed char>& signal = TStudyParts::fileSignal(study);
    const StudyData record = studyRecordOf(study);
    const std::string header = TSignalFileHeaderWriter::build(study);
    TSignalFileHeaderWriter::checkFits(header);

    database.writeStudyFile(database.studyFilePath(study.id, "study"), record);
    // The extra 1 takes in the text's terminating zero: a header of 100 characters goes out as 101
    // bytes.
    signal.writeHeader(header.c_str(), static_cast<int>(header.size()) + 1);
    // The table lists a study whose recording is on the disk.
    signal.flush();
    // An error thrown here leaves the study table as it was, though the document and the header
    // are already written.
    if (beforeTheTable) beforeTheTable();
    studies.store(record);

    const PatientData patient = patientRecordOf(study);
    if (listed(patients.records(), patient.id))
        patients.updatePatient(patient);
    else
        patients.appendPatient(patient);
    // Reached only once both tables are stored, since an error in either leaves save at once.
    TStudyConclusion::keep(study, record.conclusion.str());
}

TStudySaver::StudyData TStudySaver::studyRecordOf(THolterStudy& study) {
    if (study.signal == nullptr || study.signal->getChannelCount() < 1)
        throw EFormError("TStudySaver : el estudio no tiene señal");
    StudyData record;
    record.id = study.id;
    record.patientId = study.patientId;
    record.status = study.status;
    record.studyDateTime = study.studyDateTime;
    record.recordingDateTime = study.recordingDateTime;
    storeSignalFormat(*study.signal, record);
    TStudyDataMap::copyBack(study, record);
    return record;
}

TStudySaver::PatientData TStudySaver::patientRecordOf(THolterStudy& study) {
    PatientData patient;
    patient.id = study.id;
    TStudyDataMap::copyBack(study, patient);
    return patient;
}
