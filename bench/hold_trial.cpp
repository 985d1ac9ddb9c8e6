// Tries the hold of a study database folder as the program takes it, for
// trials on real mounts (network folders, drives pulled out, two computers):
//   hold_trial FOLDER SECONDS yes|no [WRITES PAUSE_MS]
// takes the hold through takeDatabaseHold, answering every question as told
// (the question, the refusal and the waits written to stderr), keeps it for
// SECONDS while it is renewed, and writes nothing else in the folder. Prints
// "held <pid>", then "kept" or "lost" once the hold is no longer its own.
// With WRITES, after those SECONDS it makes one write operation of WRITES
// saves of a small file in the folder ("hold-trial.txt"), PAUSE_MS apart (a
// renewal's time makes each confirm the hold anew), and prints when the
// operation first waited for the folder, how long it took from there and how
// it ended: "written WRITES" or "refused after N: <the refusal>", with the
// saves written before and the time spent waiting for the folder in all.
// Exit: 0 kept to the end (or written), 1 refused, 3 lost.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/files/AtomicFile.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "platform/numbers/NumberText.h"
#include "storage/TRawFileHolterDatabase.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One operation of `writes` saves `pause` apart: how it ended, timed from
// its first wait for the folder.
int writeInOneOperation(const std::string& folder, int writes, std::chrono::milliseconds pause) {
    const Clock::time_point began = Clock::now();
    Clock::time_point firstWait{};
    Clock::time_point waitBegan{};
    Clock::duration waited{};
    // Told a slice into each wait, then every slice, then once at its end.
    platform::heldFolders::setWaitWatcher([&](const auto&, bool waiting) {
        const Clock::time_point now = Clock::now();
        if (waiting && waitBegan == Clock::time_point{}) {
            waitBegan = now - std::chrono::milliseconds(100);
            if (firstWait == Clock::time_point{}) firstWait = waitBegan;
        } else if (!waiting) {
            waited += now - waitBegan;
            waitBegan = {};
        }
    });
    int written = 0;
    try {
        const platform::heldFolders::WriteOperation operation;
        for (; written < writes; ++written) {
            if (written > 0) std::this_thread::sleep_for(pause);
            platform::writeFileAtomically(folder + "/hold-trial.txt", [written](std::FILE* out) {
                std::fprintf(out, "save %d\n", written + 1);
            });
        }
    } catch (const std::exception& error) {
        std::printf(
            "first wait %.1f s into the operation; %d written; waited %.1f s in all\n"
            "refused after %.1f s: %s\n",
            std::chrono::duration<double>(firstWait - began).count(), written,
            std::chrono::duration<double>(waited).count(),
            firstWait == Clock::time_point{} ? 0.0 : secondsSince(firstWait), error.what());
        return 1;
    }
    std::printf("written %d in %.1f s\n", written, secondsSince(began));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: %s FOLDER SECONDS yes|no [WRITES PAUSE_MS]\n", argv[0]);
        return 2;
    }
    const bool yes = std::strcmp(argv[3], "yes") == 0;
    platform::HoldTalk talk;
    talk.confirm = [yes](const std::string& question) {
        std::fprintf(stderr, "question: %s\nanswer: %s\n", question.c_str(), yes ? "yes" : "no");
        return yes;
    };
    talk.tell = [](const std::string& refusal) {
        std::fprintf(stderr, "refused: %s\n", refusal.c_str());
    };
    talk.waiting = [told = false](const std::string& notice) mutable {
        if (!told) std::fprintf(stderr, "waiting: %s\n", notice.c_str());
        told = true;
    };
    try {
        const auto hold =
            platform::takeDatabaseHold(argv[1], TRawFileHolterDatabase::kDatabaseFiles, talk);
        if (!hold) return 1;
        std::printf("held %d\n", static_cast<int>(::getpid()));
        std::fflush(stdout);
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::seconds(platform::parseInt(argv[2]).value_or(0));
        while (std::chrono::steady_clock::now() < end) {
            if (!hold->stillHeld()) {
                std::printf("lost\n");
                return 3;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (argc == 6)
            return writeInOneOperation(
                argv[1], platform::parseInt(argv[4]).value_or(0),
                std::chrono::milliseconds(platform::parseInt(argv[5]).value_or(0)));
        std::printf("kept\n");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 2;
    }
}
