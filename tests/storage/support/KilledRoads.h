#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The roads a process takes through the study database, each run over and
// over in a child process that is killed at a moment drawn at random, and
// what a database opened afterwards must find. Shared by the recovery tests
// and the kill-count tool. The database folder is RERIDAVO_DATA_DIR.
namespace killedRoads {

enum class Road {
    Create,         // a new study with its patient, a second recorded, saved as acquired
    Import,         // a study from a recording file's header and samples
    Acquisition,    // a new study whose recording is being appended
    PreProcessing,  // a working signal file written, then moved onto the study
    Delete,         // an acquired study deleted
};

const char* nameOf(Road road);

// What the checks after the kills found.
struct Tally {
    int kills = 0;
    int unopenableStudies = 0;
    int orphanPatients = 0;
    int orphanFiles = 0;
    int workingFiles = 0;
    int leftovers = 0;  // temporaries, staged files, pending marks
    // Not a problem: studies listed as new whose cut-short recording opened
    // as acquired.
    int keptRecordings = 0;
    std::vector<std::string> problems;

    bool clean() const { return problems.empty(); }
};

// Opens the database and checks it: every listed study opens, every patient
// has its study, every per-study file belongs to a listed study, and no
// working signal file, temporary file or pending mark is left. Problems go
// into `tally` with `context`.
void check(const std::string& context, Tally& tally);

// Empties the database folder and lays down what `road` starts from.
void prepare(Road road, const std::filesystem::path& recordingFile);

// Runs `road` once in this process; an error passes on, after the road has
// taken back what it began as the program's own roads do.
void runOnce(Road road, const std::filesystem::path& recordingFile);

// `kills` times: prepares the folder, runs `road` over and over in a child
// killed after a delay drawn by a generator seeded with `seed` from the time
// of one run of the road measured first (and a quarter more), and checks the
// database.
Tally killDuring(Road road, int kills, unsigned seed, const std::filesystem::path& recordingFile);

// A current-format recording file of `seconds` of 3-channel samples at 250 Hz
// with a patient in its header, for the import road.
void writeRecordingFile(const std::filesystem::path& path, int seconds);

}  // namespace killedRoads
