#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/analyses/THRVSpectrum.h"
#include "engine/analyses/TNNSeries.h"
#include "model/THolterAnalysis.h"

class TAvgGroupTrend;
class TCountGroupTrend;
class TStDevGroupTrend;
class TTrend;
class TValue;
class TValueArray;

// Heart-rate variability, registered as "HRV": from the intervals between
// consecutive normal beats (NN intervals) it publishes the time-domain
// measures (mean NN, SDNN, SDANN and SDNN indexes, RMSSD, pNN50, triangular
// index, TINN) and the frequency-domain measures (averaged spectrum, ULF, VLF,
// LF and HF band powers, normalised LF and HF, LF/HF) for the whole recording,
// an awake and an asleep period, every hour and (bands only) every 5 minutes.
//
// A beat qualifies when its class is of basic type N (a user subclass of N
// included) and its RR interval is positive; an NN interval is the RR of a
// qualifying beat whose predecessor qualified.
//
// Periods are seconds from the recording start, each in (0, 86400]; a period
// whose start is later than its end crosses the recording's starting time of
// day. Both limits of every window are excluded. A period whose start equals
// its end has no time-domain values and a zero spectrum.
//
// Units: NN values in ms, pNN50 and normalised powers in %, powers in ms^2,
// the spectra ("PSD...", 256 bins of 1/512 Hz on the NN index scale) in s^2.
// Everything runs on the analyzer's thread; nothing throws.
class THRVAnalysis : public THolterAnalysis {
public:
    THRVAnalysis(double awakeStart, double awakeEnd, double asleepStart, double asleepEnd);
    ~THRVAnalysis() override;

    void begin() override;
    void processBeat(const TBeat& beat) override;
    void end() override;

    // Mean NN and SDNN (population), in ms, of the NN intervals of the window
    // (from, to); both 0.0 with fewer than two intervals.
    void computeMeanAndSDNN(double from, double to, double& mean, double& sdnn) const;
    // RMSSD in ms and pNN50 in % of the NN differences of the window (from,
    // to); both 0.0 with fewer than two differences. A difference of exactly
    // 50 ms does not count.
    void computeRMSSDAndPNN50(double from, double to, double& rmssd, double& pnn50) const;

private:
    struct TimeValues {
        TValue* avgNN;
        TValue* sdnn;
        TValue* rmssd;
        TValue* pnn50;
    };
    struct TimeTrends {
        TTrend* avgNN;
        TTrend* sdnn;
        TTrend* rmssd;
        TTrend* pnn50;
    };
    struct FrequencyValues {
        TValue* total;
        TValue* ulf;
        TValue* vlf;
        TValue* lf;
        TValue* hf;
        TValue* lfNorm;
        TValue* hfNorm;
        TValue* lfHfRatio;
        TValueArray* psd;
    };
    struct FrequencyTrends {
        TTrend* total;
        TTrend* ulf;
        TTrend* vlf;
        TTrend* lf;
        TTrend* hf;
        TTrend* lfNorm;
        TTrend* hfNorm;
        TTrend* lfHfRatio;
    };
    struct FiveMinuteTrends {
        TTrend* total;
        TTrend* vlf;
        TTrend* lf;
        TTrend* hf;
    };
    struct Period {
        double start;
        double end;
        bool isEmpty() const { return start == end; }
    };

    template <class T>
    T* publish(std::string_view name, std::string_view description = {});
    TimeValues publishTimeValues(std::string_view suffix);
    FrequencyValues publishFrequencyValues(std::string_view suffix);
    FrequencyTrends publishFrequencyTrends();

    bool qualifies(const TBeat& beat) const;
    void addNNInterval(double time, double nn);

    void resetValues();
    void resetSpectra();
    void addZeroHourlyPoints();
    void computeTimeValues(Period period, const TimeValues& values) const;
    void computeHourlyTimeValues();
    void computeIndexes();
    void computeSDANNAndSDNNIndexes();
    void computeSpectrum(Period period, THRVSpectrum::Spectrum& spectrum);
    void computeFrequencyValues(Period period, const FrequencyValues& values);
    void computeHourlyFrequencyValues();
    void computeFiveMinuteFrequencyValues();
    void storeBands(const TBandPowers& bands, const FrequencyValues& values) const;
    void addBandPoints(double time, const TBandPowers& bands) const;

    Period awake;
    Period asleep;

    std::vector<std::unique_ptr<TResult>> owned;
    TTrend* nnTrend;
    TTrend* nnDiffTrend;
    TAvgGroupTrend* avgNN5Trend;
    TStDevGroupTrend* sdnn5Trend;
    TimeValues whole;
    TValue* sdannIndex;
    TValue* sdnnIndex;
    TCountGroupTrend* nnCountPerHour;
    TimeTrends perHour;
    TValue* hrvIndex;
    TValue* tinnIndex;
    TimeValues awakeValues;
    TimeValues asleepValues;
    FrequencyValues wholeFrequency;
    FrequencyValues awakeFrequency;
    FrequencyValues asleepFrequency;
    FrequencyTrends frequencyPerHour;
    TValueArray* psdPerHour;
    FiveMinuteTrends fiveMinute;

    // Running state of a run: the NN series mirror "NN_TREND" and
    // "NN_DIFF_TREND" in contiguous storage for the window statistics.
    double previousNN = 0.0;
    bool previousBeatNormal = false;
    TNNSeries nnSeries;
    TNNSeries nnDiffSeries;
    THRVSpectrum spectrumMaker;
    THRVSpectrum::Spectrum spectrum{};
};
