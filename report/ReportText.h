#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <optional>

#include "report/ReportObject.h"

namespace report {

// A text field. Its text may hold bracketed variable names, replaced once
// when its band prints. The text sits inside gaps of 2 units left and right
// and 1 unit top and bottom, with 2 units of extra space between lines; it
// wraps at word boundaries unless told not to, and is clipped to the box. A
// word (or an unwrapped line) wider than the box is written in a smaller font,
// down to half the size, so that a fixed layout shows its texts whole.
// fontHeight is the character height in units (pixels at 96 dpi). Rotation
// is 0, 90, 180 or 270 degrees, counter-clockwise; a rotated text never grows.
class ReportText : public ReportObject {
public:
    static constexpr double kGapX = 2, kGapY = 1, kLineGap = 2;
    static constexpr double kSmallestFit = 0.5;

    std::unique_ptr<ReportObject> clone() const override;
    std::string className() const override { return "TfrxMemoView"; }
    void substituteVariables(const TextSubstitution& substitute) override;
    double contentHeight() const override;
    std::unique_ptr<ReportObject> splitAt(double available) override;

    // The font the text is written in: measuring the words makes it dear, so
    // callers take it once and hand it to lines() and lineHeight().
    QFont font() const;
    // The lines as laid out in `font` at the current width.
    QStringList lines(const QFont& font) const;
    static double lineHeight(const QFont& font);

    std::string text;  // UTF-8
    std::string fontFamily = "Arial";
    double fontHeight = 13;
    bool bold = false, italic = false, underline = false;
    QColor color = Qt::black;
    std::optional<QColor> fill;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    int rotation = 0;

protected:
    void drawContent(const ReportDrawContext& context) override;

private:
    double layoutWidth() const;
    double widestUnbreakable(const QFont& font) const;
    void drawLines(QPainter& painter, const QFont& font, const QStringList& lines, double boxWidth,
                   double boxHeight) const;
};

}  // namespace report
