#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <filesystem>

#include "app/shell/TAboutBox.h"
#include "app/shell/TSingleInstance.h"
#include "app/shell/TStartup.h"
#include "model/TBeatClassification.h"
#include "platform/DatabaseHold.h"
#include "platform/Translation.h"
#include "tests/support/RefusedFlock.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

TEST(StartupLanguage, StoredSettingWinsElseTheLocalesLanguage) {
    const struct {
        const char* stored;
        const char* locale;
        const char* language;
    } cases[] = {
        {"", "es_AR", "es"}, {"", "pt_BR", "pt"},   {"", "de_DE", "en"},   {"", "it_IT", "it"},
        {"", "en_US", "en"}, {"it", "es_AR", "it"}, {"xx", "es_AR", "xx"}, {"", "C", "en"},
        {"", "", "en"},      {"", "es", "es"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStartup::applicationLanguage(c.stored, c.locale), c.language)
            << c.stored << "/" << c.locale;
}

TEST(StartupLabels, BeatAndRRLabelsAreSetAndMaySetAgain) {
    platform::setLanguage("en");
    TStartup::setBeatLabels();
    TStartup::setBeatLabels();
    EXPECT_EQ(TBeatClassification::getRRSubtypeLabel(TBeatClassification::RR_UNDEFINED),
              "Undetermined RR");
    platform::setLanguage("");
    TStartup::setBeatLabels();
    EXPECT_EQ(TBeatClassification::getRRSubtypeLabel(TBeatClassification::RR_NORMAL), "RR normal");
}

TEST(StartupHelp, ManualLiesUnderTheLocaleFolder) {
    platform::setLanguage("");
    EXPECT_EQ(TStartup::helpFile(), platform::localeFolder() / "Reridavo Zuvoru.pdf");
}

TEST(AboutVersion, VersionTextFillsProductThenFileVersion) {
    platform::setLanguage("");
    EXPECT_EQ(TAboutBox::versionText("4.1.2.0", "4.1.2.0"), "versión 4.1.2.0 (4.1.2.0)");
    EXPECT_EQ(TAboutBox::versionText("", ""), "versión  ()");
    TAboutBox about;
    EXPECT_EQ(about.productVersionLabel()->text(), QString::fromUtf8("versión 4.1.2.0 (4.1.2.0)"));
}

// A second process started while this one holds the lock tells so and ends
// with 0, without making a window or a database folder.
TEST(SingleInstance, SecondProcessEndsAtOnceWithZero) {
    TempFolder temp;
    ScopedEnv runtime("XDG_RUNTIME_DIR", temp.path().string());
    const TSingleInstance first;
    ASSERT_FALSE(first.anotherRunning());
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(temp.path().string()));
    env.insert("RERIDAVO_DATA_DIR", QString::fromStdString((temp / "db").string()));
    env.insert("RERIDAVO_UNATTENDED", "1");
    env.insert("LANG", "es_AR.UTF-8");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(RERIDAVO_APP_EXE, {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(
        QString::fromUtf8(second.readAllStandardError())
            .contains(QString::fromUtf8("Reridavo Zuvoru ya se está ejecutando en este equipo.")));
    EXPECT_FALSE(std::filesystem::exists(temp / "db"));
}

namespace {

// The program on a database folder as another login starts it: its own
// runtime and settings folders, in Spanish, drawn offscreen; with flock
// refused by the kernel when asked.
class ProgramOnDatabase {
public:
    ProgramOnDatabase(const std::filesystem::path& home, const std::filesystem::path& database,
                      bool unattended, bool flockRefused) {
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString((home / "runtime").string()));
        env.insert("RERIDAVO_CONFIG_DIR", QString::fromStdString((home / "config").string()));
        env.insert("RERIDAVO_DATA_DIR", QString::fromStdString(database.string()));
        env.insert("LANG", "es_AR.UTF-8");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (unattended) env.insert("RERIDAVO_UNATTENDED", "1");
        process.setProcessEnvironment(env);
        if (flockRefused) process.setChildProcessModifier([] { refuseFlock(ENOLCK); });
    }
    ~ProgramOnDatabase() {
        if (process.state() != QProcess::NotRunning) kill();
    }
    ProgramOnDatabase(const ProgramOnDatabase&) = delete;
    ProgramOnDatabase& operator=(const ProgramOnDatabase&) = delete;

    void start(const QStringList& arguments = {}) { process.start(RERIDAVO_APP_EXE, arguments); }
    // The program's end: its exit code and what it wrote to stderr; -1 when
    // it is still running after a generous limit.
    int finish(QString& errors) {
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }
    void signal(int number) { ::kill(static_cast<pid_t>(process.processId()), number); }
    // Killed and reaped, as the session would reap it.
    void kill() {
        signal(SIGKILL);
        process.waitForFinished(30000);
    }

private:
    QProcess process;
};

bool appears(const std::filesystem::path& path) {
    for (int i = 0; i < 600 && !std::filesystem::exists(path); ++i) QThread::msleep(100);
    return std::filesystem::exists(path);
}

const QString kHeld = QString::fromUtf8("ya está usando la base de estudios");

}  // namespace

// Program A runs on a database; B, another login on the same folder, ends
// with the message and leaves the tables alone: A running, A stopped, and
// with flock refused in both. After A is killed the next program starts
// without any message.
TEST(DatabaseHold, ASecondProgramOnTheDatabaseIsToldAndEndsUntilTheFirstIsGone) {
    for (const bool flockRefused : {false, true}) {
        TempFolder temp;
        const std::filesystem::path database = temp.path() / "db";
        ProgramOnDatabase first(temp.path() / "a", database, false, flockRefused);
        first.start();
        ASSERT_TRUE(appears(database / "STUDIES")) << flockRefused;
        ASSERT_TRUE(appears(database / "PATIENTS")) << flockRefused;
        const std::string studies = readWholeFile(database / "STUDIES");
        const std::string patients = readWholeFile(database / "PATIENTS");
        for (const bool stopped : {false, true}) {
            if (stopped) first.signal(SIGSTOP);
            ProgramOnDatabase second(temp.path() / "b", database, true, flockRefused);
            second.start();
            QString errors;
            EXPECT_EQ(second.finish(errors), 0) << flockRefused << stopped;
            EXPECT_TRUE(errors.contains(kHeld)) << errors.toStdString();
            EXPECT_TRUE(errors.contains(QString::fromStdString(database.string())));
            EXPECT_EQ(readWholeFile(database / "STUDIES"), studies);
            EXPECT_EQ(readWholeFile(database / "PATIENTS"), patients);
        }
        first.kill();
        ProgramOnDatabase next(temp.path() / "b", database, true, flockRefused);
        next.start(
            {"--screenshots", QString::fromStdString((temp.path() / "shots").string()), "main"});
        QString errors;
        EXPECT_EQ(next.finish(errors), 0) << flockRefused;
        EXPECT_FALSE(errors.contains(kHeld)) << errors.toStdString();
        EXPECT_TRUE(std::filesystem::exists(temp.path() / "shots" / "main.png"));
        EXPECT_FALSE(std::filesystem::exists(database / platform::DatabaseHold::kFileName))
            << "the hold goes with the program";
    }
}

// A hold of another machine is left alone by default (unattended: No), and
// a folder that cannot be made is told: in both the folder gets no table.
TEST(DatabaseHold, AnotherMachinesHoldOrAnUnusableFolderEndsTheProgramUntouched) {
    TempFolder temp;
    const std::filesystem::path database = temp.path() / "db";
    std::filesystem::create_directories(database);
    const std::string held =
        "stamp=4242 100 another-boot\nhost=puesto-2\nmachine=0123456789abcdef\nuser=ana\n"
        "since=1765796400\n";
    writeWholeFile(database / platform::DatabaseHold::kFileName, held);
    writeWholeFile(temp.path() / "file", "not a folder");
    const struct {
        std::filesystem::path folder;
        int exitCode;
        const char* told;
    } cases[] = {
        {database, 0, "puesto-2"},
        {temp.path() / "file" / "db", 1, "No se puede reservar la base de estudios"},
    };
    for (const auto& c : cases) {
        ProgramOnDatabase program(temp.path() / "a", c.folder, true, false);
        program.start();
        QString errors;
        EXPECT_EQ(program.finish(errors), c.exitCode) << c.folder;
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.told))) << errors.toStdString();
    }
    EXPECT_EQ(readWholeFile(database / platform::DatabaseHold::kFileName), held);
    EXPECT_FALSE(std::filesystem::exists(database / "STUDIES"));
}
