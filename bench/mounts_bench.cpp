// Cost of one look at the list of mounts, as a start's drive watch and a
// held folder's hold make it at every slice of a wait and every write's
// check (platform/hold/MountWatch.h):
//
// - lookAtAListFile: a list given as a file of `lines` mounts, the drive
//   watched listed last: read whole and searched at every look, what a
//   look costs at each change of the kernel's list;
// - lookAsAListOfPaths: the same list read as MountTable reads it for a
//   start's first look at its drive (every mount point made a path), as
//   the drive watch read it at every look before;
// - lookAtTheKernelsList: the kernel's list of this process's mounts, the
//   drive watched mounted ("/proc"): while the list does not change, a look
//   is one poll;
// - lookAtTheKernelsListAsPaths: the kernel's list read as MountTable reads
//   it, as the drive watch read it at every look before.
//
// The kernel's cases measure this computer's mounts; run the program inside
// a mount namespace of its own with thousands of mounts made there
// (`unshare -m`, then tmpfs mounted on that many folders) to see them with
// as many.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchScale.h"
#include "platform/hold/MountTable.h"
#include "platform/hold/MountWatch.h"

namespace {

namespace fs = std::filesystem;
using platform::MountTable;
using platform::MountWatch;

// <scratch>/proc/self/mounts listing `lines` mounts, the last one the
// drive watched (<scratch>/drive).
class ListFile {
public:
    explicit ListFile(long lines) {
        std::string pattern = (fs::temp_directory_path() / "mounts-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
        fs::create_directories(root / "proc" / "self");
        std::string text = "/dev/sda1 / ext4 rw,relatime,errors=remount-ro 0 0\n";
        for (long at = 1; at + 1 < lines; ++at)
            text += "overlay /var/lib/containers/storage/overlay/" + std::to_string(at) +
                    "/merged overlay rw,relatime,lowerdir=/l/" + std::to_string(at) +
                    ",upperdir=/u,workdir=/w 0 0\n";
        text += "/dev/sdb1 " + drive().string() + " exfat rw,nosuid,nodev,relatime 0 0\n";
        std::FILE* out = std::fopen((root / "proc" / "self" / "mounts").c_str(), "w");
        if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size())
            std::abort();
        std::fclose(out);
    }
    ~ListFile() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;

    MountTable table() const { return MountTable(root); }
    fs::path drive() const { return root / "drive"; }

private:
    fs::path root;
};

void lookAtAListFile(benchmark::State& state) {
    const ListFile list(state.range(0));
    MountWatch watch(list.table(), list.drive());
    for (auto _ : state)
        if (watch.look(std::chrono::seconds(1)) != MountWatch::Seen::Mounted) std::abort();
}

void lookAsAListOfPaths(benchmark::State& state) {
    const ListFile list(state.range(0));
    const MountTable table = list.table();
    for (auto _ : state)
        if (!table.mountedNow(list.drive())) std::abort();
}

void lookAtTheKernelsList(benchmark::State& state) {
    MountWatch watch(MountTable("/"), "/proc");
    for (auto _ : state)
        if (watch.look(std::chrono::seconds(1)) != MountWatch::Seen::Mounted) std::abort();
}

void lookAtTheKernelsListAsPaths(benchmark::State& state) {
    const MountTable table("/");
    for (auto _ : state)
        if (!table.mountedNow("/proc")) std::abort();
}

}  // namespace

// Argument: the mounts listed (this machine's 39, a server's thousands).
BENCHMARK(lookAtAListFile)
    ->ArgName("mounts")
    ->Arg(40)
    ->Arg(benchScale::sized(4001L))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(lookAsAListOfPaths)
    ->ArgName("mounts")
    ->Arg(40)
    ->Arg(benchScale::sized(4001L))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(lookAtTheKernelsList)->Unit(benchmark::kMicrosecond);
BENCHMARK(lookAtTheKernelsListAsPaths)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
