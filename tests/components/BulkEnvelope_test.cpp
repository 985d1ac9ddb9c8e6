#include "components/BulkEnvelope.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <random>

#include "components/GdiCanvas.h"
#include "components/StrokeBatch.h"
#include "components/support/ComponentFixtures.h"
#include "model/TChannel.h"

TEST(BulkEnvelopeSplit, EqualsTheChannelEnvelopeOnEveryShape) {
    std::mt19937 random(3);
    auto signal = makeSignal(250, 1, 60, [&](int, int i) {
        // Noise with pacemaker markers now and then, the last one at the very end of a stretch.
        return i % 97 == 0 || i == 1000 + 2499 ? -128 : static_cast<int>(random() % 200) - 100;
    });
    signal->setMarkerValue(-128);
    struct Case {
        int start, n, columns;
    };
    const Case cases[] = {{0, 2500, 1000}, {1000, 2500, 1920}, {5, 7500, 1920},  {17, 100000, 640},
                          {3, 333, 333},   {0, 10, 20},        {12000, 40000, 7}};
    for (const Case& c : cases) {
        std::vector<int> mins1(c.columns, -999), maxs1(c.columns, -999), mins2(c.columns, -999),
            maxs2(c.columns, -999);
        signal->getChannel(0)->getEnvelope(c.start, c.n, mins1.data(), maxs1.data(), 0, c.columns,
                                           -128);
        BulkEnvelope::compute(*signal, 0, c.start, c.n, c.columns, -128, mins2.data(),
                              maxs2.data());
        EXPECT_EQ(mins1, mins2) << c.start << " " << c.n << " " << c.columns;
        EXPECT_EQ(maxs1, maxs2) << c.start << " " << c.n << " " << c.columns;
    }
}

// Up to 16 samples a column every sample is read, beyond that every step-th:
// a lone spike shows in the envelope always, or about once a step.
TEST(BulkEnvelopeSplit, ColumnsExamineEverySampleOrEveryStep) {
    struct Case {
        int columns;
        int step;
    };
    for (const Case& c : {Case{700, 1}, Case{100, 5}}) {
        std::vector<int> line(7501, 0), mins(c.columns), maxs(c.columns);
        int caught = 0;
        for (int spike = 1; spike < 7499; ++spike) {
            line[spike] = 100;
            BulkEnvelope::fromSamples(line.data(), 7500, c.columns, -8192, mins.data(),
                                      maxs.data());
            line[spike] = 0;
            caught += std::count(maxs.begin(), maxs.end(), 100) > 0;
        }
        if (c.step == 1)
            EXPECT_EQ(caught, 7498);
        else
            EXPECT_NEAR(caught, 7498 / c.step, 120) << c.columns;
    }
}

TEST(BulkEnvelopeSplit, AMarkerReadsAsTheSampleAfterIt) {
    const std::vector<int> marked = {5, -8192, 7, 1, -8192, -8192};
    std::vector<int> mins(2), maxs(2);
    BulkEnvelope::fromSamples(marked.data(), 5, 2, -8192, mins.data(), maxs.data());
    EXPECT_EQ(mins[0], 5);
    EXPECT_EQ(maxs[0], 7);
    // The last sample of the stretch takes the one after it, a marker too.
    EXPECT_EQ(mins[1], -8192);
}

TEST(StrokeBatchDrawing, ImageFastPathDrawsWhatThePainterDraws) {
    auto drawn = [](QImage::Format format) {
        QImage image(60, 60, format);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintInto(painter, QRect(5, 5, 50, 50), [](GdiCanvas& canvas) {
            StrokeBatch strokes;
            strokes.add(3, 10, 20, 0x0000FF);
            strokes.add(4, 20, 10, 0x0000FF);
            strokes.add(5, 30, 30, 0xFF0000);
            strokes.add(49, -5, 70, 0x00FF00);  // cut by the target
            strokes.add(60, 0, 10, 0x00FF00);   // outside it
            strokes.flush(canvas);
        });
        painter.end();
        return image.convertToFormat(QImage::Format_RGB32);
    };
    const QImage fast = drawn(QImage::Format_RGB32);
    const QImage painted = drawn(QImage::Format_ARGB32);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(rgbAt(fast, x, y), rgbAt(painted, x, y)) << x << "," << y;
    }
    EXPECT_EQ(rgbAt(fast, 8, 15), 0xFF0000u);
    EXPECT_EQ(rgbAt(fast, 8, 25), 0xFFFFFFu);  // the end pixel left out
    EXPECT_EQ(rgbAt(fast, 54, 4), 0xFFFFFFu);  // outside the target
}
