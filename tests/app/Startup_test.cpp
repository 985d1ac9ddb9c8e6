#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/shell/TAboutBox.h"
#include "app/shell/TSingleInstance.h"
#include "app/shell/TStartup.h"
#include "model/TBeatClassification.h"
#include "platform/files/Folders.h"
#include "platform/hold/DatabaseFolder.h"
#include "platform/hold/DatabaseHold.h"
#include "platform/hold/HoldOwner.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/text/Translation.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/HoldOwners.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/RefusedCalls.h"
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

// A start ended by a table of the database it cannot read (every open of
// STUDIES failing, as a share reconnecting fails them) says so in the
// user's language: the table by its place in the database folder, no more
// of the machine's paths, that nothing was changed and what to do. Any
// other failure is told by its own text.
TEST(StartupFailure, ATableThatCannotBeReadIsToldInTheUsersLanguage) {
    const TempFolder folder;
    const ScopedEnv data("RERIDAVO_DATA_DIR", folder.path().string());
    { TRawFileHolterDatabase made; }
    std::filesystem::path studies;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        if (entry.path().filename() == "STUDIES") studies = entry.path();
    ASSERT_FALSE(studies.empty());
    const std::string table = std::filesystem::relative(studies, folder.path()).string();
    const std::pair<const char*, std::string> languages[] = {
        {"es", "Reridavo Zuvoru no puede iniciarse porque no se puede leer ahora el archivo " +
                   table +
                   " de la base de estudios. No se cambió nada.\n\nCompruebe que la unidad o la "
                   "carpeta de red de la base de estudios esté conectada y que el archivo se "
                   "pueda leer, y vuelva a abrir el programa."},
        {"en", "Reridavo Zuvoru cannot start because the file " + table +
                   " of the study database cannot be read right now. Nothing was changed.\n\n"
                   "Check that the drive or network folder of the study database is connected "
                   "and that the file can be read, then open the program again."},
    };
    for (const auto& [language, told] : languages) {
        platform::setLanguage(language);
        const ScopedFileSystemRules share({.failingOpens = {"STUDIES", ENOTCONN, 1000}});
        try {
            TRawFileHolterDatabase database;
            ADD_FAILURE() << "started";
        } catch (const std::exception& error) {
            EXPECT_EQ(TStartup::failureText(error), told) << language;
        }
    }
    platform::setLanguage("");
    EXPECT_EQ(TStartup::failureText(EHolterError("otro fallo")), "otro fallo");
}

TEST(AboutVersion, VersionTextFillsProductThenFileVersion) {
    platform::setLanguage("");
    EXPECT_EQ(TAboutBox::versionText("4.1.2.0", "4.1.2.0"), "versión 4.1.2.0 (4.1.2.0)");
    EXPECT_EQ(TAboutBox::versionText("", ""), "versión  ()");
    TAboutBox about;
    EXPECT_EQ(about.productVersionLabel()->text(), QString::fromUtf8("versión 4.1.2.0 (4.1.2.0)"));
}

// A second process started while this one holds the lock tells so and ends
// with 0, without making a window or a database folder: that the program
// runs, or, once this one marked that it is ending (it may stay a while,
// waiting on a folder that does not answer), that it is closing.
TEST(SingleInstance, SecondProcessEndsAtOnceWithZero) {
    const struct {
        bool ending;
        const char* told;
    } cases[] = {
        {false, "Reridavo Zuvoru ya se está ejecutando en este equipo."},
        {true,
         "Reridavo Zuvoru se está cerrando en este equipo: espere a que termine y vuelva a "
         "abrirlo."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        TempFolder temp;
        ScopedEnv runtime("XDG_RUNTIME_DIR", temp.path().string());
        TSingleInstance first;
        ASSERT_FALSE(first.anotherRunning());
        if (c.ending) first.markEnding();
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
            QString::fromUtf8(second.readAllStandardError()).contains(QString::fromUtf8(c.told)));
        EXPECT_FALSE(std::filesystem::exists(temp / "db"));
    }
}

namespace {

// In a started program, the signals that end a session at their defaults, as
// a session starts programs: a test runner started in the background may
// have SIGINT ignored, which the program would keep ignored (as after nohup).
void endSignalsAtTheirDefaults() {
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) ::signal(number, SIG_DFL);
}

// The signal a process died of; 0 when it ended otherwise or is still
// running after a generous limit.
int signalEnding(QProcess& process) {
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::CrashExit) return 0;
    return process.exitCode();
}

// What the disk of the database folder refuses: flock (a mount without
// locks), hard links (FAT, exFAT).
struct Refused {
    const char* name;
    bool flock = false;
    bool hardLinks = false;
};
const Refused kNothingRefused{"a local disk"};

// The program on a database folder as another login starts it: its own
// runtime and settings folders, in Spanish, drawn offscreen; with the calls
// its disk refuses refused by the kernel.
class ProgramOnDatabase {
public:
    ProgramOnDatabase(const std::filesystem::path& home, const std::filesystem::path& database,
                      bool unattended, const Refused& refused) {
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString((home / "runtime").string()));
        env.insert("RERIDAVO_CONFIG_DIR", QString::fromStdString((home / "config").string()));
        env.insert("RERIDAVO_DATA_DIR", QString::fromStdString(database.string()));
        env.insert("LANG", "es_AR.UTF-8");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Another computer's hold is watched for a renewal briefly.
        env.insert("RERIDAVO_HOLD_WATCH_MS", "200");
        if (unattended) env.insert("RERIDAVO_UNATTENDED", "1");
        // The idle look at the hold, often enough that no test waits for it.
        env.insert("RERIDAVO_HOLD_CHECK_MS", "50");
        process.setProcessEnvironment(env);
        process.setChildProcessModifier([refused] {
            endSignalsAtTheirDefaults();
            if (refused.flock) refuseFlock(ENOLCK);
            if (refused.hardLinks) refuseHardLinks();
        });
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
    int diedOf() { return signalEnding(process); }
    // Killed and reaped, as the session would reap it.
    void kill() {
        signal(SIGKILL);
        process.waitForFinished(30000);
    }

private:
    QProcess process;
};

// Whether `check` comes true within a generous limit.
bool comesTrue(const std::function<bool()>& check) {
    for (int i = 0; i < 600 && !check(); ++i) QThread::msleep(100);
    return check();
}

bool appears(const std::filesystem::path& path) {
    return comesTrue([&path] { return std::filesystem::exists(path); });
}

const QString kHeld = QString::fromUtf8("ya está usando la base de estudios");

// A tool (its program, then its arguments) run to its end on `database`
// with the settings under `config`, offscreen, in `locale` and with `more`
// of its environment: its exit code (-1 when it did not end within a
// minute), and what it told on its standard error in `told`.
int toolRun(const QStringList& tool, const std::filesystem::path& database,
            const std::filesystem::path& config, const QString& locale, std::string& told,
            const std::vector<std::pair<QString, QString>>& more = {},
            std::string* printed = nullptr) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RERIDAVO_DATA_DIR", QString::fromStdString(database.string()));
    env.insert("RERIDAVO_CONFIG_DIR", QString::fromStdString(config.string()));
    env.insert("LC_ALL", locale);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const auto& [name, value] : more) env.insert(name, value);
    process.setProcessEnvironment(env);
    process.start(tool.front(), tool.mid(1));
    const bool ended = process.waitForFinished(60000);
    told = QString::fromUtf8(process.readAllStandardError()).toStdString();
    if (printed != nullptr)
        *printed = QString::fromUtf8(process.readAllStandardOutput()).toStdString();
    return ended ? process.exitCode() : -1;
}

// A minute of a slow wave on two channels at 250 Hz, enough for a study.
std::string aMinuteOfASlowWave() {
    std::string samples;
    for (int i = 0; i < 250 * 60; ++i) {
        const char value = static_cast<char>((i % 250) < 10 ? 100 : 0);
        samples += {value, value};
    }
    return samples;
}

// A tool's arguments it cannot use, in a case of a table: what it tells of
// them, under `locale`.
struct ToolArguments {
    const char* name;
    QStringList arguments;
    const char* locale;
    std::string told;
};

// The environment of a user's session under `folder`, where Qt finds its
// runtime folder and says nothing of it.
std::vector<std::pair<QString, QString>> aUsersSession(const std::filesystem::path& folder) {
    const std::filesystem::path runtime = folder / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    return {{"XDG_RUNTIME_DIR", QString::fromStdString(runtime.string())}};
}

// What a tool printed on `database`, but the notice that the folder answers
// slowly, in `language`: a loaded machine may make a tool's calls there
// slow, and the tool says so in the user's language.
std::string withoutSlowNotice(std::string told, const std::filesystem::path& database,
                              const char* language) {
    platform::setLanguage(language);
    const std::string notice = platform::folderLossText::answeringSlowly(database) + "\n";
    platform::setLanguage("");
    for (std::size_t at = told.find(notice); at != std::string::npos; at = told.find(notice))
        told.erase(at, notice.size());
    return told;
}

void backdate(const std::filesystem::path& path) {
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

}  // namespace

// Program A runs on a database; B, another login on the same folder, ends
// with the message and exit code 1 and leaves the tables alone: A running,
// A stopped, with flock refused in both, and on a disk without hard links.
// After A is killed the next program starts without any message.
TEST(DatabaseHold, ASecondProgramOnTheDatabaseIsToldAndEndsUntilTheFirstIsGone) {
    for (const Refused& disk : {kNothingRefused, Refused{"no flock", true, false},
                                Refused{"no hard links", false, true}}) {
        SCOPED_TRACE(disk.name);
        TempFolder temp;
        const std::filesystem::path database = temp.path() / "db";
        ProgramOnDatabase first(temp.path() / "a", database, false, disk);
        first.start();
        ASSERT_TRUE(appears(database / "STUDIES"));
        ASSERT_TRUE(appears(database / "PATIENTS"));
        const std::string studies = readWholeFile(database / "STUDIES");
        const std::string patients = readWholeFile(database / "PATIENTS");
        for (const bool stopped : {false, true}) {
            if (stopped) first.signal(SIGSTOP);
            ProgramOnDatabase second(temp.path() / "b", database, true, disk);
            second.start();
            QString errors;
            EXPECT_EQ(second.finish(errors), 1) << stopped;
            EXPECT_TRUE(errors.contains(kHeld)) << errors.toStdString();
            EXPECT_TRUE(errors.contains(QString::fromStdString(database.string())));
            EXPECT_EQ(readWholeFile(database / "STUDIES"), studies);
            EXPECT_EQ(readWholeFile(database / "PATIENTS"), patients);
        }
        first.kill();
        ProgramOnDatabase next(temp.path() / "b", database, true, disk);
        next.start(
            {"--screenshots", QString::fromStdString((temp.path() / "shots").string()), "main"});
        QString errors;
        EXPECT_EQ(next.finish(errors), 0);
        EXPECT_FALSE(errors.contains(kHeld)) << errors.toStdString();
        EXPECT_TRUE(std::filesystem::exists(temp.path() / "shots" / "main.png"));
        EXPECT_FALSE(std::filesystem::exists(database / platform::DatabaseHold::kFileName))
            << "the hold goes with the program";
    }
}

// The hold file removed under a running program, or replaced by another
// program's: the program finds it out while idle, says so, ends with 1 and
// writes nothing more in the folder.
TEST(DatabaseHold, AProgramThatLosesItsHoldTellsAndEndsWithoutWriting) {
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        TempFolder temp;
        const std::filesystem::path database = temp.path() / "db";
        ProgramOnDatabase program(temp.path() / "a", database, true, kNothingRefused);
        program.start();
        // The start's last table: the program is idle from then on.
        ASSERT_TRUE(appears(database / "DefaultReportOptions"));
        const std::filesystem::path hold = database / platform::DatabaseHold::kFileName;
        std::filesystem::remove(hold);
        if (replaced) writeWholeFile(hold, "another program's hold");
        const auto before = folderContents(database);
        QString errors;
        EXPECT_EQ(program.finish(errors), 1);
        EXPECT_TRUE(errors.contains(QString::fromUtf8("ya no tiene la base de estudios")))
            << errors.toStdString();
        EXPECT_EQ(folderContents(database), before);
    }
}

// A hold file that another process keeps locked, an ended program's hold or
// garbage, is in use: the program shows that it waits for the lock, then
// says that the file is kept locked, asks nothing, ends with 1, and leaves
// the file and the folder as they were.
TEST(DatabaseHold, AHoldFileLockedByAnotherProcessIsToldAsInUse) {
    TempFolder temp;
    // A program of this computer that has ended: pid 1 never started at 100.
    platform::HoldOwner ended = platform::HoldOwner::ofThisProcess();
    ended.stamp = "1 100 " + platform::firstLineOf("/proc/sys/kernel/random/boot_id");
    const std::string texts[] = {ended.text(), "\x01 no hold"};
    std::vector<std::unique_ptr<ProgramOnDatabase>> programs;
    std::vector<pid_t> lockers;
    for (const std::string& text : texts) {
        const std::filesystem::path database = temp.path() / std::to_string(programs.size());
        std::filesystem::create_directories(database);
        writeWholeFile(database / platform::DatabaseHold::kFileName, text);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t locker = ::fork();
        if (locker == 0) {
            const int fd = ::open((database / platform::DatabaseHold::kFileName).c_str(), O_RDWR);
            char byte = ::flock(fd, LOCK_SH) == 0 ? 1 : 0;
            (void)!::write(ready[1], &byte, 1);
            for (;;) ::pause();
        }
        lockers.push_back(locker);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        // Each as another login: one instance per user.
        programs.push_back(std::make_unique<ProgramOnDatabase>(
            temp.path() / ("home" + std::to_string(programs.size())), database, true,
            kNothingRefused));
        programs.back()->start();
    }
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const std::filesystem::path database = temp.path() / std::to_string(i);
        QString errors;
        EXPECT_EQ(programs[i]->finish(errors), 1) << i;
        const std::string told = errors.toStdString();
        EXPECT_NE(told.find("Espere un momento"), std::string::npos) << told;
        EXPECT_EQ(told.find("trabajando con la reserva"), std::string::npos)
            << "no program is at work on it: " << told;
        EXPECT_NE(told.find("con el que un programa indica que usa esta base de estudios"),
                  std::string::npos)
            << told;
        EXPECT_EQ(told.find("question"), std::string::npos) << told;
        EXPECT_EQ(told.find("Compruebe que la carpeta"), std::string::npos) << told;
        EXPECT_EQ(readWholeFile(database / platform::DatabaseHold::kFileName), texts[i]);
        EXPECT_FALSE(std::filesystem::exists(database / "STUDIES"));
        ::kill(lockers[i], SIGKILL);
        ::waitpid(lockers[i], nullptr, 0);
    }
}

// A hold of another computer (also one cloned from this computer's image:
// same machine id, another name) or a hold file that cannot be read is left
// alone by default (unattended: No), and a folder that cannot be made is
// told: in each the program ends with 1, the folder gets no table, and the
// hold file stays as it was.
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
    // Taken an hour ago: another computer's hold taken moments ago is in use.
    const auto holdText = [](const std::string& text) {
        return [text](const std::filesystem::path& hold) {
            writeWholeFile(hold, text);
            backdate(hold);
        };
    };
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> makeHold;
        std::filesystem::path folder;
        const char* told;
    } cases[] = {
        {"another computer", holdText(otherComputer), {}, "puesto-2"},
        {"a cloned computer", holdText(clonedComputer), {}, "puesto-clonado"},
        {"garbage", holdText("\x01 no hold"), {}, "no se puede leer"},
        {"a folder",
         [](const std::filesystem::path& hold) { std::filesystem::create_directories(hold); },
         {},
         "no se puede leer"},
        {"a pipe",
         [](const std::filesystem::path& hold) { ::mkfifo(hold.c_str(), 0644); },
         {},
         "no se puede leer"},
        {"1 GiB",
         [](const std::filesystem::path& hold) {
             writeWholeFile(hold, "");
             std::filesystem::resize_file(hold, std::uintmax_t{1} << 30);
         },
         {},
         "no se puede leer"},
        {"no folder", {}, temp.path() / "file" / "db", "No se puede reservar la base de estudios"},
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
        ProgramOnDatabase program(temp.path() / "a", database, true, kNothingRefused);
        program.start();
        QString errors;
        EXPECT_EQ(program.finish(errors), 1) << c.name;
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

// A start killed while it wrote its hold or a removal mark in place leaves
// it empty. On every disk, with locks or without, the next program takes it
// back without a word once its writer's time is up, starts and leaves
// nothing of it, nor a hold, at its end.
TEST(DatabaseHold, AFileLeftEmptyByAKilledStartIsTakenBackWithoutAWord) {
    for (const Refused& disk :
         {Refused{"no hard links", false, true}, Refused{"no hard links, no flock", true, true}}) {
        for (const bool aMark : {false, true}) {
            SCOPED_TRACE(std::string(disk.name) + (aMark ? ", a mark" : ", the hold"));
            TempFolder temp;
            const std::filesystem::path database = temp.path() / "db";
            const std::filesystem::path hold = database / platform::DatabaseHold::kFileName;
            const std::filesystem::path left =
                aMark ? database / "HOLD.removing.00000000000000ef" : hold;
            std::filesystem::create_directories(database);
            if (aMark) writeWholeFile(hold, endedProgramHere().text());
            writeWholeFile(left, "");
            backdate(left);
            ProgramOnDatabase program(temp.path() / "a", database, true, disk);
            program.start({"--screenshots", QString::fromStdString(temp.path().string()), "main"});
            QString errors;
            EXPECT_EQ(program.finish(errors), 0) << errors.toStdString();
            EXPECT_FALSE(errors.contains(QString::fromUtf8("escribir"))) << errors.toStdString();
            EXPECT_FALSE(std::filesystem::exists(left)) << "nothing of it left";
            EXPECT_FALSE(std::filesystem::exists(hold)) << "a clean exit leaves no hold";
        }
    }
}

// The tools that write a database take its hold as the program does, in
// the language and formats of the user's locale (LC_ALL before LANG); they
// cannot ask, so they answer No, say so, leave the hold as it was and end
// with 1.
TEST(DatabaseHold, TheToolsSpeakTheUsersLanguageAndLeaveTheQuestionToTheProgram) {
    TempFolder temp;
    const std::filesystem::path database = temp.path() / "db";
    std::filesystem::create_directories(database);
    const std::string held =
        "stamp=4242 100 another-boot\nhost=puesto-2\nmachine=0123456789abcdef\nuser=ana\n"
        "since=1765796400\n";
    writeWholeFile(database / platform::DatabaseHold::kFileName, held);
    backdate(database / platform::DatabaseHold::kFileName);
    writeWholeFile(temp.path() / "recording.raw", std::string(1000, '\0'));
    const QStringList demoStudy = {RERIDAVO_DEMO_STUDY_EXE,
                                   QString::fromStdString((temp.path() / "recording.raw").string()),
                                   "2",
                                   "250",
                                   "Moody",
                                   "Registro",
                                   "20260310083000"};
    const QStringList reportPdf = {RERIDAVO_REPORT_PDF_EXE, "1",
                                   QString::fromStdString((temp.path() / "out.pdf").string())};
    const struct {
        const char* locale;
        const char* question;
        const char* answer;
        const char* month;
    } languages[] = {
        {"en_US.UTF-8", "has been held by Reridavo Zuvoru on the computer puesto-2",
         "This tool cannot ask, so it answers No.", "December"},
        {"es_AR.UTF-8", "está reservada por Reridavo Zuvoru del equipo puesto-2",
         "Esta herramienta no puede preguntar y responde No.", "diciembre"},
    };
    for (const QStringList& tool : {demoStudy, reportPdf}) {
        for (const auto& language : languages) {
            SCOPED_TRACE(tool.front().toStdString() + " " + language.locale);
            std::string told;
            EXPECT_EQ(toolRun(tool, database, temp.path() / "config", language.locale, told,
                              {{"LANG", "it_IT.UTF-8"}, {"RERIDAVO_HOLD_WATCH_MS", "200"}}),
                      1)
                << told;
            EXPECT_NE(told.find(language.question), std::string::npos) << told;
            EXPECT_NE(told.find(language.answer), std::string::npos) << told;
            EXPECT_NE(told.find(language.month), std::string::npos) << told;
            EXPECT_EQ(readWholeFile(database / platform::DatabaseHold::kFileName), held);
            EXPECT_FALSE(std::filesystem::exists(database / "STUDIES"));
        }
    }
}

// Every line the tools print is in the user's language, and their usage
// names the tool, not the path it was started by: make-demo-study's usage
// and the study it made, make-report-pdf's usage and a study it cannot find.
TEST(DatabaseHold, TheToolsPrintEveryLineInTheUsersLanguage) {
    TempFolder temp;
    writeWholeFile(temp.path() / "recording.raw", aMinuteOfASlowWave());
    const std::vector<std::pair<QString, QString>> session = aUsersSession(temp.path());
    const struct {
        const char* locale;
        const char* language;
        const char* demoUsage;
        const char* made;
        const char* reportUsage;
        const char* missing;
    } languages[] = {
        {"en_US.UTF-8", "en", "make-demo-study: usage: make-demo-study <recording> <channels>",
         "study 1: ", "make-report-pdf: usage: make-report-pdf <study> <out.pdf>",
         "make-report-pdf: There is no study 7.\n"},
        {"es_AR.UTF-8", "es", "make-demo-study: uso: make-demo-study <grabación> <canales>",
         "estudio 1: ", "make-report-pdf: uso: make-report-pdf <estudio> <salida.pdf>",
         "make-report-pdf: No existe el estudio 7.\n"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        const std::filesystem::path database = temp.path() / language.locale;
        std::filesystem::create_directories(database);
        std::string told, printed;
        EXPECT_EQ(toolRun({RERIDAVO_DEMO_STUDY_EXE}, database, temp.path() / "config",
                          language.locale, told, session),
                  2);
        EXPECT_EQ(told.rfind(language.demoUsage, 0), 0u) << told;
        EXPECT_EQ(told.find(RERIDAVO_DEMO_STUDY_EXE), std::string::npos) << told;
        EXPECT_EQ(
            toolRun({RERIDAVO_DEMO_STUDY_EXE,
                     QString::fromStdString((temp.path() / "recording.raw").string()), "2", "250",
                     "Moody", "Registro", "20260310083000"},
                    database, temp.path() / "config", language.locale, told, session, &printed),
            0)
            << told;
        EXPECT_EQ(printed.rfind(language.made, 0), 0u) << printed;
        EXPECT_EQ(withoutSlowNotice(told, database, language.language), "");
        EXPECT_EQ(toolRun({RERIDAVO_REPORT_PDF_EXE}, database, temp.path() / "config",
                          language.locale, told, session),
                  2);
        EXPECT_EQ(told.rfind(language.reportUsage, 0), 0u) << told;
        EXPECT_EQ(toolRun({RERIDAVO_REPORT_PDF_EXE, "7",
                           QString::fromStdString((temp.path() / "out.pdf").string())},
                          database, temp.path() / "config", language.locale, told, session),
                  1);
        EXPECT_EQ(withoutSlowNotice(told, database, language.language), language.missing);
    }
}

// A database folder used before and missing now (its drive not plugged in),
// or there without its database (the empty mount point of an absent drive),
// is told, and nothing is made where it was: the program, unattended,
// answers No to starting a new, empty database there, and so do the tools;
// each ends with 1. Where the drive it was on when last held is not mounted
// now, it is told as a drive not plugged in, whose place a new database
// would take on this computer's own disk.
TEST(DatabaseHold, AUsedDatabaseFolderThatIsMissingIsToldAndNeverMadeAnew) {
    const struct {
        const char* name;
        bool folderThere;  // empty: the drive's mount point itself
        bool unplugged;    // held on a drive the system's mounts name no more
        const char* told;
    } cases[] = {
        {"missing", false, false, "no está. Si está en una unidad externa"},
        {"there and empty", true, false,
         "no tiene ninguna base de estudios. Si está en una unidad"},
        {"missing, its drive unplugged", false, true, "y esa unidad no está conectada"},
        {"there and empty, its drive unplugged", true, true, "y esa unidad no está conectada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        // The drive's empty mount point: only the folder on the drive is missing.
        const std::filesystem::path drive = std::filesystem::canonical(temp.path()) / "drive";
        const std::filesystem::path database = drive / "db";
        std::filesystem::create_directories(c.folderThere ? database : drive);
        const std::filesystem::path config = temp.path() / "a" / "config";
        const std::filesystem::path mounts = temp.path() / "system" / "proc" / "self" / "mounts";
        const ScopedEnv system("RERIDAVO_SYSTEM_ROOT", (temp.path() / "system").string());
        std::filesystem::create_directories(mounts.parent_path());
        writeWholeFile(mounts,
                       "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + drive.string() + " exfat rw 0 0\n");
        {
            const ScopedEnv settings("RERIDAVO_CONFIG_DIR", config.string());
            platform::DatabaseFolder(database, TRawFileHolterDatabase::kDatabaseFiles)
                .rememberHeld();
        }
        if (c.unplugged) writeWholeFile(mounts, "/dev/sda1 / ext4 rw 0 0\n");
        ProgramOnDatabase program(temp.path() / "a", database, true, kNothingRefused);
        program.start();
        QString errors;
        EXPECT_EQ(program.finish(errors), 1);
        EXPECT_NE(errors.toStdString().find(c.told), std::string::npos) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QString::fromStdString(database.string())));
        EXPECT_EQ(errors.contains(QString::fromUtf8("ya no podrá montarse en ") +
                                  QString::fromStdString(drive.string())),
                  c.unplugged)
            << errors.toStdString();
        writeWholeFile(temp.path() / "recording.raw", std::string(1000, '\0'));
        for (const QStringList& tool :
             {QStringList{RERIDAVO_DEMO_STUDY_EXE,
                          QString::fromStdString((temp.path() / "recording.raw").string()), "2",
                          "250", "Moody", "Registro", "20260310083000"},
              QStringList{RERIDAVO_REPORT_PDF_EXE, "1",
                          QString::fromStdString((temp.path() / "out.pdf").string())}}) {
            std::string told;
            EXPECT_EQ(toolRun(tool, database, config, "es_AR.UTF-8", told), 1) << told;
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
            EXPECT_NE(told.find("responde No"), std::string::npos) << told;
        }
        EXPECT_EQ(std::filesystem::exists(database), c.folderThere);
        EXPECT_TRUE(std::filesystem::is_empty(c.folderThere ? database : drive))
            << "nothing made on the mount point";
        EXPECT_FALSE(std::filesystem::exists(temp.path() / "out.pdf"));
    }
}

// A database folder used before that holds study documents but no table
// (the tables lost, the documents copied in by hand) is a database: the
// program and the tools open it without a question, and its tables are
// rebuilt from the documents.
TEST(DatabaseHold, AUsedFolderWithStudiesAndNoTableIsOpenedAsADatabase) {
    TempFolder temp;
    const std::filesystem::path database = temp.path() / "db";
    const std::filesystem::path config = temp.path() / "config";
    writeWholeFile(temp.path() / "recording.raw", aMinuteOfASlowWave());
    std::string told;
    ASSERT_EQ(toolRun({RERIDAVO_DEMO_STUDY_EXE,
                       QString::fromStdString((temp.path() / "recording.raw").string()), "2", "250",
                       "Moody", "Registro", "20260310083000"},
                      database, config, "es_AR.UTF-8", told),
              0)
        << told;
    for (const std::string_view table : TRawFileHolterDatabase::kTableNames)
        std::filesystem::remove(database / table);
    const std::filesystem::path pdf = temp.path() / "out.pdf";
    EXPECT_EQ(toolRun({RERIDAVO_REPORT_PDF_EXE, "1", QString::fromStdString(pdf.string())},
                      database, config, "es_AR.UTF-8", told),
              0)
        << told;
    EXPECT_EQ(told.find("nueva y vacía"), std::string::npos) << told;
    EXPECT_EQ(readWholeFile(pdf).substr(0, 5), "%PDF-");
    EXPECT_NE(readWholeFile(database / "STUDIES").find("<study id=\"1\">"), std::string::npos)
        << "the study table rebuilt";
    EXPECT_NE(readWholeFile(database / "PATIENTS").find("Registro"), std::string::npos)
        << "the patient table rebuilt";
}

// The report tool writes its PDF where there is no display (over ssh, from
// cron): with no display variable and no platform chosen it draws offscreen.
TEST(ReportTool, WritesItsPdfWithoutADisplay) {
    TempFolder temp;
    const std::filesystem::path database = temp.path() / "db";
    writeWholeFile(temp.path() / "recording.raw", aMinuteOfASlowWave());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RERIDAVO_DATA_DIR", QString::fromStdString(database.string()));
    env.insert("RERIDAVO_CONFIG_DIR", QString::fromStdString((temp.path() / "config").string()));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    const auto run = [&env](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    };
    ASSERT_EQ(run(RERIDAVO_DEMO_STUDY_EXE,
                  {QString::fromStdString((temp.path() / "recording.raw").string()), "2", "250",
                   "Moody", "Registro", "20260310083000"}),
              0);
    const std::filesystem::path pdf = temp.path() / "out.pdf";
    EXPECT_EQ(run(RERIDAVO_REPORT_PDF_EXE, {"1", QString::fromStdString(pdf.string())}), 0);
    EXPECT_EQ(readWholeFile(pdf).substr(0, 5), "%PDF-");
}

// The events given to make-report-pdf go into its PDF only: the study's
// files are byte-identical afterwards, also after a report it could not
// write. Their times take the decimal separator of the user's locale, or a
// point as ever. An argument it cannot use (a study that is no number from 1
// up, a time that is not a number, a negative time, a start without its
// duration) is told with the usage and ends it with 2 before anything is
// made; so does an event that does not fit in the recording, without the
// usage; each line in the user's language.
TEST(ReportTool, LeavesTheStudyAsItWasAndRefusesWhatItCannotUse) {
    TempFolder temp;
    const std::filesystem::path database = temp.path() / "db";
    writeWholeFile(temp.path() / "recording.raw", aMinuteOfASlowWave());
    const std::vector<std::pair<QString, QString>> session = aUsersSession(temp.path());
    std::string told;
    ASSERT_EQ(toolRun({RERIDAVO_DEMO_STUDY_EXE,
                       QString::fromStdString((temp.path() / "recording.raw").string()), "2", "250",
                       "Moody", "Registro", "20260310083000"},
                      database, temp.path() / "config", "es_AR.UTF-8", told, session),
              0)
        << told;
    const auto study = folderContents(database);
    const auto pdf = [&temp](const char* name) { return temp.path() / name; };
    const auto report = [&](const char* locale, const QStringList& arguments) {
        return toolRun(QStringList{RERIDAVO_REPORT_PDF_EXE} + arguments, database,
                       temp.path() / "config", locale, told, session);
    };
    // Pages of a PDF, as Qt writes them: one page object each.
    const auto pages = [](const std::filesystem::path& path) {
        const std::string bytes = readWholeFile(path);
        std::size_t count = 0;
        for (std::size_t at = bytes.find("/Type /Page\n"); at != std::string::npos;
             at = bytes.find("/Type /Page\n", at + 1))
            ++count;
        return count;
    };

    ASSERT_EQ(report("es_AR.UTF-8", {"1", QString::fromStdString(pdf("plain.pdf").string())}), 0)
        << told;
    ASSERT_EQ(report("es_AR.UTF-8",
                     {"1", QString::fromStdString(pdf("events.pdf").string()), "10", "20.5"}),
              0)
        << told;
    EXPECT_GT(pages(pdf("events.pdf")), pages(pdf("plain.pdf")));
    for (const auto& [locale, start, duration] :
         {std::tuple{"es_AR.UTF-8", "10", "20,5"}, std::tuple{"en_US.UTF-8", "10", "20.5"},
          std::tuple{"es_AR.UTF-8", "39,5", "20,5"}}) {
        SCOPED_TRACE(std::string(locale) + " " + start + " " + duration);
        ASSERT_EQ(report(locale,
                         {"1", QString::fromStdString(pdf("again.pdf").string()), start, duration}),
                  0)
            << told;
        EXPECT_EQ(pages(pdf("again.pdf")), pages(pdf("events.pdf")));
    }
    EXPECT_EQ(folderContents(database), study);
    ASSERT_EQ(report("es_AR.UTF-8", {"1", QString::fromStdString(pdf("again.pdf").string())}), 0)
        << told;
    EXPECT_EQ(pages(pdf("again.pdf")), pages(pdf("plain.pdf")));

    const QString missingFolder = QString::fromStdString(pdf("none/out.pdf").string());
    EXPECT_EQ(report("es_AR.UTF-8", {"1", missingFolder, "10", "20"}), 1);
    EXPECT_EQ(told, "make-report-pdf: No se pudo escribir el archivo " +
                        missingFolder.toStdString() + ".\n");
    EXPECT_EQ(folderContents(database), study);

    const QString refused = QString::fromStdString(pdf("refused.pdf").string());
    const ToolArguments cases[] = {
        {"a duration that is no number",
         {"1", refused, "10", "x"},
         "es_AR.UTF-8",
         "make-report-pdf: El inicio o la duración 'x' no es válido"},
        {"a start with a unit",
         {"1", refused, "10s", "20"},
         "en_US.UTF-8",
         "make-report-pdf: The start or duration '10s' is not valid"},
        {"a negative start",
         {"1", refused, "-5", "20"},
         "en_US.UTF-8",
         "make-report-pdf: The start or duration '-5' is not valid"},
        {"a start without its duration",
         {"1", refused, "10"},
         "es_AR.UTF-8",
         "make-report-pdf: uso: make-report-pdf <estudio>"},
        {"a study that is no number",
         {"uno", refused},
         "en_US.UTF-8",
         "make-report-pdf: The study 'uno' is not valid: write its number."},
        {"a negative study",
         {"-1", refused},
         "en_US.UTF-8",
         "make-report-pdf: The study '-1' is not valid: write its number."},
        {"study zero",
         {"0", refused},
         "es_AR.UTF-8",
         "make-report-pdf: El estudio '0' no es válido"},
        {"a fraction of a study",
         {"1.0", refused},
         "es_AR.UTF-8",
         "make-report-pdf: El estudio '1.0'"},
        {"a decimal comma where the locale has a point",
         {"1", refused, "10,5", "20"},
         "en_US.UTF-8",
         "make-report-pdf: The start or duration '10,5' is not valid: write a number of seconds, "
         "zero or more, such as 12.5."},
        {"a decimal separator twice",
         {"1", refused, "10", "2,0,5"},
         "es_AR.UTF-8",
         "make-report-pdf: El inicio o la duración '2,0,5' no es válido: escriba un número de "
         "segundos, cero o mayor, como 12,5."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report(c.locale, c.arguments), 2) << told;
        EXPECT_EQ(told.rfind(c.told, 0), 0u) << told;
        const std::string usage = std::string(c.locale).starts_with("es")
                                      ? "make-report-pdf: uso: make-report-pdf <estudio>"
                                      : "make-report-pdf: usage: make-report-pdf <study>";
        EXPECT_NE(told.find(usage), std::string::npos) << told;
        EXPECT_FALSE(std::filesystem::exists(pdf("refused.pdf")));
    }
    const ToolArguments outside[] = {
        {"a start far past the end",
         {"1", refused, "99999999", "10"},
         "es_AR.UTF-8",
         "make-report-pdf: El evento que empieza a los 99999999 s y dura 10 s no cabe en la "
         "grabación del estudio 1, que dura 60 s.\n"},
        {"an end past the end",
         {"1", refused, "10", "20", "50", "10,5"},
         "es_AR.UTF-8",
         "make-report-pdf: El evento que empieza a los 50 s y dura 10,5 s no cabe en la "
         "grabación del estudio 1, que dura 60 s.\n"},
        {"a start at the end",
         {"1", refused, "60", "0"},
         "en_US.UTF-8",
         "make-report-pdf: The event that starts at 60 s and lasts 0 s does not fit in the "
         "recording of study 1, which lasts 60 s.\n"},
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report(c.locale, c.arguments), 2);
        EXPECT_EQ(told, c.told);
        EXPECT_FALSE(std::filesystem::exists(pdf("refused.pdf")));
    }
    EXPECT_EQ(folderContents(database), study);
}

namespace {

const int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Whether a signal file of the database holds `size` bytes.
bool signalFileHolds(const std::filesystem::path& database, std::uintmax_t size) {
    // Stepped with an error code: the tool at work removes files meanwhile.
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(database, error), end;
         !error && entry != end; entry.increment(error))
        if (entry->path().extension() == ".ecg" && entry->is_regular_file(error) &&
            entry->file_size(error) == size)
            return true;
    return false;
}

// Writes all of `bytes` to a non-blocking pipe as its reader takes them.
bool writeToPipe(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        pollfd room{fd, POLLOUT, 0};
        if (::poll(&room, 1, static_cast<int>(std::chrono::milliseconds(kChildLimit).count())) != 1)
            return false;
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno != EAGAIN) return false;
        if (written > 0) done += static_cast<std::size_t>(written);
    }
    return true;
}

// make-demo-study making a study in `folder`/db from a recording that comes
// through a pipe (unpacked or fetched as it is read), which stays open, so
// that the tool waits for more until the recording ends.
class DemoStudyFromAPipe {
public:
    DemoStudyFromAPipe(const std::filesystem::path& folder, const QString& locale,
                       const std::vector<std::pair<QString, QString>>& more = {})
        : database(folder / "db") {
        const std::filesystem::path recording = folder / "recording.raw";
        if (::mkfifo(recording.c_str(), 0600) == 0)
            // Open for reading too, so that neither side's open waits for
            // the other.
            pipe = ::open(recording.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RERIDAVO_DATA_DIR", QString::fromStdString(database.string()));
        env.insert("RERIDAVO_CONFIG_DIR", QString::fromStdString((folder / "config").string()));
        env.insert("LC_ALL", locale);
        for (const auto& [name, value] : more) env.insert(name, value);
        tool.setProcessEnvironment(env);
        tool.setChildProcessModifier(endSignalsAtTheirDefaults);
        tool.start(RERIDAVO_DEMO_STUDY_EXE, {QString::fromStdString(recording.string()), "2", "250",
                                             "Moody", "Registro", "20260310083000"});
    }
    ~DemoStudyFromAPipe() {
        if (tool.state() != QProcess::NotRunning) {
            tool.kill();
            tool.waitForFinished(30000);
        }
        endRecording();
    }
    DemoStudyFromAPipe(const DemoStudyFromAPipe&) = delete;
    DemoStudyFromAPipe& operator=(const DemoStudyFromAPipe&) = delete;

    // Whole blocks of the tool's reads, each stored as it comes: whether
    // the recording so far is in the database.
    bool feedAndSeeStored(const std::string& part) {
        fed += part.size();
        return pipe >= 0 && writeToPipe(pipe, part) && comesTrue([this] {
                   return signalFileHolds(database,
                                          TRawFileHolterDatabase::kSignalHeaderSize + fed);
               });
    }
    void endRecording() {
        if (pipe >= 0) ::close(pipe);
        pipe = -1;
    }
    // Whether the tool has said `text` on its standard error within a
    // generous limit; all it has said so far is in `told`.
    bool says(const QString& text) {
        return comesTrue([this, &text] {
            tool.waitForReadyRead(100);
            told += QString::fromUtf8(tool.readAllStandardError());
            return told.contains(text);
        });
    }

    const std::filesystem::path database;
    QProcess tool;
    QString told;

private:
    int pipe = -1;
    std::size_t fed = 0;
};

}  // namespace

// SIGTERM, SIGHUP or SIGINT (a logout, a shutdown, Ctrl+C) end the idle
// program at once: it lets go of its database (no hold left), saves
// nothing, and dies of the signal.
TEST(ProgramEndSignals, TheProgramLetsGoOfItsDatabaseAndDiesOfTheSignal) {
    for (const int number : kEndSignals) {
        SCOPED_TRACE(::strsignal(number));
        TempFolder temp;
        const std::filesystem::path database = temp.path() / "db";
        ProgramOnDatabase program(temp.path() / "a", database, true, kNothingRefused);
        program.start();
        // The start's last table: the program is idle from then on.
        ASSERT_TRUE(appears(database / "DefaultReportOptions"));
        auto before = folderContents(database);
        ASSERT_EQ(before.erase(platform::DatabaseHold::kFileName), 1U);
        program.signal(number);
        EXPECT_EQ(program.diedOf(), number);
        EXPECT_EQ(folderContents(database), before);
    }
}

// make-demo-study ended while it makes a study from a recording that comes
// through a pipe, waiting for the rest of it: the same, and the study stays
// as far as it got.
TEST(ProgramEndSignals, TheDemoStudyToolLetsGoOfItsDatabaseAndDiesOfTheSignal) {
    for (const int number : kEndSignals) {
        SCOPED_TRACE(::strsignal(number));
        TempFolder temp;
        DemoStudyFromAPipe demo(temp.path(), "es_AR.UTF-8");
        EXPECT_TRUE(demo.feedAndSeeStored(std::string(4 * 4096 * 2, '\0')));
        auto before = folderContents(demo.database);
        EXPECT_EQ(before.erase(platform::DatabaseHold::kFileName), 1U);
        ::kill(static_cast<pid_t>(demo.tool.processId()), number);
        EXPECT_EQ(signalEnding(demo.tool), number)
            << demo.tool.readAllStandardError().toStdString();
        EXPECT_EQ(folderContents(demo.database), before);
    }
}

// make-demo-study under en_US whose database's drive is pulled out while it
// makes a study: it tells the loss in English only, what storage logs as it
// cleans up included, and ends with 1.
TEST(DatabaseHold, TheDemoStudyToolTellsALostFolderInTheUsersLanguageOnly) {
    TempFolder temp;
    DemoStudyFromAPipe demo(temp.path(), "en_US.UTF-8", {{"RERIDAVO_HOLD_RENEWAL_MS", "50"}});
    const std::string part(4 * 4096 * 2, '\0');
    ASSERT_TRUE(demo.feedAndSeeStored(part));
    std::filesystem::rename(demo.database, temp.path() / "pulled out");
    // The hold's own look finds it gone while the tool waits for the recording.
    ASSERT_TRUE(demo.says("no longer")) << demo.told.toStdString();
    demo.endRecording();
    ASSERT_TRUE(demo.tool.waitForFinished(60000));
    demo.told += QString::fromUtf8(demo.tool.readAllStandardError());
    EXPECT_EQ(demo.tool.exitCode(), 1) << demo.told.toStdString();
    EXPECT_TRUE(demo.told.contains("This program no longer holds the study database"))
        << demo.told.toStdString();
    for (const char* spanish : {"Este programa", "no se escribió", "La unidad", "carpeta"})
        EXPECT_FALSE(demo.told.contains(QString::fromUtf8(spanish))) << demo.told.toStdString();
    EXPECT_FALSE(std::filesystem::exists(demo.database)) << "nothing made in its place";
}

// make-demo-study given an argument it cannot use (too few or too many, a
// recording it cannot read or that holds not one sample, a channel count or
// rate that is no whole number in range, a start it cannot read) says so in
// the user's language only and
// ends with 2, having made nothing: not the database folder, nor a database,
// nor a study a program could not open.
TEST(DatabaseHold, TheDemoStudyToolMakesNothingOfAnArgumentItCannotUse) {
    TempFolder temp;
    const std::filesystem::path database = temp.path() / "db";
    const QString recording = QString::fromStdString((temp.path() / "recording.raw").string());
    const QString missing = QString::fromStdString((temp.path() / "none.raw").string());
    const QString aFolder = QString::fromStdString(temp.path().string());
    writeWholeFile(temp.path() / "recording.raw", aMinuteOfASlowWave());
    const QString empty = QString::fromStdString((temp.path() / "empty.raw").string());
    writeWholeFile(empty.toStdString(), "");
    const QString halfAFrame = QString::fromStdString((temp.path() / "half.raw").string());
    writeWholeFile(halfAFrame.toStdString(), std::string(3, '\x10'));
    const QStringList good = {recording, "2", "250", "Moody", "Registro", "20260310083000"};
    const auto with = [&good](int at, const QString& value) {
        QStringList arguments = good;
        arguments[at] = value;
        return arguments;
    };
    // Words of the other language that must not show.
    const char* const english[] = {"usage", "cannot", "not valid", "number"};
    const char* const spanish[] = {"uso:", "No se puede", "no es válid", "número", "inválid"};
    const ToolArguments cases[] = {
        {"too few", good.mid(0, 5), "en_US.UTF-8", "usage: "},
        {"too many", good + QStringList{"more"}, "es_AR.UTF-8", "uso: "},
        {"no recording", with(0, missing), "es_AR.UTF-8",
         "No se puede leer la grabación '" + missing.toStdString() + "'."},
        {"a folder as the recording", with(0, aFolder), "en_US.UTF-8",
         "The recording '" + aFolder.toStdString() + "' cannot be read."},
        {"an empty recording", with(0, empty), "es_AR.UTF-8",
         "La grabación '" + empty.toStdString() + "' no tiene ninguna muestra."},
        {"less than a frame of four channels",
         QStringList{halfAFrame, "4", "250", "Moody", "Registro", "20260310083000"}, "en_US.UTF-8",
         "The recording '" + halfAFrame.toStdString() + "' holds no samples."},
        {"no channel", with(1, "0"), "en_US.UTF-8",
         "The number of channels '0' is not valid: write a whole number from 1 to 4."},
        {"too many channels", with(1, "5"), "es_AR.UTF-8", "El número de canales '5' no es válido"},
        {"channels in words", with(1, "dos"), "it_IT.UTF-8", "Il numero di canali 'dos'"},
        {"no rate", with(2, "0"), "pt_BR.UTF-8", "A frequência de amostragem '0' não é válida"},
        {"a rate with its unit", with(2, "250Hz"), "en_US.UTF-8",
         "The sampling rate '250Hz' is not valid"},
        {"a negative rate", with(2, "-250"), "es_AR.UTF-8",
         "La frecuencia de muestreo '-250' no es válida"},
        {"a start too short", with(5, "202612130800"), "en_US.UTF-8",
         "The start date and time '202612130800' cannot be read"},
        {"a start that does not exist", with(5, "20261313080000"), "es_AR.UTF-8",
         "La fecha y hora de inicio '20261313080000' no se puede leer"},
        {"a start with a letter", with(5, "2026121308000x"), "it_IT.UTF-8",
         "La data e ora di inizio '2026121308000x'"},
        {"no start", with(5, ""), "pt_BR.UTF-8", "A data e hora de início '' não pode ser lida"},
        {"no surname", with(3, ""), "en_US.UTF-8", "The surname cannot be empty."},
        {"a surname of blanks", with(3, "  "), "es_AR.UTF-8", "El apellido no puede quedar vacío."},
        {"no name", with(4, ""), "it_IT.UTF-8", "Il nome non può essere vuoto."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string told;
        EXPECT_EQ(toolRun(QStringList{RERIDAVO_DEMO_STUDY_EXE} + c.arguments, database,
                          temp.path() / "config", c.locale, told),
                  2);
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        const std::string locale = c.locale;
        std::vector<std::string_view> otherLanguage;
        if (locale.starts_with("en")) otherLanguage.assign(std::begin(spanish), std::end(spanish));
        if (locale.starts_with("es")) otherLanguage.assign(std::begin(english), std::end(english));
        for (const std::string_view word : otherLanguage)
            EXPECT_EQ(told.find(word), std::string::npos) << word << ": " << told;
        EXPECT_FALSE(std::filesystem::exists(database));
        EXPECT_FALSE(std::filesystem::exists(temp.path() / "config"));
    }
    // A database that is there is left as it was: no study, no patient.
    std::string told;
    ASSERT_EQ(toolRun(QStringList{RERIDAVO_DEMO_STUDY_EXE} + good, database, temp.path() / "config",
                      "es_AR.UTF-8", told),
              0)
        << told;
    const auto before = folderContents(database);
    EXPECT_EQ(toolRun(QStringList{RERIDAVO_DEMO_STUDY_EXE} + with(0, empty), database,
                      temp.path() / "config", "es_AR.UTF-8", told),
              2);
    EXPECT_EQ(folderContents(database), before);
}
