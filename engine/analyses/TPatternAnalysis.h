#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/TCountGroupTrend.h"
#include "model/TEventList.h"
#include "model/THolterAnalysis.h"
#include "model/TValue.h"

// Episodes of a ventricular rhythm pattern (bigeminy, trigeminy) found by a
// table-driven state machine over beat categories N (normal class), V
// (ventricular class) and other (any other type, or no class). An episode is
// recorded when the pattern breaks; one still going on after the last beat is
// not recorded. Its hourly count goes to the hour of its start.
class TPatternAnalysis : public THolterAnalysis {
public:
    enum Category { N = 0, V = 1, OTHER = 2 };
    static constexpr int kCategoryCount = 3;

    // The machine of one pattern. A beat arriving in startState sets the
    // episode start to its time minus startDurations x its duration; one
    // arriving in endState sets the episode end to its time; one arriving in
    // state s with category c records the episode when records[s][c].
    struct Rules {
        std::vector<std::array<int, kCategoryCount>> transitions;
        std::vector<std::array<bool, kCategoryCount>> records;
        int startState;
        double startDurations;
        int endState;
    };

    // Results are published as name + "_COUNT", "_COUNT_PER_HOUR", "_EVENTS".
    TPatternAnalysis(const std::string& name, const Rules& rules);

    void begin() override;
    void processBeat(const TBeat& beat) override;
    void end() override;

private:
    Category categoryOf(const TBeat& beat);
    void recordEpisode();

    const Rules& rules;
    TEventList episodes{0, ""};
    TValue count{0, ""};
    TCountGroupTrend countPerHour{0, ""};
    int state = 0;
    Category category = OTHER;
    double episodeStart = 0.0;
    double episodeEnd = 0.0;
};
