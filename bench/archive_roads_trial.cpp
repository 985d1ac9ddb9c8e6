// Runs the restore and import roads of the study database ($RERIDAVO_DATA_DIR)
// as the program runs them, from the command line, for trials on real mounts
// (a writer stopped and taken over, a network folder that stops answering):
//
//   archive_roads_trial save NUMBER ARCHIVE   writes study NUMBER's archive
//                                             (NUMBER,NUMBER...: theirs, in one)
//   archive_roads_trial restore ARCHIVE MASK  restores ARCHIVE, then imports
//                                             the loose study files of MASK
//                                             ("<folder>/<name>.*")
//   archive_roads_trial import MASK           imports them alone
//   archive_roads_trial classes NUMBER        opens study NUMBER, adds a beat
//                                             class and saves the change, as
//                                             an edit of the class page is saved
//
// With --waits first, the calls are made as the window's thread makes them
// (routed through the door, HeldCalls.h) and what the door tells of the
// folder's waits is printed on standard error as it changes ("told slow",
// "told not answering", "told in use", "told over", with the seconds since
// the hold was taken), and counted at the end ("waits told: slow N, not
// answering N, in use N; door calls N", the calls handed to the door's
// threads), for trials over a slow share.
//
// The hold is taken as the tools take it (every question answered No), and a
// signal ends the run as it ends the program. Prints "held <pid>", then
// "restored <number>" and "imported", each once done, or what stopped it.
// Exit: 0 done, 1 refused or failed, 3 the folder lost on the way.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/TBeatClassification.h"
#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/end/EndSignals.h"
#include "platform/files/Folders.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "platform/numbers/NumberText.h"
#include "storage/TRawFileHolterDatabase.h"

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void run(TRawFileHolterDatabase& database, int argc, char** argv) {
    if (std::strcmp(argv[1], "classes") == 0) {
        THolterStudy* study = database.openStudy(std::stoi(argv[2]));
        study->classification->newClass();
        database.saveChanges(study);
        database.closeStudy(study);
        say("saved classes");
        return;
    }
    if (std::strcmp(argv[1], "import") == 0) {
        database.importStudyFiles(argv[2]);
        say("imported");
        return;
    }
    if (std::strcmp(argv[1], "save") == 0) {
        std::vector<std::string> numbers;
        std::stringstream listed(argv[2]);
        for (std::string number; std::getline(listed, number, ',');) numbers.push_back(number);
        database.saveArchive(numbers, argv[3]);
        say("saved " + std::string(argv[3]));
        return;
    }
    say("restored " + platform::formatInt(database.loadArchive(argv[2])));
    if (argc == 4) {
        database.importStudyFiles(argv[3]);
        say("imported");
    }
}

// What the door tells of the waits (--waits), as it changes, and how often.
class WaitPrinter {
public:
    WaitPrinter() {
        platform::heldCalls::routeThisThread();
        platform::heldFolders::setWaitWatcher(
            [this](const std::filesystem::path&, platform::heldFolders::FolderWait wait) {
                ++counts[wait];
                if (wait == last) return;
                last = wait;
                const std::chrono::duration<double> since = Clock::now() - began;
                std::fprintf(stderr, "told %s at %.1f s\n", kWords[wait], since.count());
            });
    }
    ~WaitPrinter() {
        platform::heldFolders::setWaitWatcher({});
        platform::heldCalls::routeNoThread();
        using platform::heldFolders::FolderWait;
        std::fprintf(stderr,
                     "waits told: waiting %d, slow %d, not answering %d, in use %d; door calls "
                     "%llu\n",
                     counts[FolderWait::Pending], counts[FolderWait::Slow],
                     counts[FolderWait::Unanswered], counts[FolderWait::InUse],
                     platform::heldCalls::callsHandedOver());
    }
    WaitPrinter(const WaitPrinter&) = delete;
    WaitPrinter& operator=(const WaitPrinter&) = delete;

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::array<const char*, 5> kWords{"over", "not answering", "slow", "in use",
                                                       "waiting"};
    const Clock::time_point began = Clock::now();
    std::array<int, 5> counts{};
    platform::heldFolders::FolderWait last = platform::heldFolders::FolderWait::Over;
};

bool known(int argc, char** argv) {
    const auto is = [argv](const char* word) { return std::strcmp(argv[1], word) == 0; };
    return (argc == 4 && is("save")) || ((argc == 3 || argc == 4) && is("restore")) ||
           (argc == 3 && (is("import") || is("classes")));
}

}  // namespace

int main(int argc, char** argv) {
    const bool watched = argc > 1 && std::strcmp(argv[1], "--waits") == 0;
    if (watched) {
        --argc;
        ++argv;
    }
    if (argc < 2 || !known(argc, argv)) {
        std::fprintf(stderr,
                     "usage: %s [--waits] save NUMBER ARCHIVE | restore ARCHIVE [MASK] | "
                     "import MASK | classes NUMBER\n",
                     argv[0]);
        return 2;
    }
    const platform::EndSignals endSignals;
    // The labels the program starts with in the source language.
    for (int type = 0; type <= 5; ++type)
        TBeatClassification::setBasicTypeLabel(type, typeLabel(type));
    try {
        const auto hold = platform::takeDatabaseHold(platform::databaseFolder(),
                                                     TRawFileHolterDatabase::kDatabaseFiles,
                                                     platform::HoldTalk::onStandardError());
        if (!hold) return 1;
        say("held " + platform::formatInt(static_cast<int>(::getpid())));
        std::optional<WaitPrinter> printer;
        if (watched) printer.emplace();
        // The roads and the database's close on the way out: one operation,
        // as the program's step and its way out (one answer while the
        // folder cannot be reached).
        const platform::heldFolders::WriteOperation operation;
        TRawFileHolterDatabase database;
        run(database, argc, argv);
        // A hold lost on the way is told even where no write met it.
        platform::heldFolders::checkAllHeld();
        return 0;
    } catch (const platform::EFolderNotHeld& lost) {
        std::fprintf(stderr, "lost: %s\n", lost.what());
        return 3;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
}
