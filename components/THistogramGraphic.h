#pragma once

#include "components/HistogramRenderer.h"
#include "components/IHistogramValues.h"
#include "components/TGraphPanel.h"

// Counts the values of a source into equal bins over [minimum, maximum) and
// draws them as bars over a value scale; a display only (no mouse, keys or
// double click). The source is not owned; its values are recounted only by
// setValues and the range and width setters.
class THistogramGraphic : public TGraphPanel {
    Q_OBJECT

public:
    using IHistogramValues = ::IHistogramValues;

    explicit THistogramGraphic(QWidget* parent = nullptr);

    void setValues(IHistogramValues* values);
    // Every bin to 0.
    void clear();
    // One more count in the bin of v; a value outside the bins is ignored.
    void addValue(double v);
    void recalculate();
    // Ignored when it would not keep minimum < maximum; no redraw.
    void setMinValue(double value);
    void setMaxValue(double value);
    // A width of 0 or below is ignored.
    void setBinSize(double width);
    void setScaleInterval(double interval) { params.scaleInterval = interval; }
    void setNumberFormat(const std::string& format) { params.numberFormat = format; }

    const std::vector<int>& getBins() const { return params.bins; }

protected:
    void draw(QPainter& painter, QRect target) override;

private:
    IHistogramValues* values = nullptr;
    double binWidth = 0.1;
    HistogramParams params;
};
