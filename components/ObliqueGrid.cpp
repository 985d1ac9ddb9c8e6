/*
 * Traces each grid line as one bent path, each lineTo starting where the last call ended, so the
 * calls must keep their order.
 */
#include "components/ObliqueGrid.h"

#include "components/GdiCanvas.h"

void ObliqueGrid::heightLine(GdiCanvas& canvas, int y) const {
    canvas.moveTo(plot.left - 10, y);
    canvas.lineTo(plot.left, y);
    canvas.lineTo(plot.left + depthX, y - depthY);
    canvas.lineTo(plot.right, y - depthY);
}

void ObliqueGrid::widthLine(GdiCanvas& canvas, int x) const {
    canvas.moveTo(x, plot.bottom + 10);
    canvas.lineTo(x, plot.bottom);
    canvas.lineTo(x + depthX, plot.bottom - depthY);
    canvas.lineTo(x + depthX, plot.top);
}

// The caller must pair y with `forward`: 0 puts the corner on the back wall, depthX brings it to
// the plot's left edge.
void ObliqueGrid::depthLine(GdiCanvas& canvas, int y, int forward) const {
    canvas.moveTo(plot.right, y);
    canvas.lineTo(plot.left + depthX - forward, y);
    canvas.lineTo(plot.left + depthX - forward, plot.top);
}
