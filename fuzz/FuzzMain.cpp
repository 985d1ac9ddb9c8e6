#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>

#include "fuzz/support/FuzzFolder.h"

// "-make_seeds=<folder>" writes the target's seed inputs, made by the
// program's own writers, into the folder and ends the process; libFuzzer
// passes the unknown flag on to this hook and ignores it otherwise.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static constexpr const char* kFlag = "-make_seeds=";
    fuzz::scratchFolder();
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (std::strncmp(arg, kFlag, std::strlen(kFlag)) != 0) continue;
        try {
            writeSeeds(arg + std::strlen(kFlag));
        } catch (const std::exception& error) {
            std::cerr << "seeds not written: " << error.what() << '\n';
            std::exit(1);
        }
        std::exit(0);
    }
    return 0;
}
