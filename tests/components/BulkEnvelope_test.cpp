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
        const RecordedSpan held = BulkEnvelope::compute(*signal, 0, c.start, c.n, c.columns, -128,
                                                        mins2.data(), maxs2.data());
        // Past the readable samples the channel's envelope reads zeros, the
        // bulk one the last recorded sample: the columns wholly recorded
        // agree, and the columns drawn end at the one holding the last.
        const int readable = signal->getSampleCount() - c.start;
        const int whole =
            c.n < readable ? c.columns : BulkEnvelope::columnOf(c.n, c.columns, readable - 1);
        const int drawn = c.n < c.columns ? 0 : c.n < readable ? c.columns : whole + 1;
        EXPECT_EQ(held.from, 0);
        EXPECT_EQ(held.to, drawn) << c.start << " " << c.n << " " << c.columns;
        mins1.resize(whole);
        maxs1.resize(whole);
        mins2.resize(whole);
        maxs2.resize(whole);
        EXPECT_EQ(mins1, mins2) << c.start << " " << c.n << " " << c.columns;
        EXPECT_EQ(maxs1, maxs2) << c.start << " " << c.n << " " << c.columns;
    }
}

// Column c starts at sample trunc(c * n / columns), as the error
// accumulation of the split gives it.
TEST(BulkEnvelopeSplit, ColumnOfASampleFollowsTheSplit) {
    for (const auto& [n, columns] : {std::pair{10, 3}, {2500, 1000}, {7500, 1920}, {333, 333}}) {
        int start = 0, acc = 0;
        for (int c = 0; c < columns; ++c) {
            int end = start + n / columns;
            acc += n % columns;
            if (acc >= columns) {
                acc -= columns;
                ++end;
            }
            for (int s = start; s < end; ++s)
                ASSERT_EQ(BulkEnvelope::columnOf(n, columns, s), c) << n << " " << columns;
            start = end;
        }
    }
}

// A stretch that the recording holds only in part: the positions outside
// take the nearest recorded sample (no zero shows in a column's extremes),
// and only the columns holding a recorded sample are to be drawn.
TEST(BulkEnvelopeSplit, OnlyRecordedSamplesMakeTheColumns) {
    std::vector<int> line(101, 0);
    for (int i = 0; i < 101; ++i) line[i] = i % 2 == 0 ? 20 : 30;
    struct Case {
        RecordedSpan held;
        RecordedSpan columns;
    };
    // 100 samples in 10 columns of 10.
    const Case cases[] = {{{0, 101}, {0, 10}},  {{0, 45}, {0, 5}},  {{0, 40}, {0, 4}},
                          {{35, 101}, {3, 10}}, {{35, 45}, {3, 5}}, {{50, 50}, {0, 0}},
                          {{100, 101}, {0, 0}}};
    for (const Case& c : cases) {
        std::vector<int> mins(10, -999), maxs(10, -999);
        const RecordedSpan columns = BulkEnvelope::fromSamples(line.data(), 100, 10, -8192,
                                                               mins.data(), maxs.data(), c.held);
        EXPECT_EQ(columns.from, c.columns.from) << c.held.from << " " << c.held.to;
        EXPECT_EQ(columns.to, c.columns.to) << c.held.from << " " << c.held.to;
        for (int q = columns.from; q < columns.to; ++q) {
            EXPECT_EQ(mins[q], 20) << q;
            EXPECT_EQ(maxs[q], 30) << q;
        }
    }
    // Zeros where nothing was recorded never reach the extremes.
    std::fill(line.begin() + 45, line.end(), 0);
    std::vector<int> mins(10), maxs(10);
    BulkEnvelope::fromSamples(line.data(), 100, 10, -8192, mins.data(), maxs.data(), {0, 45});
    EXPECT_EQ(mins[4], 20);
    EXPECT_EQ(mins[9], 20);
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
