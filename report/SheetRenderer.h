#pragma once

#include "report/PreparedSheet.h"

class QPainter;

namespace report {

// Draws one prepared sheet, the one drawing for preview, PDF and printer.
// dotsPerInch gives the device pixels per report unit (dpi / 96); the sheet's
// top-left corner goes to (offsetX, offsetY). printing tells the graphic
// views that the output is paper (they then use 8-point text). The painter's
// state is left as found.
class SheetRenderer {
public:
    static void draw(PreparedSheet& sheet, QPainter& painter, double dotsPerInch, bool printing,
                     double offsetX = 0, double offsetY = 0);
};

}  // namespace report
