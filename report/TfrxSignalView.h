#pragma once

#include "report/TfrxStripView.h"

class TSignal;
class TBeatList;
class TBeatClassification;

namespace report {

// An event strip: every channel of the signal, one per row over the full
// width, on a white ground with a millimetre grid, a calibration pulse after
// each trace, grey marks at pacemaker spikes, time-of-day labels, channel
// names, a mark per beat with its RR, and the mean heart rate of the beats
// with 0 < RR < 2 s.
class TfrxSignalView : public TfrxStripView {
public:
    TfrxSignalView() : TfrxStripView(0) {}

    static constexpr const char* kClassName = "TfrxSignalView";

    std::unique_ptr<ReportObject> clone() const override;
    std::string className() const override { return kClassName; }

    // Values below 0.1 s are ignored.
    void setViewTime(double value);
    void setSignal(TSignal& signal, const TBeatList* beats, const TBeatClassification* classes);
    void loadSignal(TSignal& signal, const TBeatList* beats, const TBeatClassification* classes,
                    int count, const std::vector<int>& channels);

    double widthUnit = 1;

protected:
    void drawData(GdiCanvas& canvas, const QRect& r) override;
    std::string writeData() const override;
    void readData() override;

private:
    void drawGrid(GdiCanvas& canvas, const QRect& r) const;
    void drawTraces(GdiCanvas& canvas, const QRect& r) const;
    void drawPacemakerMarks(GdiCanvas& canvas, const QRect& r) const;
    void drawTimeLabels(GdiCanvas& canvas, const QRect& r) const;
    void drawNames(GdiCanvas& canvas, const QRect& r) const;
    void drawBeats(GdiCanvas& canvas, const QRect& r) const;
    // The sample as drawn: an inner marker sample is its neighbours' mean.
    int drawnSample(int channel, int j) const;
    bool anyMarkerAt(int j) const;
};

}  // namespace report
