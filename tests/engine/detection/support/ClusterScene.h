#pragma once

#include <memory>
#include <vector>

#include "engine/detection/TWaveletTransform.h"
#include "model/TBeat.h"
#include "model/TSignal.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"

// A TSignal of doubles whose samples tests write directly (set); blocks point
// into the stored samples, so a write shows in every later read.
class DoubleSignal : public TSignal {
public:
    DoubleSignal(int sampleRate, int channels, int blocks);
    ~DoubleSignal() override;

    void set(int channel, int index, double value);

    int getSample(int channel, int index) override;
    void readSamples(int channel, int start, int count, double* out) override;

protected:
    void* loadBlock(int channel, int block) override;
    void freeBlock(void*) override {}

private:
    std::vector<std::vector<double>> samples;
};

// One beat of a ClusterScene: its clustering pattern (the values the scale
// 2^3 shows at every fourth sample of the pattern window, 19 at 250 Hz) and
// measurements, the same on every channel.
struct SceneBeat {
    double time = 1.0;              // s; also the fiducial and R time on every channel
    std::vector<double> pattern{};  // empty = the scene's default shape
    double rr = 0.8;
    double referenceRR = 0.8;
    int polarity = 1;
    double width = 0.08;  // s; 0 or below = not set
    bool paced = false;
    bool counted = true;
};

// Signal, wavelet scale, beat list and classification for clustering tests at
// 250 Hz. add() writes a beat's pattern into the scale signal (scale index 2)
// and appends the beat to the list.
class ClusterScene {
public:
    static constexpr int kRate = 250;
    static constexpr int kPatternValues = 19;

    ClusterScene(int channels, int blocks = 4);

    // The added beat as the list stores it (id = its index).
    TBeat add(const SceneBeat& spec);

    TSignal* signal() { return &ecg; }
    DoubleSignal& ecgSignal() { return ecg; }
    TWaveletTransform* transform() { return &wavelet; }
    MemoryBeatList& beats() { return list; }
    MemoryBeatClassification& classification() { return *classes; }

    // Unit impulse at position i of a pattern, scaled.
    static std::vector<double> impulse(int i, double value = 1.0);

private:
    class Wavelet : public TWaveletTransform {
    public:
        explicit Wavelet(TSignal* scale) : scale(scale) {}
        TSignal* getScale(int index) override { return index == 2 ? scale : nullptr; }
        TSignal* getSmoothedSignal() override { return nullptr; }

    private:
        TSignal* scale;
    };

    void writePattern(int channel, double fiducial, const std::vector<double>& pattern);

    DoubleSignal ecg;
    DoubleSignal scale;
    Wavelet wavelet;
    MemoryBeatList list;
    std::unique_ptr<MemoryBeatClassification> classes;
};
