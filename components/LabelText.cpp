/*
 * Works out which seconds get a label under a strip and how they read. The spacing wanted picks a
 * step, the multiples of that step inside the strip are listed, and a count of seconds is written
 * as a clock time. The counts start at the midnight before the recording began, so 90000 reads as
 * 01:00:00 on the following day.
 */
#include "components/LabelText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"

namespace {

// floor(seconds) as a whole number within +-2^28 (NaN gives 0).
long long wholeSeconds(double seconds) {
    constexpr int kLimit = 1 << 28;
    return std::clamp(platform::truncToInt(std::floor(seconds)), -kLimit, kLimit);
}

}  // namespace

int labelStep(double q) {
    if (q <= 1) return 1;
    if (q <= 5) return 5;
    if (q <= 10) return 10;
    if (q <= 30) return 30;
    return 60;
}

long long roundUpToStep(long long s, int step) {
    if (step <= 0) return s;
    // The remainder in C++ takes the sign of s, hence the second modulo: -7 with step 5 gives 3,
    // and the result is -5.
    const long long r = ((s % step) + step) % step;
    return r == 0 ? s : s + (step - r);
}

double secondsSinceMidnight(double signalStart, double startTime) {
    return (signalStart - std::floor(signalStart)) * 86400 + startTime;
}

std::vector<long long> labelSeconds(double t0, double visibleTime, int step) {
    std::vector<long long> seconds;
    if (step <= 0) return seconds;
    const long long last = wholeSeconds(t0 + visibleTime);
    for (long long s = roundUpToStep(wholeSeconds(t0), step); s <= last && seconds.size() < 10000;
         s += step)
        seconds.push_back(s);
    return seconds;
}

std::string clockText(long long seconds) {
    const long long s = ((seconds % 86400) + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    return text;
}

std::string dateText(double dateTime) { return platform::formatDateTime("ddddd", dateTime); }
