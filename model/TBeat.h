#pragma once

#include <array>

class TSignal;

// One detected beat as a plain value record: copied freely into locals, lists
// and vectors; it owns nothing (the signal pointer is a non-owning reference).
//
// Every beat value and channel value carries a set flag. A value never set
// reads -1.0; once set, a flag stays set until reset(). Out-of-range indexes
// are absorbed: reads answer false / 0.0, writes are ignored.
//
// Times are seconds from the start of the recording; "sample units" are raw
// sample values of the signal.
class TBeat {
public:
    static constexpr int kValueCount = 4;
    static constexpr int kChannelValueCount = 17;
    static constexpr int kMaxChannels = 4;

    // Beat values (getValue / setValue).
    enum Value : int {
        RR = 0,               // s from the previous counted beat; 0 = excluded by the user
        REFERENCE_RR = 1,     // s, running typical RR
        HEART_RATE = 2,       // beats per minute: 60 / REFERENCE_RR, 0 when that is not positive
        PACEMAKER_SPIKE = 3,  // sample index of the spike; the beat is paced when > 0
    };

    // Per-channel values (getChannelValue / setChannelValue).
    enum ChannelValue : int {
        FIDUCIAL = 0,      // s
        P_WAVE = 1,        // s, P peak
        Q_WAVE = 2,        // s
        R_WAVE = 3,        // s
        S_WAVE = 4,        // s
        T_WAVE = 5,        // s, T peak
        QRS_POLARITY = 6,  // +1 / -1, 0 when the channel shows no QRS
        P_POLARITY = 7,    // +1 / -1, 0 without P wave
        T_POLARITY = 8,    // +1 / -1, 0 without T wave
        QRS_ENERGY = 9,    // squared sample units
        REFERENCE_QRS_ENERGY = 10,
        ST_LEVEL = 11,       // sample units
        ST_SLOPE = 12,       // +1 rising, -1 falling, 0 flat
        QRS_WIDTH = 13,      // s
        QRS_AMPLITUDE = 14,  // sample units, truncated to an integer
        PR_INTERVAL = 15,    // s
        QT_INTERVAL = 16,    // s
    };

    TBeat() = default;
    TBeat(int id, TSignal* signal);

    // Back to the fresh state: id 0, no signal, times 0.0, every value -1.0
    // and unset, class 0, counted.
    void reset();
    void setIdAndSignal(int id, TSignal* signal);

    // false / 0.0 outside 0..3; getValue answers the stored value set or not.
    bool hasValue(int index) const;
    double getValue(int index) const;
    void setValue(int index, double value);

    // false / 0.0 (writes ignored) without a signal, for a channel outside the
    // signal's channels, or for an index outside 0..16.
    bool hasChannelValue(int channel, int index) const;
    double getChannelValue(int channel, int index) const;
    void setChannelValue(int channel, int index, double value);

    int id = 0;                 // index in the beat list
    TSignal* signal = nullptr;  // recording the beat belongs to; may be null
    double time = 0.0;          // s, start of the beat's extent
    double duration = 0.0;      // s; the beat covers [time, time + duration)
    int classId = 0;            // 0 unclassified, -1 deleted, > 0 a class
    bool counted = true;        // false for a beat marked deleted

private:
    bool validChannelSlot(int channel, int index) const;

    std::array<double, kValueCount> values{-1.0, -1.0, -1.0, -1.0};
    std::array<bool, kValueCount> valueSet{};
    std::array<std::array<double, kChannelValueCount>, kMaxChannels> channelValues =
        unsetChannels();
    std::array<std::array<bool, kChannelValueCount>, kMaxChannels> channelValueSet{};

    static constexpr std::array<std::array<double, kChannelValueCount>, kMaxChannels>
    unsetChannels() {
        std::array<std::array<double, kChannelValueCount>, kMaxChannels> all{};
        for (auto& channel : all) channel.fill(-1.0);
        return all;
    }
};
