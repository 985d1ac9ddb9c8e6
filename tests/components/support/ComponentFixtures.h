#pragma once

#include <QColor>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "tests/support/MemorySignal.h"

// A signal of `seconds` at `rate` Hz whose sample i of channel c is value(c, i)
// (clamped to the 8-bit range).
std::unique_ptr<MemorySignal> makeSignal(int rate, int channels, double seconds,
                                         const std::function<int(int, int)>& value);
// A flat signal of zeros.
std::unique_ptr<MemorySignal> flatSignal(int rate, int channels, double seconds);

// The colour of a pixel as 0xRRGGBB.
unsigned rgbAt(const QImage& image, int x, int y);
// Rows of column x whose colour is rgb.
std::vector<int> rowsOfColor(const QImage& image, int x, unsigned rgb);
// Whether any pixel of the rectangle has the colour.
bool anyPixel(const QImage& image, const QRect& area, unsigned rgb);
// A white image of that size.
QImage whiteImage(int width, int height);
