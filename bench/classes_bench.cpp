// Class filling and labelling as the number of classes grows: 100, 1,000 and
// 5,000 classes over the same 100,000 beats of a 2-channel, 250 Hz recording,
// over the study files a processing run uses (signal, beat list and class
// file on disk). Each class has a QRS shape of its own, a fifth of them come
// early and a tenth are wide; class sizes fall off as 1 / rank and the beats of
// every class are spread over the whole recording, as ectopic classes are.
//
// Each figure carries a digest of what the stage left (every class's members,
// sums and label), so two builds can be shown to give the same classes.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchScale.h"
#include "engine/detection/ClassFilling.h"
#include "engine/detection/TClassLabelling.h"
#include "engine/detection/TLabellingParameters.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "storage/BeatRewriteBatch.h"
#include "storage/TRawFileBeatClassification.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileSignal.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

constexpr int kRate = 250;
constexpr int kChannels = 2;
const int kBeats = benchScale::sized(100000);
constexpr double kInterval_s = 0.8;
constexpr int kShapeLength = 125;  // 0.5 s from 0.1 s before the fiducial point
constexpr int kShapeLead = 25;

// Every generated number comes from this engine alone (the standard
// distributions differ between libraries), so every run builds the same scene.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : engine(seed) {}
    double uniform(double low, double high) {
        return low + (high - low) * static_cast<double>(engine() >> 11) * 0x1.0p-53;
    }
    std::uint64_t below(std::uint64_t n) { return engine() % n; }

private:
    std::mt19937_64 engine;
};

struct ClassShape {
    std::vector<std::vector<double>> channels;  // kShapeLength values each
    bool early = false;
    bool wide = false;
};

// Three smooth waves at random places, widths and heights on each channel.
ClassShape makeShape(Draw& draw, int rank) {
    ClassShape shape;
    shape.early = rank > 0 && rank % 5 == 0;
    shape.wide = rank > 0 && rank % 10 == 3;
    for (int c = 0; c < kChannels; ++c) {
        std::vector<double> values(kShapeLength, 0.0);
        for (int wave = 0; wave < 3; ++wave) {
            const double centre = draw.uniform(15.0, 70.0);
            const double width = draw.uniform(2.0, shape.wide ? 14.0 : 7.0);
            const double height = draw.uniform(20.0, 70.0) * (draw.below(2) == 0 ? 1.0 : -1.0);
            for (int i = 0; i < kShapeLength; ++i)
                values[i] += height * std::exp(-0.5 * std::pow((i - centre) / width, 2.0));
        }
        shape.channels.push_back(std::move(values));
    }
    return shape;
}

// Class sizes as 1 / rank, at least one beat each, summing to kBeats; the
// class of every beat, shuffled over the recording.
std::vector<int> classOfEveryBeat(int classCount, Draw& draw) {
    double harmonic = 0.0;
    for (int k = 1; k <= classCount; ++k) harmonic += 1.0 / k;
    std::vector<int> classes;
    classes.reserve(kBeats);
    for (int k = 0; k < classCount; ++k) {
        const int size = std::max(1, static_cast<int>(kBeats / harmonic / (k + 1)));
        classes.insert(classes.end(), static_cast<std::size_t>(size), k);
    }
    classes.resize(kBeats, 0);
    for (std::size_t i = classes.size() - 1; i > 0; --i)
        std::swap(classes[i], classes[draw.below(i + 1)]);
    return classes;
}

// The recording, beats and member lists of one class count, on disk.
class Scene {
public:
    explicit Scene(int classCount) {
        useTestTypeLabels();
        Draw draw(static_cast<std::uint64_t>(classCount));
        std::vector<ClassShape> shapes;
        for (int k = 0; k < classCount; ++k) shapes.push_back(makeShape(draw, k));
        const std::vector<int> classes = classOfEveryBeat(classCount, draw);
        writeRecording(shapes, classes);
        signal = std::make_unique<TRawFileSignal<signed char>>(folder.file("study.ecg").c_str(),
                                                               kChannels, kRate, 0, 0);
        beats =
            std::make_unique<TRawFileBeatList>(signal.get(), folder.file("study.beats").c_str(), 1);
        members.resize(static_cast<std::size_t>(classCount));
        for (int i = 0; i < kBeats; ++i) {
            const ClassShape& shape = shapes[static_cast<std::size_t>(classes[i])];
            beats->addBeat(beatAt(i, shape));
            members[static_cast<std::size_t>(classes[i])].push_back(i);
        }
        beats->flush();
        // Largest first, as the clusterizer hands its clusters over.
        for (int k = 0; k < classCount; ++k)
            order.push_back({k + 1, &members[static_cast<std::size_t>(k)]});
    }

    std::unique_ptr<TRawFileBeatClassification> newClassification() {
        return std::make_unique<TRawFileBeatClassification>(signal.get(), beats.get(),
                                                            folder.file("study.class").c_str(), 1);
    }

    TBeatList* beatList() { return beats.get(); }
    const std::vector<ClassMembers>& classMembers() const { return order; }

private:
    static double fiducialOf(int beat) { return 1.0 + beat * kInterval_s; }

    void writeRecording(const std::vector<ClassShape>& shapes, const std::vector<int>& classes) {
        const int frames = static_cast<int>((fiducialOf(kBeats) + 1.0) * kRate);
        std::vector<signed char> samples(static_cast<std::size_t>(frames) * kChannels, 0);
        for (int i = 0; i < kBeats; ++i) {
            const ClassShape& shape = shapes[static_cast<std::size_t>(classes[i])];
            const int start = static_cast<int>(fiducialOf(i) * kRate) - kShapeLead;
            for (int c = 0; c < kChannels; ++c)
                for (int k = 0; k < kShapeLength; ++k)
                    samples[static_cast<std::size_t>(start + k) * kChannels + c] =
                        static_cast<signed char>(std::lround(shape.channels[c][k]));
        }
        writeFileBytes(folder / "study.ecg",
                       std::vector<unsigned char>(samples.begin(), samples.end()));
    }

    TBeat beatAt(int i, const ClassShape& shape) {
        TBeat beat(i, signal.get());
        const double t = fiducialOf(i);
        beat.time = t - 0.1;
        beat.duration = 0.4;
        beat.setValue(TBeat::RR, shape.early ? 0.55 : kInterval_s);
        beat.setValue(TBeat::REFERENCE_RR, kInterval_s);
        beat.setValue(TBeat::HEART_RATE, 60.0 / kInterval_s);
        for (int c = 0; c < kChannels; ++c) {
            beat.setChannelValue(c, TBeat::FIDUCIAL, t);
            beat.setChannelValue(c, TBeat::R_WAVE, t);
            beat.setChannelValue(c, TBeat::QRS_POLARITY, 1.0);
            beat.setChannelValue(c, TBeat::QRS_WIDTH, shape.wide ? 0.14 : 0.08);
        }
        return beat;
    }

    TempFolder folder;
    std::unique_ptr<TSignal> signal;
    std::unique_ptr<TRawFileBeatList> beats;
    std::vector<std::vector<int>> members;
    std::vector<ClassMembers> order;
};

Scene& sceneOf(int classCount) {
    static std::map<int, std::unique_ptr<Scene>> scenes;
    auto& scene = scenes[classCount];
    if (!scene) scene = std::make_unique<Scene>(classCount);
    return *scene;
}

// FNV-1a over every class's id, label, members and sums, in id order, as
// hexadecimal digits.
std::string digestOf(TBeatClassification& classification) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
        for (int b = 0; b < 8; ++b) {
            h ^= (v >> (8 * b)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    auto mixDouble = [&mix](double v) { mix(std::bit_cast<std::uint64_t>(v)); };
    for (TBeatClass* c = classification.getFirstClass(); c != nullptr;
         c = classification.getNextClass()) {
        mix(static_cast<std::uint64_t>(c->getId()));
        mix(static_cast<std::uint64_t>(c->getType()));
        for (char ch : c->getSubtype()) mix(static_cast<unsigned char>(ch));
        for (int id : c->getBeatIds()) mix(static_cast<std::uint64_t>(id));
        mixDouble(c->getRRSum());
        mixDouble(c->getRRDeviationSum());
        for (int ch = 0; ch < kChannels; ++ch) {
            for (double v : c->getPatternSum(ch)) mixDouble(v);
            mixDouble(c->getQRSWidthSum(ch));
            mix(static_cast<std::uint64_t>(c->getPolaritySum(ch)));
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Thread CPU time, which a busy machine inflates less than the wall time.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Fills the classes as a processing run does, the rewrites of the beat
// records gathered.
void fillClasses(Scene& scene, TBeatClassification& classification) {
    const storage::BeatRewriteBatch batch(*scene.beatList());
    fillClassesInBeatOrder(classification, scene.classMembers(), nullptr);
}

// Only the stage is timed (manual time); its thread CPU time is the counter
// cpu_ms.
void BM_FillClasses(benchmark::State& state) {
    Scene& scene = sceneOf(static_cast<int>(state.range(0)));
    double cpu = 0.0;
    for (auto _ : state) {
        auto classification = scene.newClassification();
        const double start = threadSeconds();
        const auto wall = std::chrono::steady_clock::now();
        fillClasses(scene, *classification);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count());
        cpu += threadSeconds() - start;
        state.SetLabel("digest " + digestOf(*classification));
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000.0, benchmark::Counter::kAvgIterations);
}

void BM_LabelClasses(benchmark::State& state) {
    Scene& scene = sceneOf(static_cast<int>(state.range(0)));
    double cpu = 0.0;
    for (auto _ : state) {
        auto classification = scene.newClassification();
        fillClasses(scene, *classification);
        const double start = threadSeconds();
        const auto wall = std::chrono::steady_clock::now();
        TClassLabelling(*classification, scene.beatList(), kChannels, TLabellingParameters{},
                        nullptr)
            .run();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count());
        cpu += threadSeconds() - start;
        state.SetLabel("digest " + digestOf(*classification));
        std::array<int, TBeatClassification::kTypeCount> types{};
        for (TBeatClass* c = classification->getFirstClass(); c != nullptr;
             c = classification->getNextClass())
            ++types[static_cast<std::size_t>(c->getType())];
        state.counters["N"] = types[TBeatClassification::NORMAL];
        state.counters["V"] = types[TBeatClassification::VENTRICULAR];
        state.counters["S"] = types[TBeatClassification::SUPRAVENTRICULAR];
        state.counters["U"] = types[TBeatClassification::INDETERMINATE];
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000.0, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_FillClasses)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelClasses)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
