/*
 * Turns cursor times on an averaged beat into the thirteen values of the measurement box. The
 * default tables fix the order of cursors and rows; measureAverageBeat fills the rows by number,
 * taking intervals straight from the times and levels from the samples that averageSampleIndex
 * picks. It leaves the names and units of the rows as they were.
 */
#include "views/AverageBeatMeasures.h"

#include <algorithm>
#include <cmath>

#include "platform/text/Translation.h"

namespace {

// Colours 0x00BBGGRR.
constexpr int kBlue = 0xFF0000, kNavy = 0x800000, kLime = 0x00FF00, kGreen = 0x008000,
              kRed = 0x0000FF, kMaroon = 0x000080, kOlive = 0x008080;

// A finite double as a whole number towards zero, saturated to the int range.
int truncated(double value) {
    // NaN and infinities become 0, and the clamp keeps the cast within the int range.
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// The wave's peak against the mean of its start and end points, both in whole
// sample units, in mm.
double amplitude(const AverageCursors& c, const AveragedBeat& beat, int peak, int start, int end,
                 double millimetresPerUnit) {
    const auto at = [&](int cursor) {
        return beat.samples[static_cast<std::size_t>(averageSampleIndex(beat, c[cursor].time))];
    };
    // A peak of 100.7 with ends 10 and 13 gives 100 - trunc(11.5) = 89 units.
    return (std::trunc(at(peak)) - std::trunc((at(start) + at(end)) * 0.5)) * millimetresPerUnit;
}

}  // namespace

AverageCursors defaultAverageCursors() {
    // The order must match AverageCursor, as the enum values index this array.
    return {{{true, 0.10, kBlue, "Pi"},
             {true, 0.20, kBlue, "Pf"},
             {true, 0.15, kNavy, "P"},
             {true, 0.25, kLime, "QRSi"},
             {true, 0.35, kLime, "QRSf"},
             {true, 0.30, kGreen, "R"},
             {true, 0.40, kRed, "Ti"},
             {true, 0.50, kRed, "Tf"},
             {true, 0.45, kMaroon, "T"},
             {true, 0.22, kOlive, "ISO"},
             {true, 0.36, kOlive, "J"},
             {true, 0.44, kOlive, "ST = J + 80"}}};
}

AverageMeasurements defaultAverageMeasurements() {
    // Row order is fixed by measureAverageBeat, which writes each value by its number.
    static constexpr std::array<std::array<const char*, 2>, kMeasurementCount> rows = {{
        {"Dur. P", "seg."},
        {"Seg. PR", "seg."},
        {"Int. PR", "seg."},
        {"Int. QRS", "seg."},
        {"Seg. ST", "seg."},
        {"Nivel ST", "mm."},
        {"Pend. ST", "mm/seg."},
        {"Dur. T", "seg."},
        {"Int. ST", "seg."},
        {"Int. QT", "seg."},
        {"Amp. P", "mm."},
        {"Amp. R", "mm."},
        {"Amp. T", "mm."},
    }};
    AverageMeasurements measurements;
    for (std::size_t i = 0; i < rows.size(); ++i)
        measurements[i] = {platform::translate(rows[i][0]), 0.0, platform::translate(rows[i][1])};
    return measurements;
}

int averageSampleIndex(const AveragedBeat& beat, double seconds) {
    const int last = static_cast<int>(beat.samples.size()) - 1;
    if (last < 0) return 0;
    // At 250 Hz, 0.303 s gives 75.75 + 0.5 = 76.25 and so index 76.
    return std::clamp(truncated(beat.rate * seconds + 0.5), 0, last);
}

void measureAverageBeat(const AverageCursors& c, const AveragedBeat& beat, AverageMeasurements& m) {
    const auto span = [&c](int from, int to) { return c[to].time - c[from].time; };
    m[0].value = span(kPi, kPf);
    m[1].value = span(kPf, kQRSi);
    m[2].value = span(kPi, kQRSi);
    m[3].value = span(kQRSi, kQRSf);
    m[4].value = span(kQRSf, kTi);
    m[7].value = span(kTi, kTf);
    m[8].value = span(kQRSf, kTf);
    m[9].value = span(kQRSi, kTf);
    // Zeroed first, so an empty beat or a J not before ST leaves no value from an earlier call.
    for (const int row : {5, 6, 10, 11, 12}) m[static_cast<std::size_t>(row)].value = 0.0;
    if (beat.samples.empty()) return;

    const double k = 10.0 * beat.millivoltsPerUnit;
    const auto index = [&](int cursor) { return averageSampleIndex(beat, c[cursor].time); };
    const auto value = [&](int sample) { return beat.samples[static_cast<std::size_t>(sample)]; };
    const int iso = index(kISO), j = index(kJ), st = index(kST);
    m[5].value = (value(st) - value(iso)) * k;
    // The test also keeps the divisor above zero. A rise of 0.8 mm over 20 samples at 250 Hz is
    // 0.8 / 0.08 = 10 mm/s.
    if (j < st) m[6].value = (value(st) - value(j)) * k / (double(st - j) / beat.rate);
    m[10].value = amplitude(c, beat, kP, kPi, kPf, k);
    m[11].value = amplitude(c, beat, kR, kQRSi, kQRSf, k);
    m[12].value = amplitude(c, beat, kT, kTi, kTf, k);
}

std::string stCursorLabel(const AverageCursors& c) {
    // The cut is towards zero, so 85.9 ms reads 85; a J after the ST point gives a negative number
    // behind the plus sign.
    return "ST = J + " + std::to_string(truncated((c[kST].time - c[kJ].time) * 1000.0));
}
