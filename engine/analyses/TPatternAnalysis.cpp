/*
 * Feeds the beats one by one through a transition table and turns each finished run into an event,
 * a total and an hourly count. begin must run before the first beat, since it returns the machine
 * to state 0 and empties the results.
 */
#include "engine/analyses/TPatternAnalysis.h"

#include "engine/analyses/AnalysisSupport.h"
#include "model/TBeat.h"
#include "model/TBeatClassification.h"

using namespace analysis_support;

// Only a reference to the rules is kept, so the table must outlive the analysis.
TPatternAnalysis::TPatternAnalysis(const std::string& name, const Rules& rules) : rules(rules) {
    addResult(name + "_COUNT", &count);
    addResult(name + "_COUNT_PER_HOUR", &countPerHour);
    addResult(name + "_EVENTS", &episodes);
}

void TPatternAnalysis::begin() {
    episodes.events.clear();
    count.value = 0.0;
    countPerHour.setup(kHourInterval, hours);
    state = 0;
}

// Every step looks at the state reached before this beat.
void TPatternAnalysis::processBeat(const TBeat& beat) {
    category = categoryOf(beat);
    // Start and end are set before the record test because one beat can do both: under the
    // trigeminy rules a V in state 7 sets the end and records at once.
    if (state == rules.startState)
        episodeStart = beat.time - rules.startDurations * beat.duration;
    else if (state == rules.endState)
        episodeEnd = beat.time;
    if (rules.records[state][category]) recordEpisode();
    state = rules.transitions[state][category];
}

TPatternAnalysis::Category TPatternAnalysis::categoryOf(const TBeat& beat) {
    switch (beatType(classification, beat)) {
        case TBeatClassification::NORMAL:
            return N;
        case TBeatClassification::VENTRICULAR:
            return V;
        default:
            return OTHER;
    }
}

void TPatternAnalysis::recordEpisode() {
    appendEvent(episodes, episodeStart, episodeEnd - episodeStart, 0.0);
    count.value += 1.0;
    countPerHour.add(episodeStart, 1.0);
}

// An episode still going on is not recorded.
void TPatternAnalysis::end() {}
