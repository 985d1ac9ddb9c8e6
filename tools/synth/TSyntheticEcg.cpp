/*
 * Precomputes everything that does not depend on the stretch asked for, then renders any stretch
 * from it. The constructor checks the options and builds one waveform per channel and beat kind,
 * one period of baseline wander and the sorted beat list, which stay unchanged afterwards.
 * Rendering sums the waveforms of the beats near the range, adds wander and noise, rounds and
 * clamps, and writes the pacing spikes last. Whole recordings go through the same path piece by
 * piece, so the size of the pieces does not alter the samples.
 */
#include "tools/synth/TSyntheticEcg.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "model/TSignal.h"

namespace {

// Has to match the number of SynthBeatKind values, whose numeric order is also the order of the
// templates within a channel.
constexpr int kKinds = 4;
// The window has to hold the waves down to a negligible height, since they are cut at its ends.
// The latest one, the wide T at 0.30 s with width 0.060, is over four widths down at 0.55 s.
constexpr double kTemplateBefore_s = 0.30;
constexpr double kTemplateAfter_s = 0.55;
constexpr double kRRVariationPeriod_s = 20.0;
constexpr double kFirstBeat_s = 0.6;

// One Gaussian wave of a beat: amplitude in sample units, centre relative to
// the R peak and width, in seconds.
struct Wave {
    double amplitude;
    double centre_s;
    double width_s;
};

// Per channel: P, Q, R, S, T amplitudes of a narrow beat, then R, S, T of a
// wide (ventricular or paced) one. Channel 1 has a negative wide QRS, so the
// wide beats differ from the narrow ones in polarity there.
constexpr double kAmplitudes[4][8] = {
    {8, 6, 70, 12, 16, 55, 30, 20},
    {6, 4, 50, 22, 12, -45, -15, -15},
    {5, 10, 40, 28, 10, 35, 35, 12},
    {7, 3, 60, 8, 18, 50, 20, 18},
};

// Q and S (and the wide T) are stored as depths and negated here, so a negative table entry turns
// upward: on channel 1 the wide beat has R -45, S +15 and T +15.
std::vector<Wave> wavesOf(int channel, SynthBeatKind kind) {
    const double* a = kAmplitudes[channel];
    switch (kind) {
        case SynthBeatKind::Normal:
            return {{a[0], -0.17, 0.022},
                    {-a[1], -0.03, 0.008},
                    {a[2], 0.0, 0.010},
                    {-a[3], 0.03, 0.010},
                    {a[4], 0.26, 0.045}};
        case SynthBeatKind::Supraventricular:
            return {{0.5 * a[0], -0.13, 0.018},
                    {-a[1], -0.03, 0.008},
                    {a[2], 0.0, 0.010},
                    {-a[3], 0.03, 0.010},
                    {a[4], 0.26, 0.045}};
        case SynthBeatKind::Ventricular:
            return {{a[5], 0.0, 0.030}, {-a[6], 0.07, 0.035}, {-a[7], 0.30, 0.060}};
        case SynthBeatKind::Paced:
            return {{0.9 * a[5], 0.0, 0.028}, {-a[6], 0.065, 0.030}, {-a[7], 0.30, 0.060}};
    }
    return {};
}

// A stateless mix of the bits: neighbouring inputs give unrelated outputs, and nothing is carried
// from one call to the next, which lets noise be computed at any position in any order.
std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

int toSampleIndex(double time_s, int rate) { return static_cast<int>(std::lround(time_s * rate)); }

}  // namespace

TSyntheticEcg::TSyntheticEcg(const SynthOptions& opts) : options(opts) {
    if (options.channels < 1 || options.channels > 4)
        throw std::invalid_argument("TSyntheticEcg: 1 to 4 channels");
    if (options.sampleRate < 50) throw std::invalid_argument("TSyntheticEcg: rate below 50 Hz");
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // rejected too.
    if (!(options.duration_s >= 0.0))
        throw std::invalid_argument("TSyntheticEcg: negative duration");
    // Truncates, so a partial last sample is dropped: 1.999 s at 250 Hz gives 499 samples.
    // scheduleBeats needs this count to know where to stop.
    sampleCount = static_cast<int>(options.duration_s * options.sampleRate);
    buildTemplates();
    buildWander();
    scheduleBeats();
}

// Can be negative for a beat within the first kPacingLead_s; writeSpikes leaves such a spike out.
int TSyntheticEcg::spikeSample(const SynthBeat& beat) const {
    return beat.sample - toSampleIndex(kPacingLead_s, options.sampleRate);
}

// --------------------------------------------------------------- schedule

SynthBeatKind TSyntheticEcg::kindOfBeat(int number) const {
    // Testing n > 0 first keeps a 0 (none) from reaching the modulo.
    auto every = [number](int n) { return n > 0 && number % n == 0; };
    if (every(options.ventricularEvery)) return SynthBeatKind::Ventricular;
    if (every(options.supraventricularEvery)) return SynthBeatKind::Supraventricular;
    if (every(options.pacedEvery)) return SynthBeatKind::Paced;
    return SynthBeatKind::Normal;
}

// At 72 bpm and a variation of 0.02 the interval swings around 0.833 s, reaching 0.85 s at 5 s, a
// quarter of the 20 s cycle.
double TSyntheticEcg::baseRR(double time_s) const {
    const double rr = 60.0 / options.heartRate_bpm;
    return rr * (1.0 + options.rrVariation *
                           std::sin(2.0 * std::numbers::pi * time_s / kRRVariationPeriod_s));
}

void TSyntheticEcg::scheduleBeats() {
    const int rate = options.sampleRate;
    if (!options.explicitBeats.empty()) {
        for (const SynthBeat& given : options.explicitBeats) {
            const int sample = toSampleIndex(given.time_s, rate);
            // Beats outside the recording are dropped. The rest keep the order given, which has to
            // be ascending because the renderers search the list by bisection.
            if (sample >= 0 && sample < sampleCount)
                beats.push_back({sample, static_cast<double>(sample) / rate, given.kind});
        }
        return;
    }
    std::vector<SynthPause> pauses = options.pauses;
    std::sort(pauses.begin(), pauses.end(),
              [](const SynthPause& a, const SynthPause& b) { return a.at_s < b.at_s; });
    std::size_t nextPause = 0;
    double previous = kFirstBeat_s;
    double pending = 0.0;  // interval to the next regular beat
    // Ends only when a beat lands at or past the end, so the intervals have to move time forward.
    for (int number = 1;; ++number) {
        const SynthBeatKind kind = kindOfBeat(number);
        const double rr = baseRR(previous);
        double time = previous + pending;
        // The first beat stays at kFirstBeat_s whatever its kind, as it has no predecessor to be
        // coupled to.
        if (number > 1 && kind == SynthBeatKind::Ventricular)
            time = previous + options.ventricularCoupling * rr;
        if (number > 1 && kind == SynthBeatKind::Supraventricular)
            time = previous + options.supraventricularCoupling * rr;
        // A pause overrides the coupling but not the kind, and each beat uses up at most one. With
        // a beat at 9.8 s and a 2.5 s pause at 10 s, the beat due at about 10.6 s moves to 12.3 s.
        if (nextPause < pauses.size() && time > pauses[nextPause].at_s) {
            time = previous + pauses[nextPause].rr_s;
            ++nextPause;
        }
        const int sample = toSampleIndex(time, rate);
        if (sample >= sampleCount) break;
        beats.push_back({sample, static_cast<double>(sample) / rate, kind});
        // After a ventricular beat coupled at 0.6 the next regular one waits 1.4 RR, so the two
        // intervals add up to 2 RR and the rhythm keeps its phase. After the other kinds it
        // restarts from the beat itself.
        pending =
            kind == SynthBeatKind::Ventricular ? (2.0 - options.ventricularCoupling) * rr : rr;
        previous = time;
    }
}

// -------------------------------------------------------------- waveforms

void TSyntheticEcg::buildTemplates() {
    const int rate = options.sampleRate;
    maxBefore = toSampleIndex(kTemplateBefore_s, rate);
    maxAfter = toSampleIndex(kTemplateAfter_s, rate);
    templates.resize(static_cast<std::size_t>(options.channels * kKinds));
    for (int c = 0; c < options.channels; ++c) {
        for (int k = 0; k < kKinds; ++k) {
            Template& t = templates[static_cast<std::size_t>(c * kKinds + k)];
            t.before = maxBefore;
            // The extra value is the R peak itself: at 100 Hz, 30 + 1 + 55 = 86 values.
            t.values.assign(static_cast<std::size_t>(maxBefore + maxAfter + 1), 0.0);
            for (const Wave& w : wavesOf(c, static_cast<SynthBeatKind>(k))) {
                for (int i = 0; i < static_cast<int>(t.values.size()); ++i) {
                    const double d =
                        (static_cast<double>(i - maxBefore) / rate - w.centre_s) / w.width_s;
                    t.values[static_cast<std::size_t>(i)] += w.amplitude * std::exp(-0.5 * d * d);
                }
            }
        }
    }
}

// Leaves wanderPeriod empty when there is no wander, which renderChannel takes as none. The period
// is rounded to whole samples so that it repeats exactly: 250 Hz at 0.3 Hz gives 833.
void TSyntheticEcg::buildWander() {
    if (options.wander == 0.0 || options.wanderHz <= 0.0) return;
    const int period =
        std::max(1, static_cast<int>(std::lround(options.sampleRate / options.wanderHz)));
    wanderPeriod.resize(static_cast<std::size_t>(period));
    for (int i = 0; i < period; ++i)
        wanderPeriod[static_cast<std::size_t>(i)] =
            options.wander * std::sin(2.0 * std::numbers::pi * i / period);
}

const TSyntheticEcg::Template& TSyntheticEcg::templateOf(int channel, SynthBeatKind kind) const {
    return templates[static_cast<std::size_t>(channel * kKinds + static_cast<int>(kind))];
}

void TSyntheticEcg::addWaves(int channel, int first, int count, double* sum) const {
    // A beat more than maxAfter samples before the range has already ended. At 100 Hz, a range
    // starting at 1000 needs beats from 945 on.
    auto from = std::lower_bound(beats.begin(), beats.end(), first - maxAfter,
                                 [](const SynthBeat& b, int s) { return b.sample < s; });
    for (auto it = from; it != beats.end() && it->sample <= first + count + maxBefore; ++it) {
        const Template& t = templateOf(channel, it->kind);
        const int start = it->sample - t.before;
        // Clips the template to the range. Where beats lie close together their waves overlap and
        // add up.
        const int lo = std::max(start, first);
        const int hi = std::min(start + static_cast<int>(t.values.size()), first + count);
        for (int s = lo; s < hi; ++s)
            sum[s - first] += t.values[static_cast<std::size_t>(s - start)];
    }
}

double TSyntheticEcg::noiseAt(int channel, int sample) const {
    // The channel takes the two lowest bits, enough for 0 to 3, so under one seed no two positions
    // or channels share a key.
    const std::uint64_t key = options.seed * 0x100000001B3ULL ^
                              (static_cast<std::uint64_t>(static_cast<std::uint32_t>(sample)) << 2 |
                               static_cast<std::uint64_t>(channel));
    const std::uint64_t bits = splitMix(key);
    // Sum of four uniforms in [-0.5, 0.5): variance 1/3, scaled to 1.
    double total = 0.0;
    // Each uniform takes its own 16 bits of the mixed word. The total stays within 2 either way,
    // so noise never exceeds about 3.46 times its standard deviation.
    for (int k = 0; k < 4; ++k)
        total += static_cast<double>((bits >> (16 * k)) & 0xFFFF) / 65536.0 - 0.5;
    return total * std::sqrt(3.0) * options.noise;
}

void TSyntheticEcg::renderChannel(int channel, int first, int count, signed char* out) const {
    if (count <= 0) return;
    std::vector<double> sum(static_cast<std::size_t>(count), 0.0);
    addWaves(channel, first, count, sum.data());
    // The gain applies to the finished sum, so it amplifies wander and noise as well as the waves.
    const double gain = channel == options.clippedChannel ? options.clipGain : 1.0;
    const int period = static_cast<int>(wanderPeriod.size());
    for (int i = 0; i < count; ++i) {
        const int s = first + i;
        double v = sum[static_cast<std::size_t>(i)];
        // Each channel runs a quarter period ahead of the one before. Adding period keeps the
        // index from going negative for positions before the recording.
        if (period > 0)
            v += wanderPeriod[static_cast<std::size_t>(
                (s % period + period + channel * period / 4) % period)];
        if (options.noise > 0.0) v += noiseAt(channel, s);
        // Stopping at -127 keeps -128 free for spikes, so no deep wave can be taken for one. An R
        // of 70 with a gain of 4 becomes 127.
        const double clamped = std::clamp(std::round(v * gain), -127.0, 127.0);
        const bool inside = s >= 0 && s < sampleCount;
        out[i] = inside && !isLeadOff(channel, s) ? static_cast<signed char>(clamped) : 0;
    }
    // Comes after the loop, so a spike replaces the waveform and even the 0 of a lead-off stretch.
    writeSpikes(first, count, out);
}

// The spike sample precedes its R peak, so the beats to look at start at
// first and end kPacingLead_s after the range.
void TSyntheticEcg::writeSpikes(int first, int count, signed char* out) const {
    auto from = std::lower_bound(beats.begin(), beats.end(), first,
                                 [](const SynthBeat& b, int s) { return b.sample < s; });
    for (auto it = from; it != beats.end() && spikeSample(*it) < first + count; ++it) {
        const int spike = spikeSample(*it);
        // The first beats found may have their spike before the range: at 250 Hz an R peak at 1005
        // has it at 995, which a range starting at 1000 must not write.
        if (it->kind == SynthBeatKind::Paced && spike >= first && spike >= 0)
            out[spike - first] = static_cast<signed char>(TSignal::kEightBitMarker);
    }
}

bool TSyntheticEcg::isLeadOff(int channel, int sample) const {
    const int rate = options.sampleRate;
    for (const SynthLeadOff& off : options.leadOff) {
        // The stretch includes its start and excludes its end, so one that begins where another
        // ends does not overlap it.
        if ((off.channel == -1 || off.channel == channel) &&
            sample >= toSampleIndex(off.start_s, rate) && sample < toSampleIndex(off.end_s, rate))
            return true;
    }
    return false;
}

void TSyntheticEcg::renderFrames(int first, int count, signed char* out) const {
    if (count <= 0) return;
    const int channels = options.channels;
    std::vector<signed char> one(static_cast<std::size_t>(count));
    for (int c = 0; c < channels; ++c) {
        renderChannel(c, first, count, one.data());
        for (int i = 0; i < count; ++i) out[i * channels + c] = one[static_cast<std::size_t>(i)];
    }
}

void TSyntheticEcg::writeTo(TSignal& signal, int framesPerAppend) const {
    // At least one frame per piece, or the loop below would not advance.
    const int piece = std::max(1, framesPerAppend);
    std::vector<signed char> frames(static_cast<std::size_t>(piece * options.channels));
    for (int first = 0; first < sampleCount; first += piece) {
        const int count = std::min(piece, sampleCount - first);
        renderFrames(first, count, frames.data());
        // The signal is given a count of values, not frames. The last piece may be shorter: 40000
        // frames go as 16384, 16384 and 7232.
        signal.appendSamples(frames.data(), count * options.channels);
    }
}
