#pragma once

#include <array>

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/TCountGroupTrend.h"
#include "model/TEvento.h"
#include "model/THolterAnalysis.h"
#include "model/TMaxGroupTrend.h"
#include "model/TTrend.h"
#include "model/TValue.h"

// "ST": the ST level of every non-ventricular beat, in millimetres per
// channel (sample units x channel scale x 10), as a running mean, a trend and
// means per minute and hour. At the end every minute mean is judged against
// the limits (strictly beyond elevation or below minus depression is an
// event minute) and feeds the largest elevation and depression, overall and
// per hour; a minute mean of exactly 0.0 feeds neither.
class TSTAnalysis : public THolterAnalysis {
public:
    // Both limits in mm; the depression limit is a positive depth.
    TSTAnalysis(double depressionLimit, double elevationLimit);

    void begin() override;
    void processBeat(const TBeat& beat) override;
    void end() override;

private:
    static constexpr int kChannels = 4;

    void resetChannel(int c);
    void addLevel(int c, double time, double level);
    void judgeMinutes(int c);
    void judgeMinute(int c, double time, double mean);
    int signalChannelCount() const;

    double depressionLimit;
    double elevationLimit;
    TChannelResult<TValue> stLevelAvg{0, ""};
    TChannelResult<TTrend> stLevelTrend{0, ""};
    TChannelResult<TAvgGroupTrend> stLevelPerMinute{0, ""};
    TChannelResult<TAvgGroupTrend> stLevelPerHour{0, ""};
    TChannelResult<TValue> eventCount{0, ""};
    TChannelResult<TCountGroupTrend> eventCountPerHour{0, ""};
    TChannelResult<TEvento> maxElevation{0, ""};
    TChannelResult<TEvento> maxDepression{0, ""};
    TChannelResult<TMaxGroupTrend> maxElevationPerHour{0, ""};
    TChannelResult<TMaxGroupTrend> maxDepressionPerHour{0, ""};
    std::array<double, kChannels> channelFactor{};
    std::array<double, kChannels> stSum{};
    std::array<int, kChannels> stCount{};
};
