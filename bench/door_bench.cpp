// Cost of the check every write into a held study database folder makes
// (platform/door/WriteChecks.h): a scratch folder under the system's temporary
// folder is held as the program holds its database (takeDatabaseHold), and
// each case writes there through the platform's door: the check alone, a
// 200-byte chunk at the start of an open file (pwrite), and a 200-byte file
// replaced whole (writeFileAtomically: a temporary file, its flush and the
// rename). The "outside" cases write the same beside the held folder, where
// the check is a comparison of names: the difference is the check's price.
// Built from the platform's interface that older trees share, so that the same
// source measures them too.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/door/WriteChecks.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileWrites.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "storage/TRawFileHolterDatabase.h"

namespace {

namespace fs = std::filesystem;

const std::string kSmall(200, 'x');

// <scratch>/held, held for the whole run, and <scratch>/outside beside it.
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "door-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
        fs::create_directories(root / "outside");
        hold = platform::takeDatabaseHold(root / "held", TRawFileHolterDatabase::kDatabaseFiles,
                                          platform::HoldTalk::onStandardError());
        if (!hold) std::abort();
    }
    ~Scratch() {
        hold.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path folder(bool held) const { return root / (held ? "held" : "outside"); }

private:
    fs::path root;
    std::unique_ptr<platform::DatabaseHold> hold;
};

Scratch& scratch() {
    static Scratch made;
    return made;
}

void checkBeforeWriting(benchmark::State& state) {
    const fs::path file = scratch().folder(state.range(0) != 0) / "00000001.results";
    for (auto _ : state) platform::heldFolders::checkBeforeWriting(file);
}

void writeChunk(benchmark::State& state) {
    const fs::path file = scratch().folder(state.range(0) != 0) / "00000001.beats";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    for (auto _ : state) platform::writeAt(fd, file, 0, kSmall.data(), kSmall.size());
    ::close(fd);
}

void replaceSmallFile(benchmark::State& state) {
    const fs::path file = scratch().folder(state.range(0) != 0) / "00000001.report";
    for (auto _ : state) platform::writeFileAtomically(file, kSmall);
}

}  // namespace

// Argument: 1 in the held folder, 0 outside it.
BENCHMARK(checkBeforeWriting)->ArgName("held")->Arg(1)->Arg(0);
BENCHMARK(writeChunk)->ArgName("held")->Arg(1)->Arg(0);
BENCHMARK(replaceSmallFile)->ArgName("held")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
