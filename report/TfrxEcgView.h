#pragma once

#include <vector>

#include "report/TfrxStripView.h"

class TSignal;
class TBeatList;
class TBeatClassification;

namespace report {

// A short ECG strip of chosen channels in rows of one or two columns, with an
// optional millimetre grid, time-of-day labels, a calibration pulse after
// each trace, the channel names and the strip's mean heart rate. Times in
// seconds from the start of the recording; signalStart a date-time.
class TfrxEcgView : public TfrxStripView {
public:
    TfrxEcgView() : TfrxStripView(5) {}

    static constexpr const char* kClassName = "TfrxEcgView";

    std::unique_ptr<ReportObject> clone() const override;
    std::string className() const override { return kClassName; }

    // Values below 0.1 s are ignored.
    void setViewTime(double value);
    // The channels whose flag is set (of the signal's), in index order.
    void setSignal(TSignal& signal, const TBeatList* beats, const TBeatClassification* classes,
                   const bool channelFlags[4]);
    void loadSignal(TSignal& signal, const TBeatList* beats, const TBeatClassification* classes,
                    int count, const std::vector<int>& channels);

    bool oneColumn = false;
    bool showTimeLabels = true;
    bool showGrid = true;
    bool showCalibrator = true;
    bool reservedFlag = false;
    int columns = 0;

protected:
    void drawData(GdiCanvas& canvas, const QRect& r) override;
    std::string writeData() const override;
    void readData() override;

private:
    void drawGrid(GdiCanvas& canvas, const QRect& r) const;
    void drawTraces(GdiCanvas& canvas, const QRect& r) const;
    void drawTimeLabels(GdiCanvas& canvas, const QRect& r) const;
    void drawNames(GdiCanvas& canvas, const QRect& r) const;
    void drawHeartRate(GdiCanvas& canvas, const QRect& r) const;
    int rows() const { return columns > 0 ? data.channelCount / columns : 0; }
};

}  // namespace report
