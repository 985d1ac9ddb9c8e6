/*
 * Pins down which pixels GdiCanvas touches, by drawing on small white images and reading single
 * pixels on both sides of each expected edge. The cases cover end pixels, corner order, pen width,
 * text measures, hatching, XOR drawing, frames and colour byte order. Most of them go through
 * drawn, while those that need a scaled painter or another device set up their own.
 */
#include "components/GdiCanvas.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>

#include "components/support/ComponentFixtures.h"

namespace {

constexpr unsigned kBlack = 0x000000, kWhite = 0xFFFFFF;

// Runs the callable on a fresh white image and returns the result. No pen is set here, so tests
// that expect black lines straight away also rely on the canvas starting with a black pen.
template <class Draw>
QImage drawn(Draw draw, int w = 40, int h = 40) {
    QImage image = whiteImage(w, h);
    QPainter painter(&image);
    {
        GdiCanvas canvas(painter);
        draw(canvas);
    }
    return image;
}

}  // namespace

TEST(GdiCanvasRules, LineLeavesOutItsEndPixel) {
    // Covers x from 2 to 9, eight pixels for a length of eight, so lines joined end to start don't
    // draw the shared pixel twice.
    const QImage image = drawn([](GdiCanvas& c) { c.line(2, 5, 10, 5); });
    EXPECT_EQ(rgbAt(image, 2, 5), kBlack);
    EXPECT_EQ(rgbAt(image, 9, 5), kBlack);
    EXPECT_EQ(rgbAt(image, 10, 5), kWhite);
}

TEST(GdiCanvasRules, LinesUpAndLeftAlsoLeaveOutTheirEnd) {
    const QImage image = drawn([](GdiCanvas& c) {
        // The pixel left out is the one at the second point, not the one at the right or bottom:
        // this line covers y from 20 down to 11.
        c.line(5, 20, 5, 10);
        c.line(30, 3, 20, 3);
    });
    EXPECT_EQ(rgbAt(image, 5, 20), kBlack);
    EXPECT_EQ(rgbAt(image, 5, 11), kBlack);
    EXPECT_EQ(rgbAt(image, 5, 10), kWhite);
    EXPECT_EQ(rgbAt(image, 30, 3), kBlack);
    EXPECT_EQ(rgbAt(image, 20, 3), kWhite);
}

TEST(GdiCanvasRules, ZeroLengthLineDrawsNothing) {
    // Start and end are the same pixel, and the end is never drawn.
    const QImage image = drawn([](GdiCanvas& c) { c.line(7, 7, 7, 7); });
    EXPECT_EQ(rgbAt(image, 7, 7), kWhite);
}

// Both calls must cover x 5 to 14 and y 6 to 11, ten by six pixels. The outlined rectangle is held
// to the same bounds, so its pen may not spill over the right or bottom edge.
TEST(GdiCanvasRules, RectangleAndFillCoverLeftTopToRightBottomExclusive) {
    struct Case {
        bool fill;
    };
    for (const Case& tc : {Case{true}, Case{false}}) {
        const QImage image = drawn([&](GdiCanvas& c) {
            if (tc.fill) {
                c.fillRect(5, 6, 15, 12, Qt::black);
            } else {
                c.setBrush(Qt::black);
                c.rectangle(5, 6, 15, 12);
            }
        });
        EXPECT_EQ(rgbAt(image, 5, 6), kBlack) << tc.fill;
        EXPECT_EQ(rgbAt(image, 14, 11), kBlack) << tc.fill;
        EXPECT_EQ(rgbAt(image, 15, 11), kWhite) << tc.fill;
        EXPECT_EQ(rgbAt(image, 14, 12), kWhite) << tc.fill;
        EXPECT_EQ(rgbAt(image, 4, 6), kWhite) << tc.fill;
    }
}

TEST(GdiCanvasRules, RectangleTakesItsCornersInEitherOrder) {
    const QImage expected = drawn([](GdiCanvas& c) {
        c.setBrush(Qt::black);
        c.rectangle(5, 6, 15, 12);
    });
    // A QRect built from two points keeps them as given, so left may exceed right. It serves here
    // only to carry the three other orders of the same two corners.
    for (const QRect& corners :
         {QRect(QPoint(15, 12), QPoint(5, 6)), QRect(QPoint(5, 12), QPoint(15, 6)),
          QRect(QPoint(15, 6), QPoint(5, 12))}) {
        const QImage image = drawn([&](GdiCanvas& c) {
            c.setBrush(Qt::black);
            c.rectangle(corners.left(), corners.top(), corners.right(), corners.bottom());
        });
        EXPECT_EQ(image, expected) << corners.left() << "," << corners.top();
    }
    // A rectangle of no width draws nothing, not even its outline. fillRect, unlike rectangle,
    // does not swap reversed corners and leaves the image white.
    const QImage flat = drawn([](GdiCanvas& c) {
        c.setBrush(Qt::black);
        c.rectangle(5, 6, 5, 2);
        c.fillRect(15, 12, 5, 6, Qt::black);
    });
    EXPECT_FALSE(anyPixel(flat, QRect(0, 0, 40, 40), kBlack));
}

// A pen of width 0 is as wide as one of width 1, also where the painter scales
// (paper drawn at a printer's resolution).
TEST(GdiCanvasRules, PenIsAtLeastOnePixelWide) {
    // Counts the device rows that a horizontal line covers under a fourfold scale. One unit of pen
    // width becomes 4 rows; a plain Qt pen of width 0 ignores the scale and would give a single
    // row.
    auto rowsDrawn = [](int width) {
        QImage image = whiteImage(40, 40);
        QPainter painter(&image);
        painter.scale(4, 4);
        {
            GdiCanvas canvas(painter);
            canvas.setPen(Qt::black, width);
            canvas.line(1, 5, 9, 5);
        }
        painter.end();
        return rowsOfColor(image, 12, kBlack).size();
    };
    EXPECT_EQ(rowsDrawn(1), 4u);
    EXPECT_EQ(rowsDrawn(0), 4u);
    EXPECT_EQ(rowsDrawn(-3), 4u);
}

// Text is measured on the device drawn on: 8 points on a 300 dpi page (an
// image or a PDF) are wider than on a 96 dpi screen.
TEST(GdiCanvasRules, TextMetricsFollowTheDeviceResolution) {
    QFont font("Arial");
    font.setPointSize(8);
    // Compares the canvas with Qt's own metrics for the same device, then returns the width so
    // that devices can be compared with each other.
    auto measured = [&](QPaintDevice& device) {
        QPainter painter(&device);
        GdiCanvas canvas(painter);
        canvas.setFont(font);
        const QFontMetrics metrics(font, &device);
        EXPECT_EQ(canvas.textWidth("00:00:00"), metrics.horizontalAdvance("00:00:00"));
        EXPECT_EQ(canvas.textHeight("1"), metrics.height());
        return canvas.textWidth("00:00:00");
    };
    // An inch is 0.0254 m, so 300 dots per inch become 11811 per metre and 96 become 3780.
    auto image = [](int dotsPerInch) {
        QImage picture = whiteImage(40, 40);
        picture.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
        picture.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
        return picture;
    };
    QImage screen = image(96), paper = image(300);
    // Declared before the PDF writer so that it outlives it, and opened before anything is
    // written.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(300);
    const int screenWidth = measured(screen);
    // The resolutions differ by a factor of 3.125; asking only for more than double leaves room
    // for glyph widths rounded to whole pixels.
    EXPECT_GT(measured(paper), 2 * screenWidth);
    EXPECT_EQ(measured(pdf), measured(paper));
}

TEST(GdiCanvasRules, HatchLeavesTheBackgroundBetweenItsLines) {
    const QImage image = drawn([](GdiCanvas& c) {
        // Without an outline, only the brush can colour pixels.
        c.clearPen();
        c.setBrush(QColor(0xD0, 0xD0, 0xD0), Qt::BDiagPattern);
        c.rectangle(0, 0, 40, 40);
    });
    EXPECT_TRUE(anyPixel(image, QRect(0, 0, 40, 40), 0xD0D0D0));
    EXPECT_TRUE(anyPixel(image, QRect(0, 0, 40, 40), kWhite));
}

TEST(GdiCanvasRules, XorLineOfSilverOnWhiteIs3F3F3F) {
    const QImage image = drawn([](GdiCanvas& c) {
        c.setPen(QColor(192, 192, 192));
        c.setXorMode(true);
        c.line(3, 0, 3, 20);
        c.setXorMode(false);
    });
    // In each channel 0xC0 XOR 0xFF gives 0x3F.
    EXPECT_EQ(rgbAt(image, 3, 10), 0x3F3F3Fu);
}

TEST(GdiCanvasRules, Frame3DIsThreePixelsWideInsideTheRectangle) {
    const QImage image = drawn([](GdiCanvas& c) {
        c.frame3D(QRect(QPoint(10, 10), QPoint(29, 29)), Qt::red, Qt::blue, 3);
    });
    // Row 20 is halfway down the frame, away from the corners where the two colours meet. QRect's
    // right edge is inclusive, so the blue side ends at 29 and 30 is already outside.
    for (int x : {10, 11, 12}) EXPECT_EQ(rgbAt(image, x, 20), 0xFF0000u) << x;
    EXPECT_EQ(rgbAt(image, 13, 20), kWhite);
    for (int x : {27, 28, 29}) EXPECT_EQ(rgbAt(image, x, 20), 0x0000FFu) << x;
    EXPECT_EQ(rgbAt(image, 30, 20), kWhite);
}

TEST(GdiCanvasRules, WindowsColourValuesHoldRedInTheLowByte) {
    EXPECT_EQ(toQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(0xFF0000), QColor(0, 0, 255));
    // The low byte 0x98 becomes red, 0x33 stays green and the high byte 0x00 becomes blue.
    EXPECT_EQ(toQColor(0x003398), QColor(0x98, 0x33, 0x00));
}
