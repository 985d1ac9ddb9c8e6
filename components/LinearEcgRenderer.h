#pragma once

#include <QPainter>
#include <QRect>

#include "components/LinearEcgParams.h"

class GdiCanvas;
class LinearEcgFrame;

// Draws the ECG strip (grid, traces, calibration pulse and the overlays of
// LinearEcgOverlays) on any painter into a target rectangle. Stateless: every
// call reads the parameters and the recording afresh. UI thread only (the
// recording's block cache is not synchronised).
class LinearEcgRenderer {
public:
    static void draw(QPainter& painter, QRect target, const LinearEcgParams& params);

    // The trace point nearest (x, y) within 4 pixels over the columns x - 4 ..
    // x + 4 of every drawn channel: false when there is none; else its channel
    // and sample index.
    static bool hitTest(const LinearEcgParams& params, QSize size, int x, int y, int& channel,
                        int& sample);

    // Cubic interpolation of `count` samples over `pixels` columns: q holds the
    // count + 3 samples start - 1 .. start + count + 1; out receives `pixels`
    // values. Nothing when count or pixels is 0 or pixels < count.
    static void cubicResample(const int* q, int count, int pixels, double* out);

private:
    static void drawGrid(LinearEcgFrame& frame, GdiCanvas& canvas);
    static void drawGridLines(GdiCanvas& canvas, double step, int width, int height);
    static void drawSignal(LinearEcgFrame& frame, GdiCanvas& canvas);
    static void drawSignalExpanded(LinearEcgFrame& frame, GdiCanvas& canvas);
    static void drawLinearTrace(LinearEcgFrame& frame, GdiCanvas& canvas, int channel);
    static void drawCubicTrace(LinearEcgFrame& frame, GdiCanvas& canvas, int channel);
    static void drawSampleMarks(LinearEcgFrame& frame, GdiCanvas& canvas);
    static void drawSignalCompressed(LinearEcgFrame& frame, GdiCanvas& canvas);
    static void drawCalibrator(LinearEcgFrame& frame, GdiCanvas& canvas, int channel,
                               int firstColumn, double calibratorWidth);
};
