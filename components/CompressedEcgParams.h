#pragma once

#include <QColor>
#include <array>
#include <string_view>

#include "components/ColorCode.h"

class TBeatClassification;
class TBeatList;
class TPacemakerFinder;
class TSignal;

// Everything the full-disclosure page depends on: lineCount lines of
// lineLength seconds from startTime, the visible channels stacked in every
// line. Pointers are not owned and may be null.
struct CompressedEcgParams {
    TSignal* signal = nullptr;
    TBeatList* beatList = nullptr;
    TBeatClassification* beatClassification = nullptr;
    TPacemakerFinder* pacemakerFinder = nullptr;
    int selectedBeatId = -1;
    double startTime = 0.0;
    double lineLength = 10.0;
    int lineCount = 10;
    std::array<bool, 4> visibleChannels{true, true, true, true};
    std::array<double, 4> channelHeights{2.0, 2.0, 2.0, 2.0};
    double signalStart = 0.0;  // date-time of the recording start, 0 = unknown
    ColorCode colorCode = defaultColorCode();
    bool focused = false;
    QColor frameLight = QColor(255, 255, 255);
    QColor frameDark = QColor(128, 128, 128);

    static ColorCode defaultColorCode();
    static int defaultColor(std::string_view entry);
    // The entry's colour, its default when missing or not a number.
    int color(std::string_view entry) const {
        return colorCode.colorOr(entry, defaultColor(entry));
    }
};
