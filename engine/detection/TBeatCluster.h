#pragma once

#include <array>
#include <vector>

#include "engine/detection/TBeatPatternReader.h"
#include "model/VectorPropio.h"

class TBeat;
class TSignal;
class TWaveletTransform;

// One cluster of like beats while a recording's beats are grouped: a template
// per channel (the unit-length running average of its beats' patterns, see
// TBeatPatternReader), running means of RR, RR ratio and QRS width, the QRS
// polarities and paced flag of its first beat, and its member beat ids.
//
// Running means lean on the earliest beats: the k-th beat enters with weight
// 1 / 2^(k-1). Polarities, polar channels and the paced flag never change
// after the first beat.
//
// The signal and transform are not owned and must outlive the
// cluster. Per-channel members cover the signal's channels (at most 4).
// Times are seconds. Single-threaded.
class TBeatCluster {
public:
    static constexpr int kMaxChannels = TBeatPatterns::kMaxChannels;
    // What getQRSWidthDifference answers when only one side has a width.
    static constexpr double kNoWidthMatch = 9999.9;

    TBeatCluster(int id, TSignal* signal, TWaveletTransform* transform, double preWindow,
                 double postWindow);

    TBeatCluster(const TBeatCluster&) = delete;
    TBeatCluster& operator=(const TBeatCluster&) = delete;

    int getId() const { return id; }
    // Beats taken in, those of merged clusters included.
    int getBeatCount() const { return beatCount; }
    int getChannelCount() const { return channelCount; }
    // The pattern window length in samples (75 at 250 Hz with 0.1 + 0.2 s).
    int getPatternLength() const { return patterns.getPatternLength(); }

    // The beat's pattern on the channel, neither mean-removed nor scaled.
    VectorPropio getBeatPattern(const TBeat& beat, int channel);

    // --- comparison of a beat with the cluster ---

    bool isPolarChannel(int channel) const;
    // On every channel, (the beat's QRS polarity truncated is not 0) equals
    // the cluster's polar-channel flag.
    bool matchesPolarChannels(const TBeat& beat) const;
    // On every channel, the beat's QRS polarity truncated equals the
    // cluster's polarity.
    bool matchesPolarities(const TBeat& beat) const;
    // Peak of the cross-correlation over all lags of the beat's unit-length
    // pattern and the channel's template (at most 1 up to rounding).
    double getCorrelation(const TBeat& beat, int channel);
    // The same from patterns read beforehand (TBeatPatternReader::readAll).
    double getCorrelation(const TBeatPatterns& beatPatterns, int channel) const;
    // |mean RR - the beat's RR|.
    double getRRDifference(const TBeat& beat) const;
    // |mean RR ratio - the beat's RR / reference RR| (ratio 0 without a
    // positive reference RR).
    double getRRRatioDifference(const TBeat& beat) const;
    // |mean width - the beat's width| when both have one; kNoWidthMatch when
    // exactly one has; 0.0 when neither has.
    double getQRSWidthDifference(const TBeat& beat, int channel) const;

    // --- membership ---

    // Takes a beat in: the first sets polarities and the paced flag; every
    // beat moves the templates and means and joins the member ids.
    void addBeat(const TBeat& beat);
    // The same with the beat's patterns read beforehand.
    void addBeat(const TBeat& beat, const TBeatPatterns& beatPatterns);
    // Takes over the other cluster's beats, weighting templates and means by
    // beat counts; keeps this cluster's id, polarities, paced flag and weight.
    // `other` is left unchanged.
    void merge(const TBeatCluster& other);

    // --- fields read by the cluster distance and the tests ---

    int getPolarity(int channel) const;
    bool isPaced() const { return paced; }
    double getMeanRR() const { return meanRR; }
    double getMeanRRRatio() const { return meanRRRatio; }
    // 0.0 = no beat had a width on the channel.
    double getMeanQRSWidth(int channel) const;
    // Empty for a channel outside the signal's channels.
    const VectorPropio& getTemplate(int channel) const;
    double getWeight() const { return weight; }
    // Ascending.
    const std::vector<int>& getBeatIds() const { return beatIds; }

private:
    bool validChannel(int channel) const { return channel >= 0 && channel < channelCount; }
    void takeFirstBeatSignature(const TBeat& beat);
    void addPattern(int channel, const VectorPropio& unitPattern, double a);
    void insertId(int beatId);

    int id;
    int channelCount;
    TBeatPatternReader patterns;
    int beatCount = 0;
    std::vector<int> beatIds;
    std::array<bool, kMaxChannels> polarChannel{};
    std::array<int, kMaxChannels> polarity{};
    std::array<VectorPropio, kMaxChannels> templates;
    double meanRR = 0.0;
    double meanRRRatio = 0.0;
    std::array<double, kMaxChannels> meanQRSWidth{};
    double weight = 1.0;
    bool paced = false;
};

// RR / reference RR of a beat; 0 when the reference RR is not above 0.
double beatRRRatio(const TBeat& beat);
