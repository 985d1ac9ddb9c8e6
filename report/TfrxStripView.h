#pragma once

#include <functional>
#include <vector>

#include "report/StripData.h"
#include "report/TfrxCustomGraphicView.h"

class TSignal;
class TBeatList;

namespace report {

class DataTextReader;
class DataTextWriter;

// What the ECG strip and event strip views share: the strip's samples and
// beats, its window (seconds from the start of the recording), baseline
// offset, height unit and recording start (a date-time), the data text of
// all that, and the date and clock labels under the strip.
class TfrxStripView : public TfrxCustomGraphicView {
public:
    void setStartTime(double value) { startTime = value; }
    void setHeightUnit(double value) { heightUnit = value; }
    void setSignalStart(double value) { signalStart = value; }

    StripData data;
    double startTime = 0;
    double viewTime = 10;
    double baselineOffset;
    double heightUnit = 1;
    double signalStart = 0;

protected:
    explicit TfrxStripView(double baseline) : baselineOffset(baseline) {}
    TfrxStripView(const TfrxStripView&) = default;

    // Copies the window as set now of the first `count` listed channels.
    void loadStrip(TSignal& signal, const TBeatList* beats, int count,
                   const std::vector<int>& channels);
    void writeStrip(DataTextWriter& out) const;
    // False when the text stopped before its end.
    bool readStrip(DataTextReader& in);
    void carryInto(TfrxCustomGraphicView& copy) const override;

    // Draws one channel's trace, sample j at point(j), from sample `first`
    // while j < sampleCount - pulseSamples - 5 (the calibration pulse of
    // pulseSamples samples follows), over the recorded samples only. Returns
    // the last j of that stretch, recorded or not, where the pulse starts.
    int drawTrace(GdiCanvas& canvas, int first, double pulseSamples,
                  const std::function<QPoint(int)>& point) const;

    // In grey bold: the date (when signalStart is set), then for each label
    // second t, from the first multiple of the step at or after the strip's
    // first whole second, place(t, t0, label width, label height), where t0
    // is the strip start in seconds since the midnight before the recording.
    using LabelPlacer = std::function<void(long long t, double t0, int tw, int th)>;
    void drawClockLabels(GdiCanvas& canvas, const QRect& r, double secondsPerLabelWidth,
                         const LabelPlacer& place) const;
    // The label width the step is chosen by ("00:00:00" plus 10 pixels).
    static int labelSpace(GdiCanvas& canvas) { return canvas.textWidth("00:00:00") + 10; }
};

}  // namespace report
