#pragma once

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/THolterAnalysis.h"
#include "model/TTrend.h"

// "PR": the PR interval (s) of every beat handed over, of any class, per
// channel, beat by beat and as a mean per minute. Channels on which a beat has
// no PR value are left untouched for that beat.
class TPRAnalysis : public THolterAnalysis {
public:
    TPRAnalysis();

    void begin() override;
    void processBeat(const TBeat& beat) override;
    void end() override;

private:
    TChannelResult<TTrend> prTrend{0, ""};
    TChannelResult<TAvgGroupTrend> prTrendPerMinute{0, ""};
};
