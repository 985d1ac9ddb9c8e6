#pragma once

#include <QColor>
#include <array>
#include <set>
#include <string>

#include "components/ColorCode.h"

class TBeatClassification;
class TBeatList;
class TPacemakerFinder;
class TSignal;

// How a strip with fewer samples than pixels is drawn.
enum TInterpolateMode { imCubic = 0, imLinear = 1 };

// The caliper between two samples of one trace.
struct CaliperState {
    bool active = false;
    bool dragging = false;
    int channel = 0;
    int startSample = 0;
    int endSample = 0;
};

// Everything the ECG strip picture depends on. Pointers are not owned and may
// be null; times are seconds from the recording start, signalStart a date-time
// value (days since 1899-12-30, 0 = unknown).
struct LinearEcgParams {
    TSignal* signal = nullptr;
    TBeatList* beatList = nullptr;
    TBeatClassification* beatClassification = nullptr;
    TPacemakerFinder* pacemakerFinder = nullptr;
    double startTime = 0.0;
    double visibleTime = 10.0;    // viewTime * widthUnit
    double widthUnit = 1.0;       // 25 / paper speed in mm/s
    double heightUnit = 1.0;      // 10 / gain in mm/mV
    double verticalOffset = 0.0;  // mm, positive moves the traces down
    std::array<bool, 4> visibleChannels{true, true, true, true};
    TInterpolateMode interpolateMode = imLinear;
    bool sampleMarks = false;
    bool showAnnotations = true;
    bool showCalibrator = true;
    double signalStart = 0.0;
    double highlightStart = 0.0;
    double highlightEnd = 0.0;
    std::set<int> selectedBeats;
    CaliperState caliper;
    std::string secondsLabel, millivoltsLabel, millimetersLabel;
    ColorCode colorCode = defaultColorCode();
    // Copies of the "Background", "Signal" and "Grid" entries (0x00BBGGRR),
    // kept by the owner's setColorCode for exactly those names.
    int backgroundColor = 0xFFFFFF;
    int signalColor = 0x000000;
    int gridColor = 0xC0C0C0;
    // The control has the keyboard focus: selection boxes get a 3-D frame.
    bool focused = false;
    QColor frameLight = QColor(255, 255, 255);
    QColor frameDark = QColor(128, 128, 128);

    // The strip's colour entries with their default colours.
    static ColorCode defaultColorCode();
    // Default of an entry the drawing reads as a number; 0 for others.
    static int defaultColor(std::string_view entry);
    // The entry's colour, its default when missing or not a number.
    int color(std::string_view entry) const {
        return colorCode.colorOr(entry, defaultColor(entry));
    }
};
