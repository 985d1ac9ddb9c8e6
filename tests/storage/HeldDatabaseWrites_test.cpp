#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/HeldFolders.h"
#include "storage/TRawFileHolterDatabase.h"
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
    {"files imported", false,
     [](auto& db, Made& m) {
         for (const auto& entry : fs::directory_iterator(db.databaseFolder()))
             if (entry.path().stem() == db.studyFilePath(m.closed, "ecg").stem())
                 fs::copy_file(entry.path(), m.outside / entry.path().filename());
     },
     [](auto& db, Made& m) { db.importStudyFiles((m.outside / "*").string()); }},
};

// The folder lost before each write of the database: the write is refused,
// nothing in the folder changes, and the database closes (its open study
// with it) without a throw nor a write.
TEST(HeldDatabaseWrites, AFolderHeldNoMoreIsNeverWritten) {
    useTestTypeLabels();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const TempFolder temp;
        const ScopedEnv dataDir("RERIDAVO_DATA_DIR", (temp / "database").string());
        const ScopedEnv configDir("RERIDAVO_CONFIG_DIR", (temp / "config").string());
        fs::create_directory(temp / "database");
        fs::create_directory(temp / "outside");
        LosableFolder held(temp / "database");
        auto db = std::make_unique<TRawFileHolterDatabase>();
        Made made{makeClosedStudy(*db, "Hecha"), nullptr, temp / "outside"};
        if (row.openStudy) made.open = db->openStudy(made.closed);
        if (row.prepare) row.prepare(*db, made);
        const auto before = folderContents(temp / "database");
        held.lose();
        EXPECT_THROW(row.write(*db, made), platform::EFolderNotHeld);
        EXPECT_NO_THROW(db.reset());
        EXPECT_EQ(folderContents(temp / "database"), before);
    }
}

}  // namespace
