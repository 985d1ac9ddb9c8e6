#pragma once

#include <QColor>

namespace report {

// The frame drawn along chosen sides of an object's box, over its content.
// Widths are in report units. A drop shadow sits right and below the box and
// takes its width off the box's right and bottom edges.
struct ReportFrame {
    enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };

    int sides = 0;
    QColor color = Qt::black;
    double width = 1;
    bool shadow = false;
    double shadowWidth = 4;
    QColor shadowColor = Qt::black;
};

}  // namespace report
