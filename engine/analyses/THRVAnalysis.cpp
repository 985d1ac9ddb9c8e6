/*
 * Gathers normal-to-normal intervals while the beats arrive and derives the variability measures
 * from them at the end. processBeat feeds nnSeries and nnDiffSeries, plus the trends that can be
 * filled beat by beat. end then cuts time windows out of these series for the whole recording, the
 * awake and asleep periods, each hour and each five minutes, and computes statistics and spectra
 * per window. Both series hold seconds; averages, deviations and band powers are scaled to ms or
 * squared ms before they are stored. begin must precede each run, as it sizes the group trends and
 * empties the series.
 */
#include "engine/analyses/THRVAnalysis.h"

#include <cmath>
#include <string>

#include "engine/analyses/TNNHistogram.h"
#include "model/TAvgGroupTrend.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TCountGroupTrend.h"
#include "model/TStDevGroupTrend.h"
#include "model/TTrend.h"
#include "model/TValue.h"
#include "model/TValueArray.h"

namespace {

constexpr int kNormalType = 0;
constexpr double kHour = 3600.0;
constexpr double kFiveMinutes = 300.0;
constexpr int kFiveMinutesPerHour = 12;
constexpr double kSecondsToMs = 1000.0;
// An NN difference beyond 50 ms counts for pNN50; exactly 50 ms does not.
constexpr double kPnn50Limit = 0.05;

// s^2 to ms^2, as two multiplications by 1000 so rounding stays as it was.
double toSquareMs(double value) { return value * kSecondsToMs * kSecondsToMs; }

// Population mean and deviation of positive values, (Q - S x mean) / m.
struct PositiveStatistics {
    int count = 0;
    double sum = 0.0;
    double squares = 0.0;

    void add(double v) {
        // An empty group reports 0, so zeros are absent data here and must not pull the mean down.
        if (v <= 0.0) return;
        ++count;
        sum += v;
        squares += v * v;
    }
    double mean() const { return count > 0 ? sum / count : 0.0; }
    double deviation() const {
        if (count < 1) return 0.0;
        // For 800 and 900 the sum is 1700, the squares 1450000 and the mean 850, so the variance
        // is (1450000 - 1445000) / 2 = 2500 and the deviation 50.
        const double variance = (squares - sum * mean()) / count;
        // Rounding can leave a tiny negative variance for nearly equal values, and its square root
        // would be NaN.
        return variance > 0.0 ? std::sqrt(variance) : 0.0;
    }
};

}  // namespace

// The results are created once, here, and begin only empties or resizes them, so the pointers
// given to addResult hold across runs. whole is filled field by field because SDANN_IDX and
// SDNN_IDX are published between its members.
THRVAnalysis::THRVAnalysis(double awakeStart, double awakeEnd, double asleepStart, double asleepEnd)
    : awake{awakeStart, awakeEnd}, asleep{asleepStart, asleepEnd} {
    nnTrend = publish<TTrend>("NN_TREND");
    nnDiffTrend = publish<TTrend>("NN_DIFF_TREND");
    avgNN5Trend = publish<TAvgGroupTrend>("AVGNN5_TREND");
    sdnn5Trend = publish<TStDevGroupTrend>("SDNN5_TREND");
    whole.avgNN = publish<TValue>("AVGNN", "Intervalo NN promedio");
    whole.sdnn = publish<TValue>("SDNN", "SDNN");
    sdannIndex = publish<TValue>("SDANN_IDX", "Indice SDANN");
    sdnnIndex = publish<TValue>("SDNN_IDX", "Indice SDNN");
    whole.rmssd = publish<TValue>("RMSSD", "RMSSD");
    whole.pnn50 = publish<TValue>("PNN50", "PNN50");
    nnCountPerHour =
        publish<TCountGroupTrend>("NN_COUNT_PER_HOUR", "Cantidad de intervalos NN por hora");
    perHour.avgNN = publish<TTrend>("AVGNN_PER_HOUR", "Intervalo NN promedio por hora");
    perHour.sdnn = publish<TTrend>("SDNN_PER_HOUR", "SDNN por hora");
    perHour.rmssd = publish<TTrend>("RMSSD_PER_HOUR", "RMSSD por hora");
    perHour.pnn50 = publish<TTrend>("PNN50_PER_HOUR", "PNN50 por hora");
    hrvIndex = publish<TValue>("HRV_INDEX", "Indice HRV");
    tinnIndex = publish<TValue>("TINN_INDEX", "Indice TINN");
    awakeValues = publishTimeValues("_AWAKE");
    asleepValues = publishTimeValues("_ASLEEP");
    wholeFrequency = publishFrequencyValues("");
    awakeFrequency = publishFrequencyValues("_AWAKE");
    asleepFrequency = publishFrequencyValues("_ASLEEP");
    frequencyPerHour = publishFrequencyTrends();
    psdPerHour = publish<TValueArray>("PSD_PER_HOUR");
    fiveMinute.total = publish<TTrend>("TOTAL_POWER_5MIN_TREND");
    fiveMinute.vlf = publish<TTrend>("VLF_POWER_5MIN_TREND");
    fiveMinute.lf = publish<TTrend>("LF_POWER_5MIN_TREND");
    fiveMinute.hf = publish<TTrend>("HF_POWER_5MIN_TREND");
}

THRVAnalysis::~THRVAnalysis() = default;

template <class T>
T* THRVAnalysis::publish(std::string_view name, std::string_view description) {
    auto result = std::make_unique<T>(0, description);
    // The plain pointer is taken before the move. Only ownership passes to owned; the result stays
    // at the same address.
    T* typed = result.get();
    addResult(name, typed);
    owned.push_back(std::move(result));
    return typed;
}

// Braced initialisers are evaluated left to right, so the results are registered in the order
// written. They also fill the struct by position: a change in its field order must be repeated
// here, and the compiler would not notice a mismatch between fields of one type. The same holds
// for the two frequency builders below.
THRVAnalysis::TimeValues THRVAnalysis::publishTimeValues(std::string_view suffix) {
    const std::string s(suffix);
    return {publish<TValue>("AVGNN" + s), publish<TValue>("SDNN" + s), publish<TValue>("RMSSD" + s),
            publish<TValue>("PNN50" + s)};
}

THRVAnalysis::FrequencyValues THRVAnalysis::publishFrequencyValues(std::string_view suffix) {
    const std::string s(suffix);
    return {publish<TValue>("TOTAL_POWER" + s), publish<TValue>("ULF_POWER" + s),
            publish<TValue>("VLF_POWER" + s),   publish<TValue>("LF_POWER" + s),
            publish<TValue>("HF_POWER" + s),    publish<TValue>("LF_NORM" + s),
            publish<TValue>("HF_NORM" + s),     publish<TValue>("LF_HF_RATIO" + s),
            publish<TValueArray>("PSD" + s)};
}

THRVAnalysis::FrequencyTrends THRVAnalysis::publishFrequencyTrends() {
    return {publish<TTrend>("TOTAL_POWER_PER_HOUR"), publish<TTrend>("ULF_POWER_PER_HOUR"),
            publish<TTrend>("VLF_POWER_PER_HOUR"),   publish<TTrend>("LF_POWER_PER_HOUR"),
            publish<TTrend>("HF_POWER_PER_HOUR"),    publish<TTrend>("LF_NORM_PER_HOUR"),
            publish<TTrend>("HF_NORM_PER_HOUR"),     publish<TTrend>("LF_HF_RATIO_PER_HOUR")};
}

// ---- run -------------------------------------------------------------------

void THRVAnalysis::begin() {
    for (TTrend* trend :
         {nnTrend, nnDiffTrend, perHour.avgNN, perHour.sdnn, perHour.rmssd, perHour.pnn50,
          frequencyPerHour.total, frequencyPerHour.ulf, frequencyPerHour.vlf, frequencyPerHour.lf,
          frequencyPerHour.hf, frequencyPerHour.lfNorm, frequencyPerHour.hfNorm,
          frequencyPerHour.lfHfRatio, fiveMinute.total, fiveMinute.vlf, fiveMinute.lf,
          fiveMinute.hf}) {
        trend->clear();
    }
    const auto groups = static_cast<std::uint32_t>(hours);
    // Group trends get a fixed number of groups instead of growing point by point; 24 hours give
    // 288 groups of five minutes.
    avgNN5Trend->setup(kFiveMinutes, groups * kFiveMinutesPerHour);
    sdnn5Trend->setup(kFiveMinutes, groups * kFiveMinutesPerHour);
    nnCountPerHour->setup(kHour, groups);
    resetValues();
    resetSpectra();
    previousNN = 0.0;
    previousBeatNormal = false;
    nnSeries.clear();
    nnDiffSeries.clear();
}

void THRVAnalysis::resetValues() {
    // The loop copies the structs, but they hold pointers, so the published values themselves are
    // reset.
    for (const TimeValues& v : {whole, awakeValues, asleepValues}) {
        for (TValue* value : {v.avgNN, v.sdnn, v.rmssd, v.pnn50}) value->value = 0.0;
    }
    for (const FrequencyValues& v : {wholeFrequency, awakeFrequency, asleepFrequency}) {
        for (TValue* value : {v.total, v.ulf, v.vlf, v.lf, v.hf, v.lfNorm, v.hfNorm, v.lfHfRatio}) {
            value->value = 0.0;
        }
    }
    for (TValue* value : {sdannIndex, sdnnIndex, hrvIndex, tinnIndex}) value->value = 0.0;
}

void THRVAnalysis::resetSpectra() {
    for (const FrequencyValues& v : {wholeFrequency, awakeFrequency, asleepFrequency}) {
        v.psd->values.assign(THRVSpectrum::kBins, 0.0);
    }
    // One row of kBins values per hour, laid end to end. The hourly spectra fill rows 0 to hours -
    // 1, and the extra last row stays zero.
    psdPerHour->values.assign(static_cast<std::size_t>(hours + 1) * THRVSpectrum::kBins, 0.0);
}

// An interval counts only between two qualifying beats in a row, and a difference only between two
// such intervals in a row. In N N V N N N, beats 2, 5 and 6 give intervals and only beat 6 gives a
// difference.
void THRVAnalysis::processBeat(const TBeat& beat) {
    if (!qualifies(beat)) {
        previousBeatNormal = false;
        previousNN = 0.0;
        return;
    }
    const double rr = beat.getValue(TBeat::RR);
    if (previousBeatNormal) {
        addNNInterval(beat.time, rr);
    } else {
        previousNN = 0.0;
    }
    previousBeatNormal = true;
}

// A user subclass carries the type code of its basic type, so a subclass of N
// qualifies. An RR of 0 marks an interval the user excluded.
bool THRVAnalysis::qualifies(const TBeat& beat) const {
    if (beat.classId <= 0 || classification == nullptr) return false;
    const TBeatClass* beatClass = classification->getClass(beat.classId);
    // The null test must stay ahead of getType. A normal beat that fails on its RR alone still
    // breaks the chain in processBeat, so the interval of the beat after it is left out too.
    return beatClass != nullptr && beatClass->getType() == kNormalType &&
           beat.getValue(TBeat::RR) > 0.0;
}

// The NN trend and series take seconds, while the five-minute groups are fed milliseconds, so
// whatever is read back from those groups needs no further scaling.
void THRVAnalysis::addNNInterval(double time, double nn) {
    nnCountPerHour->add(time, 1.0);
    nnTrend->add(time, nn);
    nnSeries.add(time, nn);
    avgNN5Trend->add(time, nn * kSecondsToMs);
    sdnn5Trend->add(time, nn * kSecondsToMs);
    // A previousNN of 0 means that no interval directly precedes this one. The difference carries
    // the time of the later beat, which decides the window it falls in.
    if (previousNN > 0.0) {
        nnDiffTrend->add(time, nn - previousNN);
        nnDiffSeries.add(time, nn - previousNN);
    }
    previousNN = nn;
}

void THRVAnalysis::end() {
    // With fewer than two intervals there is nothing to measure: the single values and spectra
    // keep the zeros from begin, the five-minute power trends stay empty, and only the hourly
    // trends receive points.
    if (nnSeries.getCount() < 2) {
        addZeroHourlyPoints();
        return;
    }
    const Period recording{0.0, hours * kHour};
    computeTimeValues(recording, whole);
    // For an empty period the four time values keep their 0 from begin.
    if (!awake.isEmpty()) computeTimeValues(awake, awakeValues);
    if (!asleep.isEmpty()) computeTimeValues(asleep, asleepValues);
    computeHourlyTimeValues();
    computeSDANNAndSDNNIndexes();
    computeIndexes();
    computeFrequencyValues(recording, wholeFrequency);
    computeFrequencyValues(awake, awakeFrequency);
    computeFrequencyValues(asleep, asleepFrequency);
    computeHourlyFrequencyValues();
    computeFiveMinuteFrequencyValues();
}

// Adds one point per hour to the same trends as a full run does, so their length does not depend
// on how much data there was.
void THRVAnalysis::addZeroHourlyPoints() {
    for (int i = 0; i < hours; ++i) {
        const double time = i * kHour;
        for (TTrend* trend : {perHour.avgNN, perHour.sdnn, perHour.rmssd, perHour.pnn50}) {
            trend->add(time, 0.0);
        }
        addBandPoints(time, TBandPowers{});
    }
}

// ---- time domain -----------------------------------------------------------

void THRVAnalysis::computeMeanAndSDNN(double from, double to, double& mean, double& sdnn) const {
    mean = 0.0;
    sdnn = 0.0;
    const TNNWindow window = nnSeries.window(from, to);
    const int n = window.size();
    if (n < 2) return;
    double sum = 0.0;
    double squares = 0.0;
    window.forEach([&](double v) {
        sum += v;
        squares += v * v;
    });
    const double average = sum / n;
    const double variance = (squares - sum * average) / n;
    mean = average * kSecondsToMs;
    // The guard keeps a variance rounded below zero from turning into NaN.
    sdnn = variance > 0.0 ? std::sqrt(variance) * kSecondsToMs : 0.0;
}

// Divides by the number of differences in the window, not of intervals. Differences of 0.03 and
// -0.06 s give sqrt(0.0045 / 2), about 47.4 ms, and a pNN50 of 50, since one of the two exceeds
// the limit.
void THRVAnalysis::computeRMSSDAndPNN50(double from, double to, double& rmssd,
                                        double& pnn50) const {
    rmssd = 0.0;
    pnn50 = 0.0;
    const TNNWindow window = nnDiffSeries.window(from, to);
    const int n = window.size();
    if (n < 2) return;
    double squares = 0.0;
    int beyond = 0;
    window.forEach([&](double d) {
        squares += d * d;
        if (d > kPnn50Limit || d < -kPnn50Limit) ++beyond;
    });
    rmssd = std::sqrt(squares / n) * kSecondsToMs;
    pnn50 = beyond * 100.0 / n;
}

void THRVAnalysis::computeTimeValues(Period period, const TimeValues& values) const {
    // The outputs are references straight into the published values; both functions zero them
    // first, so a sparse period overwrites older numbers with 0.
    computeMeanAndSDNN(period.start, period.end, values.avgNN->value, values.sdnn->value);
    computeRMSSDAndPNN50(period.start, period.end, values.rmssd->value, values.pnn50->value);
}

void THRVAnalysis::computeHourlyTimeValues() {
    for (int i = 0; i < hours; ++i) {
        const double from = i * kHour;
        double mean = 0.0;
        double sd = 0.0;
        computeMeanAndSDNN(from, from + kHour, mean, sd);
        // Points are added even for an hour without enough data, so point i always belongs to hour
        // i.
        perHour.avgNN->add(from, mean);
        perHour.sdnn->add(from, sd);
        double rmssd = 0.0;
        double pnn50 = 0.0;
        computeRMSSDAndPNN50(from, from + kHour, rmssd, pnn50);
        perHour.rmssd->add(from, rmssd);
        perHour.pnn50->add(from, pnn50);
    }
}

// A 5-minute group without NN intervals holds 0 and is left out of both; a
// group with a single interval counts for SDANN but its deviation of 0 does
// not count for the SDNN index.
void THRVAnalysis::computeSDANNAndSDNNIndexes() {
    PositiveStatistics means;
    // The groups already hold milliseconds, so neither index is scaled here.
    for (int g = 0; g < avgNN5Trend->getCount(); ++g) means.add(avgNN5Trend->getValue(g));
    sdannIndex->value = means.deviation();
    PositiveStatistics deviations;
    for (int g = 0; g < sdnn5Trend->getCount(); ++g) deviations.add(sdnn5Trend->getValue(g));
    sdnnIndex->value = deviations.mean();
}

void THRVAnalysis::computeIndexes() {
    // Built from every interval of the recording, in seconds, and shared by both indexes.
    const TNNHistogram histogram(nnSeries.getValues());
    hrvIndex->value = histogram.triangularIndex();
    tinnIndex->value = histogram.tinn();
}

// ---- frequency domain ------------------------------------------------------

void THRVAnalysis::computeSpectrum(Period period, THRVSpectrum::Spectrum& out) {
    spectrumMaker.computeSpectrum(nnSeries.window(period.start, period.end), out);
}

// The member spectrum is a scratch buffer that each computation overwrites, so its contents must
// be copied out before the next one. The published PSD keeps the spectrum as computed; only the
// band powers are converted to squared ms.
void THRVAnalysis::computeFrequencyValues(Period period, const FrequencyValues& values) {
    computeSpectrum(period, spectrum);
    values.psd->values.assign(spectrum.begin(), spectrum.end());
    storeBands(THRVSpectrum::computeBandPowers(spectrum), values);
}

void THRVAnalysis::computeHourlyFrequencyValues() {
    for (int i = 0; i < hours; ++i) {
        const double from = i * kHour;
        computeSpectrum({from, from + kHour}, spectrum);
        // Hour i starts at offset i * kBins, matching the layout set up in resetSpectra. Widening
        // i first keeps the product out of int arithmetic.
        std::copy(
            spectrum.begin(), spectrum.end(),
            psdPerHour->values.begin() + static_cast<std::ptrdiff_t>(i) * THRVSpectrum::kBins);
        addBandPoints(from, THRVSpectrum::computeBandPowers(spectrum));
    }
}

// Window k starts at k * 300 s, so k = 13 covers 3900 to 4200 s. Only total, VLF, LF and HF are
// published at this resolution, and a 24-hour recording takes 288 spectra.
void THRVAnalysis::computeFiveMinuteFrequencyValues() {
    for (int k = 0; k < hours * kFiveMinutesPerHour; ++k) {
        const double from = k * kFiveMinutes;
        computeSpectrum({from, from + kFiveMinutes}, spectrum);
        const TBandPowers bands = THRVSpectrum::computeBandPowers(spectrum);
        fiveMinute.total->add(from, toSquareMs(bands.total));
        fiveMinute.vlf->add(from, toSquareMs(bands.vlf));
        fiveMinute.lf->add(from, toSquareMs(bands.lf));
        fiveMinute.hf->add(from, toSquareMs(bands.hf));
    }
}

// Can be const because it writes through the pointers and leaves the members alone. The normalised
// powers and the ratio are stored as the bands return them, without the conversion to squared ms.
void THRVAnalysis::storeBands(const TBandPowers& bands, const FrequencyValues& values) const {
    values.total->value = toSquareMs(bands.total);
    values.ulf->value = toSquareMs(bands.ulf);
    values.vlf->value = toSquareMs(bands.vlf);
    values.lf->value = toSquareMs(bands.lf);
    values.hf->value = toSquareMs(bands.hf);
    values.lfNorm->value = bands.lfNormalised();
    values.hfNorm->value = bands.hfNormalised();
    values.lfHfRatio->value = bands.lfHfRatio();
}

// The trend counterpart of storeBands, which must use the same scaling for hourly and whole-period
// figures to be comparable. It serves both the hourly spectra and the zero points of a recording
// with too few intervals.
void THRVAnalysis::addBandPoints(double time, const TBandPowers& bands) const {
    const FrequencyTrends& t = frequencyPerHour;
    t.total->add(time, toSquareMs(bands.total));
    t.ulf->add(time, toSquareMs(bands.ulf));
    t.vlf->add(time, toSquareMs(bands.vlf));
    t.lf->add(time, toSquareMs(bands.lf));
    t.hf->add(time, toSquareMs(bands.hf));
    t.lfNorm->add(time, bands.lfNormalised());
    t.hfNorm->add(time, bands.hfNormalised());
    t.lfHfRatio->add(time, bands.lfHfRatio());
}
