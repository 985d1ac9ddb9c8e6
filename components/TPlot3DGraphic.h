#pragma once

#include "components/IPlot3DValues.h"
#include "components/Plot3DRenderer.h"
#include "components/TGraphPanel.h"

// A grid of values as rows of curves in an oblique box. With interaction
// giZoom a drag that starts outside the plot stretches x (drag right) and z
// (drag up); with giNone it only redraws. The source is not owned.
class TPlot3DGraphic : public TGraphPanel {
    Q_OBJECT

public:
    using IPlot3DValues = ::IPlot3DValues;
    using TGraphStyle = Plot3DStyle;
    enum TGraphInteraction { giNone = 0, giZoom = 1 };

    explicit TPlot3DGraphic(QWidget* parent = nullptr);

    void setValues(IPlot3DValues* values);
    void setInteraction(TGraphInteraction value) { interaction = value; }
    void setStyle(Plot3DStyle style);
    void setXValueLimits(double minimum, double maximum);
    void setYValueLimits(double minimum, double maximum);
    void setZValueLimits(double minimum, double maximum);
    void setScaleInterval(double xTick, double yTick, double zTick);
    void setNumberFormat(const std::string& xFormat, const std::string& yFormat,
                         const std::string& zFormat);
    const Plot3DParams& paintParams() const { return params; }

protected:
    void draw(QPainter& painter, QRect target) override;
    void paintBoxMousePress(QMouseEvent& event) override;
    void paintBoxMouseMove(QMouseEvent& event) override;
    void paintBoxMouseRelease(QMouseEvent& event) override;

private:
    Plot3DParams params;
    TGraphInteraction interaction = giNone;
    bool panning = false, stretching = false;
};
