/*
 * Creates a study in the database, fills its signal from the raw frames, runs beat detection over
 * it and saves it twice, first as acquired and then as processed. A guard object holds the study
 * from its creation until it is handed over for closing, so an exception on the way leaves with
 * the study still in the guard's care.
 */
#include "tools/demo_study/TDemoStudy.h"

#include "engine/detection/TProcessingRun.h"
#include "model/ProcessingRange.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/door/HeldFolders.h"
#include "platform/numbers/NumberText.h"
#include "storage/RewriteGathering.h"
#include "storage/TCreatedStudy.h"
#include "tools/demo_study/TRawSamples.h"

namespace {

THolterDatabase::StudyData studyRecord(const TDemoStudy::Recording& recording) {
    THolterDatabase::StudyData record;
    record.studyDateTime = recording.start;
    record.recordingDateTime = recording.start;
    record.ECGChannels = platform::formatInt(recording.channels);
    record.ECGSamplingRate = platform::formatInt(recording.samplingRate);
    record.ECGResolution = "8";
    record.ECGGainMin = "-4.00";
    record.ECGGainMax = "4.00";
    record.ECGChannelNames = recording.channels == 2 ? "0=MLII;1=V1;" : "0=V1;1=V5;2=DII;";
    return record;
}

}  // namespace

TDemoStudy::Made TDemoStudy::make(THolterDatabase& database, TRawSamples& raw,
                                  const Recording& recording,
                                  THolterDatabase::PatientData patient) {
    THolterDatabase::StudyData record = studyRecord(recording);
    TCreatedStudy created(database);
    // The guard takes the study before a sample is read, so whatever throws from here on finds it
    // already held.
    created.setStudy(database.createStudyWithPatient(record, patient));
    THolterStudy& study = *created.get();
    try {
        // Reads the stream to its end, so `raw` has no frames left for a second study.
        raw.appendTo(*study.signal);
        study.status = THolterStudy::ACQUIRED_STUDY;
        database.saveStudy(&study);
        TProcessingRun run(study, TProcessingParameters{}, storage::gatherRewrites);
        run.run(processing::Range{}, processing::defaultRangeMode(study.recordingHours()));
        study.status = THolterStudy::PROCESSED_STUDY;
        database.saveStudy(&study);
    } catch (const platform::EFolderRefused& refused) {
        // The study's removal on the way out asks nothing again.
        created.keepRefusal(refused.folder(), std::current_exception());
        throw;
    }
    // Copied out first, because `study` refers to the object that closeStudy is about to receive.
    const Made made{study.id, study.beats->getCount()};
    database.closeStudy(created.release());
    return made;
}
