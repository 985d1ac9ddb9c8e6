#include "components/LabelText.h"

#include <cstdio>

#include "platform/Formatting.h"

int labelStep(double q) {
    if (q <= 1) return 1;
    if (q <= 5) return 5;
    if (q <= 10) return 10;
    if (q <= 30) return 30;
    return 60;
}

long long roundUpToStep(long long s, int step) {
    if (step <= 0) return s;
    const long long r = ((s % step) + step) % step;
    return r == 0 ? s : s + (step - r);
}

std::string clockText(long long seconds) {
    const long long s = ((seconds % 86400) + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    return text;
}

std::string dateText(double dateTime) { return platform::formatDateTime("ddddd", dateTime); }
