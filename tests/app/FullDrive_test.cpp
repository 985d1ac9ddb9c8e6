#include <gtest/gtest.h>

#include <QProcess>
#include <QtTest/QTest>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/TFormAcquire.h"
#include "app/dialogs/WriteFailureText.h"
#include "app/roads/TImportRoad.h"
#include "app/roads/TStudyRoads.h"
#include "app/support/AppFixtures.h"
#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/refusals/FolderLossText.h"
#include "support/qt/ScriptedModalRunner.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/RefusedCalls.h"
#include "tests/support/TempFolder.h"
#include "tools/recordings/TRecordingFiles.h"

using platform::PromptAnswer;
using writeFailure::Road;
namespace fs = std::filesystem;

namespace {

constexpr char kFull[] = "porque la unidad que contiene la base de estudios está llena.";
constexpr char kFreeSpace[] = "Libere espacio en esa unidad y vuelva a intentarlo.";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The processing dialogs as scripted, the drive filling up once the
// processing has run: the study's save after it is refused.
class FillingRun : public ScriptedRun {
public:
    platform::ModalResult process(THolterStudy& study) override {
        const platform::ModalResult result = ScriptedRun::process(study);
        if (fillAfterProcessing) full.emplace(fullDrive());
        return result;
    }
    // Every write refused: in place and by an atomic replace.
    static FileSystemRules fullDrive() {
        FileSystemRules rules;
        rules.fsyncError = ENOSPC;
        rules.pwriteError = ENOSPC;
        return rules;
    }
    // The recording, written in place, refused; what else the road writes
    // (and its taking back) still fits.
    static FileSystemRules fullForTheRecording() {
        FileSystemRules rules;
        rules.pwriteError = ENOSPC;
        return rules;
    }
    bool fillAfterProcessing = false;
    std::optional<ScopedFileSystemRules> full;
};

// The imports over a real database on a drive that is full from the start
// or fills up during the processing.
class FullDriveRoadTest : public ::testing::Test {
protected:
    FullDriveRoadTest() {
        modals.script<TFormAcquire>([](TFormAcquire& form) {
            form.FormShow();
            form.btStartClick();
            EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isAcquisitionEnded(); }, 20000));
            return platform::modalResultOf(form.result());
        });
    }
    std::string path(const std::string& name) const { return (files.path() / name).string(); }
    int listedStudies() {
        THolterDatabase::StudyData row;
        int count = 0;
        for (bool more = data.db->getFirstStudy(row); more; more = data.db->getNextStudy(row))
            ++count;
        return count;
    }

    TempDatabase data;
    TempFolder files;
    FillingRun steps;
    ScriptedUserPrompt prompt;
    ScriptedModalRunner modals;
    TStudyRoads roads{*data.db, steps, {[](THolterStudy&) {}, {}}};
    TImportRoad road{*data.db, roads, nullptr};
};

// Each road that writes tells a full drive as such: the file it could not
// write, what it kept, and to free space; the import reports nothing as
// done (false, so the list says the file could not be imported).
TEST_F(FullDriveRoadTest, TheImportsTellAFullDriveAndWhatTheyKept) {
    std::vector<std::int8_t> samples(3 * 1250, 3);
    const TRecordingFiles recording(samples, 3, 250, {});
    recording.writeCurrentFormat(path("a.ecg"));
    recording.writeLegacy(path("a.dat"));
    const struct {
        const char* name;
        bool legacy;
        bool fullFromTheStart;
        const char* kept;
        int studiesLeft;
    } cases[] = {
        {"current format", false, true, "No se guardó nada de esta importación", 0},
        {"2.xx", true, true, "No se guardó nada de esta importación", 0},
        {"processing save", false, false, "El estudio se conserva como estaba antes de procesarlo",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.fullFromTheStart) prompt.answer(PromptAnswer::Yes);  // process now
        steps.fillAfterProcessing = !c.fullFromTheStart;
        const std::size_t toldBefore = prompt.messages().size();
        bool imported = true;
        {
            std::optional<ScopedFileSystemRules> full;
            if (c.fullFromTheStart) full.emplace(FillingRun::fullForTheRecording());
            imported =
                c.legacy ? road.importLegacyFile(path("a.dat")) : road.importFile(path("a.ecg"));
            steps.full.reset();
        }
        EXPECT_FALSE(imported);
        ASSERT_GT(prompt.messages().size(), toldBefore);
        EXPECT_EQ(prompt.messages().back().kind, ScriptedUserPrompt::Kind::Error);
        const std::string told = prompt.messages().back().text;
        EXPECT_TRUE(contains(told, kFull)) << told;
        EXPECT_TRUE(contains(told, c.kept)) << told;
        EXPECT_TRUE(contains(told, kFreeSpace)) << told;
        EXPECT_TRUE(contains(told, data.temp.path().string())) << told;
        EXPECT_FALSE(contains(told, "error writing")) << told;
        EXPECT_EQ(listedStudies(), c.studiesLeft);
    }
}

// The roads' texts: a full drive with each road's own account of what it
// kept; a database folder held no more with what lies outside it, the
// recording, where there is such a thing; any other failure as the road's
// error texts say.
TEST(WriteFailureText, AFullDriveIsToldWithWhatEachRoadKept) {
    const ESystemCallError full("error writing file: /db/00000001.ecg", "write", ENOSPC,
                                "/db/00000001.ecg");
    const ESystemCallError quota("error writing file: /db/STUDIES", "fsync", EDQUOT, "/db/STUDIES");
    const platform::EFolderNotHeld lost("/db", platform::FolderLoss::Gone);
    const struct {
        Road road;
        const char* kept;
        const char* keptWhenLost;
    } roads[] = {
        {Road::NewStudy, "la grabación sigue en el grabador o en la tarjeta de memoria.",
         "\n\nLa grabación sigue en el grabador o en la tarjeta de memoria."},
        {Road::Import, "la grabación sigue en su archivo.",
         "\n\nLa grabación sigue en su archivo."},
        {Road::Processing, "podrá procesarlo de nuevo.", ""},
        {Road::StudyEdit, "Los cambios no se guardaron", ""},
        {Road::Deletion, "El estudio no se terminó de borrar", ""},
        {Road::Restore, "No se recuperó ningún estudio", ""},
    };
    const platform::ErrorTexts texts{"Error al guardar estudio: ", {}};
    for (const auto& r : roads) {
        const std::string told = writeFailure::text(full, r.road, texts);
        EXPECT_EQ(told.rfind("No se pudo escribir\n/db/00000001.ecg\n", 0), 0u) << told;
        EXPECT_TRUE(contains(told, kFull)) << told;
        EXPECT_TRUE(contains(told, r.kept)) << told;
        EXPECT_TRUE(contains(writeFailure::text(quota, r.road, texts), kFull));
        const ESystemCallError refused("error writing file: /db/STUDIES", "open", EACCES,
                                       "/db/STUDIES");
        EXPECT_EQ(writeFailure::text(refused, r.road, texts),
                  "Error al guardar estudio: error writing file: /db/STUDIES");
        EXPECT_EQ(writeFailure::text(lost, r.road, texts),
                  lost.what() + std::string(r.keptWhenLost) + "\n\n" +
                      platform::folderLossText::ending(platform::FolderLoss::Gone, {}));
    }
}

// make-demo-study on a full drive says so in the user's language, leaves
// no study and ends with 1.
TEST(FullDriveTool, MakeDemoStudySaysTheDriveIsFullInTheUsersLanguage) {
    TempFolder temp;
    const fs::path database = temp.path() / "db";
    fs::create_directories(database);
    writeWholeFile(temp.path() / "recording.raw", std::string(30000, '\0'));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RERIDAVO_DATA_DIR", QString::fromStdString(database.string()));
    env.insert("RERIDAVO_CONFIG_DIR", QString::fromStdString((temp.path() / "config").string()));
    env.remove("LC_ALL");
    env.remove("LC_MESSAGES");
    env.insert("LANG", "es_AR.UTF-8");
    process.setProcessEnvironment(env);
    // The recording, written in place, finds the drive full.
    process.setChildProcessModifier([] { refusePositionedWrites(ENOSPC); });
    process.start(RERIDAVO_DEMO_STUDY_EXE,
                  {QString::fromStdString((temp.path() / "recording.raw").string()), "2", "250",
                   "Moody", "Registro", "20260310083000"});
    ASSERT_TRUE(process.waitForFinished(60000));
    const std::string told = QString::fromUtf8(process.readAllStandardError()).toStdString();
    EXPECT_EQ(process.exitCode(), 1) << told;
    EXPECT_TRUE(contains(told, kFull)) << told;
    EXPECT_TRUE(contains(told, (database / "00000001.ecg").string())) << told;
    EXPECT_TRUE(contains(told, "No quedó ningún estudio nuevo en la base de estudios.")) << told;
    EXPECT_FALSE(contains(told, "error writing")) << told;
    EXPECT_FALSE(fs::exists(database / "00000001.ecg"));
}

}  // namespace
