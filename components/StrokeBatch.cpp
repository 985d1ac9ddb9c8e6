/*
 * Draws the gathered strokes colour by colour and then empties the batch. flush first tries to
 * write the pixels directly into the painter's image and falls back to painter calls when
 * flushIntoImage refuses. The buckets outlive a flush, so the index of the last one used stays
 * valid for the next strokes.
 */
#include "components/StrokeBatch.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "components/GdiCanvas.h"

StrokeBatch::Bucket& StrokeBatch::bucketOf(int color) {
    // A handful of colours per picture; add() asks only when the last one differs.
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        // Remembering the index lets the next stroke of this colour skip the search.
        if (buckets[i].color == color) return buckets[last = i];
    }
    // Taken before the push, when the size is still the index of the new bucket. The returned
    // reference holds only until another bucket is added.
    last = buckets.size();
    buckets.push_back({color, {}, {}});
    return buckets.back();
}

void StrokeBatch::flush(GdiCanvas& canvas) {
    if (!flushIntoImage(canvas.painter())) {
        for (Bucket& b : buckets) {
            canvas.setPen(toQColor(b.color));
            if (!b.lines.empty())
                canvas.painter().drawLines(b.lines.data(), static_cast<int>(b.lines.size()));
            if (!b.points.empty())
                canvas.painter().drawPoints(b.points.data(), static_cast<int>(b.points.size()));
        }
    }
    clear();
}

void StrokeBatch::clear() {
    for (Bucket& b : buckets) {
        b.lines.clear();
        b.points.clear();
    }
}

bool StrokeBatch::flushIntoImage(QPainter& painter) {
    auto* image = dynamic_cast<QImage*>(painter.device());
    // bits() would deep-copy a shared image, and the writes below need one QRgb per pixel.
    if (image == nullptr || !image->isDetached() || image->format() != QImage::Format_RGB32)
        return false;
    const QTransform transform = painter.deviceTransform();
    // Scaling or rotation would change a stroke's shape; a translation only moves it.
    if (transform.type() > QTransform::TxTranslate ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return false;
    }
    const QPoint offset(qRound(transform.dx()), qRound(transform.dy()));
    QRect clip = image->rect();
    if (painter.hasClipping())
        clip &= painter.clipBoundingRect().toAlignedRect().translated(offset);
    uchar* bits = image->bits();
    const qsizetype bytesPerLine = image->bytesPerLine();
    for (const Bucket& b : buckets) {
        const QRgb rgb = toQColor(b.color).rgb();
        auto column = [&](int x, int from, int to) {  // rows from..to, both included
            x += offset.x();
            if (x < clip.left() || x > clip.right()) return;
            for (int y = std::max(from + offset.y(), clip.top());
                 y <= std::min(to + offset.y(), clip.bottom()); ++y) {
                reinterpret_cast<QRgb*>(bits + y * bytesPerLine)[x] = rgb;
            }
        };
        // The stored end row is excluded, hence the - 1: a stroke from 3 to 7 fills rows 3 to 6,
        // and one from 7 to 3 is stored as 4 to 8 and fills 4 to 7.
        for (const QLine& l : b.lines) column(l.x1(), l.y1(), l.y2() - 1);
        for (const QPoint& p : b.points) column(p.x(), p.y(), p.y());
    }
    return true;
}
