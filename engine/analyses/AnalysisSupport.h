#pragma once

class TBeat;
class TBeatClassification;
class TEvento;
class TEventList;

// Small helpers shared by the rhythm and interval analyses.
namespace analysis_support {

// Group shapes of the grouped results (interval in seconds, groups per hour).
inline constexpr double kHourInterval = 3600.0;
inline constexpr double kMinuteInterval = 60.0;
inline constexpr double kHalfMinuteInterval = 30.0;
inline constexpr unsigned kMinutesPerHour = 60;
inline constexpr unsigned kHalfMinutesPerHour = 120;

// Type code (0 N ... 5 U) of the beat's class; -1 when the beat has no class:
// class id 0 or below, an id the classification does not know, or no
// classification at all.
int beatType(TBeatClassification* classification, const TBeat& beat);

void setEvent(TEvento& event, double start, double duration, double value);

// Appends an event with tag 0 and the empty description.
void appendEvent(TEventList& list, double start, double duration, double value);

}  // namespace analysis_support
