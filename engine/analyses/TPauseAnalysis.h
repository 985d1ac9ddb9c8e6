#pragma once

#include "model/TCountGroupTrend.h"
#include "model/TEventList.h"
#include "model/THolterAnalysis.h"
#include "model/TValue.h"

// "PAUSE": RR intervals strictly longer than the pause interval (s). Each
// pause is counted in the hour of the beat that ends it and listed as an
// event that lasts one RR and ends at that beat's channel-0 fiducial point.
// The beat's class plays no part.
class TPauseAnalysis : public THolterAnalysis {
public:
    explicit TPauseAnalysis(double pauseInterval);

    void begin() override;
    void processBeat(const TBeat& beat) override;
    void end() override;

    // The pause interval the analysis was built with, s.
    double getPauseInterval() const { return pauseInterval; }

private:
    double pauseInterval;
    TValue pauseCount{0, ""};
    TCountGroupTrend pauseCountPerHour{0, ""};
    TEventList pauseEvents{0, ""};
};
