/*
 * Runs database work in a child process, kills it at a random moment, and then opens the database
 * in the parent to count what does not fit together. killDuring times one run first, then for each
 * kill prepares the folder, forks, kills, waits and calls check, which adds to the shared tally.
 * The parent has no database open when it forks, so the two processes meet only in the folder. The
 * catch blocks of the roads undo ordinary errors; SIGKILL runs none of them, so check sees what
 * the next open makes of the remains.
 */
#include "tests/storage/support/KilledRoads.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/files/Folders.h"
#include "storage/TRawFileHolterDatabase.h"
#include "storage/TRecordingHeaderImport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace killedRoads {

namespace {

namespace fs = std::filesystem;
using StudyData = THolterDatabase::StudyData;
using PatientData = THolterDatabase::PatientData;

constexpr int kChannels = 3;
constexpr int kRate = 250;
// Holds because prepare empties the folder and then creates a single study, which gets the first
// number.
constexpr int kPreparedStudy = 1;
constexpr int kPreparedSeconds = 60;
// 300 pauses of 250 microseconds add at least 75 ms to a run.
constexpr int kAcquisitionSeconds = 300;
// A recorder gives its recording at its own pace: the acquisition road waits
// this long between seconds, so that most of its time goes on appending.
constexpr std::chrono::microseconds kAcquisitionPace(250);

StudyData newRecord() {
    StudyData record;
    record.ECGSampleFormat = "signed char";
    record.ECGChannels = std::to_string(kChannels);
    record.ECGSamplingRate = std::to_string(kRate);
    record.ECGResolution = "8";
    return record;
}

void appendSeconds(TSignal& signal, int seconds,
                   std::chrono::microseconds pace = std::chrono::microseconds(0)) {
    // One second of all channels together: 250 * 3 = 750 one-byte samples. The count given to
    // appendSamples is this total, not the samples per channel. i % 97 keeps the values within 0
    // to 96, which fits a signed char.
    std::vector<signed char> second(static_cast<std::size_t>(kRate) * kChannels);
    for (std::size_t i = 0; i < second.size(); ++i) second[i] = static_cast<signed char>(i % 97);
    for (int s = 0; s < seconds; ++s) {
        signal.appendSamples(second.data(), static_cast<int>(second.size()));
        if (pace.count() > 0) std::this_thread::sleep_for(pace);
    }
}

// As the program's creation roads do: until the study is saved as acquired,
// a failure takes it back with its files and its patient.
int acquireAndSave(TRawFileHolterDatabase& db, THolterStudy* study,
                   const std::function<void(THolterStudy&)>& acquire) {
    // Copied now because the number is still needed after the study has been closed.
    const int number = study->id;
    try {
        acquire(*study);
        // Set only once acquire has returned, so a recording cut short is never saved as acquired
        // here.
        study->status = THolterStudy::ACQUIRED_STUDY;
        db.saveStudy(study);
    } catch (...) {
        // The study is closed before its files are deleted, and the rethrow lets the caller see
        // the failure.
        db.closeStudy(study);
        db.deleteStudy(number);
        throw;
    }
    db.closeStudy(study);
    return number;
}

int createAcquired(TRawFileHolterDatabase& db, int seconds,
                   std::chrono::microseconds pace = std::chrono::microseconds(0)) {
    PatientData patient;
    patient.surname = "Ruiz";
    StudyData record = newRecord();
    return acquireAndSave(
        db, db.createStudyWithPatient(record, patient),
        [seconds, pace](THolterStudy& study) { appendSeconds(*study.signal, seconds, pace); });
}

int import(TRawFileHolterDatabase& db, const fs::path& file) {
    // The header is read before the database is touched, so an error in reading it leaves no study
    // to take back.
    TRecordingHeaderImport::Recording recording = TRecordingHeaderImport::read(file);
    THolterStudy* study = db.createStudyWithPatient(recording.study, recording.patient);
    for (const auto& [key, value] : recording.deviceProperties)
        study->deviceProperties[key] = value;
    return acquireAndSave(db, study, [&](THolterStudy& created) {
        std::ifstream in(file, std::ios::binary);
        // Samples start right after the fixed-size header. Each block is one second, and a short
        // last block ends the loop without being appended; writeRecordingFile writes whole
        // seconds, so its 120 seconds give 120 blocks of 750 bytes.
        in.seekg(TRawFileHolterDatabase::kSignalHeaderSize);
        std::vector<signed char> block(static_cast<std::size_t>(recording.samplingRate) *
                                       static_cast<std::size_t>(recording.channels));
        while (in.read(reinterpret_cast<char*>(block.data()),
                       static_cast<std::streamsize>(block.size())))
            created.signal->appendSamples(block.data(), static_cast<int>(block.size()));
    });
}

// As the processing road does: the filtered recording into a working file,
// the study closed, the working file moved onto it, the study opened again.
void preProcess(TRawFileHolterDatabase& db) {
    THolterStudy* study = db.openStudy(kPreparedStudy);
    // 0 means that no working file exists yet, which tells the catch block whether there is one to
    // delete.
    int working = 0;
    try {
        working = db.createSignalFile(study);
        std::unique_ptr<TSignal> output = db.openSignalFile(working);
        appendSeconds(*output, kPreparedSeconds);
        // The working signal is closed before it is moved. If an error comes earlier, unwinding
        // destroys `output` before the catch block deletes its file.
        db.closeSignal(std::move(output));
        db.saveStudy(study);
    } catch (...) {
        if (working != 0) db.deleteSignalFile(working);
        db.closeStudy(study);
        throw;
    }
    db.closeStudy(study);
    // The move replaces the signal file of the study, hence the close just before. A refusal comes
    // back as false and is turned into an exception, after the working file has been removed.
    if (!db.renameSignalFile(working, kPreparedStudy)) {
        db.deleteSignalFile(working);
        throw std::runtime_error("rename failed");
    }
    db.closeStudy(db.openStudy(kPreparedStudy));
}

void runRoad(TRawFileHolterDatabase& db, Road road, const fs::path& recordingFile) {
    // Repeated in the child, create, import and acquisition add a study each time, pre-processing
    // rewrites the same one, and delete removes only the study it has just made.
    switch (road) {
        case Road::Create:
            createAcquired(db, 2);
            break;
        case Road::Import:
            import(db, recordingFile);
            break;
        case Road::Acquisition:
            createAcquired(db, kAcquisitionSeconds, kAcquisitionPace);
            break;
        case Road::PreProcessing:
            preProcess(db);
            break;
        case Road::Delete:
            db.deleteStudy(createAcquired(db, 2));
            break;
    }
}

// "%08d.<ext>": the number; -1 for any other name.
int numberOf(const std::string& name) {
    // Needs eight digits, a dot and at least one more character: "00000012.ecg" gives 12,
    // "PATIENTS" gives -1. Names with a further ending, such as "00000012.ecg.tmp-1", also give
    // 12, so check has to sort those out. Eight digits always fit an int.
    if (name.size() < 10 || name[8] != '.' || name.find_first_not_of("0123456789") != 8) return -1;
    return std::stoi(name.substr(0, 8));
}

void report(Tally& tally, int& counter, const std::string& context, const std::string& what) {
    // `counter` is a field of the same tally, so the count and the list of texts grow together.
    ++counter;
    tally.problems.push_back(context + ": " + what);
}

}  // namespace

const char* nameOf(Road road) {
    // Indexed by the enum value, so the order must follow Road: PreProcessing is 3 and gives
    // "pre-processing".
    static constexpr const char* kNames[] = {"create", "import", "acquisition", "pre-processing",
                                             "delete"};
    return kNames[static_cast<int>(road)];
}

void check(const std::string& context, Tally& tally) {
    std::unique_ptr<TRawFileHolterDatabase> opened;
    try {
        // If the database itself does not open, nothing else can be examined, so this counts as
        // one unopenable study and ends the check.
        opened = std::make_unique<TRawFileHolterDatabase>();
    } catch (const std::exception& error) {
        report(tally, tally.unopenableStudies, context,
               std::string("the database does not open: ") + error.what());
        return;
    }
    TRawFileHolterDatabase& db = *opened;
    std::set<int> studies;
    std::set<int> newStudies;
    StudyData record;
    // The walk is finished before any study is opened. It also keeps the status as listed, to
    // compare with the one found after opening.
    for (bool more = db.getFirstStudy(record); more; more = db.getNextStudy(record)) {
        studies.insert(record.id);
        if (record.status == THolterStudy::NEW_STUDY) newStudies.insert(record.id);
    }
    for (const int number : studies) {
        // Caught per study, so one that does not open does not hide the state of the others.
        try {
            THolterStudy* study = db.openStudy(number);
            if (study == nullptr) throw std::runtime_error("not found");
            // Adds 1 when a study listed as new opens as acquired. This bypasses report, so
            // clean() is unaffected.
            tally.keptRecordings +=
                newStudies.count(number) == 1 && study->status == THolterStudy::ACQUIRED_STUDY;
            db.closeStudy(study);
        } catch (const std::exception& error) {
            report(tally, tally.unopenableStudies, context,
                   "study " + std::to_string(number) + " does not open: " + error.what());
        }
    }
    PatientData patient;
    for (bool more = db.getFirstPatient(patient); more; more = db.getNextPatient(patient))
        if (studies.count(patient.id) == 0)
            report(tally, tally.orphanPatients, context,
                   "patient " + std::to_string(patient.id) + " has no study");
    for (const auto& entry : fs::directory_iterator(db.getRootFolder())) {
        const std::string name = entry.path().filename().string();
        const int number = numberOf(name);
        // The order of the tests matters: a temporary name can also begin with a study number, and
        // each entry is reported at most once. Only names without a second dot are taken as study
        // files.
        if (name.find(".tmp-") != std::string::npos)
            report(tally, tally.leftovers, context, "temporary file " + name);
        else if (TRawFileHolterDatabase::isWorkingNumber(number))
            report(tally, tally.workingFiles, context, "working file " + name);
        else if (number >= 0 && name.find('.', 9) == std::string::npos &&
                 studies.count(number) == 0)
            report(tally, tally.orphanFiles, context, "orphan file " + name);
    }
    const fs::path staging = db.getRootFolder() / "temp";
    std::error_code error;
    // A missing staging folder counts as empty.
    if (fs::exists(staging, error) && !fs::is_empty(staging, error))
        report(tally, tally.leftovers, context, "the staging folder is not empty");
}

void prepare(Road road, const fs::path& recordingFile) {
    const fs::path folder = platform::databaseFolder();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    madeFolder(folder);
    TRawFileHolterDatabase db;
    // These two roads need a study to start with; the others begin with an empty database.
    if (road == Road::PreProcessing || road == Road::Delete) createAcquired(db, kPreparedSeconds);
    // Written on the first call and reused for later kills while it exists.
    if (road == Road::Import && !fs::exists(recordingFile)) writeRecordingFile(recordingFile, 120);
}

void runOnce(Road road, const fs::path& recordingFile) {
    // Local, so the database is closed again before killDuring forks.
    TRawFileHolterDatabase db;
    runRoad(db, road, recordingFile);
}

// The time of one run of the road, its database's open included, on this
// machine now.
std::chrono::microseconds timeOfOneRun(Road road, const fs::path& recordingFile) {
    // Kept outside the timed span, since the child does not prepare the folder either.
    prepare(road, recordingFile);
    const auto start = std::chrono::steady_clock::now();
    runOnce(road, recordingFile);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

Tally killDuring(Road road, int kills, unsigned seed, const fs::path& recordingFile) {
    Tally tally;
    // If one run takes 80000 us, delays range from 0 to 100000 us. The same seed gives the same
    // delays only when the measured time is the same.
    std::mt19937 generator(seed);
    // Over one whole run and the start of the next.
    std::uniform_int_distribution<long long> draw(
        0, timeOfOneRun(road, recordingFile).count() * 5 / 4);
    for (int i = 0; i < kills; ++i) {
        prepare(road, recordingFile);
        const std::chrono::microseconds delay(draw(generator));
        const pid_t child = ::fork();
        // The child loops until it is killed. An error ends it early, but must not escape into the
        // parent's loop; _exit also skips the exit handlers and stream buffers inherited from the
        // parent.
        if (child == 0) {
            try {
                TRawFileHolterDatabase db;
                for (;;) runRoad(db, road, recordingFile);
            } catch (...) {
            }
            ::_exit(0);
        }
        // The delay includes the child's opening of the database. Waiting for the child after the
        // kill makes sure it is gone before check opens the same folder.
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ++tally.kills;
        check(std::string(nameOf(road)) + " killed after " + std::to_string(delay.count()) + " us",
              tally);
    }
    return tally;
}

void writeRecordingFile(const fs::path& path, int seconds) {
    const fs::path source = path.parent_path() / (path.filename().string() + ".source");
    {
        // Redirects the database to a folder beside `path` for this block only, so the caller's
        // database gets no extra study.
        ScopedEnv dataDir("RERIDAVO_DATA_DIR", madeFolder(source).string());
        TRawFileHolterDatabase db;
        PatientData patient;
        patient.name = "Ana";
        patient.surname = "Importada";
        StudyData record = newRecord();
        THolterStudy* study = db.createStudyWithPatient(record, patient);
        appendSeconds(*study->signal, seconds);
        study->status = THolterStudy::ACQUIRED_STUDY;
        db.saveStudy(study);
        const fs::path signal = db.studyFilePath(study->id, "ecg");
        // Closed before the copy, so the file is taken when the study no longer has it open.
        db.closeStudy(study);
        fs::copy_file(signal, path, fs::copy_options::overwrite_existing);
    }
    // Runs after the block, when the database in this folder has been destroyed.
    fs::remove_all(source);
}

}  // namespace killedRoads
