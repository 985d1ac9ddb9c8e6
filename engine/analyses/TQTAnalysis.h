#pragma once

#include <array>

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/THolterAnalysis.h"
#include "model/TValue.h"

// "QT": from normal beats only, the QT interval (s) per channel as a running
// mean over the run and a mean per minute, Bazett's QTc = QT / sqrt(RR) per
// minute, and the mean RR (s) per minute.
//
// A normal beat whose RR was invalidated (not above 0) still gives its QT,
// but adds no QTc and no RR: a 0 there would only drag the minute means down.
class TQTAnalysis : public THolterAnalysis {
public:
    TQTAnalysis();

    void begin() override;
    void processBeat(const TBeat& beat) override;
    void end() override;

private:
    void addQT(int channel, double time, double qt, double rr);

    TChannelResult<TValue> qtIntervalAvg{0, ""};
    TChannelResult<TAvgGroupTrend> qtTrend{0, ""};
    TChannelResult<TAvgGroupTrend> qtcTrend{0, ""};
    TAvgGroupTrend rrTrend{0, ""};
    std::array<double, 4> qtSum{};
    std::array<int, 4> qtCount{};
};
