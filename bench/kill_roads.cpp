// Kills a process at random moments of each road it takes through the study
// database, and counts what a database opened afterwards finds. A measuring
// tool for the recovery of interrupted work.
//
//   kill_roads [KILLS] [SEED]
//
// For each road (create, import, acquisition, pre-processing, delete): KILLS
// times (default 100) a fresh database folder, a child running the road over
// and over, killed after a delay drawn with SEED (default 34) from the time of
// one run of the road, then the database opened and checked: every listed
// study opens, every patient and per-study file belongs to a study, no
// working signal file, temporary or pending mark is left. One line per road
// with the counts, and the studies left new whose recording was kept as
// acquired; every problem found goes to standard error. Exits with 1
// when a problem was found, with 2 on bad arguments.
//
//   kill_roads check
//
// Checks the database of RERIDAVO_DATA_DIR alone as after each kill (for a
// process killed by a trial script): every problem on standard error, then
// "clean" or the number of problems; exit 1 when a problem was found.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "platform/numbers/NumberText.h"
#include "tests/storage/support/KilledRoads.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

std::optional<int> argument(int argc, char** argv, int index, int fallback) {
    if (index >= argc) return fallback;
    const auto value = platform::parseInt(argv[index]);
    if (!value || *value < 0) return std::nullopt;
    return *value;
}

int checkDatabaseOnly() {
    useTestTypeLabels();
    killedRoads::Tally tally;
    killedRoads::check("database", tally);
    for (const std::string& problem : tally.problems) std::cerr << problem << "\n";
    if (tally.clean())
        std::printf("clean\n");
    else
        std::printf("%zu problem(s)\n", tally.problems.size());
    return tally.clean() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "check") return checkDatabaseOnly();
    const auto kills = argument(argc, argv, 1, 100);
    const auto seed = argument(argc, argv, 2, 34);
    if (!kills || !seed || argc > 3) {
        std::cerr << "usage: kill_roads [KILLS] [SEED] | kill_roads check\n";
        return 2;
    }
    using killedRoads::Road;
    useTestTypeLabels();
    TempFolder temp;
    ScopedEnv dataDir("RERIDAVO_DATA_DIR", (temp.path() / "db").string());
    ScopedEnv configDir("RERIDAVO_CONFIG_DIR", (temp.path() / "config").string());
    bool clean = true;
    std::printf("%-15s %6s %11s %15s %13s %13s %10s %16s\n", "road", "kills", "unopenable",
                "orphan patients", "orphan files", "working files", "leftovers", "kept recordings");
    for (const Road road :
         {Road::Create, Road::Import, Road::Acquisition, Road::PreProcessing, Road::Delete}) {
        const killedRoads::Tally tally = killedRoads::killDuring(
            road, *kills, static_cast<unsigned>(*seed), temp.path() / "recording.ecg");
        std::printf("%-15s %6d %11d %15d %13d %13d %10d %16d\n", killedRoads::nameOf(road),
                    tally.kills, tally.unopenableStudies, tally.orphanPatients, tally.orphanFiles,
                    tally.workingFiles, tally.leftovers, tally.keptRecordings);
        std::fflush(stdout);
        for (const std::string& problem : tally.problems) std::cerr << problem << "\n";
        clean = clean && tally.clean();
    }
    return clean ? 0 : 1;
}
