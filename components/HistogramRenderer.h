#pragma once

#include <QPainter>
#include <QRect>
#include <string>
#include <vector>

class GdiCanvas;
class IHistogramValues;

// What the histogram picture depends on: the counts of equal bins over
// [minimum, maximum) and the scale below them.
struct HistogramParams {
    std::vector<int> bins;
    double minimum = 0.0, maximum = 1.0;
    int color = 0;  // 0x00BBGGRR, the colour of the fullest bin
    std::string numberFormat = "0.0";
    double scaleInterval = 0.1;
};

// Counts values into bins and draws them as bars graded from half the graph
// colour (nearly empty) to the full colour (fullest), over a value scale.
class HistogramRenderer {
public:
    static constexpr int kMaxBins = 100000;

    // trunc((maximum - minimum) / width), the quotient taken with a margin of
    // 1e-9 so that a range that is a whole multiple of the width gives that
    // multiple; at most kMaxBins; 0 for a width of 0 or below.
    static int binCount(double minimum, double maximum, double width);
    // Counts of the source's values: index floor(count / range * (v - min)),
    // so exactly the values min <= v < max are counted.
    static std::vector<int> countValues(IHistogramValues& values, double minimum, double maximum,
                                        int count);
    // The bin of a value, -1 outside the bins.
    static int binOf(double value, double minimum, double maximum, int count);
    // Colour of a bin with `count` of the fullest bin's `fullest`.
    static int binColor(int color, int count, int fullest);

    static void draw(QPainter& painter, QRect target, const HistogramParams& params);

private:
    static void drawBars(GdiCanvas& canvas, int width, int height, const HistogramParams& params);
};
