#pragma once

#include <QSize>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/THolterAnalysis.h"
#include "views/support/StudyFixture.h"

// An analysis that runs no beats and publishes the results a test fills in.
class PublishingAnalysis : public THolterAnalysis {
public:
    void begin() override {}
    void processBeat(const TBeat&) override {}
    void end() override {}

    // A new result of class T published under `name`.
    template <class T>
    T& publish(std::string_view name) {
        auto result = std::make_unique<T>(0, "");
        T& made = *result;
        addResult(name, result.get());
        owned.push_back(std::move(result));
        return made;
    }

private:
    std::vector<std::unique_ptr<TResult>> owned;
};

// A study for the result pages, started 2024-01-05 08:30:00, its last beat at
// 23 h 10 min (24 beat hours), channels named "I", "II", "III", "V5" as many
// as asked, with an empty analysis under each name asked for.
struct ResultsStudy {
    explicit ResultsStudy(int channels = 3, std::string start = "20240105083000");

    PublishingAnalysis& analysis(const std::string& name);
    // Per-minute groups over the 24 hours (1440 of them).
    static void perMinute(TGroupTrend& trend) { trend.setup(60, 1440); }
    // A per-channel result with per-minute groups on every channel.
    template <class T>
    TChannelResult<T>& perMinuteChannels(const std::string& analysisName, std::string_view name) {
        auto& result = analysis(analysisName).publish<TChannelResult<T>>(name);
        for (auto& channel : result.channels) perMinute(*channel);
        return result;
    }

    std::map<std::string, std::unique_ptr<PublishingAnalysis>> analyses;
    StudyFixture fixture;
    THolterStudy& study;
};

// A result page shown at `size` and bound to the study.
template <class Frame>
struct BoundPage {
    BoundPage(THolterStudy& study, QSize size) {
        frame.resize(size);
        frame.show();
        frame.setStudy(&study);
    }
    Frame frame;
};
