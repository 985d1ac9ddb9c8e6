#pragma once

#include <string>

// Time labels of the ECG displays (pure functions).

// The label step in seconds for labels q seconds apart at least: 1, 5, 10,
// 30 or 60.
int labelStep(double q);
// The least multiple of step at or after s (step > 0; negative s included).
long long roundUpToStep(long long s, int step);
// "hh:nn:ss" of a second count, taken into one day first, so that times
// before midnight of the first day read as the previous evening.
std::string clockText(long long seconds);
// The date label of the strips: the short date of a date-time.
std::string dateText(double dateTime);
