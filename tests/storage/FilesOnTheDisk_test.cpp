#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/files/FileWrites.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StudyRecords.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

namespace fs = std::filesystem;

// One flush or rename as the disk was asked for it.
struct DiskStep {
    std::string call;
    fs::path path;
    fs::path from;
    bool flush() const { return call != "rename"; }
};

// The flushes and renames made while it is in force, in their order.
class DiskOrderSeen {
public:
    DiskOrderSeen() : rules(recording()) {}

    // Each name as the kernel names it (open files are named through their
    // folders' real names).
    std::vector<DiskStep> steps() const {
        const std::lock_guard lock(mutex);
        std::vector<DiskStep> real = made;
        for (DiskStep& step : real) {
            step.path = fs::weakly_canonical(step.path);
            if (!step.from.empty()) step.from = fs::weakly_canonical(step.from);
        }
        return real;
    }

private:
    FileSystemRules recording() {
        FileSystemRules recorded;
        recorded.onDiskOrder = [this](std::string_view call, const std::string& path,
                                      const std::string& from) {
            const std::lock_guard lock(mutex);
            made.push_back({std::string(call), path, from});
        };
        return recorded;
    }

    mutable std::mutex mutex;
    std::vector<DiskStep> made;
    const ScopedFileSystemRules rules;
};

struct RoadMade {
    int closed = 0;
    THolterStudy* open = nullptr;
    fs::path outside;  // a folder of the user's, outside the database
    int working = 0;   // a working recording, when the road made one
    int made = 0;      // the study the road made
};

int closedStudyMade(TRawFileHolterDatabase& db, const char* surname) {
    THolterDatabase::StudyData record = studyRecord(0);
    THolterDatabase::PatientData patient = patientRecord(surname);
    THolterStudy* study = db.createStudyWithPatient(record, patient);
    const std::vector<signed char> samples(3 * 250 * 60, 5);
    study->signal->appendSamples(samples.data(), static_cast<int>(samples.size()));
    db.saveStudy(study);
    const int number = study->id;
    db.closeStudy(study);
    return number;
}

// Where a road lists what it published, or tells it done: the first or the
// last rewrite of the study table in the road, or the road's end.
enum class ToldWhere { FirstStudyTable, LastStudyTable, AtTheEnd };

struct PublishingRoad {
    const char* name;
    bool openStudy;
    std::function<void(TRawFileHolterDatabase&, RoadMade&)> prepare;
    std::function<void(TRawFileHolterDatabase&, RoadMade&)> write;
    ToldWhere told;
    // The files the road published.
    std::function<std::vector<fs::path>(TRawFileHolterDatabase&, const RoadMade&)> published;
};

int lastStudyListed(TRawFileHolterDatabase& db) {
    int last = 0;
    THolterDatabase::StudyData record;
    for (bool more = db.getFirstStudy(record); more; more = db.getNextStudy(record))
        last = record.id;
    return last;
}

// Every file of study `number` in the database folder.
std::vector<fs::path> studyFilesIn(TRawFileHolterDatabase& db, int number) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(db.databaseFolder()))
        if (entry.path().stem() == db.studyFilePath(number, "ecg").stem())
            files.push_back(entry.path());
    return files;
}

std::vector<fs::path> filesOfLastStudyListed(TRawFileHolterDatabase& db, const RoadMade&) {
    return studyFilesIn(db, lastStudyListed(db));
}

const PublishingRoad kPublishingRoads[] = {
    {"new study",
     false,
     {},
     [](auto& db, RoadMade& m) { m.made = closedStudyMade(db, "Nueva"); },
     ToldWhere::LastStudyTable,
     [](auto& db, const RoadMade& m) {
         return std::vector<fs::path>{db.studyFilePath(m.made, "ecg"),
                                      db.studyFilePath(m.made, "study")};
     }},
    {"study saved",
     true,
     {},
     [](auto& db, RoadMade& m) { db.saveStudy(m.open); },
     ToldWhere::LastStudyTable,
     [](auto& db, const RoadMade& m) {
         return std::vector<fs::path>{db.studyFilePath(m.closed, "ecg"),
                                      db.studyFilePath(m.closed, "study")};
     }},
    {"filtered recording put in place", true,
     [](auto& db, RoadMade& m) {
         m.working = db.createSignalFile(m.open);
         std::unique_ptr<TSignal> filtered = db.openSignalFile(m.working);
         const std::vector<signed char> samples(3 * 250 * 60, 9);
         filtered->appendSamples(samples.data(), static_cast<int>(samples.size()));
     },
     [](auto& db, RoadMade& m) { ASSERT_TRUE(db.renameSignalFile(m.working, m.closed)); },
     ToldWhere::AtTheEnd,
     [](auto& db, const RoadMade& m) {
         return std::vector<fs::path>{db.studyFilePath(m.closed, "ecg")};
     }},
    {"archive restored", false,
     [](auto& db, RoadMade& m) {
         db.saveArchive({std::to_string(m.closed)}, (m.outside / "a.zip").string());
     },
     [](auto& db, RoadMade& m) { db.loadArchive((m.outside / "a.zip").string()); },
     ToldWhere::FirstStudyTable, filesOfLastStudyListed},
    {"files imported", false,
     [](auto& db, RoadMade& m) {
         for (const fs::path& file : studyFilesIn(db, m.closed))
             fs::copy_file(file, m.outside / file.filename());
     },
     [](auto& db, RoadMade& m) { db.importStudyFiles((m.outside / "*").string()); },
     ToldWhere::FirstStudyTable, filesOfLastStudyListed},
    {"archive saved",
     false,
     {},
     [](auto& db, RoadMade& m) {
         db.saveArchive({std::to_string(m.closed)}, (m.outside / "a.zip").string());
     },
     ToldWhere::AtTheEnd,
     [](auto&, const RoadMade& m) { return std::vector<fs::path>{m.outside / "a.zip"}; }},
    {"table rewritten",
     false,
     {},
     [](auto& db, RoadMade&) {
         THolterDatabase::PatientData patient = patientRecord("Otra");
         db.addPatient(patient);
     },
     ToldWhere::AtTheEnd,
     [](auto& db, const RoadMade&) {
         return std::vector<fs::path>{db.databaseFolder() / "PATIENTS"};
     }},
    {"file copied",
     false,
     {},
     [](auto& db, RoadMade& m) {
         platform::copyFile(db.studyFilePath(m.closed, "ecg"), m.outside / "copia.ecg");
     },
     ToldWhere::AtTheEnd,
     [](auto&, const RoadMade& m) { return std::vector<fs::path>{m.outside / "copia.ecg"}; }},
};

// A database with a closed study made and the road's preparation done.
class PublishingScene {
public:
    explicit PublishingScene(const PublishingRoad& road)
        : dataDir("RERIDAVO_DATA_DIR", made(temp / "database").string()),
          configDir("RERIDAVO_CONFIG_DIR", (temp / "config").string()),
          db(std::make_unique<TRawFileHolterDatabase>()),
          done{closedStudyMade(*db, "Hecha"), nullptr, made(temp / "outside")} {
        if (road.openStudy) done.open = db->openStudy(done.closed);
        if (road.prepare) road.prepare(*db, done);
    }

    const TempFolder temp;
    const ScopedEnv dataDir;
    const ScopedEnv configDir;
    std::unique_ptr<TRawFileHolterDatabase> db;
    RoadMade done;

private:
    static fs::path made(const fs::path& folder) {
        fs::create_directories(folder);
        return folder;
    }
};

// Where the road listed or told what it published.
std::size_t whereTold(const std::vector<DiskStep>& steps, ToldWhere told,
                      const fs::path& studyTable) {
    std::size_t at = steps.size();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].call != "rename" || steps[i].path != studyTable) continue;
        at = i;
        if (told == ToldWhere::FirstStudyTable) break;
    }
    return told == ToldWhere::AtTheEnd ? steps.size() : at;
}

// What is wrong with how `file` reached the disk before step `told`: its
// bytes flushed under one of its names before the last rename that put it
// in place, or, written in place, before `told`; its folder flushed after
// that rename. Empty when nothing is.
std::string diskFlawOf(const std::vector<DiskStep>& steps, std::size_t told, const fs::path& file) {
    std::size_t placed = told;
    for (std::size_t i = 0; i < told; ++i)
        if (steps[i].call == "rename" && steps[i].path == file) placed = i;
    const bool renamed = placed < told;
    std::set<fs::path> names;
    if (renamed) {
        names.insert(steps[placed].from);
        for (std::size_t i = placed; i-- > 0;)
            if (steps[i].call == "rename" && names.contains(steps[i].path))
                names.insert(steps[i].from);
    } else {
        names.insert(file);
    }
    const auto flushedAmong = [&](const std::set<fs::path>& flushed, std::size_t from,
                                  std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (steps[i].flush() && flushed.contains(steps[i].path)) return true;
        return false;
    };
    if (!flushedAmong(names, 0, placed))
        return file.filename().string() + ": its bytes not flushed before it was " +
               (renamed ? "put in place" : "told");
    if (renamed && !flushedAmong({file.parent_path()}, placed + 1, told))
        return file.filename().string() + ": its folder not flushed after its rename";
    return {};
}

// Every road that publishes a file (a study made, saved, restored,
// imported, its recording replaced by the filtered one; an archive, a
// table, a copy) has its bytes on the disk, and the folder that names it
// after the rename that put it there, before the study table lists it or
// the road tells it done.
TEST(FilesOnTheDisk, EveryRoadFlushesWhatItPublishesBeforeItIsListedOrTold) {
    useTestTypeLabels();
    for (const PublishingRoad& road : kPublishingRoads) {
        SCOPED_TRACE(road.name);
        PublishingScene scene(road);
        std::vector<DiskStep> steps;
        {
            const DiskOrderSeen order;
            road.write(*scene.db, scene.done);
            steps = order.steps();
        }
        const std::vector<fs::path> published = road.published(*scene.db, scene.done);
        ASSERT_FALSE(published.empty());
        const std::size_t told = whereTold(
            steps, road.told, fs::weakly_canonical(scene.db->databaseFolder() / "STUDIES"));
        ASSERT_TRUE(road.told == ToldWhere::AtTheEnd || told < steps.size()) << "the study listed";
        for (const fs::path& file : published)
            EXPECT_EQ(diskFlawOf(steps, told, fs::weakly_canonical(file)), "");
    }
}

}  // namespace
