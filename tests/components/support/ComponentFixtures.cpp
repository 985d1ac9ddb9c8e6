/*
 * Builds made-up signals for the component tests and reads back the pixels of what was drawn.
 * flatSignal goes through makeSignal, and both colour searches compare through rgbAt, so an
 * expected colour is given without its alpha byte.
 */
#include "components/support/ComponentFixtures.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<MemorySignal> makeSignal(int rate, int channels, double seconds,
                                         const std::function<int(int, int)>& value) {
    // Rounded, not cut: 0.29 s at 100 Hz multiplies to 28.999999999999996 and must still give 29
    // samples.
    const int n = static_cast<int>(std::lround(rate * seconds));
    std::vector<std::vector<int>> samples(static_cast<std::size_t>(channels),
                                          std::vector<int>(static_cast<std::size_t>(n)));
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < n; ++i) samples[c][i] = std::clamp(value(c, i), -128, 127);
    }
    return std::make_unique<MemorySignal>(rate, samples);
}

std::unique_ptr<MemorySignal> flatSignal(int rate, int channels, double seconds) {
    return makeSignal(rate, channels, seconds, [](int, int) { return 0; });
}

// Without the mask an opaque black pixel, 0xFF000000, would not equal 0.
unsigned rgbAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

std::vector<int> rowsOfColor(const QImage& image, int x, unsigned rgb) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (rgbAt(image, x, y) == rgb) rows.push_back(y);
    }
    return rows;
}

bool anyPixel(const QImage& image, const QRect& area, unsigned rgb) {
    // Clipping keeps pixel() inside the image; an area wholly outside it leaves nothing to scan
    // and the answer is false.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (rgbAt(image, x, y) == rgb) return true;
        }
    }
    return false;
}

QImage whiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}
