#pragma once

#include <chrono>

namespace platform {

// The times the hold of a database folder goes by. The defaults are the
// program's; tests make them short (a program started by a test reads them
// from its environment, see takeDatabaseHold), so that no test waits them.
// Set before any hold is taken: they are read without a lock.
struct HoldPace {
    // How often a holder writes its renewal into its hold file.
    std::chrono::milliseconds renewal{2000};
    // How long a start watches another computer's hold for a renewal before
    // it may ask about it: longer than a network folder keeps what it read
    // (sshfs: up to 20 s) plus a renewal.
    std::chrono::milliseconds watch{25000};
    // Where a file system has no hard links a hold or mark is created empty
    // and written in place, locked first where there are locks: its writer
    // has written it within this time, on any disk and any clock's grain
    // (FAT dates files to 2 s).
    std::chrono::milliseconds writer{5000};
    // How long a holder that finds its hold's name missing or naming another
    // file, or cannot read it, waits before it looks again.
    std::chrono::milliseconds lookAgain{100};
    // The hold is lost when its name is found missing or naming another file
    // on looks at least this far apart: longer than another start takes to
    // move the file aside, check it and put it back over a slow network.
    std::chrono::milliseconds lossSpan{1000};
    // How long a write operation (heldFolders::WriteOperation) waits, from
    // its first wait, for a look that confirms the hold (one that can read
    // it, after a renewal that reached the disk) before it is refused as a
    // folder that cannot be reached right now: longer than a network folder
    // takes to reconnect.
    std::chrono::milliseconds answerWait{15000};

    static const HoldPace& current();
    static void set(const HoldPace& pace);
};

}  // namespace platform
