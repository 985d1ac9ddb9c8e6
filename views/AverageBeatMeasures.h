#pragma once

#include <array>
#include <string>
#include <vector>

// The measurement cursors of the average beat page and the thirteen
// measurements made from them on the averaged beat.

// One vertical cursor: `time` in seconds from the first sample of the
// averaged beat, `color` 0x00BBGGRR, `label` drawn at its foot as it stands.
struct AverageCursorData {
    bool visible = true;
    double time = 0.0;
    int color = 0;
    std::string label;
};

// One row of the measurement box; name and unit already translated.
struct AverageMeasurementData {
    std::string name;
    double value = 0.0;
    std::string unit;
};

// Cursor indexes: the waves group (0-8) and the ST group (9-11).
enum AverageCursor : int {
    kPi = 0,
    kPf,
    kP,
    kQRSi,
    kQRSf,
    kR,
    kTi,
    kTf,
    kT,
    kISO,
    kJ,
    kST,
    kCursorCount,
    kFirstSTCursor = kISO,
};
constexpr int kMeasurementCount = 13;

using AverageCursors = std::array<AverageCursorData, kCursorCount>;
using AverageMeasurements = std::array<AverageMeasurementData, kMeasurementCount>;

// The averaged beat of one channel as the measurements read it: samples in
// signal sample units (sample 0 lies 0.3 s before the R wave) at `rate` Hz,
// and the channel's millivolts per sample unit.
struct AveragedBeat {
    std::vector<double> samples;
    int rate = 250;
    double millivoltsPerUnit = 0.0;
};

// The twelve cursors at their starting places: the waves of a normal beat
// with R at 0.30 s, ISO, J and the ST point 80 ms after J.
AverageCursors defaultAverageCursors();
// The rows with their names and units, values 0.
AverageMeasurements defaultAverageMeasurements();

// The sample index of a cursor time, trunc(rate x t + 0.5), clamped to the
// averaged beat (0 for an empty one).
int averageSampleIndex(const AveragedBeat& beat, double seconds);

// Fills every row's value: the intervals from the cursor times in seconds
// (negative when the cursors are crossed), the ST level and the wave
// amplitudes in mm at 10 mm/mV, the ST slope in mm/s (0 unless J lies before
// the ST point). An empty averaged beat gives 0 for the levels.
void measureAverageBeat(const AverageCursors& cursors, const AveragedBeat& beat,
                        AverageMeasurements& measurements);

// The label of the ST cursor: "ST = J + %i", the ST point's distance from J
// in whole milliseconds.
std::string stCursorLabel(const AverageCursors& cursors);
