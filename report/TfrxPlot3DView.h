#pragma once

#include <vector>

#include "components/GraphScales.h"
#include "components/ObliqueGrid.h"
#include "report/TfrxCustomGraphicView.h"

namespace report {

// A grid of values z(x, y) as a wireframe in an oblique projection: x along
// the front edge of the floor, z up, y into the depth (row 0 at the back),
// the depth being 40 of the base's millimetres. Style 0 draws the wireframe;
// other styles only the scales.
class TfrxPlot3DView : public TfrxCustomGraphicView {
public:
    static constexpr const char* kClassName = "TfrxPlot3DView";
    static constexpr std::size_t kFormatLength = 9, kTitleLength = 39;

    std::unique_ptr<ReportObject> clone() const override;
    std::string className() const override { return kClassName; }

    // nx <= 0 empties the view; z holds row i, column j at i * nx + j.
    void setValues(int nx, int ny, const double* x, const double* y, const double* z);
    void setXValueLimits(double minimum, double maximum) { minX = minimum, maxX = maximum; }
    void setYValueLimits(double minimum, double maximum) { minY = minimum, maxY = maximum; }
    void setZValueLimits(double minimum, double maximum) { minZ = minimum, maxZ = maximum; }
    void setScaleInterval(double x, double y, double z) {
        xInterval = x, yInterval = y, zInterval = z;
    }
    void setNumberFormat(const std::string& x, const std::string& y, const std::string& z) {
        xNumberFormat = x, yNumberFormat = y, zNumberFormat = z;
    }
    void setStyle(int value) { style = value; }

    int xCount = 0, yCount = 0;
    std::vector<double> xValues, yValues, zValues;
    double minX = -1, minY = -1, maxX = 1, maxY = 1, minZ = -1, maxZ = 1;
    double xInterval = 1, yInterval = 1, zInterval = 1;
    std::string xNumberFormat = "0.0", yNumberFormat = "0.0", zNumberFormat = "0.0", title;
    std::uint32_t color = 0;
    int style = 0;
    graph::Area plotRect, xScaleRect, zScaleRect;
    int depthX = 0, depthY = 0;

protected:
    void drawData(GdiCanvas& canvas, const QRect& r) override;
    std::string writeData() const override;
    void readData() override;

private:
    bool usable() const;
    ObliqueGrid grid() const { return {plotRect, depthX, depthY}; }
    void drawScales(GdiCanvas& canvas) const;
    void drawZGrid(GdiCanvas& canvas, double zScale, int t1) const;
    void drawXGrid(GdiCanvas& canvas, double xScale, int t1) const;
    void drawYGrid(GdiCanvas& canvas, double yDown, double yLeft, int t1) const;
    void drawWireframe(GdiCanvas& canvas) const;
    bool readGrid(class DataTextReader& in);
};

}  // namespace report
