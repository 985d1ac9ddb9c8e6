#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "app/shell/TAboutBox.h"
#include "app/shell/TSingleInstance.h"
#include "app/shell/TStartup.h"
#include "model/TBeatClassification.h"
#include "platform/DatabaseHold.h"
#include "platform/Folders.h"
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

// A hold of another computer (also one cloned from this computer's image:
// same machine id, another name) or a hold file that cannot be read is left
// alone by default (unattended: No), and a folder that cannot be made is
// told: in each the folder gets no table, and the hold file stays as it was.
TEST(DatabaseHold, AHoldThatCannotBeCheckedOrAnUnusableFolderEndsTheProgramUntouched) {
    TempFolder temp;
    const std::string machineId = platform::firstLineOf("/etc/machine-id");
    const std::string otherComputer =
        "stamp=4242 100 another-boot\nhost=puesto-2\nmachine=0123456789abcdef\nuser=ana\n"
        "since=1765796400\n";
    const std::string clonedComputer =
        "stamp=" + std::to_string(::getpid()) +
        " 1 another-boot\nhost=puesto-clonado\nmachine=" + machineId +
        "\nuser=ana\nsince=1765796400\n";
    writeWholeFile(temp.path() / "file", "not a folder");
    const auto holdText = [](const std::string& text) {
        return [text](const std::filesystem::path& hold) { writeWholeFile(hold, text); };
    };
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> makeHold;
        std::filesystem::path folder;
        int exitCode;
        const char* told;
    } cases[] = {
        {"another computer", holdText(otherComputer), {}, 0, "puesto-2"},
        {"a cloned computer", holdText(clonedComputer), {}, 0, "puesto-clonado"},
        {"garbage", holdText("\x01 no hold"), {}, 0, "no se puede leer"},
        {"empty", holdText(""), {}, 0, "no se puede leer"},
        {"a folder",
         [](const std::filesystem::path& hold) { std::filesystem::create_directories(hold); },
         {},
         0,
         "no se puede leer"},
        {"a pipe",
         [](const std::filesystem::path& hold) { ::mkfifo(hold.c_str(), 0644); },
         {},
         0,
         "no se puede leer"},
        {"1 GiB",
         [](const std::filesystem::path& hold) {
             writeWholeFile(hold, "");
             std::filesystem::resize_file(hold, std::uintmax_t{1} << 30);
         },
         {},
         0,
         "no se puede leer"},
        {"no folder",
         {},
         temp.path() / "file" / "db",
         1,
         "No se puede reservar la base de estudios"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path database = c.folder.empty() ? temp.path() / c.name : c.folder;
        const std::filesystem::path hold = database / platform::DatabaseHold::kFileName;
        if (c.makeHold) {
            std::filesystem::create_directories(database);
            c.makeHold(hold);
        }
        const auto type = std::filesystem::symlink_status(hold).type();
        const std::string held =
            type == std::filesystem::file_type::regular && std::filesystem::file_size(hold) < 4096
                ? readWholeFile(hold)
                : std::string();
        ProgramOnDatabase program(temp.path() / "a", database, true, false);
        program.start();
        QString errors;
        EXPECT_EQ(program.finish(errors), c.exitCode) << c.name;
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.told)))
            << c.name << ": " << errors.toStdString();
        if (c.makeHold) {
            EXPECT_TRUE(errors.contains(QString::fromStdString(database.string()))) << c.name;
            EXPECT_EQ(std::filesystem::symlink_status(hold).type(), type) << c.name;
            if (!held.empty()) {
                EXPECT_EQ(readWholeFile(hold), held) << c.name;
            }
            EXPECT_FALSE(errors.contains("1970")) << c.name;
        }
        EXPECT_FALSE(std::filesystem::exists(database / "STUDIES")) << c.name;
    }
}
