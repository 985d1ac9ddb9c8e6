#include "storage/TStudyParts.h"

#include <algorithm>

#include "model/THolterEditedResults.h"
#include "model/THolterReportData.h"
#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "platform/files/Folders.h"
#include "storage/TRawFileBeatClassification.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileHolterDatabase.h"
#include "storage/TRawFileHolterEventList.h"
#include "storage/TRawFileSignal.h"
#include "storage/TStudyFileChecks.h"
#include "storage/TXmlFileHolterEditedResults.h"
#include "storage/TXmlFileHolterReportData.h"
#include "storage/TableFile.h"

namespace fs = std::filesystem;

namespace {

// The part goes into the study as soon as it exists; the owner keeps it.
template <class Owned, class Part, class Create, class Open>
void makePart(std::unique_ptr<Owned>& owner, Part*& inStudy, TFileAction action, Create create,
              Open open) {
    if (action == TFileAction::Create)
        owner = create();
    else
        owner = open();
    inStudy = owner.get();
}

}  // namespace

TStudyParts::TStudyParts(TRawFileHolterDatabase& database, THolterStudy& study)
    : database(database), study(study) {}

// The members die in reverse order of declaration: the edited results
// first, the signal, which the other parts refer to, last.
TStudyParts::~TStudyParts() {
    if (kept) return;
    study.signal = nullptr;
    study.beats = nullptr;
    study.classification = nullptr;
    study.events = nullptr;
    study.reportData = nullptr;
    study.editedResults = nullptr;
}

void TStudyParts::make(const StudyData& record, const TStudyFileActions& actions) {
    made = actions;
    const std::string signalPath = path("ecg");
    makePart(
        signal, study.signal, actions.signal,
        [&] {
            refuseRecordingOverwrite(signalPath);
            return database.createSignal(signalPath, record);
        },
        [&] { return database.openSignal(signalPath, record); });
    TSignal* const s = study.signal;
    makePart(
        beats, study.beats, actions.beats,
        [&] { return database.createBeatList(s, path("beats")); },
        [&] { return database.openBeatFile(s, path("beats")); });
    makePart(
        classification, study.classification, actions.classification,
        [&] { return database.createBeatClassification(s, study.beats, path("class")); },
        [&] { return database.openClassFile(s, study.beats, path("class")); });
    makePart(
        events, study.events, actions.events,
        [&] { return database.createEventList(s, path("events")); },
        [&] { return database.openEventList(s, path("events")); });
    makePart(
        reportData, study.reportData, actions.reportData,
        [&] { return database.createReportData(path("report")); },
        [&] { return database.openReportData(path("report")); });
    makePart(
        editedResults, study.editedResults, actions.editedResults,
        [&] { return database.createEditedResults(path("results")); },
        [&] { return database.openEditedResults(path("results")); });
}

std::vector<TStudyFileNotice> TStudyParts::openNotices() {
    std::vector<TStudyFileNotice> notices;
    const bool classesRead = made.classification == TFileAction::Open && classification;
    // A class file not read whole leaves beats out of its classes by its own
    // damage, which its notice tells.
    const bool classesWhole = classesRead && !classification->openNotice();
    if (made.beats == TFileAction::Open && beats) {
        notices = TStudyFileChecks::of(study, beats->findings(),
                                       classesRead ? classification->membersNamingNoBeat() : 0,
                                       classesWhole ? classification->beatsInNoClass() : 0);
        for (TStudyFileNotice& notice : notices) settleToldFile(notice);
    }
    if (classesRead)
        if (auto notice = classification->openNotice()) notices.push_back(*notice);
    if (made.events == TFileAction::Open && events)
        if (auto notice = events->openNotice()) notices.push_back(*notice);
    return notices;
}

// A new processing empties the beat file and every save rewrites the class
// file, so the one told is copied first, as it is (once per content). A beat
// file told cut held at least the beats its classes name: the count kept at
// the next save says so, and the file is not taken for whole then.
void TStudyParts::settleToldFile(TStudyFileNotice& notice) {
    if (notice.problem == TStudyFileNotice::Problem::BeatsCutShort) {
        study.mostBeatsHeld = std::max(
            study.mostBeatsHeld, notice.recordsRead + notice.recordsLost + notice.membersDropped);
        if (!notice.keptAs.empty()) return;
        beats->flush();
        notice.keptAs = copyDamagedFileAside(beats->getPath()).string();
    } else if (notice.problem == TStudyFileNotice::Problem::ClassesForeign) {
        notice.keptAs = copyDamagedFileAside(classification->getPath()).string();
    }
}

void TStudyParts::keep() {
    kept = true;
    // The database deletes the parts through the study's pointers.
    (void)signal.release();
    (void)beats.release();
    (void)classification.release();
    (void)events.release();
    (void)reportData.release();
    (void)editedResults.release();
}

void TStudyParts::refuseRecordingOverwrite(const fs::path& signalPath) {
    if (recordedBytes(signalPath) > 0)
        throw EHolterError("signal file holds a recording: " + signalPath.string());
}

std::uintmax_t TStudyParts::recordedBytes(const fs::path& signalPath) {
    constexpr auto kHeader = static_cast<std::uintmax_t>(TRawFileHolterDatabase::kSignalHeaderSize);
    const platform::FileLook look = platform::lookAt(signalPath);
    if (!look.regular() || look.size <= kHeader) return 0;
    return look.size - kHeader;
}

TRawFileSignal<signed char>& TStudyParts::fileSignal(THolterStudy& study) {
    auto* signal = dynamic_cast<TRawFileSignal<signed char>*>(study.signal);
    if (signal == nullptr) throw EFormError("TStudyParts : el estudio no tiene archivo de señal");
    return *signal;
}

std::string TStudyParts::path(const char* extension) const {
    return database.studyFilePath(study.id, extension).string();
}
