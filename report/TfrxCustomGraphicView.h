#pragma once

#include <QRect>
#include <string>

#include "report/ReportObject.h"
#include "report/ViewPainter.h"

namespace report {

class DataTextReader;
class DataTextWriter;

// The base of the report's graphic views. A view keeps everything it draws
// in its own fields; when it goes into a prepared sheet it writes them into
// its data text (Persistidor) and the sheet holds a fresh view of the same
// class carrying only that text, which the first draw reads back once.
// Bounds in millimetres use 3.6 report units to the millimetre (the views'
// pen widths and depths depend on it). Drawing: data clipped to the pixel
// rectangle (the painter's clip restored afterwards), then the frame.
class TfrxCustomGraphicView : public ReportObject {
public:
    std::unique_ptr<ReportObject> preparedCopy() override;
    void draw(const ReportDrawContext& context) override;

    // The text that goes with the object into a prepared page.
    std::string Diff(const std::string& engineDiff);

    std::string Persistidor;
    bool EstaVacio = true;
    double leftMM = 0, topMM = 0, widthMM = 0, heightMM = 0;

protected:
    TfrxCustomGraphicView() = default;
    TfrxCustomGraphicView(const TfrxCustomGraphicView&) = default;

    // Draws the view's content into the pixel rectangle r.
    virtual void drawData(ViewPainter& painter, const QRect& r);
    virtual std::string writeData() const { return {}; }
    virtual void readData() {}

    // The engine's scales of the draw under way.
    double scaleX = 1, scaleY = 1;

private:
    void drawContent(const ReportDrawContext& context) override;
};

}  // namespace report
