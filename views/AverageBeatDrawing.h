#pragma once

#include <QRect>
#include <vector>

#include "views/AverageBeatMeasures.h"

class GdiCanvas;
class QPainter;

// The picture of the average beat page: on the left the averaged beat of one
// channel over a square grid (one major square 0.2 s, time at 25 mm/s) with
// the visible cursors, on the right 300 px holding the measurement box. The
// frame, the benchmarks and the tests draw through it.
struct AverageBeatScene {
    static constexpr int kBoxWidth = 300;

    const std::vector<double>* samples = nullptr;  // sample units; may be empty
    double duration = 0.0;                         // seconds of the averaged beat; 0 draws no plot
    double channelRange = 0.0;                     // channel maximum - minimum, millivolts
    int resolutionBits = 8;
    double scale = 1.0;  // millivolts per centimetre, > 0
    const AverageCursors* cursors = nullptr;
    int selectedCursor = -1;
    const AverageMeasurements* measurements = nullptr;
    // Colours 0x00BBGGRR.
    int background = 0xFFFFFF;
    int grid = 0xC0C0C0;
    int signal = 0x000000;
};

// The plot part of a picture rectangle (its right edge kBoxWidth px in);
// empty when the picture is not wider than the box.
QRect averagePlotRect(QRect picture);

// Fills `picture` with the background and draws every part on it; a plot
// rectangle that is empty leaves only the measurement box.
void drawAverageBeatScene(QPainter& painter, QRect picture, const AverageBeatScene& scene);

// The steps, each on the plot rectangle (the measurements on the picture).
// Below 10 px per major square no grid is drawn, from 20 px minor dots, from
// 50 px dotted minor lines under silver major lines.
void drawAverageGrid(GdiCanvas& canvas, QRect plot, double duration, int gridColor);
void drawAverageSignal(GdiCanvas& canvas, QRect plot, const AverageBeatScene& scene);
void drawAverageCursors(GdiCanvas& canvas, QRect plot, const AverageBeatScene& scene);
void drawAverageMeasurements(QPainter& painter, QRect picture,
                             const AverageMeasurements& measurements);

// The baseline of the trace: the plot's middle, moved up or down as little as
// lets the whole beat show (`highest` and `lowest` are the trace's pixel
// offsets from its baseline, up negative). A beat taller than the plot shows
// from its lowest point up, its baseline kept in view.
int averageBaseline(QRect plot, int highest, int lowest);

// The line of each cursor label, counted up from the plot's foot: the lowest
// line on which the label clears every label already placed on it. `spans`
// are the labels' left and right x, in the order they are placed.
std::vector<int> averageLabelLines(const std::vector<std::pair<int, int>>& spans);
