#pragma once

#include <string>
#include <vector>

// Time labels of the ECG displays (pure functions).

// The label step in seconds for labels q seconds apart at least: 1, 5, 10,
// 30 or 60.
int labelStep(double q);
// The least multiple of step at or after s (step > 0; negative s included).
long long roundUpToStep(long long s, int step);
// The second `startTime` of a recording that began at the date-time
// `signalStart`, counted from the midnight before that start.
double secondsSinceMidnight(double signalStart, double startTime);
// The seconds labelled under a strip that shows `visibleTime` seconds from
// t0 (secondsSinceMidnight): the multiples of step from the whole second the
// strip starts in to its last, at most 10,000 of them; whole seconds are kept
// within +-2^28 so that any number a stored view carries ends soon.
std::vector<long long> labelSeconds(double t0, double visibleTime, int step);
// "hh:nn:ss" of a second count, taken into one day first, so that times
// before midnight of the first day read as the previous evening.
std::string clockText(long long seconds);
// The date label of the strips: the short date of a date-time.
std::string dateText(double dateTime);
