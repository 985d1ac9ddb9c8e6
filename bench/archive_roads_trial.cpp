// Runs the restore and import roads of the study database ($RERIDAVO_DATA_DIR)
// as the program runs them, from the command line, for trials on real mounts
// (a writer stopped and taken over, a network folder that stops answering):
//
//   archive_roads_trial save NUMBER ARCHIVE   writes study NUMBER's archive
//   archive_roads_trial restore ARCHIVE MASK  restores ARCHIVE, then imports
//                                             the loose study files of MASK
//                                             ("<folder>/<name>.*")
//
// The hold is taken as the tools take it (every question answered No), and a
// signal ends the run as it ends the program. Prints "held <pid>", then
// "restored <number>" and "imported", each once done, or what stopped it.
// Exit: 0 done, 1 refused or failed, 3 the folder lost on the way.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "model/TBeatClassification.h"
#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/end/EndSignals.h"
#include "platform/files/Folders.h"
#include "platform/hold/HoldTalk.h"
#include "platform/numbers/NumberText.h"
#include "storage/TRawFileHolterDatabase.h"

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void run(TRawFileHolterDatabase& database, int argc, char** argv) {
    if (std::strcmp(argv[1], "save") == 0) {
        database.saveArchive({argv[2]}, argv[3]);
        say("saved " + std::string(argv[3]));
        return;
    }
    say("restored " + platform::formatInt(database.loadArchive(argv[2])));
    if (argc == 4) {
        database.importStudyFiles(argv[3]);
        say("imported");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool save = argc == 4 && std::strcmp(argv[1], "save") == 0;
    const bool restore = (argc == 3 || argc == 4) && std::strcmp(argv[1], "restore") == 0;
    if (!save && !restore) {
        std::fprintf(stderr, "usage: %s save NUMBER ARCHIVE | restore ARCHIVE [MASK]\n", argv[0]);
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
