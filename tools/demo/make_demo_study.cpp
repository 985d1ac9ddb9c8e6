// Makes a processed demo study in the study database ($RERIDAVO_DATA_DIR) from
// a raw recording of interleaved signed 8-bit samples, the way the new-study
// road does: patient, study record, recording, then beat detection and
// classification, and the study saved as processed. A development tool for
// screenshots and manual checks. It speaks the language of the user's
// locale, as the program does before it reads the database's setting.
//
//   make-demo-study <raw file> <channels> <rate Hz> <surname> <name> <yyyymmddhhnnss>
#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/TStartup.h"
#include "engine/detection/TProcessingRun.h"
#include "model/ProcessingRange.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Formatting.h"
#include "platform/HoldTalk.h"
#include "platform/NumberText.h"
#include "platform/Translation.h"
#include "platform/qt/LocaleFormat.h"
#include "storage/RewriteGathering.h"
#include "storage/TRawFileHolterDatabase.h"

namespace {

THolterDatabase::StudyData studyRecord(int channels, int rate, const std::string& start) {
    THolterDatabase::StudyData record;
    record.studyDateTime = start;
    record.recordingDateTime = start;
    record.ECGChannels = platform::formatInt(channels);
    record.ECGSamplingRate = platform::formatInt(rate);
    record.ECGResolution = "8";
    record.ECGGainMin = "-4.00";
    record.ECGGainMax = "4.00";
    record.ECGChannelNames = channels == 2 ? "0=MLII;1=V1;" : "0=V1;1=V5;2=DII;";
    return record;
}

// The recording in blocks, so a long file never sits in memory whole.
void appendRecording(std::ifstream& in, TSignal& signal, int channels) {
    std::vector<char> block(static_cast<std::size_t>(4096 * channels));
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        const int whole = static_cast<int>(in.gcount()) / channels * channels;
        signal.appendSamples(reinterpret_cast<const signed char*>(block.data()), whole);
    }
}

void useSourceLabels() {
    for (int type = 0; type <= 5; ++type)
        TBeatClassification::setBasicTypeLabel(type, typeLabel(type));
}

// The hold is asked about and told in the user's language and formats; the
// study is made in the source ones, as ever.
std::unique_ptr<platform::DatabaseHold> takeHoldInTheUsersLanguage() {
    const platform::FormatSettings formats = platform::formatSettings();
    platform::applyUserLocale();
    TStartup::applyLocaleLanguage();
    auto hold = platform::takeDatabaseHold(platform::databaseFolder(),
                                           platform::HoldTalk::onStandardError());
    platform::setFormatSettings(formats);
    platform::setLanguage("");
    return hold;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s <raw> <channels> <rate> <surname> <name> <start>\n",
                     argv[0]);
        return 2;
    }
    const QCoreApplication application(argc, argv);
    try {
        useSourceLabels();
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw EHolterError(std::string("cannot read ") + argv[1]);
        const int channels = platform::parseInt(argv[2]).value_or(0);
        const int rate = platform::parseInt(argv[3]).value_or(0);
        const auto hold = takeHoldInTheUsersLanguage();
        if (!hold) return 1;
        TRawFileHolterDatabase database;
        THolterDatabase::PatientData patient;
        patient.surname = argv[4];
        patient.name = argv[5];
        THolterDatabase::StudyData record = studyRecord(channels, rate, argv[6]);
        THolterStudy* study = database.createStudyWithPatient(record, patient);
        appendRecording(in, *study->signal, channels);
        study->status = THolterStudy::ACQUIRED_STUDY;
        database.saveStudy(study);
        TProcessingRun run(*study, TProcessingParameters{}, storage::gatherRewrites);
        run.run(processing::Range{}, processing::defaultRangeMode(study->recordingHours()));
        study->status = THolterStudy::PROCESSED_STUDY;
        database.saveStudy(study);
        std::printf("study %d: %d beats\n", study->id, study->beats->getCount());
        database.closeStudy(study);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-demo-study: %s\n", error.what());
        return 1;
    }
}
