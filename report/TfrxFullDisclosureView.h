#pragma once

#include <cstdint>
#include <vector>

#include "components/RecordedSpan.h"
#include "report/TfrxCustomGraphicView.h"

class TSignal;

namespace report {

// One page of full disclosure: lineCount lines of lineLength seconds, each
// holding every chosen channel, with a time label per line, the date on top
// and grey marks at pacemaker spikes; the page ends with the recording. A
// line with more samples than pixel columns is drawn as a min/max envelope
// per column, else sample to sample.
class TfrxFullDisclosureView : public TfrxCustomGraphicView {
public:
    static constexpr const char* kClassName = "TfrxFullDisclosureView";

    std::unique_ptr<ReportObject> clone() const override;
    std::string className() const override { return kClassName; }

    void setStartTime(double value) { startTime = value; }
    // Values below 10 s are ignored.
    void setLineLength(double value);
    // Values below 1 are ignored.
    void setLineCount(int value);
    void setHeightFactor(double value) { heightFactor = value; }
    void setSignalStart(double value) { signalStart = value; }
    void setSignal(TSignal& signal, const bool channelFlags[4]);

    int channelCount = 0;
    int sampleCount = 0;
    std::vector<std::vector<std::int16_t>> samples;
    int sampleRate = 0;
    int resolutionBits = 0;
    int pacemakerMarker = 0;
    double startTime = 0;
    double lineLength = 30;
    // The longest line a data text may give: two days.
    static constexpr double kMaxLineLength = 2 * 86400;
    int lineCount = 40;
    double heightFactor = 2.5;
    double signalStart = 0;
    // The samples held that the recording holds, the only ones drawn. Not in
    // the data text: a page read back from a text alone is held whole.
    RecordedSpan recorded;

protected:
    void drawData(GdiCanvas& canvas, const QRect& r) override;
    std::string writeData() const override;
    void readData() override;
    void carryInto(TfrxCustomGraphicView& copy) const override;

private:
    struct Geometry {
        int L;      // samples per line
        double Y;   // line height
        int h;      // channel row height
        int k;      // gain
        int shift;  // resolution bits + 8
        int baseline(int line, int channel) const {
            return static_cast<int>(line * Y) + h / 2 + channel * h;
        }
        int scaled(int v) const { return static_cast<int>((std::int64_t{k} * v) >> shift); }
    };
    bool geometry(const QRect& r, Geometry& g) const;
    void drawLabels(GdiCanvas& canvas, const QRect& r) const;
    void drawLineMode(GdiCanvas& canvas, const QRect& r, const Geometry& g) const;
    void drawEnvelopeMode(GdiCanvas& canvas, const QRect& r, const Geometry& g) const;
    void drawPacemakerMarks(GdiCanvas& canvas, const QRect& r, const Geometry& g) const;
    int drawnSample(int channel, int j) const;
    // The lines that start before the recording's end (every line of a page
    // read from its text alone); a line from the end on is not drawn at all,
    // label included.
    int drawnLineCount() const;
};

}  // namespace report
