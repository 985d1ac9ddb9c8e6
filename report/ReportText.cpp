/*
 * Measures, wraps, splits and draws a plain text field. font() settles the size, lines() breaks
 * the text with it, and the height, the split and the drawing all take the two in that order, so
 * what is measured matches what is drawn. Variables must be substituted before any of this,
 * because the font size and the line breaks depend on the final text. splitAt() turns this object
 * into the upper part and returns the rest.
 */
#include "report/ReportText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/qtcore/QtText.h"

namespace report {

std::unique_ptr<ReportObject> ReportText::clone() const {
    return std::make_unique<ReportText>(*this);
}

void ReportText::substituteVariables(const TextSubstitution& substitute) {
    text = substitute(text);
}

QFont ReportText::font() const {
    QFont f(QString::fromStdString(fontFamily));
    // Qt wants a whole pixel size above 0: 13.4 becomes 13 and 0.2 becomes 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(fontHeight))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    const double widest = widestUnbreakable(f);
    const double room = layoutWidth();
    if (widest > room && room > 0) {
        // Treats text width as proportional to the pixel size. At 13 pixels, a word 150 wide in a
        // room of 100 gives 8. A word 400 wide would give 3, but half of 13 cut to a whole number
        // keeps it at 6.
        const int fitted = static_cast<int>(std::floor(f.pixelSize() * room / widest));
        f.setPixelSize(std::max({1, fitted, static_cast<int>(f.pixelSize() * kSmallestFit)}));
    }
    return f;
}

// What cannot go on another line: each line of an unwrapped text, each word
// of a wrapped one.
double ReportText::widestUnbreakable(const QFont& f) const {
    const QFontMetricsF metrics(f);
    const QString all = qtText::toQString(text);
    static const QRegularExpression blanks("\\s+");
    const QStringList pieces = wordWrap ? all.split(blanks, Qt::SkipEmptyParts) : all.split('\n');
    double widest = 0;
    for (const QString& piece : pieces) widest = std::max(widest, metrics.horizontalAdvance(piece));
    return widest;
}

double ReportText::lineHeight(const QFont& f) { return QFontMetricsF(f).height() + kLineGap; }

double ReportText::layoutWidth() const {
    // Text turned by a quarter runs along the box's height, so that side limits its lines.
    return (rotation == 90 || rotation == 270 ? height : width) - 2 * kGapX;
}

QStringList ReportText::lines(const QFont& f) const {
    QStringList out;
    for (const QString& paragraph : qtText::toQString(text).split('\n')) {
        // An empty paragraph stays as one empty line, so blank lines keep their height.
        if (!wordWrap || paragraph.isEmpty()) {
            out << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, f);
        QTextOption option;
        // A word still too wide at the smallest font is broken inside instead of running out of
        // the box.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1.0, layoutWidth()));
            out << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return out;
}

double ReportText::contentHeight() const {
    // Reporting the present height is what keeps a rotated text from growing.
    if (rotation != 0) return height;
    const QFont f = font();
    return lines(f).size() * lineHeight(f) + 2 * kGapY;
}

std::unique_ptr<ReportObject> ReportText::splitAt(double available) {
    if (rotation != 0) return nullptr;
    const QFont f = font();
    QStringList all = lines(f);
    // Whole lines only: 40 available with a line height of 17 gives 38 / 17, so 2 lines.
    int fit = static_cast<int>(std::floor((available - 2 * kGapY) / lineHeight(f)));
    // A box drawn down to its band's bottom (a frame around what grew inside
    // it) is closed here and goes on, empty, on the next sheet.
    if (grow == GrowMode::GrowsToBandBottom && fit >= all.size())
        fit = all.size();
    else if (fit <= 0 || fit >= all.size())
        return nullptr;
    auto rest = std::make_unique<ReportText>(*this);
    rest->text = qtText::toStdString(all.mid(fit).join('\n'));
    rest->top = 0;
    rest->wordWrap = false;  // already broken at this width
    // Needs the old height, and wordWrap already off, since contentHeight() lays the lines out
    // again. An empty rest still measures one line.
    rest->height = std::max(height - available, rest->contentHeight());
    text = qtText::toStdString(all.mid(0, fit).join('\n'));
    wordWrap = false;
    height = available;
    return rest;
}

void ReportText::drawContent(const ReportDrawContext& context) {
    QPainter& p = context.painter;
    enterUnits(context);
    if (fill) p.fillRect(QRectF(0, 0, width, height), *fill);
    // Clipping comes before the moves below, while the coordinates are still those of the
    // unrotated box.
    p.setClipRect(QRectF(0, 0, width, height), Qt::IntersectClip);
    double boxWidth = width, boxHeight = height;
    if (rotation == 90 || rotation == 270) std::swap(boxWidth, boxHeight);
    // Each move puts the origin on the corner where the turned text begins: lower left for 90,
    // lower right for 180, upper right for 270. drawLines() can then work as if nothing were
    // rotated, given the swapped sizes.
    if (rotation == 90) p.translate(0, height);
    if (rotation == 180) p.translate(width, height);
    if (rotation == 270) p.translate(width, 0);
    p.rotate(-rotation);
    const QFont f = font();
    drawLines(p, f, lines(f), boxWidth, boxHeight);
}

void ReportText::drawLines(QPainter& p, const QFont& f, const QStringList& all, double boxWidth,
                           double boxHeight) const {
    p.setFont(f);
    p.setPen(color);
    QFontMetricsF metrics(f);
    double step = lineHeight(f);
    // The gap after the last line is not counted, or centred text would sit too high: three lines
    // with a step of 17 take 49, so a box of 69 starts them at 10.
    double total = all.size() * step - kLineGap;
    double y = kGapY;
    if (alignment & Qt::AlignBottom) y = boxHeight - kGapY - total;
    if (alignment & Qt::AlignVCenter) y = (boxHeight - total) / 2;
    for (const QString& line : all) {
        double w = metrics.horizontalAdvance(line);
        double x = kGapX;
        if (alignment & Qt::AlignRight) x = boxWidth - kGapX - w;
        if (alignment & Qt::AlignHCenter) x = (boxWidth - w) / 2;
        // drawText takes the baseline, so the ascent is added to the top of the line.
        p.drawText(QPointF(x, y + metrics.ascent()), line);
        y += step;
    }
}

}  // namespace report
