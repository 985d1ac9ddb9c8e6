// The window's reads of a processed synthetic 48-hour, 4-channel, 250 Hz
// study (a 172.8-MB signal file) in a held study database folder, with the
// benchmark's thread routed through the door as the window's thread is
// (platform/door/HeldCalls.h: routed:1) and with nothing routed (routed:0), so
// that the price of the door is the difference of the two: the study opened
// and closed (the database's openStudy), every beat walked (as a page of
// every beat reads them), and one hour of every channel read through the
// block cache, line by line with every channel of a line in turn (as the
// full-disclosure page reads it) and channel by channel. The study is made once
// per run by beat detection and classification (a minute or more); peak
// memory is the process's maximum resident set size, so compare it between
// runs of one case each (--benchmark_filter).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchScale.h"
#include "bench/TwoDayRecording.h"
#include "model/TBeat.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"
#include "tools/demo_study/TDemoStudy.h"
#include "tools/demo_study/TRawSamples.h"

namespace {

namespace fs = std::filesystem;

using twoDayRecording::kChannels;
using twoDayRecording::kRate;
using twoDayRecording::peakResidentMB;

// The held database with its one study, for the whole run.
class HeldStudy {
public:
    HeldStudy() {
        const fs::path folder = root / "database";
        ::setenv("RERIDAVO_DATA_DIR", folder.c_str(), 1);
        hold = platform::takeDatabaseHold(folder, TRawFileHolterDatabase::kDatabaseFiles,
                                          platform::HoldTalk::onStandardError());
        if (!hold) std::abort();
        useTestTypeLabels();
        database = std::make_unique<TRawFileHolterDatabase>();
        twoDayRecording::write(root / "recording.raw");
        std::ifstream raw(root.path() / "recording.raw", std::ios::binary);
        TRawSamples samples(raw, kChannels);
        THolterDatabase::PatientData patient;
        patient.surname = "Bench";
        number = TDemoStudy::make(*database, samples, {kChannels, kRate, "20260101080000"}, patient)
                     .number;
        fs::remove(root / "recording.raw");
    }
    ~HeldStudy() {
        database.reset();
        hold.reset();
    }
    THolterStudy& open() { return *database->openStudy(number); }
    void close(THolterStudy& study) { database->closeStudy(&study); }

private:
    const TempFolder root;
    std::unique_ptr<platform::DatabaseHold> hold;
    std::unique_ptr<TRawFileHolterDatabase> database;
    int number = 0;
};

HeldStudy& heldStudy() {
    static HeldStudy made;
    return made;
}

// The benchmark's thread routed as the window's thread for the case's life
// when its argument says so.
class Routing {
public:
    explicit Routing(const benchmark::State& state) : routed(state.range(0) != 0) {
        if (routed) platform::heldCalls::routeThisThread();
    }
    ~Routing() {
        if (routed) platform::heldCalls::routeNoThread();
    }
    Routing(const Routing&) = delete;
    Routing& operator=(const Routing&) = delete;

private:
    bool routed;
};

void openStudy(benchmark::State& state) {
    HeldStudy& held = heldStudy();
    const Routing routing(state);
    for (auto _ : state) held.close(held.open());
    state.counters["peak_MB"] = peakResidentMB();
}

void walkEveryBeat(benchmark::State& state) {
    HeldStudy& held = heldStudy();
    const Routing routing(state);
    THolterStudy& study = held.open();
    int walked = 0;
    for (auto _ : state) {
        TBeat beat;
        walked = 0;
        for (bool found = study.beats->getFirstBeat(beat); found;
             found = study.beats->getNextBeat(beat.id, beat))
            ++walked;
    }
    held.close(study);
    state.counters["beats"] = walked;
    state.counters["peak_MB"] = peakResidentMB();
}

// An hour of every channel from the second hour on, in 30-s lines, read
// from a fresh open each time, so that the block cache starts empty as on a
// page's first visit.
void readAnHour(benchmark::State& state, bool lineByLine) {
    HeldStudy& held = heldStudy();
    const Routing routing(state);
    const int hour = std::min(3600 * kRate, benchScale::sized(48 * 3600 * kRate));
    const int line = std::min(30 * kRate, hour);
    std::vector<double> read(static_cast<std::size_t>(hour));
    for (auto _ : state) {
        state.PauseTiming();
        THolterStudy& study = held.open();
        state.ResumeTiming();
        if (lineByLine) {
            for (int first = hour; first + line <= 2 * hour; first += line)
                for (int channel = 0; channel < kChannels; ++channel)
                    study.signal->readSamples(channel, first, line, read.data());
        } else {
            for (int channel = 0; channel < kChannels; ++channel)
                study.signal->readSamples(channel, hour, hour, read.data());
        }
        state.PauseTiming();
        held.close(study);
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakResidentMB();
}

void readAnHourLineByLine(benchmark::State& state) { readAnHour(state, true); }
void readAnHourChannelByChannel(benchmark::State& state) { readAnHour(state, false); }

}  // namespace

BENCHMARK(openStudy)->ArgName("routed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(walkEveryBeat)->ArgName("routed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(readAnHourLineByLine)->ArgName("routed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(readAnHourChannelByChannel)
    ->ArgName("routed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
