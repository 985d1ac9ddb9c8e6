#pragma once

#include <QRect>
#include <array>
#include <vector>

#include "components/GdiCanvas.h"
#include "components/LinearEcgParams.h"
#include "components/RecordedSpan.h"
#include "components/StripGeometry.h"

class TBeat;

// The state of one drawing of the ECG strip, shared by its drawing steps: the
// geometry with the channel means, the visible samples of each drawn channel
// (read once per draw) and the beat colour of each pixel column.
class LinearEcgFrame {
public:
    // Reads the window's samples and computes the means; builds no colours.
    LinearEcgFrame(const LinearEcgParams& params, QSize size);

    const LinearEcgParams& params;
    strip::Geometry geometry;
    // Colour 0x00BBGGRR of each column, -1 where no counted beat lies.
    std::vector<int> columnColors;
    // Sample marks were drawn: the labels after them get a background box.
    bool marksDrawn = false;
    // The samples the recording holds, by recording index: the traces stop
    // at its ends (empty without a signal).
    RecordedSpan recorded{0, 0};
    // Top of the row of time labels, set when they are drawn: no wave letter
    // enters it.
    int timeLabelTop = 0;

    bool hasSignal() const { return params.signal != nullptr; }
    // Raw sample of the signal (0 outside the recording).
    int sample(int channel, int index) const;
    // The sample with a marker replaced by the mean of its neighbours.
    int substituted(int channel, int index) const;
    // y of the substituted sample of a drawn channel.
    int sampleY(int channel, int index) const {
        return geometry.y(channel, substituted(channel, index));
    }
    // The columns a beat covers inside the strip; empty when it lies outside.
    QRect section2graphic(const TBeat& beat) const;
    // Fills columnColors from the beat list and classification.
    void buildColumnColors();
    // x of a time as the hatching computes it: trunc(W * (t - start) / visible).
    int hatchX(double t) const;

private:
    void readWindow(int channel);
    void computeMean(int channel);

    // Samples s0 - 1 .. s0 + n + 1 of each drawn channel.
    std::array<std::vector<int>, strip::kMaxChannels> window;
};
