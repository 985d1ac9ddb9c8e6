#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/VectorPropio.h"

class TBeat;
class TBeatList;
class TSignal;

// One class of beats of like morphology and rhythm. It holds its members by
// beat id (index in the beat list), in joining order, and running sums of what
// each member brought when it joined, so every statistic and the average
// pattern cost O(pattern length) whatever the class size.
//
// Created, owned and deleted by the study's classification; the signal and
// beat list are not owned. Patterns are read from the pattern window of a
// beat: 0.1 s before to 0.4 s after its fiducial point on each channel.
// A channel argument outside the signal's channels reads as an empty channel
// (0 / zeros) and is ignored by setters. UI thread only.
class TBeatClass {
public:
    static constexpr double kWindowBefore = 0.1;  // s before the fiducial point
    static constexpr double kWindowAfter = 0.4;   // s after it
    static constexpr int kMaxChannels = 4;

    // Fresh state: no members, type -1, no label, all sums 0, not paced.
    TBeatClass(int id, TSignal* signal, TBeatList* beatList);

    TBeatClass(const TBeatClass&) = delete;
    TBeatClass& operator=(const TBeatClass&) = delete;

    // 0 unclassified, -1 deleted beats, any other value an ordinary class.
    int getId() const { return id; }
    // Basic type code 0..5; -1 until first labelled.
    int getType() const { return type; }
    const std::string& getSubtype() const { return subtype; }
    // Basic label, then "/" and the subtype when there is one.
    const std::string& getLabel() const { return label; }
    // Some beat that joined through addBeat carried a pacemaker spike.
    bool isPaced() const { return paced; }

    // type 0..5 (others are ignored); an empty subtype means none. Throws the
    // classification's "no fue asignada" text when the type's basic label is
    // unset, changing nothing.
    void setLabel(int type, std::string_view subtype);

    // The beat's pattern window on a channel, mean removed (not normalised).
    // Positions before the first sample read 0.0.
    VectorPropio getBeatPattern(const TBeat& beat, int channel) const;

    // The beat joins (its stored class id becomes this class's id). A beat id
    // the list cannot read is ignored.
    void addBeat(int beatId);
    // The first occurrence of the beat leaves and its contribution is taken
    // off the sums; `paced` stays, the beat record is not written.
    void removeBeat(int beatId);
    // Reads the index-th member; false outside the members.
    bool getBeat(int index, TBeat& beat) const;
    int getBeatCount() const { return static_cast<int>(memberIds.size()); }
    // Every member of `other` joins this class (stored with this id) and
    // other's sums are added; `paced` keeps this class's value and `other` is
    // left unchanged. Merging a class with itself does nothing.
    void merge(const TBeatClass& other);

    // Unit-length average pattern; zeros of pattern length for an empty class.
    VectorPropio getAveragePattern(int channel) const;
    // Seconds; 0.0 for an empty class.
    double getMeanRR() const;
    double getMeanRRDeviation() const;
    // Sign of the channel's polarity sum: 1, -1 or 0.
    int getPolarity(int channel) const;
    // QRS width sum over all members (not only those with a width); seconds.
    double getMeanQRSWidth(int channel) const;
    // Whether the beat fits: polarity on every channel, RR within 0.2 s of the
    // mean, RR - reference RR within 0.1 s of the mean deviation, and a
    // correlation above 0.8 with the average pattern on some channel of
    // non-zero polarity. An empty class matches nothing.
    bool matches(const TBeat& beat) const;

    // --- raw access for the class file; setters write the fields only ---

    int getPatternLength() const { return patternLength; }
    const std::vector<int>& getBeatIds() const { return memberIds; }
    void setBeatIds(std::vector<int> ids);
    // Pattern-length values; empty for a bad channel.
    std::vector<double> getPatternSum(int channel) const;
    // Takes exactly pattern-length values; anything else (or a bad channel)
    // is refused with false and changes nothing.
    bool setPatternSum(int channel, std::span<const double> values);
    double getRRSum() const { return rrSum; }
    void setRRSum(double value) { rrSum = value; }
    double getRRDeviationSum() const { return rrDeviationSum; }
    void setRRDeviationSum(double value) { rrDeviationSum = value; }
    int getPolaritySum(int channel) const;
    void setPolaritySum(int channel, int value);
    double getQRSWidthSum(int channel) const;
    void setQRSWidthSum(int channel, double value);

private:
    struct Contribution;

    bool validChannel(int channel) const { return channel >= 0 && channel < channelCount; }
    Contribution contributionOf(const TBeat& beat) const;
    void apply(const Contribution& c, int sign);
    bool matchesRhythm(const TBeat& beat) const;
    bool matchesShape(const TBeat& beat) const;

    int id;
    TSignal* signal;
    TBeatList* beatList;
    int channelCount;
    int sampleRate;
    int patternLength;
    std::vector<int> memberIds;
    int type = -1;
    std::string subtype;
    std::string label;
    std::array<VectorPropio, kMaxChannels> patternSums;
    double rrSum = 0.0;
    double rrDeviationSum = 0.0;
    std::array<int, kMaxChannels> polaritySums{};
    std::array<double, kMaxChannels> qrsWidthSums{};
    bool paced = false;
};
