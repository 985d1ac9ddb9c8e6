#pragma once

class QPainter;

namespace report {

// Where a sheet is being drawn: device pixels per report unit (1/96 inch),
// the pixel offset of the sheet's corner, and whether the output is a printer
// or a PDF (true) or the preview (false); the graphic views choose their font
// by it. The painter is borrowed for the call.
struct ReportDrawContext {
    QPainter& painter;
    double scaleX = 1;
    double scaleY = 1;
    double offsetX = 0;
    double offsetY = 0;
    bool printing = false;
};

}  // namespace report
