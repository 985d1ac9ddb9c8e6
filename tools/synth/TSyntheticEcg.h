#pragma once

#include <cstdint>
#include <vector>

class TSignal;

// Kinds of the beats a synthetic recording holds. Ventricular beats are wide,
// without a P wave and premature with a compensatory pause; supraventricular
// beats are narrow with an early, small P wave and premature without one;
// paced beats are wide and preceded by a pacemaker spike: one sample of -128
// (the recorder's spike marker) in every channel, kPacingLead_s before the R peak.
enum class SynthBeatKind { Normal, Ventricular, Supraventricular, Paced };

// One true beat: its R peak as a sample index and as seconds (sample / rate).
struct SynthBeat {
    int sample = 0;
    double time_s = 0.0;
    SynthBeatKind kind = SynthBeatKind::Normal;
};

// A stretch of one channel (or of all channels, channel -1) where the lead is
// off: the channel reads a flat 0, without noise or wander.
struct SynthLeadOff {
    int channel = -1;
    double start_s = 0.0;
    double end_s = 0.0;
};

// A pause: the first beat due after at_s comes rr_s after the beat before it.
struct SynthPause {
    double at_s = 0.0;
    double rr_s = 2.5;
};

struct SynthOptions {
    int sampleRate = 250;  // 250 or 100 in the system; any rate >= 50 works
    int channels = 3;      // 1 to 4
    double duration_s = 60.0;
    double heartRate_bpm = 72.0;
    // Slow periodic change of the RR interval, as a fraction of it (0.02 = +-2 %).
    double rrVariation = 0.02;
    // Every n-th beat (counting from 1) is of that kind; 0 = none. When two
    // apply, ventricular wins over supraventricular, and both over paced.
    int ventricularEvery = 0;
    int supraventricularEvery = 0;
    int pacedEvery = 0;  // 1 = every beat paced
    // Coupling interval of an ectopic beat as a fraction of the current RR.
    double ventricularCoupling = 0.6;
    double supraventricularCoupling = 0.7;
    std::vector<SynthPause> pauses;
    // Replaces the schedule above when not empty: beats at these times (s,
    // rounded to the nearest sample) and kinds, in ascending time.
    std::vector<SynthBeat> explicitBeats;
    // Standard deviation of white noise, in sample units.
    double noise = 0.0;
    // Baseline wander: amplitude in sample units and frequency.
    double wander = 0.0;
    double wanderHz = 0.3;
    std::vector<SynthLeadOff> leadOff;
    // A channel whose waves are amplified by clipGain and then saturate at
    // +-127, so that its peaks are flat; -1 = none.
    int clippedChannel = -1;
    double clipGain = 4.0;
    std::uint64_t seed = 1;
};

// A synthetic multichannel ECG in signed 8-bit samples with known beats. Every
// sample is a pure function of the options and its position, so any stretch
// can be rendered alone (a 48 h recording never needs to be held whole) and two
// renderings of one position always agree. Values lie in [-127, 127] except the
// spike samples of paced beats, which are exactly -128.
class TSyntheticEcg {
public:
    static constexpr double kPacingLead_s = 0.04;

    // Throws std::invalid_argument for a channel count outside [1, 4], a rate
    // below 50 or a negative duration.
    explicit TSyntheticEcg(const SynthOptions& options);

    const SynthOptions& getOptions() const { return options; }
    int getSampleCount() const { return sampleCount; }
    // The true beats in time order; every R peak lies inside the recording.
    const std::vector<SynthBeat>& getBeats() const { return beats; }
    // Sample index of the spike of a paced beat.
    int spikeSample(const SynthBeat& beat) const;

    // Writes frames [first, first + count) interleaved (channel 0, 1, ... of
    // one instant, then the next) into out, which holds count * channels
    // values. Frames outside the recording read 0.
    void renderFrames(int first, int count, signed char* out) const;
    // Writes the samples of one channel for positions [first, first + count).
    void renderChannel(int channel, int first, int count, signed char* out) const;
    // Appends the whole recording to the signal through appendSamples, in
    // pieces of framesPerAppend frames. The signal must have the same channel
    // count.
    void writeTo(TSignal& signal, int framesPerAppend = 16384) const;

private:
    struct Template {
        int before = 0;  // samples before the R peak
        std::vector<double> values;
    };

    void scheduleBeats();
    void buildTemplates();
    void buildWander();
    SynthBeatKind kindOfBeat(int number) const;
    double baseRR(double time_s) const;
    const Template& templateOf(int channel, SynthBeatKind kind) const;
    void addWaves(int channel, int first, int count, double* sum) const;
    bool isLeadOff(int channel, int sample) const;
    void writeSpikes(int first, int count, signed char* out) const;
    double noiseAt(int channel, int sample) const;

    SynthOptions options;
    int sampleCount = 0;
    std::vector<SynthBeat> beats;
    std::vector<Template> templates;  // [channel * 4 + kind]
    std::vector<double> wanderPeriod;
    int maxBefore = 0;
    int maxAfter = 0;
};
