#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <string>

#include "components/GdiCanvas.h"
#include "report/ReportObject.h"

namespace report {

class DataTextReader;
class DataTextWriter;

// The base of the report's graphic views. A view keeps everything it draws
// in its own fields; when it goes into a prepared sheet it writes them into
// its data text (Persistidor) and the sheet holds a fresh view of the same
// class carrying only that text, which the first draw reads back once.
// Bounds in millimetres use 3.6 report units to the millimetre (the views'
// pen widths and depths depend on it). Drawing: data clipped to the pixel
// rectangle (the painter's clip restored afterwards), then the frame. The
// views draw through the display controls' canvas, with its pixel rules.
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
    virtual void drawData(GdiCanvas& canvas, const QRect& r);
    virtual std::string writeData() const { return {}; }
    virtual void readData() {}
    // Hands a prepared copy what its data text has no field for (where the
    // recording ends in the view's samples); its first draw reads the text
    // and keeps it.
    virtual void carryInto(TfrxCustomGraphicView& /*copy*/) const {}

    // "Arial" as the views ask: 8 points for paper, else a character height
    // of max(1, trunc(10 * scaleY)) pixels.
    static QFont viewFont(bool printing, double scaleY);
    // The view font in bold or regular, its text in `color`.
    static void setFontStyle(GdiCanvas& canvas, bool bold, QColor color = Qt::black);
    // The bounds of the canvas's clipping (the whole viewport without any).
    static QRect clipRect(GdiCanvas& canvas);

    // The engine's scales of the draw under way.
    double scaleX = 1, scaleY = 1;

private:
    void drawContent(const ReportDrawContext& context) override;
};

}  // namespace report
