// Archiving and restoring one synthetic 48 h, 4-channel, 250 Hz study
// (a 172.8 MB signal file): time per operation, megabytes per second and the
// process's peak resident memory, which must stay far below the file's size
// because every file streams through fixed buffers. The load runs as the
// window's thread makes it too (routed:1): into a held database folder, every
// call on it through the door (platform/door/HeldCalls.h), beside the same load
// with nothing routed (routed:0).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchScale.h"
#include "model/THolterStudy.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "storage/IStudyArchiveStore.h"
#include "storage/StudyFile.h"
#include "storage/TRawFileHolterDatabase.h"
#include "storage/TRawFileSignal.h"
#include "storage/TSignalFileHeaderWriter.h"
#include "storage/TStudyArchive.h"
#include "tests/support/StudyRecords.h"

namespace fs = std::filesystem;

namespace {

constexpr int kChannels = 4;
constexpr int kRate = 250;
const long long kFrames = benchScale::sized(48LL * 3600 * kRate);
constexpr int kStudy = 5;

double peakResidentMB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

class BenchStore : public IStudyArchiveStore {
public:
    explicit BenchStore(fs::path folder) : folder(std::move(folder)) {}
    fs::path databaseFolder() const override { return folder; }
    int claimStudyNumber() override { return next; }
    bool readStudyFile(const fs::path& path, THolterDatabase::StudyData& record) override {
        return ::readStudyFile(path, record);
    }
    void writeStudyFile(const fs::path& path, const THolterDatabase::StudyData& record) override {
        ::writeStudyFile(path, record);
    }
    void appendPatient(const THolterDatabase::PatientData&) override {}
    void appendStudy(const THolterDatabase::StudyData&) override { ++next; }
    void resaveStudy(int) override {}
    void deletePatient(int) override {}
    void removeStudyRecord(int) override {}
    void endStudyChange(int) override {}
    std::uint64_t freeSpace() const override { return UINT64_MAX; }

private:
    fs::path folder;
    int next = 100;
};

// A beat every 0.8 s on a slow baseline with pseudo-random noise, so that
// deflate works on data shaped like a recording rather than on zeros.
std::vector<signed char> syntheticFrames(long long firstFrame, int count) {
    std::vector<signed char> frames(static_cast<std::size_t>(count) * kChannels);
    std::uint32_t noise = static_cast<std::uint32_t>(firstFrame) * 2654435761u + 1;
    for (int i = 0; i < count; ++i) {
        const long long t = firstFrame + i;
        const int phase = static_cast<int>(t % 200);
        const double beat = phase < 10 ? 90.0 - 18.0 * std::abs(phase - 5) : 0.0;
        const double baseline = 12.0 * std::sin(static_cast<double>(t) * 0.0005);
        for (int c = 0; c < kChannels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            const double value = beat / (c + 1) + baseline + static_cast<int>(noise >> 29) - 4;
            frames[static_cast<std::size_t>(i) * kChannels + c] =
                static_cast<signed char>(std::clamp(value, -127.0, 127.0));
        }
    }
    return frames;
}

void makeStudy(const fs::path& folder) {
    // The record a processing run leaves: the restore checks its signal format.
    THolterDatabase::StudyData record = studyRecord(kStudy);
    record.ECGChannels = std::to_string(kChannels);
    record.ECGSamplingRate = std::to_string(kRate);
    writeStudyFile(folder / TStudyArchive::fileName(kStudy, "study"), record);
    const std::string ecg = (folder / TStudyArchive::fileName(kStudy, "ecg")).string();
    TRawFileSignal<signed char> signal(ecg.c_str(), kChannels, kRate, 4096, 1);
    THolterStudy study;
    study.id = kStudy;
    study.patientId = kStudy;
    study.signal = &signal;
    TSignalFileHeaderWriter::store(study, signal);
    for (long long frame = 0; frame < kFrames; frame += 4096) {
        const int count = static_cast<int>(std::min<long long>(4096, kFrames - frame));
        const auto frames = syntheticFrames(frame, count);
        signal.appendSamples(frames.data(), static_cast<int>(frames.size()));
    }
    std::ofstream(folder / TStudyArchive::fileName(kStudy, "beats"), std::ios::binary)
        << std::string(200000 * 128, 'b');
}

struct Folders {
    Folders() {
        fs::create_directories(source);
        fs::create_directories(target);
        makeStudy(source);
        hold = platform::takeDatabaseHold(held, TRawFileHolterDatabase::kDatabaseFiles,
                                          platform::HoldTalk::onStandardError());
    }
    ~Folders() {
        hold.reset();
        fs::remove_all(root);
    }
    // Where a load restores: inside the held folder when routed.
    fs::path restored(bool routed) const { return routed ? held / "restored" : target; }

    // Named for this process: another run meanwhile (a test run of another checkout) has its own.
    fs::path root = fs::temp_directory_path() / ("archive-bench." + std::to_string(::getpid()));
    fs::path source = root / "a";
    fs::path target = root / "b";
    fs::path zip = root / "study.zip";
    fs::path held = root / "held";
    std::unique_ptr<platform::DatabaseHold> hold;
};

Folders& folders() {
    static Folders instance;
    return instance;
}

double signalMegabytes() { return static_cast<double>(kFrames * kChannels + 4096) / 1e6; }

void BM_SaveArchive48h4ch(benchmark::State& state) {
    Folders& f = folders();
    BenchStore store(f.source);
    for (auto _ : state) TStudyArchive(store).saveArchive({std::to_string(kStudy)}, f.zip.string());
    state.counters["MB/s"] =
        benchmark::Counter(signalMegabytes(), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["signal_MB"] = signalMegabytes();
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(f.zip)) / 1e6;
    state.counters["peak_MB"] = peakResidentMB();
}

void BM_LoadArchive48h4ch(benchmark::State& state) {
    Folders& f = folders();
    if (!fs::exists(f.zip)) {
        BenchStore store(f.source);
        TStudyArchive(store).saveArchive({std::to_string(kStudy)}, f.zip.string());
    }
    const bool routed = state.range(0) != 0;
    const fs::path target = f.restored(routed);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        fs::create_directories(target);
        BenchStore store(target);
        if (routed) platform::heldCalls::routeThisThread();
        state.ResumeTiming();
        benchmark::DoNotOptimize(TStudyArchive(store).loadArchive(f.zip.string()));
        state.PauseTiming();
        platform::heldCalls::routeNoThread();
        state.ResumeTiming();
    }
    state.counters["MB/s"] =
        benchmark::Counter(signalMegabytes(), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = peakResidentMB();
}

}  // namespace

BENCHMARK(BM_SaveArchive48h4ch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadArchive48h4ch)
    ->ArgName("routed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_MAIN();
