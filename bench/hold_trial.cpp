// Tries the hold of a study database folder as the program takes it, for
// trials on real mounts (network folders, drives pulled out, two computers):
//   hold_trial FOLDER SECONDS yes|no
// takes the hold through takeDatabaseHold, answering every question as told
// (the question, the refusal and the waits written to stderr), keeps it for
// SECONDS while it is renewed, and writes nothing else in the folder. Prints
// "held <pid>", then "kept" or "lost" once the hold is no longer its own.
// Exit: 0 kept to the end, 1 refused, 3 lost.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "platform/hold/HoldTalk.h"
#include "storage/TRawFileHolterDatabase.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER SECONDS yes|no\n", argv[0]);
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
        std::printf("kept\n");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 2;
    }
}
