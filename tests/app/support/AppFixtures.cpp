/*
 * Supplies the pages, databases and processing dialogs that application tests run on. TempDatabase
 * points the data and configuration variables at a temporary folder before it opens a real
 * database there; its study makers go through makeStudy, which saves and closes the study and
 * returns its number, so a test opens it again by that number. ListedDatabase answers from vectors
 * and a map instead. RecordingPages and ScriptedRun record what was asked of them for the test to
 * check.
 */
#include "app/support/AppFixtures.h"

#include <filesystem>

#include "app/shell/StudyViewTable.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/TSignal.h"
#include "storage/TStudyArchive.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/TestTypeLabels.h"
#include "tools/synth/TSyntheticEcg.h"

RecordingPages::RecordingPages() {
    for (const StudyViewRow& row : StudyViewTable::rows()) {
        const StudyView view = row.view;
        // The factory captures this, so this object must outlive every use of its registry. The
        // caller owns the page; made keeps a bare pointer that is good only while that page lives,
        // and a later page for the same view replaces it.
        registry.add(view, [this, view](QWidget* parent, IStudyPageEvents& events) {
            auto page = std::make_unique<RecordingPage>(view, parent, events);
            made[view] = page.get();
            return page;
        });
    }
}

RecordingPages::~RecordingPages() = default;

std::vector<std::string> pageRoles(const TMDIChild& window, StudyView view) {
    const std::pair<bool, const char*> roles[] = {
        {window.pageAs<IBeatPickingPage>(view) != nullptr, "beat picking"},
        {window.pageAs<IBeatFollowingPage>(view) != nullptr, "beat following"},
        {window.pageAs<IEcgStripPage>(view) != nullptr, "ECG strip"},
        {window.pageAs<IEventListPage>(view) != nullptr, "event list"},
        {window.pageAs<IRhythmEventPage>(view) != nullptr, "rhythm event"},
        {window.pageAs<ITimePickingPage>(view) != nullptr, "time picking"},
        {window.pageAs<IReportPreviewPage>(view) != nullptr, "report preview"},
        {window.pageAs<IConclusionPage>(view) != nullptr, "conclusion"},
        {window.pageAs<IReportSummaryPage>(view) != nullptr, "report summary"},
    };
    std::vector<std::string> has;
    for (const auto& [present, name] : roles)
        if (present) has.emplace_back(name);
    return has;
}

bool ListedDatabase::getFirstStudy(StudyData& out) {
    cursor = 0;
    return getNextStudy(out);
}

// At the end of the list, or on an empty one, out is left untouched. There is one cursor, so a
// getFirstStudy inside a running listing restarts the outer one.
bool ListedDatabase::getNextStudy(StudyData& out) {
    if (cursor >= studies.size()) return false;
    out = studies[cursor++];
    return true;
}

bool ListedDatabase::findPatient(int number, PatientData& out) {
    const auto found = patients.find(number);
    if (found == patients.end()) return false;
    out = found->second;
    return true;
}

bool ListedDatabase::isStudyOpen(int number) {
    return std::find(open.begin(), open.end(), number) != open.end();
}

// The study and its patient share one id. A null surname leaves the study without a patient, so
// findPatient fails for it; a repeated id lists a second study but replaces the patient.
void ListedDatabase::addStudy(int id, int status, const char* start, const char* surname,
                              const char* name) {
    StudyData study;
    study.id = study.patientId = id;
    study.status = status;
    study.studyDateTime = start;
    studies.push_back(study);
    if (surname == nullptr) return;
    PatientData patient;
    patient.id = id;
    patient.surname = surname;
    patient.name = name;
    patients[id] = patient;
}

// The database takes no path, so it is created in the body, once both variables are set and the
// type labels are in place.
TempDatabase::TempDatabase()
    : dataDir("RERIDAVO_DATA_DIR", madeFolder(temp.path() / "db").string()),
      configDir("RERIDAVO_CONFIG_DIR", (temp.path() / "config").string()) {
    useTestTypeLabels();
    db = std::make_unique<TRawFileHolterDatabase>();
}

TempDatabase::~TempDatabase() { db.reset(); }

// The old database must be closed before the marks are ended, and the new one opened after.
// Pointers to the old database object do not survive this call.
void TempDatabase::reopenAsTheNextStart() {
    db.reset();
    endThisProcessesMarks(temp.path() / "db" / TStudyArchive::kStagingFolder);
    db = std::make_unique<TRawFileHolterDatabase>();
}

int TempDatabase::addStudy(int status, int seconds) {
    // A new study has no recording yet.
    if (status == THolterStudy::NEW_STUDY) seconds = 0;
    // One byte per sample, 3 channels at 250 samples a second: 60 seconds make 45,000 zero bytes,
    // a flat signal. The lambda may hold frames by reference because makeStudy calls it before
    // returning.
    const std::string frames(static_cast<std::size_t>(seconds) * 250 * 3, '\0');
    return makeStudy(status, 3, 250, [&frames](TSignal& signal) {
        signal.appendSamples(reinterpret_cast<const signed char*>(frames.data()),
                             static_cast<int>(frames.size()));
    });
}

int TempDatabase::addStudy(int status, const TSyntheticEcg& recording) {
    const SynthOptions& options = recording.getOptions();
    return makeStudy(status, options.channels, options.sampleRate,
                     [&recording](TSignal& signal) { recording.writeTo(signal); });
}

int TempDatabase::addStudyWithEarlyPairs(int beats) {
    // Ten beats take 8 × 0.8 + 2 × 0.45 = 7.3 s, so 290 beats end at 212.7 s, well inside the 300
    // s recorded. One second per beat is enough as long as no interval exceeds it.
    const int made = addStudy(THolterStudy::PROCESSED_STUDY, beats + 10);
    THolterStudy* study = db->openStudy(made);
    study->classification->createClass(1);
    study->classification->createClass(2);
    double time = 1.0;
    for (int i = 0; i < beats; ++i) {
        // Beats 5 and 6 of each ten are the early pair, so 290 beats give 58 in class 2 and 232 in
        // class 1.
        const bool early = i % 10 == 5 || i % 10 == 6;
        const double rr = early ? 0.45 : 0.8;
        time += rr;
        TBeat beat;
        beat.time = time;
        beat.duration = 0.1;
        beat.setValue(TBeat::RR, rr);
        // The reference stays at 0.8 s for early beats too, which leaves their interval at about
        // 0.56 of it.
        beat.setValue(TBeat::REFERENCE_RR, 0.8);
        beat.setValue(TBeat::HEART_RATE, 75.0);
        study->classification->getClass(early ? 2 : 1)->addBeat(study->beats->addBeat(beat));
    }
    db->saveStudy(study);
    db->closeStudy(study);
    return made;
}

// The signal and status are set before the save so that they are stored with the study. The id is
// copied out before closeStudy, after which the study pointer is not used again.
int TempDatabase::makeStudy(int status, int channels, int rate,
                            const std::function<void(TSignal&)>& fill) {
    THolterDatabase::PatientData patient;
    patient.name = "Ana";
    patient.surname = "García";
    THolterDatabase::StudyData record;
    record.studyDateTime = "20260102030405";
    record.recordingDateTime = "20260101220000";
    record.ECGChannels = std::to_string(channels);
    record.ECGSamplingRate = std::to_string(rate);
    record.ECGResolution = "8";
    record.ECGChannelNames = "0=V1;1=V5;2=DII;";
    THolterStudy* study = db->createStudyWithPatient(record, patient);
    fill(*study->signal);
    study->status = status;
    study->studyData["patient/name"] = "Ana";
    study->studyData["patient/surname"] = "García";
    db->saveStudy(study);
    const int id = study->id;
    db->closeStudy(study);
    return id;
}

std::filesystem::path TempDatabase::file(int number, const std::string& extension) const {
    return db->studyFilePath(number, extension);
}

int TempDatabase::workingFiles() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path() / "db")) {
        const std::string name = entry.path().filename().string();
        // Counts names such as "10000003.ecg": a leading 1, seven more characters and the
        // extension. "00000003.ecg" does not count, nor do files in subfolders, which the iterator
        // does not enter.
        count += name.size() == 12 && name[0] == '1' && name.ends_with(".ecg");
    }
    return count;
}

// The step is recorded whatever the result, and output receives samples only on Ok; with the
// default Ignore it stays as it was passed in.
platform::ModalResult ScriptedRun::preProcess(THolterStudy&, TSignal& output) {
    steps.push_back("preProcess");
    if (preProcessResult == platform::ModalResult::Ok) {
        // The filtered recording: one block of a constant per channel.
        const std::string frames(3 * 4096, '\x05');
        output.appendSamples(reinterpret_cast<const signed char*>(frames.data()),
                             static_cast<int>(frames.size()));
    }
    return preProcessResult;
}

// The beat is added whatever processResult says, so a run scripted to be cancelled has still
// changed the study's beats.
platform::ModalResult ScriptedRun::process(THolterStudy& study) {
    steps.push_back("process");
    TBeat beat;
    beat.time = 1.0;
    study.beats->addBeat(beat);
    return processResult;
}

bool ScriptedRun::measureST(THolterStudy&) {
    steps.push_back("measureST");
    return stStarted;
}
