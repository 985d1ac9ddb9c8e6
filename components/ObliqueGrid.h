#pragma once

#include "components/GraphScales.h"

class GdiCanvas;

// The grid paths of a 3-D plot in oblique projection, shared by the 3-D plot
// display and the report's 3-D plot: the plot's front face runs from its left
// edge to depthX short of its right edge and from its bottom up to its top;
// the back is the front moved by (+depthX, -depthY). Each path is drawn in
// the pen set, line after line through lineTo.
struct ObliqueGrid {
    graph::Area plot;
    int depthX = 0, depthY = 0;

    // At the front height y: a tick from 10 pixels left of the plot, the left
    // wall and the back wall.
    void heightLine(GdiCanvas& canvas, int y) const;
    // At the front column x: a tick from 10 pixels below the plot, the floor
    // and the back wall.
    void widthLine(GdiCanvas& canvas, int x) const;
    // At row y, `forward` pixels forward of the back: across the floor from
    // the plot's right edge and up the left wall.
    void depthLine(GdiCanvas& canvas, int y, int forward) const;
};
