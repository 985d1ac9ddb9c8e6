#pragma once

#include "components/IPlotValues.h"
#include "components/PlotRenderer.h"
#include "components/TGraphPanel.h"

// A set of (x, y) points as pixels, a polyline or bars, with numeric or clock
// scales. A drag that starts on a scale or margin pans both ranges (or
// stretches them with interaction giZoom); a press inside the plot starts
// nothing. The source is not owned; limits are the owner's to restore.
class TPlotGraphic : public TGraphPanel {
    Q_OBJECT

public:
    using IPlotValues = ::IPlotValues;
    using TGraphStyle = PlotStyle;
    enum TGraphInteraction { giPan = 0, giZoom = 1 };

    explicit TPlotGraphic(QWidget* parent = nullptr);

    void setValues(IPlotValues* values);
    void setInteraction(TGraphInteraction value) { interaction = value; }
    void setStyle(PlotStyle style);
    void setXValueLimits(double minimum, double maximum);
    void setYValueLimits(double minimum, double maximum);
    void setScaleInterval(double xTick, double yTick);
    void setNumberFormat(const std::string& xFormat, const std::string& yFormat);
    // y limits one y tick around the data; no redraw.
    void normalize();
    const PlotParams& paintParams() const { return params; }

protected:
    void draw(QPainter& painter, QRect target) override;
    void paintBoxMousePress(QMouseEvent& event) override;
    void paintBoxMouseMove(QMouseEvent& event) override;
    void paintBoxMouseRelease(QMouseEvent& event) override;

private:
    PlotParams params;
    TGraphInteraction interaction = giPan;
    bool panning = false, stretching = false;
};
