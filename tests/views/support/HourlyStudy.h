#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/THolterAnalysis.h"
#include "views/support/StudyFixture.h"

// An analysis whose hourly results the test fills by hand.
class HandFilledAnalysis : public THolterAnalysis {
public:
    void begin() override {}
    void processBeat(const TBeat&) override {}
    void end() override {}

    // A plain hourly result of `hours` groups, all 0.
    TGroupTrend& hourly(const std::string& name, int hours);
    // A per-channel hourly result, every channel `hours` groups of 0.
    TChannelResult<TAvgGroupTrend>& perChannel(const std::string& name, int hours);

private:
    std::vector<std::unique_ptr<TResult>> owned;
};

// A study analysed by hand: every analysis and hourly result the hourly
// tables read, `hours` groups each, all values 0 until the test sets them.
struct HourlyStudy {
    explicit HourlyStudy(std::string start = "20240105103720", int hours = 24);

    // Group `hour` of a plain result, or of channel `channel` of a
    // per-channel one.
    void set(const std::string& analysis, const std::string& result, int hour, double value,
             int channel = -1);
    void remove(const std::string& analysis);

    StudyFixture fixture;
    std::vector<std::unique_ptr<HandFilledAnalysis>> analyses;
};
