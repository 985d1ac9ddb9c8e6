#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/IArchiveProgress.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/door/HeldFolders.h"
#include "platform/end/UnsavedWork.h"
#include "platform/hold/HoldPace.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "storage/TCreatedStudy.h"
#include "storage/TRawFileHolterDatabase.h"
#include "storage/TStudyArchive.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StudyRecords.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

namespace fs = std::filesystem;

// What a row finds made before the folder is lost: a closed study with its
// files, and the study `open` (open when the row asked for it).
struct Made {
    int closed = 0;
    THolterStudy* open = nullptr;
    fs::path outside;  // a folder of the user's, outside the database
    int working = 0;   // a working recording, when the row made one
};

struct Row {
    const char* name;
    bool openStudy;
    std::function<void(TRawFileHolterDatabase&, Made&)> prepare;
    std::function<void(TRawFileHolterDatabase&, Made&)> write;
};

int makeClosedStudy(TRawFileHolterDatabase& db, const char* surname) {
    THolterDatabase::StudyData record = studyRecord(0);
    THolterDatabase::PatientData patient = patientRecord(surname);
    THolterStudy* study = db.createStudyWithPatient(record, patient);
    const std::vector<signed char> samples(3 * 250, 5);
    study->signal->appendSamples(samples.data(), static_cast<int>(samples.size()));
    db.saveStudy(study);
    const int number = study->id;
    db.closeStudy(study);
    return number;
}

const Row kRows[] = {
    {"new study", false, {}, [](auto& db, Made&) { makeClosedStudy(db, "Nueva"); }},
    {"study saved", true, {}, [](auto& db, Made& m) { db.saveStudy(m.open); }},
    {"recording appended",
     true,
     {},
     [](auto&, Made& m) {
         const std::vector<signed char> samples(3 * 250, 7);
         m.open->signal->appendSamples(samples.data(), static_cast<int>(samples.size()));
     }},
    {"working recording", true, {}, [](auto& db, Made& m) { db.createSignalFile(m.open); }},
    {"study deleted", false, {}, [](auto& db, Made& m) { db.deleteStudy(m.closed); }},
    {"working recording put in place", true,
     [](auto& db, Made& m) { m.working = db.createSignalFile(m.open); },
     [](auto& db, Made& m) { db.renameSignalFile(m.working, m.closed); }},
    {"patient added",
     false,
     {},
     [](auto& db, Made&) {
         THolterDatabase::PatientData patient = patientRecord("Otra");
         db.addPatient(patient);
     }},
    {"default report option",
     false,
     {},
     [](auto& db, Made&) { db.setDefaultReportOption("Titulo", "otro"); }},
    {"archive restored", false,
     [](auto& db, Made& m) {
         db.saveArchive({std::to_string(m.closed)}, (m.outside / "a.zip").string());
     },
     [](auto& db, Made& m) { db.loadArchive((m.outside / "a.zip").string()); }},
    {"archive saved into the folder",
     false,
     {},
     [](auto& db, Made& m) {
         db.saveArchive({std::to_string(m.closed)}, (db.databaseFolder() / "copia.zip").string());
     }},
    {"files imported", false,
     [](auto& db, Made& m) {
         for (const auto& entry : fs::directory_iterator(db.databaseFolder()))
             if (entry.path().stem() == db.studyFilePath(m.closed, "ecg").stem())
                 fs::copy_file(entry.path(), m.outside / entry.path().filename());
     },
     [](auto& db, Made& m) { db.importStudyFiles((m.outside / "*").string()); }},
};

// A database in a held folder, with a closed study made and the row's
// preparation done.
class Scene {
public:
    explicit Scene(const Row& row)
        : dataDir("RERIDAVO_DATA_DIR", (temp / "database").string()),
          configDir("RERIDAVO_CONFIG_DIR", (temp / "config").string()),
          held(made(temp / "database")),
          db(std::make_unique<TRawFileHolterDatabase>()),
          done{makeClosedStudy(*db, "Hecha"), nullptr, made(temp / "outside")} {
        if (row.openStudy) done.open = db->openStudy(done.closed);
        if (row.prepare) row.prepare(*db, done);
    }
    std::map<std::string, std::string> contents() const {
        return folderContents(temp / "database");
    }

    const TempFolder temp;
    const ScopedEnv dataDir;
    const ScopedEnv configDir;
    LosableFolder held;
    std::unique_ptr<TRawFileHolterDatabase> db;
    Made done;

private:
    static fs::path made(const fs::path& folder) {
        fs::create_directories(folder);
        return folder;
    }
};

// The folder lost before each write of the database: the write is refused,
// nothing in the folder changes, and the database closes (its open study
// with it) without a throw nor a write.
TEST(HeldDatabaseWrites, AFolderHeldNoMoreIsNeverWritten) {
    useTestTypeLabels();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Scene scene(row);
        const auto before = scene.contents();
        scene.held.lose();
        EXPECT_THROW(row.write(*scene.db, scene.done), platform::EFolderNotHeld);
        EXPECT_NO_THROW(scene.db.reset());
        EXPECT_EQ(scene.contents(), before);
    }
}

// The writes that once passed by the hold: an archive's extraction and its
// making, the copy of a recording, the renames that put a restored or imported study in
// place, the marks of a removal, the working recording's rename.
const char* const kFormerBypasses[] = {"archive restored", "archive saved into the folder",
                                       "files imported", "study deleted",
                                       "working recording put in place"};

// Where a write of `confirmations` is stopped: at each one of a short write;
// at a spread of a long one's (the tables rewritten besides), its last one
// included, to keep the test short.
// The confirmations a row's write asks for when nothing fails.
long confirmationsOf(const Row& row) {
    Scene scene(row);
    const long before = scene.held.confirmations();
    row.write(*scene.db, scene.done);
    return scene.held.confirmations() - before;
}

// About `count` stops spread over the confirmations, the last among them.
std::vector<long> stopsOf(long confirmations, long count = 24) {
    std::vector<long> stops;
    const long stride = confirmations / count + 1;
    for (long stop = 0; stop < confirmations; stop += stride) stops.push_back(stop);
    if (stops.back() != confirmations - 1) stops.push_back(confirmations - 1);
    return stops;
}

const Row& rowNamed(const std::string& name) {
    return *std::find_if(std::begin(kRows), std::end(kRows),
                         [&](const Row& row) { return row.name == name; });
}

std::vector<int> listed(TRawFileHolterDatabase& db) {
    std::vector<int> numbers;
    THolterDatabase::StudyData record;
    for (bool more = db.getFirstStudy(record); more; more = db.getNextStudy(record))
        numbers.push_back(record.id);
    return numbers;
}

// The folder's contents without the tables, whose records are compared
// apart, without the temporary files of refused saves (the next holder
// removes them once this process ended) and without `names`.
std::map<std::string, std::string> folderContentsBut(std::map<std::string, std::string> contents,
                                                     const std::vector<std::string>& names) {
    std::erase_if(contents, [&](const auto& entry) {
        const std::string top = entry.first.substr(0, entry.first.find('/'));
        return top == "STUDIES" || top == "PATIENTS" || top.find(".tmp-") != std::string::npos ||
               std::find(names.begin(), names.end(), top) != names.end();
    });
    return contents;
}

std::map<std::string, std::string> folderContentsBut(const fs::path& folder,
                                                     const std::vector<std::string>& names) {
    return folderContentsBut(folderContents(folder), names);
}

// Each of those stopped at the confirmations it asks in turn (before a
// chunk, a rename, a removal, a folder made) while another program takes the
// folder over: refused there, and nothing in the folder changes after, not
// even when the database closes.
TEST(HeldDatabaseWrites, AWriteTakenOverInTheMiddleWritesNothingAfter) {
    useTestTypeLabels();
    for (const char* name : kFormerBypasses) {
        const Row& row = rowNamed(name);
        const long confirmations = confirmationsOf(row);
        ASSERT_GT(confirmations, 0) << name;
        for (const long stop : stopsOf(confirmations)) {
            SCOPED_TRACE(std::string(row.name) + ", taken over after " + std::to_string(stop) +
                         " of " + std::to_string(confirmations) + " confirmations");
            Scene scene(row);
            std::map<std::string, std::string> atLoss;
            scene.held.loseAfter(stop, [&] { atLoss = scene.contents(); });
            EXPECT_THROW(row.write(*scene.db, scene.done), platform::EFolderNotHeld);
            EXPECT_NO_THROW(scene.db.reset());
            EXPECT_EQ(scene.contents(), atLoss);
        }
    }
}

// Each of the database's operations while the folder's hold cannot be
// read, from a spread of the questions it asks on (the first, its middle
// one, its last): one wait, refused as out of reach, and what is undone or
// saved on its way out (a table's rollback, libzip's, a restore's staged
// files, the removal of a temporary file, the parts of a study closed)
// asks nothing more. A study's close saves its parts and throws nothing.
TEST(HeldDatabaseWrites, AnOperationWhileTheHoldCannotBeReadWaitsOnce) {
    useTestTypeLabels();
    const Row closed{"study closed", true, {}, [](auto& db, Made& m) {
                         db.closeStudy(std::exchange(m.open, nullptr));
                     }};
    for (const char* name : {"study saved", "study closed", "study deleted", "archive restored",
                             "archive saved into the folder", "files imported"}) {
        const Row& row = std::string(name) == closed.name ? closed : rowNamed(name);
        const long confirmations = confirmationsOf(row);
        ASSERT_GT(confirmations, 0) << name;
        for (const long stop : {0L, confirmations / 2, confirmations - 1}) {
            SCOPED_TRACE(std::string(name) + ", silent after " + std::to_string(stop) + " of " +
                         std::to_string(confirmations) + " questions");
            Scene scene(row);
            int waits = 0;
            long askedByThen = 0;
            platform::heldFolders::setWaitWatcher([&](const fs::path&, bool waiting) {
                if (waiting) return;
                ++waits;
                askedByThen = scene.held.confirmations();
            });
            scene.held.fallSilentAfter(stop, std::chrono::milliseconds(400));
            bool refused = false;
            try {
                row.write(*scene.db, scene.done);
            } catch (const platform::EFolderUnreachable&) {
                refused = true;
            }
            // The tidying at the very end of a change (its empty staging
            // folder removed) is left undone without failing it.
            EXPECT_TRUE(refused || &row == &closed || stop == confirmations - 1);
            platform::heldFolders::setWaitWatcher({});
            EXPECT_EQ(waits, 1);
            EXPECT_EQ(scene.held.confirmations(), askedByThen) << "asked again after the answer";
        }
    }
}

// A road that makes a new study, refused on its way while the folder does
// not answer: the study made and then stored acquired (the save refused),
// an archive restored, files imported, each stopped at the confirmations it
// asks in turn. Its removal on the way out asks nothing more and is left
// undone; the database names what it left, once, and the next open, after
// this process ended, takes it out whole: no study, patient or file of it,
// the other study as it was. A study stored whole before the folder stopped
// answering (its mark's end refused) is named by none and kept.
TEST(HeldDatabaseWrites, WhatARefusedRoadLeftIsTakenOutByTheNextOpen) {
    useTestTypeLabels();
    const Row made{"study made, refused at its acquired save", false, {}, [](auto& db, Made&) {
                       THolterDatabase::StudyData record = studyRecord(0);
                       THolterDatabase::PatientData patient = patientRecord("Nueva");
                       TCreatedStudy created(db);
                       created.setStudy(db.createStudyWithPatient(record, patient));
                       const std::vector<signed char> samples(3 * 250, 5);
                       created.get()->signal->appendSamples(samples.data(),
                                                            static_cast<int>(samples.size()));
                       created.storeAcquired();
                   }};
    for (const Row* row : {&made, &rowNamed("archive restored"), &rowNamed("files imported")}) {
        const long confirmations = confirmationsOf(*row);
        for (const long stop : stopsOf(confirmations, 8)) {
            SCOPED_TRACE(std::string(row->name) + ", silent after " + std::to_string(stop) +
                         " of " + std::to_string(confirmations) + " questions");
            Scene scene(*row);
            const std::map<std::string, std::string> before = scene.contents();
            const platform::unsavedWork::Keeping keeping;
            scene.held.fallSilentAfter(stop, std::chrono::milliseconds(30));
            try {
                row->write(*scene.db, scene.done);
                continue;  // done before the folder stopped answering
            } catch (const platform::EFolderUnreachable&) {
            }
            // What the study's parts could not save on its way to removal
            // is no loss to tell.
            EXPECT_TRUE(platform::unsavedWork::takeAll().empty());
            const std::vector<int> left = scene.db->takeStudiesLeftForNextStart();
            EXPECT_LE(left.size(), 1u);
            EXPECT_TRUE(scene.db->takeStudiesLeftForNextStart().empty()) << "named twice";
            scene.db.reset();
            // The next start, on a copy of the folder that this process does
            // not hold, after this process ended.
            const TempFolder later;
            const fs::path database = later.path() / "database";
            fs::copy(scene.temp / "database", database, fs::copy_options::recursive);
            const ScopedEnv dataDir("RERIDAVO_DATA_DIR", database.string());
            endThisProcessesMarks(database / TStudyArchive::kStagingFolder);
            TRawFileHolterDatabase next;
            const std::vector<int> studies = listed(next);
            if (studies.size() == 2) {
                // Stored whole before the folder stopped answering: kept,
                // and named left by none.
                EXPECT_TRUE(left.empty());
                EXPECT_EQ(studies.front(), scene.done.closed);
                THolterStudy* study = next.openStudy(studies.back());
                ASSERT_NE(study, nullptr);
                EXPECT_GT(study->signal->getSampleCount(), 0);
                next.closeStudy(study);
                continue;
            }
            EXPECT_EQ(studies, std::vector<int>{scene.done.closed});
            THolterDatabase::PatientData patient;
            EXPECT_FALSE(next.findPatient(scene.done.closed + 1, patient));
            EXPECT_EQ(folderContentsBut(database, {"temp"}), folderContentsBut(before, {"temp"}));
        }
    }
}

// The drive of a held folder taken down during an archive save into it (a
// USB drive pulled out, which the system takes down) is told as the folder
// lost at the save's next write past lossSpan, however recent the hold's
// last confirmation: a renewal whose flush a long save holds up keeps it
// recent for seconds, and the files open there may go on answering (a FUSE
// drive taken down lazily). Nothing more is written, the archive is not put
// in place. A drive the list of mounts misses for a moment (mounted again)
// ends nothing: the archive is saved.
TEST(HeldDatabaseWrites, ADriveTakenDownDuringAnArchiveSaveIsToldAtItsNextWrite) {
    useTestTypeLabels();
    using namespace std::chrono_literals;
    for (const bool remounted : {false, true}) {
        SCOPED_TRACE(remounted ? "mounted again" : "taken down");
        const TempFolder temp;
        const fs::path database = temp / "database";
        const ScopedEnv dataDir("RERIDAVO_DATA_DIR", database.string());
        const ScopedEnv configDir("RERIDAVO_CONFIG_DIR", (temp / "config").string());
        const ScopedEnv systemRoot("RERIDAVO_SYSTEM_ROOT", (temp / "system").string());
        const fs::path mounts = temp / "system" / "proc" / "self" / "mounts";
        fs::create_directories(mounts.parent_path());
        const std::string system = "/dev/sda1 / ext4 rw 0 0\n";
        const std::string listing = system + "/dev/sdb1 " + database.string() + " exfat rw 0 0\n";
        writeWholeFile(mounts, listing);
        // No renewal during the test: the confirmation stays recent. A
        // drive taken down is missed by two looks, however close; one
        // mounted again is never missed for so long.
        platform::HoldPace pace;
        pace.renewal = 10min;
        pace.lossSpan = remounted ? 10min : 0ms;
        platform::HoldPace::set(pace);
        std::unique_ptr<platform::DatabaseHold> hold =
            platform::takeDatabaseHold(database, TRawFileHolterDatabase::kDatabaseFiles,
                                       platform::HoldTalk::onStandardError());
        ASSERT_TRUE(hold);
        {
            TRawFileHolterDatabase db;
            const int study = makeClosedStudy(db, "Hecha");
            struct : IArchiveProgress {
                void archiveProgress(int percent) override {
                    if (percent == 0) writeWholeFile(mounts, system);
                    if (percent == 1 && remounted) writeWholeFile(mounts, listing);
                }
                fs::path mounts;
                std::string system;
                std::string listing;
                bool remounted = false;
            } pulling;
            pulling.mounts = mounts;
            pulling.system = system;
            pulling.listing = listing;
            pulling.remounted = remounted;
            const fs::path archive = database / "copia.zip";
            std::optional<platform::FolderLoss> refusedAs;
            try {
                db.saveArchive({std::to_string(study)}, archive.string(), &pulling);
            } catch (const platform::EFolderNotHeld& refused) {
                refusedAs = refused.loss();
            }
            const auto lost = platform::heldFolders::firstLost();
            EXPECT_EQ(fs::exists(archive), remounted);
            if (remounted) {
                EXPECT_FALSE(refusedAs);
                EXPECT_FALSE(lost);
            } else {
                EXPECT_EQ(refusedAs, platform::FolderLoss::Gone);
                ASSERT_TRUE(lost);
                EXPECT_EQ(lost->loss, platform::FolderLoss::Gone);
            }
        }
        hold.reset();
        platform::HoldPace::set({});
    }
}

}  // namespace
